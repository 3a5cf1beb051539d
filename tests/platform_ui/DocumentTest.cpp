// Documents and templates: new and open through the templates, titles and paths, the question to
// save on close, failed saves, the modified flag, closing with the last window, views updated.

#include "UiTestSupport.h"

#include "platform/files/FileError.h"
#include "platform/core/MessageBox.h"
#include "platform/files/SaveTarget.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/RecentFileList.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace uitest;

namespace {

std::string WriteFile(const QTemporaryDir& dir, const std::string& name)
{
    const std::string path = dir.path().toStdString() + "/" + name;
    std::ofstream(path) << "x";
    return path;
}

TEST(DocTemplate, NewDocumentsAreNumberedAndGetAWindowWithTheirView)
{
    Shell shell;
    plat::Document* first = shell.layouts()->OpenDocumentFile("");
    plat::Document* second = shell.layouts()->OpenDocumentFile("");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->GetTitle(), "Layout1");
    EXPECT_EQ(second->GetTitle(), "Layout2");
    EXPECT_TRUE(first->GetPathName().empty());
    EXPECT_FALSE(first->IsModified());
    auto* view = dynamic_cast<TestView*>(first->GetFirstView());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->GetDocument(), first);
    EXPECT_EQ(view->updates, std::vector<long>{0}); // the initial update
    plat::FrameWnd* frame = view->GetParentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->GetActiveView(), view);
    EXPECT_EQ(frame->GetActiveDocument(), first);
    EXPECT_EQ(frame->GetWindowText(), "Layout1");
    EXPECT_EQ(shell.frame()->GetChildFrames().size(), 2u);
    EXPECT_EQ(shell.app->FindDocument(TestDocument::Class()), first);
    EXPECT_EQ(shell.app->FindView(TestView::Class()), view);

    std::string text;
    EXPECT_TRUE(shell.layouts()->GetDocString(text, plat::DocTemplate::filterExt));
    EXPECT_EQ(text, ".lay");
    EXPECT_EQ(shell.layouts()->GetFilterString(), "Layout (*.lay)|*.lay||");
    EXPECT_FALSE(shell.layouts()->GetDocString(text, plat::DocTemplate::windowTitle));
}

TEST(DocTemplate, OpenRoutesByExtensionAndFindsOpenDocuments)
{
    QTemporaryDir dir;
    Shell shell;
    const std::string layout = WriteFile(dir, "Mill1_WIRE.lay");
    const std::string process = WriteFile(dir, "Mill1_WIRE.PRJ");
    const std::string other = WriteFile(dir, "notes.txt");

    plat::Document* lay = shell.app->OpenDocumentFile(layout);
    ASSERT_NE(lay, nullptr);
    EXPECT_EQ(lay->GetDocTemplate(), shell.layouts());
    EXPECT_EQ(lay->GetPathName(), layout);
    EXPECT_EQ(lay->GetTitle(), "Mill1_WIRE.lay");
    EXPECT_EQ(AsTest(lay)->steps, (std::vector<std::string>{"open " + layout, "delete contents"}));
    // The extension is compared without case; another extension goes to the first template.
    EXPECT_EQ(shell.app->OpenDocumentFile(process)->GetDocTemplate(), shell.processes());
    EXPECT_EQ(shell.app->OpenDocumentFile(other)->GetDocTemplate(), shell.layouts());
    EXPECT_EQ(shell.app->remembered, (std::vector<std::string>{layout, process, other}));

    // A path that is open already gives that document again.
    EXPECT_EQ(shell.app->OpenDocumentFile(dir.path().toStdString() + "/./Mill1_WIRE.lay"), lay);
    EXPECT_EQ(shell.app->GetDocuments().size(), 3u);

    // A ".." after a link is where the system takes it, from where the link leads: the document keeps
    // the path that names the file it read, so its save goes there, and the file of the same name
    // the text names without the link is another document.
    const std::string far = dir.path().toStdString() + "/far";
    std::filesystem::create_directories(far + "/inner");
    std::filesystem::create_directory_symlink(far + "/inner", dir.path().toStdString() + "/Current");
    const std::string read = WriteFile(dir, "far/Mill2_WIRE.lay");
    const std::string dotted = dir.path().toStdString() + "/Current/../Mill2_WIRE.lay";
    plat::Document* second = shell.app->OpenDocumentFile(dotted);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetPathName(), dotted);
    EXPECT_EQ(shell.app->remembered.back(), dotted);
    EXPECT_EQ(shell.app->OpenDocumentFile(read), second);
    second->SetModifiedFlag();
    EXPECT_TRUE(second->DoFileSave());
    EXPECT_EQ(AsTest(second)->steps.back(), "save " + dotted);
    const std::string elsewhere = WriteFile(dir, "Mill2_WIRE.lay");
    EXPECT_NE(shell.app->OpenDocumentFile(elsewhere), second);
}

TEST(DocTemplate, FailedOpenLeavesNoDocumentAndNoWindow)
{
    QTemporaryDir dir;
    Shell shell;
    plat::MessageBoxRecorder boxes;
    const std::string missing = dir.path().toStdString() + "/gone_BAR.prj";
    EXPECT_EQ(shell.processes()->OpenDocumentFile(missing), nullptr);
    ProcessEvents();
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file name " + missing + " is not valid."});
    EXPECT_TRUE(shell.processes()->GetDocuments().empty());
    EXPECT_TRUE(shell.frame()->GetChildFrames().empty());
    EXPECT_EQ(shell.frame()->MDIGetActive(), nullptr);
    EXPECT_TRUE(shell.app->remembered.empty());
}

// Closing the window of a modified document asks; the answer decides what happens.
TEST(Document, SaveQuestionWhenTheLastWindowCloses)
{
    struct Case {
        const char* name;
        int answer;
        bool saveSucceeds;
        bool closed;
        std::vector<std::string> boxes;
    } const cases[] = {
        {"yes", IDYES, true, true, {"Save changes to %P?"}},
        {"no", IDNO, true, true, {"Save changes to %P?"}},
        {"cancel", IDCANCEL, true, false, {"Save changes to %P?"}},
        // A failed save keeps the window, the data and the flag, and says so.
        {"yes, save fails",
         IDYES,
         false,
         false,
         {"Save changes to %P?", "The document could not be saved to %P."}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shell shell;
        const std::string path = WriteFile(dir, "Plan.lay");
        auto* doc = AsTest(shell.app->OpenDocumentFile(path));
        ASSERT_NE(doc, nullptr);
        doc->saveSucceeds = c.saveSucceeds;
        doc->SetModifiedFlag();
        plat::MessageBoxRecorder boxes;
        boxes.Answer(c.answer);
        doc->GetFirstView()->GetParentFrame()->SendClose();
        ProcessEvents();
        std::vector<std::string> expected;
        for (std::string text : c.boxes)
            expected.push_back(text.replace(text.find("%P"), 2, path));
        EXPECT_EQ(boxes.Texts(), expected);
        EXPECT_EQ(boxes.Shown().front().flags, MB_YESNOCANCEL | MB_ICONEXCLAMATION);
        EXPECT_EQ(shell.layouts()->GetDocuments().empty(), c.closed);
        EXPECT_EQ(shell.frame()->GetChildFrames().empty(), c.closed);
        if (!c.closed) {
            EXPECT_TRUE(doc->IsModified());
            EXPECT_EQ(doc->steps.back() == "save " + path, c.answer == IDYES);
        }
    }
}

TEST(Document, UnmodifiedDocumentClosesWithoutAQuestion)
{
    Shell shell;
    plat::Document* doc = shell.layouts()->OpenDocumentFile("");
    plat::MessageBoxRecorder boxes;
    doc->GetFirstView()->GetParentFrame()->PostClose(); // as the close box does
    EXPECT_FALSE(shell.layouts()->GetDocuments().empty());
    ProcessEvents();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_TRUE(shell.layouts()->GetDocuments().empty());
}

TEST(Document, ClosingTheMainWindowAsksEveryDocument)
{
    Shell shell;
    plat::Document* a = shell.layouts()->OpenDocumentFile("");
    plat::Document* b = shell.processes()->OpenDocumentFile("");
    a->SetModifiedFlag();
    b->SetModifiedFlag();
    plat::MessageBoxRecorder boxes;
    boxes.Answer(IDNO);
    boxes.Answer(IDCANCEL);
    shell.frame()->GetMainWindow()->show();
    EXPECT_FALSE(shell.frame()->GetMainWindow()->close());
    EXPECT_EQ(boxes.Texts(), (std::vector<std::string>{"Save changes to Layout1?", "Save changes to Zor1?"}));
    EXPECT_EQ(shell.app->GetDocuments().size(), 2u);
    boxes.Answer(IDNO);
    boxes.Answer(IDNO);
    EXPECT_TRUE(shell.frame()->GetMainWindow()->close());
    EXPECT_TRUE(shell.app->GetDocuments().empty());
}

TEST(Document, SaveWithoutAPathAsksForOneAndTakesIt)
{
    QTemporaryDir dir;
    Shell shell;
    auto* doc = AsTest(shell.layouts()->OpenDocumentFile(""));
    doc->SetModifiedFlag();
    plat::CommonDialogRecorder dialogs;
    dialogs.AnswerFile(dir.path().toStdString() + "/Roll2_WIRE");
    EXPECT_TRUE(doc->DoFileSave());
    const std::string path = dir.path().toStdString() + "/Roll2_WIRE.lay";
    ASSERT_EQ(dialogs.Shown().size(), 1u);
    EXPECT_EQ(dialogs.Shown()[0].kind, plat::CommonDialogKind::SaveFile);
    EXPECT_EQ(dialogs.Shown()[0].file.filter, "Layout (*.lay)|*.lay||");
    EXPECT_EQ(dialogs.Shown()[0].file.fileName, "Layout1");
    EXPECT_EQ(doc->steps.back(), "save " + path);
    EXPECT_EQ(doc->GetPathName(), path);
    EXPECT_EQ(doc->GetTitle(), "Roll2_WIRE.lay");
    EXPECT_FALSE(doc->IsModified());
    EXPECT_EQ(shell.app->remembered, std::vector<std::string>{path});

    // Cancel in the dialog saves nothing.
    plat::Document* other = shell.layouts()->OpenDocumentFile("");
    other->SetModifiedFlag();
    EXPECT_FALSE(other->DoFileSave());
    EXPECT_TRUE(other->IsModified());
}

TEST(Document, SaveToAPathWithoutFolderIsRefused)
{
    Shell shell;
    auto* doc = AsTest(shell.layouts()->OpenDocumentFile(""));
    doc->SetModifiedFlag();
    plat::MessageBoxRecorder boxes;
    EXPECT_FALSE(doc->DoSave("/no/such/folder/a.lay"));
    EXPECT_EQ(boxes.Texts(), std::vector<std::string>{"The file name /no/such/folder/a.lay is not valid."});
    EXPECT_TRUE(doc->IsModified());
    EXPECT_TRUE(doc->GetPathName().empty());
    EXPECT_EQ(doc->steps.back(), "delete contents"); // nothing was written
}

// Within a save whose walk holds the file's folder, the document's own check looks at that folder
// and not at the path again: a folder moved away after the walk still takes the save, and a walk that
// found no folder fails with its reason.
TEST(Document, ASaveHeldInItsFolderLooksAtNoPathAgain)
{
    Shell shell;
    auto* doc = AsTest(shell.layouts()->OpenDocumentFile(""));
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const std::string folder = dir.filePath("team").toStdString();
    std::filesystem::create_directory(folder);
    const std::string path = folder + "/Plan_WIRE.lay";
    {
        const plat::SaveTarget target = plat::SaveTarget::Of(path);
        ASSERT_TRUE(target);
        std::filesystem::rename(folder, folder + ".away");
        EXPECT_TRUE(doc->OnSaveDocument(path));
    }
    // Without a walk the path is what there is.
    EXPECT_FALSE(doc->OnSaveDocument(path));
    {
        const plat::SaveTarget none = plat::SaveTarget::Of(path);
        ASSERT_FALSE(none);
        plat::ClearFileError();
        EXPECT_FALSE(doc->OnSaveDocument(path));
        EXPECT_EQ(plat::LastFileError(), std::make_error_code(std::errc::no_such_file_or_directory).message());
    }
}

TEST(Document, UpdateAllViewsSkipsTheSenderAndClosesWithItsLastWindow)
{
    Shell shell(nullptr);
    shell.app->AddDocTemplate(MakeTemplate(300, "Result", ".res", plat::SplitterFrame::Class()));
    plat::Document* doc = shell.app->GetDocTemplates()[2]->OpenDocumentFile("");
    ASSERT_NE(doc, nullptr);
    ASSERT_EQ(doc->GetViews().size(), 2u);
    auto* frame = dynamic_cast<plat::SplitterFrame*>(doc->GetFirstView()->GetParentFrame());
    ASSERT_NE(frame, nullptr);
    auto* top = dynamic_cast<TestView*>(frame->GetPaneView(0));
    auto* bottom = dynamic_cast<TestView*>(frame->GetPaneView(1));
    ASSERT_TRUE(top && bottom && top != bottom);
    EXPECT_EQ(frame->GetPaneView(2), nullptr);
    doc->UpdateAllViews(top, 7);
    EXPECT_EQ(top->updates, std::vector<long>{0});
    EXPECT_EQ(bottom->updates, (std::vector<long>{0, 7}));
    // The active pane gets the commands first.
    int byBottom = 0;
    bottom->OnCommand(150, [&] { ++byBottom; });
    frame->SetActivePane(1);
    EXPECT_EQ(frame->GetActiveView(), bottom);
    plat::SendCommand(150);
    EXPECT_EQ(byBottom, 1);

    frame->DestroyWindow();
    EXPECT_TRUE(shell.app->GetDocTemplates()[2]->GetDocuments().empty());
    EXPECT_EQ(shell.frame()->MDIGetActive(), nullptr);
}

} // namespace

namespace {

TEST(DocTemplate, RecentFilesByTemplateOrTheApplicationsList)
{
    QTemporaryDir dir;
    Shell shell;
    plat::RecentFileList layouts(0, "Recent *.lay files", "File%d", 4);
    shell.layouts()->SetRecentFileList(&layouts);
    shell.app->SetRecentFileList(std::make_unique<plat::RecentFileList>(0, "Recent File List", "File%d", 4));
    const std::string lay = WriteFile(dir, "a_WIRE.lay");
    const std::string prj = WriteFile(dir, "a_WIRE.prj");
    shell.app->OpenDocumentFile(lay);
    shell.app->OpenDocumentFile(prj);
    EXPECT_EQ(layouts.Names(), std::vector<std::string>{lay});
    EXPECT_EQ(shell.app->GetRecentFileList()->Names(), std::vector<std::string>{prj});
}

// A result window of a document: a frame of another view class made through a template of the
// moment, as a document opens its result windows.
TEST(DocTemplate, FurtherWindowsOfADocumentThroughATemporaryTemplate)
{
    Shell shell;
    plat::Document* doc = shell.processes()->OpenDocumentFile("");
    plat::ChildFrame* result = nullptr;
    {
        plat::DocTemplate results(114, TestDocument::Class(), plat::ChildFrame::Class(),
                                  TestScrollView::Class());
        result = results.CreateNewFrame(doc, nullptr);
        ASSERT_NE(result, nullptr);
        results.InitialUpdateFrame(result, doc);
    }
    ASSERT_EQ(doc->GetViews().size(), 2u);
    EXPECT_TRUE(doc->GetViews()[1]->IsKindOf(plat::ScrollView::Class()));
    EXPECT_EQ(shell.frame()->MDIGetActive(), result);
    EXPECT_EQ(shell.app->FindView(TestScrollView::Class()), doc->GetViews()[1]);
    // Closing the result window leaves the document and its first window.
    doc->SetModifiedFlag();
    plat::MessageBoxRecorder boxes;
    result->SendClose();
    EXPECT_TRUE(boxes.Shown().empty());
    EXPECT_EQ(doc->GetViews().size(), 1u);
    EXPECT_EQ(shell.app->FindView(TestScrollView::Class()), nullptr);
    EXPECT_EQ(shell.frame()->MDIGetActive(), doc->GetFirstView()->GetParentFrame());
    doc->OnCloseDocument();
    EXPECT_TRUE(shell.frame()->GetChildFrames().empty());
}

} // namespace
