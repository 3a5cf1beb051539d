#pragma once
// The conditions of one assembly or of a conditions database: one owned list per kind, each stored
// in an "Assembly" file of its own (root "Assembly", one element per condition). The owners decide
// which files are loaded and saved and when, and report failures to the user.

#include "conditions/ConditionLists.h"
#include "conditions/Contact.h"
#include "conditions/Heat.h"
#include "conditions/Motion.h"
#include "conditions/PressureTension.h"
#include "platform/store/Xml.h"

#include <string>

class CConditionManager {
public:
    CConditionManager() = default;
    CConditionManager(const CConditionManager& other) { CopyFrom(other); }
    CConditionManager& operator=(const CConditionManager& other);
    virtual ~CConditionManager();

    // Replaces the four lists by copies of other's and takes over its paths.
    void CopyFrom(const CConditionManager& other);

    // Remove the condition at index; later ones move down. An index outside the list throws
    // std::invalid_argument and changes nothing.
    void RemoveMotionAt(int index);
    void RemoveContactAt(int index);
    void RemovePressureTensionAt(int index);
    void RemoveHeatAt(int index);

    // Append the conditions of that kind in one "Assembly" file to the list (the list is not
    // emptied first). Motions, contacts and pressure/tensions are their elements anywhere in the
    // document; heat conditions only the "Heat" children of the first "Assembly" element. False
    // for an unreadable file, one without an "Assembly" element, or at the first condition not
    // read completely; that condition and those before it stay in the list.
    bool LoadMotions(const std::string& path);
    bool LoadContacts(const std::string& path);
    bool LoadPressureTensions(const std::string& path);
    bool LoadHeats(const std::string& path);
    // The same from a document already parsed.
    bool LoadMotions(const plat::xml::Document& document);
    bool LoadContacts(const plat::xml::Document& document);
    bool LoadPressureTensions(const plat::xml::Document& document);
    bool LoadHeats(const plat::xml::Document& document);

    // Write the whole list of that kind as an "Assembly" file at path (empty: the stored path of
    // the kind). The file is replaced only when every condition was written: a condition that
    // cannot be written fails the save, leaves the old file as it was and, when failedCondition is
    // given, names the condition there.
    bool SaveMotions(const std::string& path = {}, std::string* failedCondition = nullptr) const;
    bool SaveContacts(const std::string& path = {}, std::string* failedCondition = nullptr) const;
    bool SavePressureTensions(const std::string& path = {}, std::string* failedCondition = nullptr) const;
    bool SaveHeats(const std::string& path = {}, std::string* failedCondition = nullptr) const;

    // The document a save writes, built in memory; false (and the condition's name) when a
    // condition cannot be written.
    template <class Condition>
    static bool BuildAssembly(const ConditionList<Condition>& list, plat::xml::Document& document,
                              std::string* failedCondition);

    std::string MotionsPath;
    std::string ContactsPath;
    std::string PressureTensionsPath;
    std::string HeatsPath;

    ConditionList<CMotion> Motions;
    ConditionList<CContact> Contacts;
    ConditionList<CPressureTension> PressureTensions;
    ConditionList<CHeat> Heats;
};

template <class Condition>
bool CConditionManager::BuildAssembly(const ConditionList<Condition>& list, plat::xml::Document& document,
                                      std::string* failedCondition)
{
    plat::xml::Node root = document.AppendChild(document.CreateElement("Assembly"));
    for (const auto& condition : list) {
        if (!condition)
            continue;
        if (!condition->WriteXml(root)) {
            if (failedCondition)
                *failedCondition = condition->GetName();
            return false;
        }
    }
    document.AppendChild(document.CreateProcessingInstruction("xml", "version='1.0'"));
    return true;
}
