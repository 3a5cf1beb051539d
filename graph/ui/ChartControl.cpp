#include "graph/ui/ChartControl.h"

#include "platform/core/Strings.h"

namespace {

constexpr unsigned IDS_COPY_FAILED = 40146;

bool& OleStarted()
{
    static bool started = false;
    return started;
}

QObject* CreateRegisteredControl()
{
    QObject* created = nullptr;
    const std::optional<plat::com::Guid> clsid = plat::com::Guid::Parse(kChartControlClassId);
    if (!clsid || !plat::com::Succeeded(plat::com::CoCreateInstance(*clsid, &created)))
        return nullptr;
    return created;
}

ChartCopyService DefaultService()
{
    return {&CreateRegisteredControl, [](ChartCopyStep) { return plat::LoadString(IDS_COPY_FAILED); }};
}

ChartCopyService& Service()
{
    static ChartCopyService service = DefaultService();
    return service;
}

} // namespace

void InitGraphOle()
{
    OleStarted() = plat::com::Succeeded(plat::com::OleInitialize());
}

void TermGraphOle()
{
    if (!OleStarted())
        return;
    plat::com::OleFlushClipboard();
    plat::com::OleUninitialize();
    OleStarted() = false;
}

void SetChartCopyService(ChartCopyService service)
{
    const ChartCopyService defaults = DefaultService();
    if (!service.createControl)
        service.createControl = defaults.createControl;
    if (!service.failureText)
        service.failureText = defaults.failureText;
    Service() = std::move(service);
}

const ChartCopyService& GetChartCopyService()
{
    return Service();
}
