#include "platform/store/Registry.h"

#include "platform/files/FileIo.h"
#include "platform/files/FileRights.h"
#include "platform/core/NumberText.h"
#include "platform/core/Strings.h"
#include "platform/core/TextCase.h"
#include "platform/files/UserFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringList>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

namespace plat {

namespace {

std::vector<std::string> SplitKeyPath(const std::string& path) {
    std::vector<std::string> parts;
    std::string part;
    for (char c : path) {
        if (c == '\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// QSettings separates groups with either slash; a name holding one would land in another key.
bool IsPlainName(const std::string& name) {
    return !name.empty() && name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

QString ToQ(const std::string& s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

std::string FromQ(const QString& s) {
    QByteArray utf8 = s.toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

std::vector<std::string> SortedNames(const QStringList& names) {
    std::vector<std::string> result;
    result.reserve(static_cast<std::size_t>(names.size()));
    for (const QString& name : names)
        result.push_back(FromQ(name));
    std::sort(result.begin(), result.end());
    return result;
}

std::unique_ptr<QSettings> OpenFile(const char* branchName) {
    auto settings =
        std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope,
                                    QString::fromUtf8(Registry::Organisation), QString::fromUtf8(branchName));
    // A system-wide file must never answer for the user's own values.
    settings->setFallbacksEnabled(false);
    return settings;
}

namespace fs = std::filesystem;

// The places the branches' settings depend on: the folder that holds the organisation's folder,
// where QSettings keeps the user's files (the user's configuration folder, or the tests' folder,
// which QSettings gives every copy of this code in the process, the chart control's too), the
// organisation's folder, and a branch's file there. Learnt from the organisation's own file, which
// the program never has: the branch's file itself is read as its settings object is made.
struct Places {
    fs::path config;
    fs::path organisation;

    Places()
    {
        const QSettings own(QSettings::IniFormat, QSettings::UserScope,
                            QString::fromUtf8(Registry::Organisation));
        config = FromQ(QFileInfo(own.fileName()).absolutePath());
        organisation = config / Registry::Organisation;
    }
    fs::path File(const char* branchName) const { return organisation / (std::string(branchName) + ".ini"); }
};

// Texts of the settings that are neither read nor written, and of each place that stops them.
constexpr unsigned kSettingsUnused = 63120;
constexpr unsigned kPlaceOfAnother = 63121;
constexpr unsigned kEveryoneMayWrite = 63122;
constexpr unsigned kOthersMayWrite = 63123;
constexpr unsigned kMembersOfGroup = 63124;

// Why someone other than the user could change what the folder or file holds: it belongs to another
// account (`anothers` is set), or someone else may write it, by any right the system gives. Nothing
// where it is the user's alone (or root's), or is not there to look at. A few calls: it is asked at
// every read and write of a key.
std::optional<std::string> WhyNotTheUsersAlone(const fs::path& place, bool* anothers = nullptr)
{
    const OwnedFd held(::open(place.c_str(), O_PATH | O_CLOEXEC));
    struct stat status {};
    if (held.Get() < 0 || ::fstat(held.Get(), &status) != 0)
        return std::nullopt;
    if (AnothersAccount(status.st_uid)) {
        if (anothers)
            *anothers = true;
        return LoadStringFilled(kPlaceOfAnother, {place.string(), AccountName(status.st_uid)});
    }
    // Of those who may write it, only those who can reach it: a file the user's group may write in a
    // folder of hers no one else may enter (as an older start under umask 002 left it) is hers alone.
    const OwnedFd above(::open(place.parent_path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    const OthersWithRight writers = above.Get() < 0
                                        ? OthersWith(held.Get(), status, kWriteRight)
                                        : ThatReach(OthersWith(held.Get(), status, kWriteRight), above.Get());
    if (!writers.Any())
        return std::nullopt;
    if (writers.everyone)
        return LoadStringFilled(kEveryoneMayWrite, {place.string()});
    std::vector<std::string> who;
    if (writers.group)
        who.push_back(LoadStringFilled(kMembersOfGroup, {GroupName(writers.groupId)}));
    for (const uid_t user : writers.users)
        who.push_back(AccountName(user));
    for (const gid_t group : writers.groups)
        who.push_back(LoadStringFilled(kMembersOfGroup, {GroupName(group)}));
    std::string joined;
    for (const std::string& one : who)
        joined += (joined.empty() ? "" : ", ") + one;
    return LoadStringFilled(kOthersMayWrite, {place.string(), joined});
}

// Whether the branch is read and written: its file and the folders it lies in, up to the
// configuration folder, are the user's alone.
bool UsedBranch(const char* branchName)
{
    const Places places;
    for (const fs::path& place : {places.config, places.organisation, places.File(branchName)}) {
        if (WhyNotTheUsersAlone(place))
            return false;
    }
    return true;
}

} // namespace

const char* Registry::BranchName() const {
    switch (m_branch) {
    case Branch::Settings:
        return SettingsBranch;
    case Branch::Classes:
        return ClassesBranch;
    default:
        return ProfileBranch;
    }
}

Registry::Registry(const std::string& keyPath) : m_keyPath(keyPath) {
    std::vector<std::string> parts = SplitKeyPath(keyPath);
    std::size_t first = 0;
    if (!parts.empty() &&
        (SameNoCase(parts[0], "HKEY_CURRENT_USER") || SameNoCase(parts[0], "HKCU")))
        first = 1;
    // "Software\Classes\...": the user's class registrations, a branch of their own.
    const bool classes = parts.size() >= first + 2 && SameNoCase(parts[first], "SOFTWARE") &&
                         SameNoCase(parts[first + 1], ClassesBranch);
    if (!classes && (parts.size() < first + 3 || !SameNoCase(parts[first], "SOFTWARE") ||
                     !SameNoCase(parts[first + 1], Organisation)))
        return;
    const std::string& branch = classes ? parts[first + 1] : parts[first + 2];
    Branch found = classes                                   ? Branch::Classes
                   : SameNoCase(branch, SettingsBranch) ? Branch::Settings
                   : SameNoCase(branch, ProfileBranch)  ? Branch::Profile
                                                              : Branch::None;
    if (found == Branch::None)
        return;
    std::string group;
    for (std::size_t i = first + (classes ? 2 : 3); i < parts.size(); ++i) {
        if (!IsPlainName(parts[i]))
            return;
        if (!group.empty())
            group += '/';
        group += parts[i];
    }
    m_branch = found;
    m_group = group;
}

namespace {

struct OpenedKey {
    std::unique_ptr<QSettings> settings;
    QString group;

    QString ValueKey(const std::string& valueName) const {
        return group.isEmpty() ? ToQ(valueName) : group + QLatin1Char('/') + ToQ(valueName);
    }
};

// Makes the folder of the branch's file, and those above it (~/.config), before the file is written
// into it: the user's alone, where QSettings would make them with what the umask leaves, open to the
// user's group under umask 002.
void MakeFolderOf(const QSettings& settings)
{
    MakeUserFolder(FromQ(QFileInfo(settings.fileName()).absolutePath()));
}

// Makes the branch's file, where it is missing, for the user alone, as its folder is: QSettings would
// make it with what the umask leaves (0664 under umask 002), which a group the user shares with
// others may write, and such a file is not read. QSettings keeps the rights of a file that is there.
void MakeFileOf(const QSettings& settings)
{
    const OwnedFd made(::open(QFile::encodeName(settings.fileName()).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
}

std::function<void()>& AfterDeletionSynced()
{
    static std::function<void()> hook;
    return hook;
}

// Writes a deletion through. A branch left with nothing keeps no file: removing its last key, or
// removing one from a file that held none, leaves no empty file behind. Another copy of the program
// may write a key between the sync and the removal: the file goes only while it still holds
// nothing, looked at under the lock every writer of the file takes for its sync (QSettings's own
// "<file>.lock"). Where the lock cannot be had, the empty file stays: nothing is lost.
bool SyncDeletion(QSettings& settings)
{
    MakeFolderOf(settings);
    settings.sync();
    if (settings.status() != QSettings::NoError)
        return false;
    const QString path = settings.fileName();
    if (!settings.allKeys().isEmpty() || !QFile::exists(path))
        return true;
    if (AfterDeletionSynced())
        AfterDeletionSynced()();
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(5000))
        return true;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return !file.exists();
    const bool empty = file.readAll().trimmed().isEmpty();
    file.close();
    return !empty || file.remove();
}

// The settings object of the key's branch; none for an invalid key or value name, or a branch that
// is not the user's alone.
OpenedKey Open(bool valid, const char* branchName, const std::string& group) {
    if (!valid || !UsedBranch(branchName))
        return {};
    return {OpenFile(branchName), ToQ(group)};
}

} // namespace

bool Registry::Exists() const {
    OpenedKey key = Open(IsValid(), BranchName(), m_group);
    if (!key.settings)
        return false;
    if (!key.group.isEmpty())
        key.settings->beginGroup(key.group);
    return !key.settings->childKeys().isEmpty() || !key.settings->childGroups().isEmpty();
}

std::optional<std::string> Registry::GetString(const std::string& valueName) const {
    OpenedKey key = Open(IsValid() && IsPlainName(valueName), BranchName(), m_group);
    if (!key.settings)
        return std::nullopt;
    QVariant value = key.settings->value(key.ValueKey(valueName));
    if (!value.isValid())
        return std::nullopt;
    // A hand-edited file may hold an unquoted list; it reads back as the text it was.
    if (value.typeId() == QMetaType::QStringList)
        return FromQ(value.toStringList().join(QLatin1Char(',')));
    return FromQ(value.toString());
}

std::string Registry::GetString(const std::string& valueName, const std::string& defaultValue) const {
    return GetString(valueName).value_or(defaultValue);
}

bool Registry::SetString(const std::string& valueName, const std::string& value) {
    OpenedKey key = Open(IsValid() && IsPlainName(valueName), BranchName(), m_group);
    if (!key.settings)
        return false;
    key.settings->setValue(key.ValueKey(valueName), ToQ(value));
    MakeFolderOf(*key.settings);
    MakeFileOf(*key.settings);
    key.settings->sync();
    return key.settings->status() == QSettings::NoError;
}

bool Registry::DeleteValue(const std::string& valueName) {
    OpenedKey key = Open(IsValid() && IsPlainName(valueName), BranchName(), m_group);
    if (!key.settings)
        return false;
    QString name = key.ValueKey(valueName);
    if (!key.settings->contains(name))
        return true;
    key.settings->remove(name);
    return SyncDeletion(*key.settings);
}

bool Registry::DeleteKey() {
    OpenedKey key = Open(IsValid(), BranchName(), m_group);
    if (!key.settings)
        return false;
    if (key.group.isEmpty())
        key.settings->clear();
    else
        key.settings->remove(key.group);
    return SyncDeletion(*key.settings);
}

std::vector<std::string> Registry::ValueNames() const {
    OpenedKey key = Open(IsValid(), BranchName(), m_group);
    if (!key.settings)
        return {};
    if (!key.group.isEmpty())
        key.settings->beginGroup(key.group);
    return SortedNames(key.settings->childKeys());
}

std::vector<std::string> Registry::SubKeyNames() const {
    OpenedKey key = Open(IsValid(), BranchName(), m_group);
    if (!key.settings)
        return {};
    if (!key.group.isEmpty())
        key.settings->beginGroup(key.group);
    return SortedNames(key.settings->childGroups());
}

Registry Registry::ProfileSection(const std::string& section) {
    Registry key(std::string("Software\\") + Organisation + "\\" + ProfileBranch);
    // The section is one key even when its name would split as a path.
    if (!IsPlainName(section)) {
        key.m_branch = Branch::None;
        return key;
    }
    key.m_keyPath += "\\" + section;
    key.m_group = section;
    return key;
}

int Registry::GetProfileInt(const std::string& section, const std::string& entry, int defaultValue) {
    std::optional<std::string> text = ProfileSection(section).GetString(entry);
    return text ? TextToInt(*text) : defaultValue;
}

bool Registry::WriteProfileInt(const std::string& section, const std::string& entry, int value) {
    return ProfileSection(section).SetString(entry, IntToText(value));
}

std::string Registry::GetProfileString(const std::string& section, const std::string& entry,
                                       const std::string& defaultValue) {
    return ProfileSection(section).GetString(entry, defaultValue);
}

bool Registry::WriteProfileString(const std::string& section, const std::string& entry,
                                  const std::string& value) {
    return ProfileSection(section).SetString(entry, value);
}

bool Registry::DeleteProfileEntry(const std::string& section, const std::string& entry) {
    return ProfileSection(section).DeleteValue(entry);
}

bool Registry::DeleteProfileSection(const std::string& section) {
    return ProfileSection(section).DeleteKey();
}

void Registry::MakeSettingsFolders()
{
    MakeUserFolder(Places().organisation);
}

std::string Registry::UnusedSettingsMessage()
{
    const Places where;
    const fs::path folders[] = {where.config, where.organisation};
    std::string places;
    const auto add = [&places](const std::string& why) { places += (places.empty() ? "" : "\n") + why; };
    for (const fs::path& folder : folders) {
        bool anothers = false;
        if (const std::optional<std::string> why = WhyNotTheUsersAlone(folder, &anothers))
            add(*why);
        // What lies in another account's folder is theirs to change: it needs no line of its own.
        if (anothers)
            return LoadStringFilled(kSettingsUnused, {places});
    }
    for (const char* branch : {SettingsBranch, ProfileBranch, ClassesBranch}) {
        if (const std::optional<std::string> why = WhyNotTheUsersAlone(where.File(branch)))
            add(*why);
    }
    return places.empty() ? std::string() : LoadStringFilled(kSettingsUnused, {places});
}

std::string Registry::SetLocationForTests(const std::string& folder) {
    static std::string current;
    std::string previous = current;
    current = folder;
    QString path = folder.empty() ? QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                                  : ToQ(folder);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, path);
    return previous;
}

void Registry::SetAfterDeletionSyncedForTests(std::function<void()> hook) {
    AfterDeletionSynced() = std::move(hook);
}

std::string Registry::SettingsFilePath() {
    return FromQ(OpenFile(SettingsBranch)->fileName());
}

std::string Registry::ProfileFilePath() {
    return FromQ(OpenFile(ProfileBranch)->fileName());
}

} // namespace plat
