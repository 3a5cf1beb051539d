#include "chartctl/HostServices.h"

#include "chartctl/ChartStrings.h"
#include "chartctl/TeskChartCtl.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/MessageBoxPresenter.h"
#include "platform/ui/TextPaste.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

std::string CopyFailureText(ChartCopyStep step)
{
    switch (step) {
    case ChartCopyStep::Archive:
        return chartctl::LoadString(chartctl::IDS_COPY_NO_MEMORY);
    case ChartCopyStep::Clipboard:
        return chartctl::LoadString(chartctl::IDS_COPY_CLIPBOARD_REFUSED);
    case ChartCopyStep::Create:
    case ChartCopyStep::Initialize:
        break;
    }
    return chartctl::LoadString(chartctl::IDS_COPY_NOT_READ_BACK);
}

} // namespace

ChartCopyService InHostCopyService()
{
    return {[]() -> QObject* { return new CTeskChartCtl(); }, &CopyFailureText};
}

void StartChartControlInHost()
{
    static bool started = false;
    if (started || !QGuiApplication::instance())
        return;
    started = true;
    plat::SetApplicationTitle(chartctl::LoadString(chartctl::IDS_TESKCHARTCTL));
    plat::InstallMessageBoxPresenter();
    plat::KeepPastesOfNothingOut();
    SetChartCopyService(InHostCopyService());
    InitGraphOle();
    // What the control put on the clipboard stays there as a plain copy when the host ends.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, &TermGraphOle);
}
