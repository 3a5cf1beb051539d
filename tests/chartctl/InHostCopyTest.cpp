// The control's own graph panels copy inside a host that is not the program: with nothing
// registered, the copy makes its control in the library, and a failure names the step that failed,
// neither the program nor a registration.

#include "tests/chartctl/ScratchRegistry.h"
#include "tests/graph_ui/GraphUiTestSupport.h"

#include "chartctl/ChartData.h"
#include "chartctl/HostServices.h"
#include "chartctl/TeskChartCtl.h"
#include "platform/core/MessageBox.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <gtest/gtest.h>

using namespace gui_test;

TEST(ChartCopyInHost, CopiesWithoutRegistrationAndNamesTheStepThatFailed)
{
    chartctl_test::ScratchRegistry nothingRegistered;
    ASSERT_FALSE(plat::com::IsOleInitialized());
    SetChartCopyService(InHostCopyService());
    Window window;
    auto* panel = window.Add(std::make_unique<C2DLabel>(&window.manager, LineSet({10, 20}).release()));
    panel->SetUseProfileFont(false);
    plat::MessageBoxRecorder boxes;

    // The clipboard services are not started: the clipboard is what failed.
    EXPECT_FALSE(panel->OnCopy());
    EXPECT_EQ(boxes.Texts(),
              std::vector<std::string>{"Copying has failed: the clipboard did not take the chart."});

    InitGraphOle();
    EXPECT_TRUE(panel->OnCopy());
    EXPECT_EQ(boxes.Shown().size(), 1u);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(data && data->hasFormat(ChartData::EmbeddedObject));
    CTeskChartCtl pasted;
    ASSERT_TRUE(pasted.LoadState(ChartData::StateOfEmbeddedObject(data->data(ChartData::EmbeddedObject))));
    ASSERT_NE(pasted.GetGraphLabel(), nullptr);
    EXPECT_EQ(pasted.GetGraphLabel()->GetGraphSet()->GetSubSetCount(), 1);
    TermGraphOle();
    SetChartCopyService({});
}
