// The coverage scanner finds each way the program's sources make a window of a class, and takes a
// cast, a look-up, a holder or a registration for none.

#include "tests/gallery/SourceClasses.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a scrap of C++ scanned as if it were a whole source file, and the one
// class name to look for in the result.
struct Snippet {
    const char* source;
    // Written without its namespace, because the scanner's patterns skip qualifiers:
    // `plat::CDlgStelmorPage` is collected as `CDlgStelmorPage`.
    const char* name;
    // False means the name must be absent from the result; other names may still be there.
    bool created;
};

TEST(SourceClasses, EachWayOfMakingAClassIsFound)
{
    // Several rows differ only in the template's name, which decides the outcome.
    // `Holder<ns::CDlgSpeed, int>` yields CDlgSpeed, since `Holder` is not in the scanner's list
    // of templates that make nothing, while `PageOf<CDlgMtnRotationPage>` is dropped because
    // `PageOf` ends in `Of`. A new row should hold its class in one form only, or another pattern
    // may find it and hide a broken one.
    const Snippet cases[] = {
        {"auto* dialog = new CDlgLayoutTable(parent);", "CDlgLayoutTable", true},
        {"pages.push_back(std::make_unique<plat::CDlgStelmorPage>());", "CDlgStelmorPage", true},
        {"CDlgAbout about(parent);", "CDlgAbout", true},
        {"    CDlgMtnBucharPage Hammer;\n", "CDlgMtnBucharPage", true},
        {"    CDlgMtnMachineRot01Page Torsion;\n", "CDlgMtnMachineRot01Page", true},
        {"CDlgWarning warning{text};", "CDlgWarning", true},
        {"CDlgRename rename = CDlgRename(name, parent);", "CDlgRename", true},
        {"return RunPassTableEditor<CMillTechnologyParametersEx>(mill, parent);",
         "CMillTechnologyParametersEx", true},
        {"Holder<ns::CDlgSpeed, int> holder;", "CDlgSpeed", true},
        {"auto object = CChildFrame::Class()->CreateObject();", "CChildFrame", true},
        {"const plat::RuntimeClass* viewClass = plat::RuntimeClass::FromName(\"CZorCurveGraphView\");",
         "CZorCurveGraphView", true},
        {"inline constexpr std::string_view kLayoutViewClass = \"CLayoutView\";", "CLayoutView", true},
        {"pair(\"CZorDoc\", \"CZorView\")", "CZorView", true},
        {"    case 1:\n        name = \"COutputTabView\";\n        break;", "COutputTabView", true},
        {"const plat::RuntimeClass* cls = CZorCurveGraphView::Class();\nLater(cls);", "CZorCurveGraphView",
         true},
        {"m_viewClass = results::CGraphView::Class();", "CGraphView", true},
        {"AddDocTemplate(std::make_unique<CMultiDocTemplateEx>(1, docClass, CChildFrame::Class(), view));",
         "CChildFrame", true},
        // Casts, look-ups, holders and the run-time class's own registration make nothing.
        {"auto* view = plat::DynamicDowncast<CZorGraphViewBase>(object);", "CZorGraphViewBase", false},
        {"auto* view = dynamic_cast<CZorGraphViewBase*>(object);", "CZorGraphViewBase", false},
        {"auto& page = PageOf<CDlgMtnRotationPage>(sheet, 1);", "CDlgMtnRotationPage", false},
        {"auto* combo = ControlAs<QComboBox>(IDC_TYPE);", "QComboBox", false},
        {"std::unique_ptr<CDlgBase> m_dialog;", "CDlgBase", false},
        {"QPointer<CDlgBase> m_dialog;", "CDlgBase", false},
        {"auto* selection = FindPage<CProjectSpecification>();", "CProjectSpecification", false},
        {"static const auto cls = plat::RuntimeClass::Make<CTableViewEx>(\"CTableViewEx\", 1, Base());",
         "CTableViewEx", false},
        {"if (IsKindOfName(view, \"CZorGraphViewBase\"))", "CZorGraphViewBase", false},
        {"constexpr std::string_view kResultViews[] = {\"CGraphView\", \"CZorGraphViewBase\"};",
         "CZorGraphViewBase", false},
        {"if (cls->IsDerivedFrom(CZorGraphViewBase::Class()))", "CZorGraphViewBase", false},
        {"void Show(CDlgBase& dialog);", "CDlgBase", false},
    };
    for (const Snippet& c : cases) {
        // Names the failing snippet, as the expectation below would otherwise show only an
        // expression and two counts.
        SCOPED_TRACE(c.source);
        // Looks up the one name instead of comparing whole sets, because the scan also collects
        // stray words: `new CDlgLayoutTable(` fits the variable pattern too and adds `new`. A
        // set's count is 0 or 1, and EXPECT lets the remaining rows run after a failure.
        EXPECT_EQ(gallery::CreatedIn(c.source).count(c.name), c.created ? 1u : 0u);
    }
}

} // namespace
