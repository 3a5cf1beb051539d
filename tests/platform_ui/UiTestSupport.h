#pragma once
// Small documents, views and an application for the framework's tests: the document records its
// framework steps, the view its updates, input and drawing.

#include "platform/core/RuntimeClass.h"
#include "platform/ui/Application.h"
#include "platform/ui/DocTemplate.h"
#include "platform/ui/Document.h"
#include "platform/ui/Frame.h"
#include "platform/ui/MainFrame.h"
#include "platform/ui/View.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMainWindow>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace uitest {

// Every event that is due, deferred deletions included.
inline void ProcessEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

class TestDocument : public plat::Document {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<TestDocument>("TestDocument", 0xFFFF, plat::Document::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    bool OnOpenDocument(const std::string& path) override
    {
        steps.push_back("open " + path);
        return plat::Document::OnOpenDocument(path);
    }
    bool OnSaveDocument(const std::string& path) override
    {
        steps.push_back("save " + path);
        return plat::Document::OnSaveDocument(path) && saveSucceeds;
    }
    void DeleteContents() override { steps.push_back("delete contents"); }

    std::vector<std::string> steps;
    bool saveSucceeds = true;
};

class TestView : public plat::View {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<TestView>("TestView", 0xFFFF, plat::View::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void OnUpdate(plat::View* sender, long hint, plat::Object* object) override
    {
        updates.push_back(hint);
        plat::View::OnUpdate(sender, hint, object);
    }

    std::vector<long> updates;
};

class TestScrollView : public plat::ScrollView {
public:
    static const plat::RuntimeClass* Class()
    {
        static const plat::RuntimeClass cls =
            plat::RuntimeClass::Make<TestScrollView>("TestScrollView", 0xFFFF, plat::ScrollView::Class());
        return &cls;
    }
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }
};

// The application of a test, with the names of files it was asked to remember.
class TestApp : public plat::Application {
public:
    void AddToRecentFileList(const std::string& path) override
    {
        remembered.push_back(path);
        plat::Application::AddToRecentFileList(path);
    }
    std::vector<std::string> remembered;
};

inline void RegisterTestClasses()
{
    plat::RuntimeClass::Register(TestDocument::Class());
    plat::RuntimeClass::Register(TestView::Class());
    plat::RuntimeClass::Register(TestScrollView::Class());
}

// A template of test documents with the extension and resource id given.
inline std::unique_ptr<plat::DocTemplate>
MakeTemplate(unsigned id, const std::string& name, const std::string& extension,
             const plat::RuntimeClass* frame = plat::ChildFrame::Class(),
             const plat::RuntimeClass* view = TestView::Class())
{
    RegisterTestClasses();
    auto docTemplate = std::make_unique<plat::DocTemplate>(id, TestDocument::Class(), frame, view);
    docTemplate->SetDocStrings("\n" + name + "\n" + name + "\n" + name + " (*" + extension + ")\n" +
                               extension + "\n" + name + ".Document\n" + name + " Document");
    return docTemplate;
}

// An application with a main frame (resource 128) and two templates: 318 (".lay") and 114 (".prj").
struct Shell {
    explicit Shell(const std::function<void(plat::MainFrame&)>& configure = {})
    {
        app = std::make_unique<TestApp>();
        app->AddDocTemplate(MakeTemplate(318, "Layout", ".lay"));
        app->AddDocTemplate(MakeTemplate(114, "Zor", ".prj"));
        auto frame = std::make_unique<plat::MainFrame>();
        if (configure)
            configure(*frame);
        frame->LoadFrame(128);
        app->SetMainWnd(std::move(frame));
        app->GetMainWnd()->GetMainWindow()->resize(800, 600);
    }
    ~Shell()
    {
        app.reset();
        ProcessEvents();
    }
    plat::MainFrame* frame() const { return app->GetMainWnd(); }
    plat::DocTemplate* layouts() const { return app->GetDocTemplates()[0]; }
    plat::DocTemplate* processes() const { return app->GetDocTemplates()[1]; }

    std::unique_ptr<TestApp> app;
};

inline TestDocument* AsTest(plat::Document* doc)
{
    return dynamic_cast<TestDocument*>(doc);
}

} // namespace uitest
