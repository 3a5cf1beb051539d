#include "thermal/HtcGroup.h"

#include "thermal/SegmentHtc.h"

#include "model/base/XmlHelpers.h"
#include "platform/core/ComError.h"
#include "platform/core/LocaleGuard.h"
#include "platform/core/Strings.h"

namespace {

// Editor result of a confirmed dialog.
constexpr int kDialogOk = 1;

constexpr unsigned IDS_UNREAD_FILE = 62606;     // the file could not be read completely: not saved over
constexpr unsigned IDS_FILE_READ_AGAIN = 62607; // it reads now: its values are in force, nothing saved
constexpr unsigned IDS_SAVING_FAILED = 809;     // "Saving of file has failed !"

// Schema numbers the two classes write.
constexpr int kHtcGroupSchema = 0;
constexpr int kHtcGroupExSchema = 1;

} // namespace

// ------------------------------------------------------------------------------------------------
// CHtcGroup

const plat::RuntimeClass* CHtcGroup::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHtcGroup>("CHtcGroup", 0xFFFF, plat::Object::Class());
    return &cls;
}

CHtcGroup::CHtcGroup() : ObjectSchema(kHtcGroupSchema) {}

CHtcGroup::CHtcGroup(const CHtcGroup& other) : plat::Object()
{
    CHtcGroup::Copy(other);
}

CHtcGroup::~CHtcGroup() = default;

CHtcGroup& CHtcGroup::operator=(const CHtcGroup& other)
{
    if (this != &other) {
        RemoveAll();
        Copy(other);
    }
    return *this;
}

std::unique_ptr<CHtcGroup> CHtcGroup::Clone() const
{
    return std::make_unique<CHtcGroup>(*this);
}

int CHtcGroup::Edit(const std::string&, QWidget*)
{
    return 0;
}

int CHtcGroup::EditGroupAndSave(QWidget* parent)
{
    if (Edit(GetTitle(), parent) == 0)
        return 0;
    CLocaleGuard guard("English", "English", 0);
    // The group's file could not be read completely: it is looked at again before it is written
    // over. Removed since, it is written; mended, what it holds is in force in place of the edit
    // and nothing is written; still unreadable, the reason is told.
    std::unique_ptr<CHtcGroup> onDisk;
    const LoadFailures::Recheck found =
        m_loadFailures.RecheckLoadFailure(m_name, [&](const std::string& file) {
            onDisk = Clone();
            return onDisk->LoadFromFile(file);
        });
    const auto showMended = [&] { *this = *onDisk; };
    if (!MaySaveOver(found, m_name, LoadFailureMessages::Of(IDS_UNREAD_FILE, IDS_FILE_READ_AGAIN, m_name),
                     showMended))
        return 0;
    // Through the group's stamps as every save of a user's file: a file someone else wrote since the
    // group read or wrote it is asked about, and a failure is told with its reason.
    SaveTexts texts;
    texts.existsQuestion = RewriteFileQuestion(m_name);
    texts.failed = plat::LoadString(IDS_SAVING_FAILED) + "\n" + m_name;
    return m_fileStamps.Save(m_name, texts, [&] { return SaveToFile(m_name); }) == FileAct::Done ? 1 : 0;
}

bool CHtcGroup::SaveToFile(const std::string&) const
{
    return true;
}

bool CHtcGroup::LoadFromFile(const std::string&)
{
    return true;
}

bool CHtcGroup::WriteXml(const plat::xml::Node&) const
{
    return true;
}

bool CHtcGroup::ReadXml(const plat::xml::Node&)
{
    return true;
}

bool CHtcGroup::ConvertFromFile(const std::string&, bool&)
{
    return true;
}

void CHtcGroup::RemoveAll()
{
    m_items.clear();
}

bool CHtcGroup::IsEqual(const CHtcGroup& other) const
{
    if (CountInCollection != other.CountInCollection || ActiveCollection != other.ActiveCollection ||
        ObjectSchema != other.ObjectSchema || m_storedSchema != other.m_storedSchema ||
        m_items.size() != other.m_items.size())
        return false;
    for (std::size_t i = 0; i < m_items.size(); ++i) {
        const CHtcGroupItem* mine = m_items[i].get();
        const CHtcGroupItem* theirs = other.m_items[i].get();
        if (!mine || !theirs || !mine->IsEqual(*theirs))
            return false;
    }
    return true;
}

void CHtcGroup::Copy(const CHtcGroup& other)
{
    CountInCollection = other.CountInCollection;
    ActiveCollection = other.ActiveCollection;
    ObjectSchema = other.ObjectSchema;
    m_storedSchema = other.m_storedSchema;
    // By index over the count before appending: copying a group into itself doubles its items.
    const std::size_t count = other.m_items.size();
    for (std::size_t i = 0; i < count; ++i)
        AddClone(other.m_items[i].get());
}

std::string CHtcGroup::GetTitle() const
{
    const std::size_t underscore = m_name.rfind('_');
    if (underscore == std::string::npos)
        return std::string();
    const std::string head = m_name.substr(0, underscore);
    const std::size_t separator = head.find_last_of("\\/");
    return separator == std::string::npos ? head : head.substr(separator + 1);
}

int CHtcGroup::GetCollectionCount() const
{
    if (CountInCollection <= 0)
        return 0;
    return GetItemCount() / CountInCollection;
}

CHtcGroupItem* CHtcGroup::GetItem(int index) const
{
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

CHtcGroupItem* CHtcGroup::GetActiveItem(int i) const
{
    if (i < 0 || i >= CountInCollection)
        return nullptr;
    // In 64 bits: the counts may come from a file.
    const long long index = static_cast<long long>(ActiveCollection) * CountInCollection + i;
    if (index < 0 || index >= GetItemCount())
        return nullptr;
    return m_items[static_cast<std::size_t>(index)].get();
}

void CHtcGroup::AddItem(std::unique_ptr<CHtcGroupItem> item)
{
    if (item)
        m_items.push_back(std::move(item));
}

void CHtcGroup::AddClone(const CHtcGroupItem* item)
{
    if (item)
        m_items.push_back(item->Clone());
}

void CHtcGroup::RemoveItemAt(int index)
{
    if (index < 0 || index >= GetItemCount())
        return;
    m_items.erase(m_items.begin() + index);
}

void CHtcGroup::DuplicateCollection(int k)
{
    const long long size = CountInCollection;
    const long long first = static_cast<long long>(k) * size;
    if (first < 0 || GetItemCount() - size < first)
        return;
    for (long long j = 0; j < size; ++j)
        AddClone(m_items[static_cast<std::size_t>(first + j)].get());
}

void CHtcGroup::RemoveCollection(int k)
{
    const long long size = CountInCollection;
    const long long first = static_cast<long long>(k) * size;
    if (first < 0 || GetItemCount() - size < first || size <= 0)
        return;
    m_items.erase(m_items.begin() + first, m_items.begin() + first + size);
}

CHtcGroup::Editor& CHtcGroup::GroupEditor()
{
    static Editor editor;
    return editor;
}

void CHtcGroup::SetEditor(Editor editor)
{
    GroupEditor() = std::move(editor);
}

int CHtcGroup::EditWithDialog(const std::string& title, QWidget* parent)
{
    const Editor& editor = GroupEditor();
    if (!editor)
        return 0;
    const std::unique_ptr<CHtcGroup> before = Clone();
    if (editor(*this, title, parent) == kDialogOk)
        return 1;
    *this = *before;
    return 0;
}

bool CHtcGroup::SaveAssembly(const std::string& path,
                             const std::function<bool(const plat::xml::Node& assembly)>& fill) const
{
    const std::string target = path.empty() ? m_name : path;
    if (!CanSaveTo(target))
        return false;
    try {
        plat::xml::Document document;
        document.AppendChild(document.CreateProcessingInstruction("xml", "version='1.0'"));
        plat::xml::Node assembly = document.AppendChild(document.CreateElement("Assembly"));
        if (!fill(assembly))
            return false;
        if (!document.Save(target))
            return false;
        m_fileStamps.Renew(target);
        return true;
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroup::LoadAssembly(const std::string& path,
                             const std::function<bool(const plat::xml::Node& assembly)>& read)
{
    m_name = path;
    RemoveAll();
    bool loaded = false;
    try {
        plat::xml::Document document;
        if (document.Load(path)) {
            const plat::xml::Node assembly = document.FindFirst("Assembly");
            loaded = assembly && read(assembly);
        }
    } catch (const plat::ComError&) {
        loaded = false;
    }
    if (loaded)
        m_loadFailures.Forget(path);
    else
        m_loadFailures.Remember(path);
    m_fileStamps.RenewAfterLoad(path, loaded);
    return loaded;
}

bool CHtcGroup::WriteHeatItems(const plat::xml::Node& parent) const
{
    for (const auto& item : m_items) {
        if (plat::DynamicDowncast<CHtcGroupHeatItem>(item.get()) && !item->WriteXml(parent))
            return false;
    }
    return true;
}

bool CHtcGroup::ReadHeatItems(const plat::xml::Node& parent, int& heatCount)
{
    heatCount = 0;
    for (const plat::xml::Node& child : parent.Children()) {
        if (!child.IsElement() || child.Name() != "Heat")
            continue;
        ++heatCount;
        auto item = std::make_unique<CHtcGroupHeatItem>();
        CHtcGroupItem* added = item.get();
        AddItem(std::move(item));
        if (!added->ReadXml(child))
            return false;
    }
    return true;
}

bool CHtcGroup::WriteCollectionValues(const plat::xml::Node& parent) const
{
    return WriteXmlInt("ObjectSchema", ObjectSchema, parent) &&
           WriteXmlInt("CountInCollection", CountInCollection, parent) &&
           WriteXmlInt("ActiveCollection", ActiveCollection, parent);
}

bool CHtcGroup::ReadCollectionValues(const plat::xml::Node& parent, int heatCount, int& count, int& active)
{
    int schema = 0;
    if (!ReadXmlInt("ObjectSchema", schema, parent))
        schema = 0;
    m_storedSchema = schema;

    // Groups stored before collections existed: all their items form the one active collection.
    if (schema < 1) {
        count = heatCount;
        active = 0;
        return true;
    }
    int readCount = 0;
    int readActive = 0;
    const bool hasCount = ReadXmlInt("CountInCollection", readCount, parent);
    const bool hasActive = ReadXmlInt("ActiveCollection", readActive, parent);
    if (!hasCount || !hasActive)
        return false;
    count = readCount;
    active = readActive;
    return true;
}

// ------------------------------------------------------------------------------------------------
// CHtcGroupEx

const plat::RuntimeClass* CHtcGroupEx::Class()
{
    static const plat::RuntimeClass cls =
        plat::RuntimeClass::Make<CHtcGroupEx>("CHtcGroupEx", 0xFFFF, CHtcGroup::Class());
    return &cls;
}

CHtcGroupEx::CHtcGroupEx()
{
    ObjectSchema = kHtcGroupExSchema;
}

CHtcGroupEx::CHtcGroupEx(const CHtcGroupEx& other) : CHtcGroup(other) {}

std::unique_ptr<CHtcGroup> CHtcGroupEx::Clone() const
{
    return std::make_unique<CHtcGroupEx>(*this);
}

int CHtcGroupEx::Edit(const std::string& title, QWidget* parent)
{
    return EditWithDialog(title, parent);
}

bool CHtcGroupEx::SaveToFile(const std::string& path) const
{
    return SaveAssembly(path, [this](const plat::xml::Node& assembly) {
        return WriteHeatItems(assembly) && WriteGroupValues(assembly);
    });
}

bool CHtcGroupEx::LoadFromFile(const std::string& path)
{
    return LoadAssembly(path,
                        [this](const plat::xml::Node& assembly) { return ReadHeatItemsAndValues(assembly); });
}

bool CHtcGroupEx::WriteXml(const plat::xml::Node& element) const
{
    try {
        element.OwnerDocument();
        return WriteHeatItems(element) && WriteGroupValues(element);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupEx::ReadXml(const plat::xml::Node& element)
{
    RemoveAll();
    try {
        return ReadHeatItemsAndValues(element);
    } catch (const plat::ComError&) {
        return false;
    }
}

bool CHtcGroupEx::ComputeHtcTable(int i, SHtcTable& table) const
{
    return ComputeActiveItemHtcTable(*this, i, table);
}

bool CHtcGroupEx::GetEmissivity(int i, double& emissivity) const
{
    return GetActiveItemEmissivity(*this, i, emissivity);
}

bool CHtcGroupEx::AddRadiation(SHtcTable& table, double emissivity) const
{
    return AddRadiationToHtcTable(table, emissivity);
}

bool CHtcGroupEx::WriteGroupValues(const plat::xml::Node& parent) const
{
    return WriteCollectionValues(parent);
}

bool CHtcGroupEx::ReadGroupValues(const plat::xml::Node& parent, int heatCount)
{
    int count = 0;
    int active = 0;
    if (!ReadCollectionValues(parent, heatCount, count, active))
        return false;
    CountInCollection = count;
    ActiveCollection = active;
    return true;
}

bool CHtcGroupEx::ReadHeatItemsAndValues(const plat::xml::Node& parent)
{
    int heatCount = 0;
    if (!ReadHeatItems(parent, heatCount))
        return false;
    return ReadGroupValues(parent, heatCount);
}
