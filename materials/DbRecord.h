#pragma once
// The named record that every database keeps (CDbRecordBase) and the database itself: a list of
// records stored as one XML file (CZorDatabaseBase). Concrete databases name their root element and
// create their records; loading, saving and the file format are shared.

#include "model/base/BasicObject.h"
#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"

#include <string>
#include <vector>

// A database record: a name that identifies it in lists and dialogs and a free description.
// The base stores only "Name"; record classes that own a "Description" element store that.
class CDbRecordBase : public CBasicObject {
public:
    // Schema 1, Name "untyped" (string 161), empty Description.
    CDbRecordBase();
    CDbRecordBase(const CDbRecordBase& other);
    CDbRecordBase& operator=(const CDbRecordBase& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }
    ~CDbRecordBase() override = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "DbRecord".
    std::string GetXmlName() const override;
    // The schema attribute, then "Name" (required), trimmed of blanks at both ends; an empty text
    // keeps the current name.
    bool LoadXml(const plat::xml::Node& element) override;
    // The schema attribute, then "Name".
    bool SaveXml(const plat::xml::Node& element) const override;
    // Name and Description exactly (case-sensitive), then the schema numbers.
    bool IsEqual(const CBasicObject& other) const override;
    // Schema, Name and Description.
    void Copy(const CBasicObject& other) override;

    std::string Name;
    std::string Description;
};

// The comparison that database dialogs sort by: the names without regard to case, as <0, 0, >0.
// Records that are not database records sort as if their name were empty.
int CompareRecordNames(const CBasicObject* a, const CBasicObject* b);

// A whole database: an owning list of records kept in one XML file whose root element is named by
// GetXmlName and holds one child element per record.
class CZorDatabaseBase : public CBasicObjectArray {
public:
    using RecordCompare = int (*)(const CBasicObject* a, const CBasicObject* b);

    // Schema 0, no records.
    CZorDatabaseBase();
    ~CZorDatabaseBase() override = default;
    CZorDatabaseBase(const CZorDatabaseBase&) = delete;
    CZorDatabaseBase& operator=(const CZorDatabaseBase&) = delete;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    // "ZorDatabase"; concrete databases return their root element name.
    std::string GetXmlName() const override;
    // A new CDbRecordBase; concrete databases create their own record class.
    std::unique_ptr<CBasicObject> CreateItem() const override;

    // Appends the records of the file (the database is not emptied first). The first element named
    // GetXmlName anywhere in the document is the database, so a database nested in another
    // document loads. False for an empty path, a missing file, XML that does not parse, no
    // database element, or a record that fails to load (the records before it stay, it and the
    // ones after it are not read).
    // A file that exists but could not be read completely is remembered: SaveToFile refuses to
    // write over it, so a partly read database never replaces the file it came from; so is one
    // whose folder cannot be read, which may well hold it. A missing file is no such failure:
    // saving then creates it.
    bool LoadFromFile(const std::string& path);
    // Writes the declaration, then the root element with "ObjectSchema" and every record, through a
    // temporary file that replaces the old one. False for an empty path, a path whose load failed
    // (see LoadFromFile), a record that cannot be written or a file that cannot be written; the
    // old file then stays as it was.
    bool SaveToFile(const std::string& path) const;
    // Whether SaveToFile may write to the path: false when a load from this file failed.
    bool CanSaveTo(const std::string& path) const;
    // Looks once more at a file whose load failed, before a save over it: Removed when it is gone
    // (the save may create it); Mended when it now reads completely: the records are then replaced
    // by the file's, for the caller to show instead of saving over it; Refused while it still
    // fails; FolderUnreadable while its folder cannot be searched; NoFailure when no failed load of
    // the path is remembered.
    LoadFailures::Recheck RecheckLoadFailure(const std::string& path);
    // Whether any LoadFromFile of this object found its file but could not read it completely.
    bool HasLoadFailure() const { return m_loadFailures.Any(); }
    // Saves the records over the file with its check and its messages (FileStamps::Save): when
    // something else wrote it since this database read it (or found it missing) or last saved it,
    // the user is asked, and again when it changes while the file is written; No writes nothing.
    FileAct Save(const std::string& path, const SaveTexts& texts) const
    {
        return m_fileStamps.Save(path, texts, [&] { return SaveToFile(path); });
    }

    // Sorts the records in place with the comparison (CompareRecordNames in the dialogs). The order
    // of records that compare equal is not defined.
    void SortRecords(RecordCompare compare);

    // The record at the index as a database record; null outside the list or for another class.
    CDbRecordBase* GetRecord(int index) const;

private:
    LoadFailures m_loadFailures;
    // Renewed by every load that read the file or found it missing, and by every save.
    mutable FileStamps m_fileStamps;
};
