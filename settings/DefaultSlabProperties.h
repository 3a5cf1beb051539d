#pragma once
// SDefaultSlabProperties: the default initial slab of the program (cross-section, length and the
// two densities a new rolling process starts from), kept in the global settings file
// "ZorIniFile.xml" in the settings folder.
//
// File: <Object><MainNode ObjectSchema="3"><SlabProperties> with the values Density, FinalDensity,
// Length, CrossSectionType, Diameter, EdgeLength, SideLengthA, SideLengthB. Older files hold fewer
// values; the schema of the file decides which are read.

#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"

#include <string>

struct SDefaultSlabProperties {
    // The schema of the last file read (set from "ObjectSchema"); decides which values are read.
    int FileSchema = 0;
    // The schema written to files.
    int Schema = 3;
    double Area = 0.01130973;     // m², a round section of 0.12 m; not in the file
    double Density = 7650.0;      // kg/m³, hot slab
    double FinalDensity = 7650.0; // kg/m³, final product
    double Length = 10.0;         // m
    double EdgeLength = 0.12;     // m, square section
    double Diameter = 0.12;       // m, round section
    double SideLengthA = 0.12;    // m, rectangle
    double SideLengthB = 0.12;    // m, rectangle
    int CrossSectionType = 0;     // 0 round, 1 square, 2 rectangle

    // Reads the file. False for an empty path, a missing or unreadable file, no "MainNode" anywhere
    // in the document, no "ObjectSchema" on it, or a value missing that the file's schema requires:
    // schema 0 Density and Length, from 1 also CrossSectionType, Diameter, EdgeLength, from 2 also
    // SideLengthA, SideLengthB, from 3 also FinalDensity. Values stored before the failing step
    // stay; each "SlabProperties" child of "MainNode" is read in turn (the last one wins).
    // A file that exists but fails to load is remembered (see CanSaveTo); one that loads is
    // forgotten again.
    bool LoadFromFile(const std::string& path);
    // Writes the whole file with the schema Schema; false when it cannot be written or CanSaveTo
    // refuses the path (the old file then stays as it was).
    bool SaveToFile(const std::string& path) const;
    // Whether SaveToFile may write to the path: false for a file whose load failed, so that the
    // defaults or the part read never replace a settings file the program could not read. A missing
    // file is no such failure. Saving elsewhere is allowed.
    bool CanSaveTo(const std::string& path) const { return m_loadFailures.AllowsSaveTo(path); }
    bool HasLoadFailure() const { return m_loadFailures.Any(); }
    // Looks once more at a file whose load failed, before a save over it (LoadFailures::RecheckInto):
    // Removed when it is gone (the save may create it); Mended when it now reads completely: these
    // values then are what it holds, for the caller to show instead of saving over it; Refused
    // while it still fails; FolderUnreadable while its folder cannot be searched; NoFailure when no
    // failed load of the path is remembered.
    LoadFailures::Recheck RecheckLoadFailure(const std::string& path);
    // Saves the values over the file with its check and its messages (FileStamps::Save): when
    // something else wrote it since these values were read from it (or it was found missing) or
    // saved to it, the user is asked, as when a file never read stands there ("File … already
    // exists! Rewrite it ?"), and again when it changes while the file is written; one that cannot
    // be looked at is refused. No writes nothing.
    FileAct Save(const std::string& path, SaveTexts texts) const
    {
        texts.existsQuestion = RewriteFileQuestion(path);
        return m_fileStamps.Save(path, texts, [&] { return SaveToFile(path); });
    }
    // Takes every value of the other and what it knows of its file; the remembered load failures
    // stay.
    void Copy(const SDefaultSlabProperties& other);

    // Equal when every value above is; remembered load failures are not compared.
    friend bool operator==(const SDefaultSlabProperties& a, const SDefaultSlabProperties& b);

private:
    // The load itself, without the bookkeeping of failures.
    bool ReadFile(const std::string& path);

    LoadFailures m_loadFailures;
    // Renewed by every load that read the file or found it missing, and by every save.
    mutable FileStamps m_fileStamps;
};
