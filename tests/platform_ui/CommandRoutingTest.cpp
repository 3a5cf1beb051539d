// Command routing through view, document, child frame, main frame and application, and the
// update-UI states that menus, buttons and keys follow.

#include "UiTestSupport.h"

#include <gtest/gtest.h>

#include <set>

using namespace uitest;

namespace {

enum Target { ViewTarget, DocTarget, ChildTarget, MainTarget, AppTarget };
const char* const TargetNames[] = {"view", "document", "child frame", "main frame", "application"};

// A shell with one open document whose five targets record the commands they run.
struct RoutingFixture : ::testing::Test {
    Shell shell;
    plat::Document* doc = nullptr;
    plat::View* view = nullptr;
    std::vector<std::string> ran;

    plat::CommandTarget* target(Target t)
    {
        switch (t) {
        case ViewTarget:
            return view;
        case DocTarget:
            return doc;
        case ChildTarget:
            return view->GetParentFrame();
        case MainTarget:
            return shell.frame();
        default:
            return shell.app.get();
        }
    }
    void handle(Target t, unsigned id)
    {
        target(t)->OnCommand(id, [this, t] { ran.push_back(TargetNames[t]); });
    }
    void SetUp() override
    {
        doc = shell.layouts()->OpenDocumentFile("");
        ASSERT_NE(doc, nullptr);
        view = doc->GetFirstView();
        ASSERT_NE(view, nullptr);
        ASSERT_EQ(shell.frame()->MDIGetActive(), view->GetParentFrame());
    }
};

TEST_F(RoutingFixture, FirstTargetInTheChainRunsTheCommand)
{
    struct Case {
        unsigned id;
        std::set<Target> handlers;
        const char* expected; // null: nobody handles it
    } const cases[] = {
        {100, {ViewTarget, DocTarget, ChildTarget, MainTarget, AppTarget}, "view"},
        {101, {DocTarget, ChildTarget, MainTarget, AppTarget}, "document"},
        {102, {ChildTarget, MainTarget, AppTarget}, "child frame"},
        {103, {MainTarget, AppTarget}, "main frame"},
        {104, {AppTarget}, "application"},
        {105, {ViewTarget, AppTarget}, "view"},
        {106, {}, nullptr},
    };
    for (const Case& c : cases)
        for (Target t : c.handlers)
            handle(t, c.id);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ran.clear();
        EXPECT_EQ(plat::SendCommand(c.id), c.expected != nullptr);
        if (c.expected)
            EXPECT_EQ(ran, std::vector<std::string>{c.expected});
        else
            EXPECT_TRUE(ran.empty());
        // Without an update handler a command is enabled exactly when some target handles it.
        EXPECT_EQ(shell.frame()->IsCommandEnabled(c.id), c.expected != nullptr);
    }
}

TEST_F(RoutingFixture, WithoutADocumentWindowMainFrameThenApplication)
{
    handle(DocTarget, 110);
    handle(MainTarget, 110);
    handle(AppTarget, 111);
    doc->OnCloseDocument();
    ProcessEvents();
    EXPECT_EQ(shell.frame()->MDIGetActive(), nullptr);
    EXPECT_TRUE(plat::SendCommand(110));
    EXPECT_TRUE(plat::SendCommand(111));
    EXPECT_EQ(ran, (std::vector<std::string>{"main frame", "application"}));
}

TEST_F(RoutingFixture, CommandsFollowTheActiveDocumentWindow)
{
    plat::Document* second = shell.processes()->OpenDocumentFile("");
    ASSERT_NE(second, nullptr);
    std::vector<plat::Document*> reached;
    for (plat::Document* d : {doc, second})
        d->OnCommand(120, [&reached, d] { reached.push_back(d); });
    EXPECT_EQ(shell.frame()->MDIGetActive(), second->GetFirstView()->GetParentFrame());
    plat::SendCommand(120);
    shell.frame()->MDIActivate(dynamic_cast<plat::ChildFrame*>(view->GetParentFrame()));
    plat::SendCommand(120);
    EXPECT_EQ(reached, (std::vector<plat::Document*>{second, doc}));
}

// A view that offers commands to its own targets (a selected label, say) before itself.
class LabelView : public TestView {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<LabelView>("LabelView", 0xFFFF, TestView::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
    bool OnCmdMsg(unsigned id, plat::CmdCode code, plat::CmdUI* ui) override
    {
        return label.OnCmdMsg(id, code, ui) || TestView::OnCmdMsg(id, code, ui);
    }
    plat::CommandTarget label;
};

TEST(CommandRouting, ViewMayPutItsOwnTargetsFirst)
{
    plat::RuntimeClass::Register(LabelView::Class());
    Shell shell;
    shell.app->AddDocTemplate(
        MakeTemplate(200, "Graph", ".gph", plat::ChildFrame::Class(), LabelView::Class()));
    plat::Document* doc = shell.app->GetDocTemplates()[2]->OpenDocumentFile("");
    ASSERT_NE(doc, nullptr);
    auto* view = dynamic_cast<LabelView*>(doc->GetFirstView());
    ASSERT_NE(view, nullptr);
    std::vector<std::string> ran;
    view->label.OnCommand(130, [&] { ran.push_back("label"); });
    view->OnCommand(130, [&] { ran.push_back("view"); });
    view->OnCommand(131, [&] { ran.push_back("view"); });
    plat::SendCommand(130);
    plat::SendCommand(131);
    EXPECT_EQ(ran, (std::vector<std::string>{"label", "view"}));
}

TEST_F(RoutingFixture, UpdateHandlersDecideBeforeCommandHandlers)
{
    // 140: the view runs it, but the document's update handler (first update in the chain) greys it.
    handle(ViewTarget, 140);
    doc->OnUpdateCommandUI(140, [](plat::CmdUI& ui) { ui.Enable(false); });
    // 141: the view's update handler leaves the decision to the document, which checks it.
    handle(DocTarget, 141);
    view->OnUpdateCommandUI(141, [](plat::CmdUI& ui) { ui.ContinueRouting(); });
    doc->OnUpdateCommandUI(141, [](plat::CmdUI& ui) {
        ui.Enable(true);
        ui.SetCheck(1);
    });
    // 142: an extended handler of the view passes, the main frame runs it.
    view->OnCommandEx(142, 142, [](unsigned) { return false; });
    handle(MainTarget, 142);
    // 143: enabled by an update handler but handled by nobody.
    shell.app->OnUpdateCommandUI(143, [](plat::CmdUI& ui) { ui.Enable(true); });

    struct Case {
        unsigned id;
        bool enabled;
        int check;
        bool runs;
        const char* by;
    } const cases[] = {
        {140, false, 0, false, ""},
        {141, true, 1, true, "document"},
        {142, true, 0, true, "main frame"},
        {143, true, 0, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        ran.clear();
        plat::CmdUI ui(c.id);
        plat::RouteUpdateUI(*shell.frame(), ui);
        EXPECT_EQ(ui.IsEnabled(), c.enabled);
        EXPECT_EQ(ui.GetCheck(), c.check);
        // A greyed command is not run, as a greyed menu item or accelerator would not be.
        EXPECT_EQ(shell.frame()->RunCommand(c.id), c.runs);
        EXPECT_EQ(ran.empty() ? std::string() : ran.front(), c.by);
    }
}

TEST(CommandTarget, RangesAndMapOrder)
{
    plat::CommandTarget target;
    std::vector<unsigned> ran;
    target.OnCommandRange(57617, 57620, [&](unsigned id) { ran.push_back(id); });
    target.OnCommand(57618, [&] { ran.push_back(1); }); // behind the range: never reached
    EXPECT_TRUE(plat::RouteCommand(target, 57618));
    EXPECT_TRUE(plat::RouteCommand(target, 57620));
    EXPECT_FALSE(plat::RouteCommand(target, 57616));
    EXPECT_FALSE(plat::RouteCommand(target, 57621));
    EXPECT_EQ(ran, (std::vector<unsigned>{57618, 57620}));
}

} // namespace
