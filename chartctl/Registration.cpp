#include "chartctl/Registration.h"

#include "chartctl/ChartStrings.h"
#include "platform/store/Registry.h"
#include "plotvane/ChartControl.h"

#include <initializer_list>
#include <utility>

namespace {

constexpr const char* kClasses = "Software\\Classes\\";
constexpr const char* kMiscStatus = "131217"; // recompose on resize, no links inside, inside-out, site first

std::string ClassKey(const char* clsid)
{
    return std::string(kClasses) + "CLSID\\" + clsid;
}

bool SetAll(plat::Registry key, std::initializer_list<std::pair<const char*, std::string>> values)
{
    for (const auto& [name, value] : values) {
        if (!key.SetString(name, value))
            return false;
    }
    return true;
}

bool RegisterTypeLibrary(const std::string& path)
{
    return SetAll(plat::Registry(std::string(kClasses) + "TypeLib\\" + kChartLibraryId + "\\1.0"),
                  {{"HelpString", "Tesk Chart Control module"},
                   {"Library", path},
                   {"HelpFile", "Plotvane.hlp"},
                   {"Locale", "1033"}});
}

bool RegisterControl(const std::string& path)
{
    const std::string userType = chartctl::LoadString(chartctl::IDS_TESKCHARTCTL);
    plat::Registry progId(std::string(kClasses) + kChartControlProgId);
    return SetAll(plat::Registry(ClassKey(kChartControlClassId)), {{"UserType", userType},
                                                                   {"InprocServer32", path},
                                                                   {"ThreadingModel", "Apartment"},
                                                                   {"ProgID", kChartControlProgId},
                                                                   {"Control", ""},
                                                                   {"ToolboxBitmap32", path + ", 1"},
                                                                   {"MiscStatus", kMiscStatus},
                                                                   {"TypeLib", kChartLibraryId},
                                                                   {"Version", "1.0"}}) &&
           SetAll(progId, {{"CLSID", kChartControlClassId}, {"UserType", userType}});
}

bool RegisterPage(const std::string& path)
{
    return SetAll(
        plat::Registry(ClassKey(kChartPageClassId)),
        {{"UserType", chartctl::LoadString(chartctl::IDS_TESKCHARTCTL_PPG)}, {"InprocServer32", path}});
}

} // namespace

plat::com::HRESULT RegisterChartLibrary(const std::string& path)
{
    if (path.empty() || !RegisterTypeLibrary(path))
        return SELFREG_E_TYPELIB;
    if (!RegisterControl(path) || !RegisterPage(path))
        return SELFREG_E_CLASS;
    return plat::com::S_OK;
}

plat::com::HRESULT UnregisterChartLibrary()
{
    if (!plat::Registry(std::string(kClasses) + "TypeLib\\" + kChartLibraryId).DeleteKey())
        return SELFREG_E_TYPELIB;
    const bool control = plat::Registry(ClassKey(kChartControlClassId)).DeleteKey() &&
                         plat::Registry(std::string(kClasses) + kChartControlProgId).DeleteKey();
    if (!control || !plat::Registry(ClassKey(kChartPageClassId)).DeleteKey())
        return SELFREG_E_CLASS;
    return plat::com::S_OK;
}

std::string RegisteredChartLibrary()
{
    return plat::Registry(ClassKey(kChartControlClassId)).GetString("InprocServer32", "");
}
