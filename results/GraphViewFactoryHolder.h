#pragma once
// CZorGraphViewFactoryHolder: the process document's cache of result-graph arguments, one object
// per graph id, and the builders that copy the calculation state into them. The program installs
// its maker (MakeZorGraphViewFactoryHolder) at start-up; the document empties the cache before
// each calculation and fills it after, on the user-interface thread.

#include "process/GraphViewFactory.h"
#include "results/GraphArgs.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class CMeasuringDevice;
class CLayout;
class CZorDoc;

class CZorGraphViewFactoryHolder : public plat::Object, public IGraphViewFactoryHolder {
public:
    // One pass caption of the column graphs.
    struct SColumnGraphCaptionItem {
        int mill = 0;      // 1-based among the counted mills of the layout
        int pass = 0;      // 1-based within the mill
        int reversing = 0; // 1 for a pass of a reversing mill
    };

    CZorGraphViewFactoryHolder() = default;
    ~CZorGraphViewFactoryHolder() override;
    CZorGraphViewFactoryHolder(const CZorGraphViewFactoryHolder&) = delete;
    CZorGraphViewFactoryHolder& operator=(const CZorGraphViewFactoryHolder&) = delete;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void SetDocument(CZorDoc* doc) { m_doc = doc; }
    CZorDoc* GetDocument() const { return m_doc; }

    plat::Object* CreateArgs(unsigned graphId) override;
    plat::Object* Lookup(unsigned graphId) const override;
    bool Contains(unsigned graphId) const override;
    void RemoveAll() override;
    // Null does nothing; otherwise replaces (deletes) what the id had.
    void SetArgs(unsigned graphId, std::unique_ptr<CZorGraphViewArgsBase> args);
    void Remove(unsigned graphId);

    // Builders: each a new object, or null when the state lacks what the graph needs.
    std::unique_ptr<CZorGraphViewArgsBase> CreateTimeTemperatureArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateDistanceTemperatureArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateFinalMechanicalPropertiesArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateRecrystallizationArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateAusteniteGrainArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateResidualStrainArgs() const;
    // The node results of the last cross-section run from the surface to the core: the structure
    // shares (484), hardness and strength (480) over the depth, and the rows of their table. Null,
    // and no rows, without a finished cross-section run.
    std::unique_ptr<CZorGraphViewArgsBase> CreateCrossSectionSharesArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateCrossSectionPropertiesArgs() const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateCrossSectionTableArgs() const;
    std::vector<CZorCrossSectionTableArgs::SRow> CollectCrossSectionRows() const;

    // The X-axis text numbers of the column graphs: "n|mill/pass" per pass of the layout, with C
    // and R before the mill number when continuous and reversing mills meet in one layout.
    std::string BuildPassCaptions() const;
    static std::vector<SColumnGraphCaptionItem> CollectPassCaptions(const CLayout& layout);
    static std::string FormatPassCaptions(const std::vector<SColumnGraphCaptionItem>& items);

private:
    const CMeasuringDevice* GetDevice() const;
    void SetTitles(CZorGraphViewArgsBase& args, unsigned graphId) const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateTemperatureArgs(unsigned graphId, bool overDistance) const;
    std::unique_ptr<CZorGraphViewArgsBase> CreateColumnArgs(unsigned graphId) const;

    std::map<unsigned, std::unique_ptr<CZorGraphViewArgsBase>> m_args;
    CZorDoc* m_doc = nullptr;
};

// The maker that the program installs with SetGraphViewFactoryHolderMaker.
std::unique_ptr<IGraphViewFactoryHolder> MakeZorGraphViewFactoryHolder(CZorDoc& doc);
