#pragma once
// The windows of the final cooling: the transformation diagram with the cooling curves on a
// logarithmic time axis, the measuring points reached after the last rolling pass, and text boxes
// with the steel and the result of the final cooling.
// - CZorFinalMechanicalPropertiesView (graph 136) draws the cached arguments of its graph id.
// - CMetalView reads the process document's metallurgy directly and rebuilds at every update.

#include "results/ZorGraphViewBase.h"

struct KAVRIN_STRUCT;
class CChemComposEx;
class CTextLabel;

// Rows of the final cooling's result ("Final properties"): critical temperatures, structure shares
// and the mechanical properties that were chosen.
void AddFinalPropertiesRows(CTextLabel& label, const KAVRIN_STRUCT& record, int hvOn, int hbOn, int tensileOn,
                            int yieldOn);

// The "Steel Properties" header and the steel's names: its material class, grade and group.
void AddSteelNameRows(CTextLabel& label, int materialClass, int typeCode, const std::string& materialName);

class CZorFinalMechanicalPropertiesView : public CZorGraphViewBase {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    int BuildGraph() override;

    static void AddSteelPropertiesText(CTextLabel& label, int materialClass, int typeCode,
                                       const CChemComposEx& chemistry, const std::string& materialName);
    static void AddFinalPropertiesText(CTextLabel& label, const KAVRIN_STRUCT& record, int hvOn, int hbOn,
                                       int tensileOn, int yieldOn);
    static void AddValueRow(unsigned stringId, double value, CTextLabel& label, const LOGFONT& font);
    static void AddTextRow(unsigned stringId, const std::string& text, CTextLabel& label, const LOGFONT& font);

    static COLORREF GetDiagramCurveColor(const CZorCurveGraphViewArgs::SCurveItem& curve);
    static int GetCurvePenWidth(const CZorCurveGraphViewArgs::SCurveItem& curve);
    static std::string GetCurveCaption(const CZorCurveGraphViewArgs::SCurveItem& curve);
};

class CMetalView : public C2DView {
public:
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // Rebuilds the whole picture from the document, then repaints.
    void OnUpdate(plat::View* sender, long hint, plat::Object* hintObject) override;
    void Rebuild();

private:
    ConditionSpace::CColorGenerator m_colors;
};
