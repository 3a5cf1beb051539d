#include "platform/com/Com.h"

#include "platform/store/Registry.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPluginLoader>
#include <QPointer>

#include <cctype>
#include <cstdio>

namespace plat::com {

namespace {

constexpr const char* kClassesKey = "Software\\Classes";

struct OleState {
    bool initialized = false;
    QPointer<QMimeData> placed; // what OleSetClipboard put there last
};

OleState& State()
{
    static OleState state;
    return state;
}

std::string ClassKey(const Guid& clsid)
{
    return std::string(kClassesKey) + "\\CLSID\\" + clsid.ToString();
}

} // namespace

std::optional<Guid> Guid::Parse(const std::string& text)
{
    std::string s = text;
    if (s.size() == 38 && s.front() == '{' && s.back() == '}')
        s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-')
        return std::nullopt;
    std::string hex;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (i == 8 || i == 13 || i == 18 || i == 23)
            continue;
        if (!std::isxdigit(static_cast<unsigned char>(s[i])))
            return std::nullopt;
        hex += s[i];
    }
    auto value = [&hex](std::size_t from, std::size_t count) {
        return static_cast<std::uint32_t>(std::stoul(hex.substr(from, count), nullptr, 16));
    };
    Guid guid;
    guid.data1 = value(0, 8);
    guid.data2 = static_cast<std::uint16_t>(value(8, 4));
    guid.data3 = static_cast<std::uint16_t>(value(12, 4));
    for (std::size_t i = 0; i < 8; ++i)
        guid.data4[i] = static_cast<std::uint8_t>(value(16 + 2 * i, 2));
    return guid;
}

std::string Guid::ToString() const
{
    char text[39];
    std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3,
                  data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return text;
}

bool RegisterClass(const Guid& clsid, const std::string& library, const std::string& progId)
{
    if (!Registry(ClassKey(clsid)).SetString("InprocServer32", library))
        return false;
    return progId.empty() || Registry(std::string(kClassesKey) + "\\" + progId).SetString("CLSID", clsid.ToString());
}

bool UnregisterClass(const Guid& clsid, const std::string& progId)
{
    bool ok = Registry(ClassKey(clsid)).DeleteKey();
    if (!progId.empty())
        ok = Registry(std::string(kClassesKey) + "\\" + progId).DeleteKey() && ok;
    return ok;
}

std::optional<Guid> ClassFromProgId(const std::string& progId)
{
    const std::optional<std::string> text = Registry(std::string(kClassesKey) + "\\" + progId).GetString("CLSID");
    return text ? Guid::Parse(*text) : std::nullopt;
}

HRESULT CoCreateInstance(const Guid& clsid, QObject** object)
{
    if (!object)
        return E_POINTER;
    *object = nullptr;
    const std::optional<std::string> library = Registry(ClassKey(clsid)).GetString("InprocServer32");
    if (!library || library->empty())
        return REGDB_E_CLASSNOTREG;
    QPluginLoader loader(QString::fromStdString(*library));
    QObject* root = loader.instance();
    if (!root)
        return CO_E_DLLNOTFOUND;
    auto* module = qobject_cast<IComModule*>(root);
    if (!module)
        return E_NOINTERFACE;
    *object = module->CreateInstance(clsid);
    return *object ? S_OK : REGDB_E_CLASSNOTREG;
}

HRESULT OleRun(QObject* object)
{
    if (!object)
        return E_POINTER;
    if (auto* runnable = qobject_cast<IRunnableObject*>(object))
        return runnable->Run();
    return S_OK;
}

HRESULT OleInitialize()
{
    if (!QGuiApplication::instance())
        return E_FAIL;
    State().initialized = true;
    return S_OK;
}

void OleUninitialize()
{
    State().initialized = false;
}

bool IsOleInitialized()
{
    return State().initialized;
}

HRESULT OleSetClipboard(QMimeData* data)
{
    if (!State().initialized)
        return CO_E_NOTINITIALIZED;
    if (!data)
        return E_POINTER;
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    if (clipboard->mimeData() != data && !clipboard->ownsClipboard())
        return E_FAIL;
    State().placed = data;
    return S_OK;
}

HRESULT OleFlushClipboard()
{
    QPointer<QMimeData>& placed = State().placed;
    QClipboard* clipboard = QGuiApplication::instance() ? QGuiApplication::clipboard() : nullptr;
    if (!placed || !clipboard || clipboard->mimeData() != placed.data()) {
        placed = nullptr;
        return S_FALSE;
    }
    // The formats rendered now, in an object of our own: the library behind the old one may go.
    auto* copy = new QMimeData();
    for (const QString& format : placed->formats())
        copy->setData(format, placed->data(format));
    placed = nullptr;
    clipboard->setMimeData(copy);
    return S_OK;
}

} // namespace plat::com
