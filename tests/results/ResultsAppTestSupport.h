#pragma once
// The fixture of the end-to-end result tests: the program with its own documents on a copy of the
// shipped data, the shipped wire-rod process open, the argument holder installed and the austenite
// warning answered OK.

#include "tests/app/AppTestSupport.h"

#include "results/GraphViewFactoryHolder.h"

#include "app/ZorApp.h"
#include "process/ProcessHooks.h"
#include "process/ZorDoc.h"

namespace apptest {

struct ShippedProcessFixture : AppFixture {
    CZorDoc* doc = nullptr;

    // Ends with the process open and its document found; events are left to the test's own set-up.
    void SetUp() override
    {
        AppFixture::SetUp();
        SetGraphViewFactoryHolderMaker(MakeZorGraphViewFactoryHolder);
        SetAusteniteWarning([](CZorDoc&, const C2DPointArray&, const std::string&) { return IDOK; });
        makeApp = [] { return std::make_unique<CZorApp>(); };
        if (stubReportTemplate)
            WriteFile(data + "/Database/ReportTemplateUK.rtf", "{\\rtf1 }");
        ASSERT_TRUE(Start());
        frame()->GetMainWindow()->resize(1400, 1000);
        ASSERT_NE(app->OpenDocumentFile(data + "/Projects/WireRodGrades_WIRE.prj"), nullptr)
            << ::testing::PrintToString(boxes.Texts());
        doc = dynamic_cast<CZorDoc*>(frame()->FindDocument("CZorDoc"));
        ASSERT_NE(doc, nullptr);
    }
    void TearDown() override
    {
        AppFixture::TearDown();
        SetAusteniteWarning(nullptr);
        SetGraphViewFactoryHolderMaker(nullptr);
    }

    // An empty report template in place of the shipped one, for tests that do not read the report.
    bool stubReportTemplate = true;
};

} // namespace apptest
