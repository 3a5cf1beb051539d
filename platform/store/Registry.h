#pragma once
// The current user's registry branches of the program, kept as INI files of the organisation
// "Tesk Ltd.": the settings branch "Dove Varosk" (data folders, colours, report switches) and the
// application profile "Software Varosk" (recent-file lists, "2D font"). Every value is text. The
// settings are the user's alone, or they are not used: a branch is read and written only while its
// file and the folders it lies in are nobody else's to change (UnusedSettingsMessage).

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace plat {

// One registry key, addressed by its path below HKEY_CURRENT_USER as the system spells it, with
// backslashes between the keys: "SOFTWARE\Tesk Ltd.\Dove Varosk\Settings" lies in the settings
// branch, "Software\Tesk Ltd.\Software Varosk\2D font" in the application profile. The first three
// keys are matched without regard to case (as the registry does); the keys below them and the value
// names are kept exactly as the callers give them. A path outside the two branches is not valid:
// reads give the default and writes fail. Objects are cheap values; every call reads or writes
// the file, so a key may be used from any thread.
class Registry {
public:
    static constexpr const char* Organisation = "Tesk Ltd.";
    static constexpr const char* SettingsBranch = "Dove Varosk";
    static constexpr const char* ProfileBranch = "Software Varosk";
    // "Software\Classes": class ids and ProgIDs of components (a file of its own).
    static constexpr const char* ClassesBranch = "Classes";

    explicit Registry(const std::string& keyPath);

    bool IsValid() const { return m_branch != Branch::None; }
    const std::string& KeyPath() const { return m_keyPath; }

    // Whether the key holds any value or sub key (keys without either are not kept).
    bool Exists() const;

    // The text of a value, or nothing when the key or the value is missing.
    std::optional<std::string> GetString(const std::string& valueName) const;
    std::string GetString(const std::string& valueName, const std::string& defaultValue) const;
    // Creates the key when needed; false when the value could not be stored.
    bool SetString(const std::string& valueName, const std::string& value);

    // True when the value (or the key with everything below it) is gone afterwards.
    bool DeleteValue(const std::string& valueName);
    bool DeleteKey();

    // Names of the values and of the direct sub keys, sorted.
    std::vector<std::string> ValueNames() const;
    std::vector<std::string> SubKeyNames() const;

    // The application profile: sections are keys directly below "Software Varosk", entries their
    // values. Integers are stored as their decimal text and read with atoi rules (0 for a text
    // without digits); a missing entry gives the default.
    static int GetProfileInt(const std::string& section, const std::string& entry, int defaultValue);
    static bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
    static std::string GetProfileString(const std::string& section, const std::string& entry,
                                        const std::string& defaultValue = std::string());
    static bool WriteProfileString(const std::string& section, const std::string& entry,
                                   const std::string& value);
    static bool DeleteProfileEntry(const std::string& section, const std::string& entry);
    static bool DeleteProfileSection(const std::string& section);

    // Makes the folders of the settings where they are missing, for the user alone (MakeUserFolder):
    // the user's configuration folder, where QSettings keeps the user's files ($XDG_CONFIG_HOME, else
    // ~/.config; the program drops a relative XDG_CONFIG_HOME as it starts), and the organisation's
    // folder in it. The start makes them before anything else, so that no dialog of the toolkit
    // makes ~/.config first with what the umask leaves.
    static void MakeSettingsFolders();
    // The settings another account could change are neither read nor written: where the file of a
    // branch, the organisation's folder or the configuration folder belongs to another account, or
    // someone else may write it (OthersWith, every right the system gives), the branch reads as
    // holding nothing (every value its default) and takes no write, until each is the user's alone
    // again. The folders above the configuration folder (the home folder) are not judged here. What
    // tells the user so, naming each such folder or file and whose it is or who else may write it
    // (nothing within a folder of another account's); empty where every branch is read and written.
    static std::string UnusedSettingsMessage();

    // The folder that holds the organisation's folder with the two files ("" = the user's
    // configuration folder). Tests point it at a temporary folder before touching any key and put
    // the returned previous folder back afterwards.
    static std::string SetLocationForTests(const std::string& folder);
    // Called between a deletion's sync and its look at whether the file is left empty (none: nothing
    // is called), so a test can stand for another copy of the program writing a key in between.
    static void SetAfterDeletionSyncedForTests(std::function<void()> hook);
    // The file of the settings branch and of the profile.
    static std::string SettingsFilePath();
    static std::string ProfileFilePath();

private:
    enum class Branch { None, Settings, Profile, Classes };
    const char* BranchName() const;

    static Registry ProfileSection(const std::string& section);

    std::string m_keyPath;
    Branch m_branch = Branch::None;
    std::string m_group; // the keys below the branch, joined with '/'
};

} // namespace plat
