#pragma once
// Heat-transfer groups: the templates (items) that one line device uses in one heat-transfer set,
// arranged in collections of equal size of which one is active. A device reads item i of the
// active collection. Groups are stored inside layouts (node form: the children written into a
// given element) and in files of their own (an "Assembly" document with the same children).

#include "thermal/HtcItem.h"
#include "thermal/HtcRecords.h"

#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"
#include "platform/core/RuntimeClass.h"
#include "platform/store/Xml.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QWidget;

// The group of a device without heat transfer of its own: it stores and edits nothing.
class CHtcGroup : public plat::Object {
public:
    CHtcGroup();
    // An empty group, then Copy.
    CHtcGroup(const CHtcGroup& other);
    ~CHtcGroup() override;
    // Unless it is this group: RemoveAll, then Copy.
    CHtcGroup& operator=(const CHtcGroup& other);
    bool operator!=(const CHtcGroup& other) const { return !IsEqual(other); }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // A copy of the same class.
    virtual std::unique_ptr<CHtcGroup> Clone() const;
    // Opens the group's editor; 1 when the user confirmed, 0 otherwise. The plain group has none.
    virtual int Edit(const std::string& title, QWidget* parent);
    // Edit with GetTitle, then on confirmation SaveToFile to the group's name, through the group's
    // file stamps (FileStamps::Save: a file changed since the group read or wrote it, or one it never
    // read, is asked about; a failure is told with its reason); 0 when the save fails, is refused or
    // the user answers No. A file whose load failed is looked at again first
    // (LoadFailures::RecheckLoadFailure): removed since, it is written; read completely now, the
    // group takes what it holds in place of the edit and writes nothing; otherwise the reason is
    // shown and nothing is written.
    virtual int EditGroupAndSave(QWidget* parent);
    // Writes the group as an "Assembly" document (an empty path means the name); true on success.
    // Refused (false, the file untouched) for a file whose load failed: see CanSaveTo.
    virtual bool SaveToFile(const std::string& path) const;
    // Reads the group from an "Assembly" document; the name becomes the path. A file that exists
    // but is not read completely is remembered, so that the part read never replaces it.
    virtual bool LoadFromFile(const std::string& path);
    // The node form: the group's children written into element / read from it.
    virtual bool WriteXml(const plat::xml::Node& element) const;
    virtual bool ReadXml(const plat::xml::Node& element);
    // Brings a group stored in an older arrangement into line with the device's standard file.
    virtual bool ConvertFromFile(const std::string& path, bool& changed);
    // Deletes every item.
    virtual void RemoveAll();
    // Counts, schemas and items equal; the name is not compared.
    virtual bool IsEqual(const CHtcGroup& other) const;
    // Copies counts and schemas and appends clones of the other group's items (items already held
    // stay in front); the name is not copied.
    virtual void Copy(const CHtcGroup& other);

    // Whether SaveToFile may write to the path: false for a file whose LoadFromFile failed, until a
    // later load of it succeeds. A missing file is no such failure. Save As elsewhere is allowed.
    bool CanSaveTo(const std::string& path) const { return m_loadFailures.AllowsSaveTo(path); }
    // Whether a failed load of a file is remembered.
    bool HasLoadFailure() const { return m_loadFailures.Any(); }

    std::string GetName() const { return m_name; }
    // The editor title: the name up to its last "_", after its last "\".
    std::string GetTitle() const;

    int GetCountInCollection() const { return CountInCollection; }
    void SetCountInCollection(int count) { CountInCollection = count; }
    int GetActiveCollection() const { return ActiveCollection; }
    void SetActiveCollection(int collection) { ActiveCollection = collection; }
    // Item count / CountInCollection; 0 when CountInCollection ≤ 0.
    int GetCollectionCount() const;
    // The schema number that the class writes, and the one found when the group was last read.
    int GetObjectSchema() const { return ObjectSchema; }
    int GetStoredSchema() const { return m_storedSchema; }

    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    // Null outside 0 … item count − 1.
    CHtcGroupItem* GetItem(int index) const;
    // Item i of the active collection; null unless 0 ≤ i < CountInCollection and the index lies in
    // the item array.
    CHtcGroupItem* GetActiveItem(int i) const;
    // Appends the item (null is ignored); the group owns it.
    void AddItem(std::unique_ptr<CHtcGroupItem> item);
    // Appends a clone of the item (null is ignored).
    void AddClone(const CHtcGroupItem* item);
    // Deletes the item at the index; nothing outside the array.
    void RemoveItemAt(int index);
    // Appends clones of collection k's items; nothing unless k·C ≥ 0 and count − C ≥ k·C.
    void DuplicateCollection(int k);
    // Deletes collection k's items, under the same condition.
    void RemoveCollection(int k);

    // The heat-transfer templates dialog lives in a dialog library above this one, which
    // registers it at start-up: it edits the group in place and returns the dialog result (1 OK).
    using Editor = std::function<int(CHtcGroup& group, const std::string& title, QWidget* parent)>;
    static void SetEditor(Editor editor);

protected:
    // Copy of itself, the registered editor, and the copy assigned back unless it ends with OK;
    // 0 without an editor. The editing groups' Edit.
    int EditWithDialog(const std::string& title, QWidget* parent);

    // Builds an "Assembly" document with the "xml" processing instruction, lets fill write the
    // root's children and saves it to path (the name when path is empty). COM errors give false,
    // and so does a path that CanSaveTo refuses.
    bool SaveAssembly(const std::string& path,
                      const std::function<bool(const plat::xml::Node& assembly)>& fill) const;
    // Sets the name to the path and RemoveAll, loads the document, finds the first "Assembly"
    // element anywhere in it and lets read read it. COM errors give false. A failure remembers the
    // file (unless it is missing), a success forgets it.
    bool LoadAssembly(const std::string& path,
                      const std::function<bool(const plat::xml::Node& assembly)>& read);

    // Lets every heat item append its "Heat" element to parent, in order; false at the first item
    // that fails to write, so that a save never silently drops a template.
    bool WriteHeatItems(const plat::xml::Node& parent) const;
    // Appends a new heat item per "Heat" child of parent, in document order, which then reads the
    // element; false at the first failure (that item stays appended).
    bool ReadHeatItems(const plat::xml::Node& parent, int& heatCount);
    // Appends "ObjectSchema", "CountInCollection", "ActiveCollection"; false at the first failure.
    bool WriteCollectionValues(const plat::xml::Node& parent) const;
    // Reads "ObjectSchema" into the stored schema (0 when missing), then the counts: below schema 1
    // one collection of heatCount items, else "CountInCollection" and "ActiveCollection", which
    // must both be present. The fields are not set; false when a required element is missing.
    bool ReadCollectionValues(const plat::xml::Node& parent, int heatCount, int& count, int& active);

    std::string m_name;        // the file the group was read from, and where EditGroupAndSave writes
    int CountInCollection = 0; // items in each collection
    int ActiveCollection = -1; // collection index; −1 none
    int m_storedSchema = 0;    // "ObjectSchema" found the last time the group was read
    int ObjectSchema = 0;      // what the class writes; set by each constructor
    std::vector<std::unique_ptr<CHtcGroupItem>> m_items;

private:
    static Editor& GroupEditor();

    // Files whose load failed; never copied with the group's values.
    LoadFailures m_loadFailures;
    // What the files held when the group read or wrote them (a file found missing included); never
    // copied with the group's values.
    mutable FileStamps m_fileStamps;
};

// The group of a device with heat-transfer templates: heat items stored as "Assembly" documents
// and in the node form, and the table operations of the stock's temperature step.
class CHtcGroupEx : public CHtcGroup {
public:
    CHtcGroupEx();
    CHtcGroupEx(const CHtcGroupEx& other);
    CHtcGroupEx& operator=(const CHtcGroupEx& other)
    {
        CHtcGroup::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    std::unique_ptr<CHtcGroup> Clone() const override;
    // The heat-transfer templates dialog on this group; a copy of the group's own class (Clone)
    // restores it unless the dialog ends with OK.
    int Edit(const std::string& title, QWidget* parent) override;
    // "Assembly" with the heat items, "ObjectSchema", "CountInCollection", "ActiveCollection" and
    // whatever WriteGroupValues adds. A heat item that fails to write fails the save.
    bool SaveToFile(const std::string& path) const override;
    // The items of the "Heat" children, then ReadGroupValues.
    bool LoadFromFile(const std::string& path) override;
    bool WriteXml(const plat::xml::Node& element) const override;
    bool ReadXml(const plat::xml::Node& element) override;

    // The convective table of item i of the active collection (a heat item); false, table untouched,
    // when there is none or it cannot fill it.
    virtual bool ComputeHtcTable(int i, SHtcTable& table) const;
    // The emissivity of item i of the active collection; false, value untouched, when it is missing.
    virtual bool GetEmissivity(int i, double& emissivity) const;
    // Folds the radiation of the emissivity into a convective table.
    virtual bool AddRadiation(SHtcTable& table, double emissivity) const;

protected:
    // The values after the items, in the file and node forms: WriteCollectionValues here; classes
    // with more values append theirs after it.
    virtual bool WriteGroupValues(const plat::xml::Node& parent) const;
    // Reads the values after the items (ReadCollectionValues) and sets them together; classes with
    // more values read theirs too before setting anything.
    virtual bool ReadGroupValues(const plat::xml::Node& parent, int heatCount);
    // The node and file readers' common part: RemoveAll is the caller's; heat items, then values.
    bool ReadHeatItemsAndValues(const plat::xml::Node& parent);
};
