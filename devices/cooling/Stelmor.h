#pragma once
// The roller conveyor ("Stelmor"): the controlled-cooling conveyor on which the laying head puts
// the wire rod down in rings. Its children are its sections in line order; each section has a
// length, covers over it and fans under it, and its technology says how fast the rings move, which
// covers are closed and how hard each fan blows. The conveyor registers no path segments: its step
// sets the stock's segment itself, part by part, from one of two heat-transfer models chosen by the
// model value of its group: the section's own three templates (covers closed, open, open with fans)
// or the air correlations of the conveyor's cover items fed with the product, the rings and the
// program's correction factors.

#include "model/LayoutElement.h"

#include <vector>

class CHtcGroupStelmor;
class CStelmor;
class CStelmorSectionTechnology;
class CStelmorTechnology;
struct SHtcTable;

class CStelmorSection : public CLayoutElement {
public:
    // Heat-transfer items of the section's group in the standard model.
    static constexpr int kItemCoversClosed = 0;
    static constexpr int kItemCoversOpen = 1;
    static constexpr int kItemFansOn = 2;

    explicit CStelmorSection(CLayoutElement* parent = nullptr);
    CStelmorSection(const CStelmorSection& other);
    CStelmorSection& operator=(const CStelmorSection& other)
    {
        CLayoutElement::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The section's part of the conveyor's step; 1 without measuring device or technology, for a
    // speed not above 0, a heat transfer that cannot be set or a failing solver step.
    int CalculateTemperatures(CStock& stock) override;
    // A section technology with one cover switch per cover and one fan value per fan, current.
    CTechnology* CreateDefaultTechnology() override;
    // A section technology whose arrays do not match the covers and fans gets new zero arrays.
    void AddTechnology(std::unique_ptr<CTechnology> technology) override;
    // The base read; then the arrays of every technology are brought to the section's counts (a
    // file may hold counts that do not match, and the calculation indexes by cover and fan).
    bool ReadXml(const plat::xml::Node& element) override;
    // "StSectLength", "NStSectCovers", "NStSectFans" (all required), then the base values.
    bool ReadLayoutVariables(const plat::xml::Node& node) override;
    bool WriteLayoutVariables(const plat::xml::Node& node) const override;
    bool IsEqual(const CLayoutElement& other) const override;
    // A plain heat-transfer group, current.
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;  // "Roller Conveyor standard"
    std::string GetTypeName() const override; // "StelmorSection"
    // Base defaults, length 1.0 m, no covers, no fans, schema 0.
    void SetDefaults() override;
    void DeleteAll() override;
    // Margins 50 above and below, 39 at the sides (wider for more than two fans), unless the
    // symbol is user-sized.
    void InitSymbolSize() override;
    // Sections are changed through the conveyor's editors only.
    bool IsSelectable() const override { return false; }
    bool CanBeDeleted() const override { return false; }
    // The yellow body with the rings, the cover strip with a cell per cover (teal closed, cyan
    // open), a disc per fan with its intensity at whole tens of per cent; hatched in the parametric
    // model.
    void Draw(plat::DC& dc) const override;
    // The dialogs registered for sections; 2 (not applicable) without one.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    // The distance measuring-point editor in single-point mode.
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    // "Roller Conveyor Section", whatever name is stored.
    std::string GetName() const override;
    // Length, covers and fans, then the base deep copy.
    void CopyFrom(const CLayoutElement& other) override;
    double GetLength() const override { return m_length; }
    bool IsOfKind(ElementKind kind) const override;

    double GetSectionLength() const { return m_length; }
    void SetSectionLength(double length) { m_length = length; }
    int GetCoverCount() const { return m_covers; }
    void SetCoverCount(int covers) { m_covers = covers; }
    int GetFanCount() const { return m_fans; }
    void SetFanCount(int fans) { m_fans = fans; }

    // The current section technology; null without one.
    CStelmorSectionTechnology* GetSectionTechnology() const;
    // Some fan of the current technology runs (intensity above 0).
    bool HasRunningFans() const;
    // The calculation parts: the fans when both are present and a fan runs, else the covers;
    // the covers or the fans when only one kind is present; else 1.
    int GetPartCount() const;

    // The time-step counts of the parts, filled by the conveyor's step for one run.
    void SetPartStepCounts(int count, const int* values = nullptr);
    // 0 for an index outside the counts.
    int GetPartStepCount(int i) const;
    // False, nothing written, for an index outside the counts.
    bool SetPartStepCount(int i, int n);
    int GetPartStepCountSize() const { return static_cast<int>(m_partSteps.size()); }
    void ClearPartStepCounts() { m_partSteps.clear(); }

    // The stock's segment table and emissivity for part i (its cover and fan) / for a section
    // without covers and fans; false when a group, technology, item or table is missing.
    bool SetPartHtc(CStock& stock, int part) const;
    bool SetWholeHtc(CStock& stock) const;

private:
    // SetPartHtc's table and emissivity, the stock left alone.
    bool ComputePartHtc(CStock& stock, int part, SHtcTable& table, double& emissivity) const;
    // Whether part i's table depends on the surface temperature: closed covers of the parametric
    // model whose air temperature comes from the table over it.
    bool PartHtcFollowsSurface(int part) const;
    // The table of the conveyor's model for an open or closed cover and a fan intensity.
    bool ComputeHtc(CStock& stock, bool open, double fanIntensity, bool fansOn, SHtcTable& table,
                    double& emissivity) const;
    bool ComputeStandardHtc(int item, double fanIntensity, SHtcTable& table, double& emissivity) const;
    bool ComputeParametricHtc(const CStock& stock, const CStelmor& conveyor, const CHtcGroupStelmor& group,
                              bool open, double fanIntensity, SHtcTable& table) const;
    // One solver step of the segment time, moving from the last recorded time.
    int Step(CStock& stock, double time) const;

    double m_length = 1.0;
    int m_covers = 0;
    int m_fans = 0;
    std::vector<int> m_partSteps;
};

class CStelmor : public CLayoutElement {
public:
    explicit CStelmor(CLayoutElement* parent = nullptr);
    CStelmor(const CStelmor& other);
    CStelmor& operator=(const CStelmor& other)
    {
        CLayoutElement::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // The sections in order, each with its time-step counts, then the conveyor's measuring
    // points; 1 without measuring device, for a section without technology or with a speed not
    // above 0 (before any section runs), and at the first failing section.
    int CalculateTemperatures(CStock& stock) override;
    CTechnology* CreateDefaultTechnology() override;
    // The downstream speed of the element before the conveyor: the rings arrive at that speed.
    double GetSpeedByContinuity() const override;
    CHtcGroup* CreateDefaultHtcGroup() override;
    std::string GetHtcName() const override;  // "Roller Conveyor parametric"
    std::string GetTypeName() const override; // "Stelmor"
    void SetDefaults() override;
    // Margins 30 above and 15 below, then the sections.
    void InitSymbolSize() override;
    // Name and frame, the sections, and a red line through them.
    void Draw(plat::DC& dc) const override;
    // The sections stand in one row.
    bool IsRowFull(const CLayoutElementRow& row) const override;
    // 10 × the symbol scale.
    int GetRowIndent(const CLayoutElementRow& row) const override;
    int GetElementSpacing(const CLayoutElementRow& row) const override;
    // The dialogs registered for conveyors; without one 2 (not applicable) for the layout,
    // technology and measuring-point editors and 0 for the heat-transfer editor, nothing changed.
    int EditLayoutParameters(QWidget* parent = nullptr) override;
    int EditTechnologyParameters(QWidget* parent = nullptr) override;
    int EditHtcGroup(QWidget* parent = nullptr) override;
    int EditMeasuringPoints(QWidget* parent = nullptr) override;
    // The sections' speeds and, in the parametric model, the cover items the sections will use.
    void Validate(CInfoLayoutArray& list) override;
    bool IsOfKind(ElementKind kind) const override;

    // The base deep copy from another element; the restore of an editor's backup goes through
    // Assign, which keeps the conveyor in its place in the tree.
    void CopyElement(const CLayoutElement& other) { CopyFrom(other); }
    CStelmor& Assign(const CLayoutElement& other)
    {
        CLayoutElement::operator=(other);
        return *this;
    }

    // The sections among the children, in line order.
    std::vector<CStelmorSection*> GetSections() const;
    CStelmorTechnology* GetConveyorTechnology() const;
    CHtcGroupStelmor* GetStelmorGroup() const;

    // The time steps of every part: from about 100 at the conveyor's entry down to about 5 at its
    // exit, falling exponentially with the time the rings have spent on the conveyor (total time
    // the sum of length / speed). False, nothing set, when a section has no technology or a speed
    // not above 0.
    bool AssignPartStepCounts() const;

private:
    void ValidateParametricItems(const std::vector<CStelmorSection*>& sections, CInfoLayoutArray& list);
};

// Registers the run-time classes and the element types of the conveyor, its sections and their
// technologies.
void RegisterStelmor();
