#pragma once
// CWaterboxCoolingSettings: the water-box cooling tables and nozzle tables of both mill types
// (0 wire rod, 1 bar), read at start-up from "WaterboxCoolingParameters.xml" in the settings
// folder; the built-in defaults take their place when the file cannot be read completely.
//
// File: a document element of any name (written as "Object") > "MainNode" > "WIRE" and "BAR", each
// holding "WBCoolingParameters" and "NozzleDiametersParameters" (selected by name, any order).

#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"
#include "settings/NozzleDiameterParameters.h"
#include "settings/WaterboxCoolingParameters.h"

#include <memory>
#include <string>

class CWaterboxCoolingSettings {
public:
    // Four empty tables (schema 0).
    CWaterboxCoolingSettings();
    ~CWaterboxCoolingSettings();
    CWaterboxCoolingSettings(const CWaterboxCoolingSettings&) = delete;
    CWaterboxCoolingSettings& operator=(const CWaterboxCoolingSettings&) = delete;

    // Empties the four tables and puts the built-in defaults in: every constant and exponent 1,
    // cooling ranges [0, 0.2] and [0.2, 0.5], nozzle ranges [0, 0.2) and [0.2, 0.5) with nozzle
    // diameter 0 and active fraction 1. Nothing of an earlier (partial) load stays.
    void SetDefaults();
    // Empties the four tables.
    void Clear();

    // Reads the file into the four tables, replacing what they held, in the order wire-rod
    // cooling, wire-rod nozzles, bar cooling, bar nozzles. False for an empty path, a missing or
    // unparsable file, a missing node, or a table that fails to read; the tables read before the
    // failure keep what they read (callers that want defaults then call SetDefaults). No message.
    // A file that exists but fails to load is remembered (see CanSaveTo); one that loads is
    // forgotten again.
    bool LoadFromFile(const std::string& path);
    // Writes the four tables in the layout LoadFromFile reads; false when the file cannot be
    // written or CanSaveTo refuses the path (the old file then stays as it was).
    bool SaveToFile(const std::string& path) const;
    // Whether SaveToFile may write to the path: false for a file whose load failed, so that the
    // defaults that replaced it never overwrite the part of the file that could be read.
    bool CanSaveTo(const std::string& path) const { return m_loadFailures.AllowsSaveTo(path); }
    // Looks once more at a file whose load failed, before a save over it (LoadFailures::RecheckInto):
    // Removed when it is gone (the save may create it); Mended when it now reads completely: these
    // tables then hold what it holds, for the caller to show instead of saving over it; Refused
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

    // Replaces the four tables by copies of the other's and takes what it knows of its file; the
    // remembered load failures stay.
    void Copy(const CWaterboxCoolingSettings& other);

    // The cooling parameters of mill type 0 (wire rod) or 1 (bar); null for any other type.
    CWaterboxCoolingParameters* GetCoolingParameters(int millType) const;
    // The nozzle tables of mill type 0 or 1; null for any other type.
    CNozzleDiameterParameters* GetNozzleParameters(int millType) const;
    // GetTable(index) of the nozzle tables of that mill type; null for any other type or index.
    CNozzleDiameterTable* GetNozzleTable(int millType, int index) const;

    // Whether the four tables hold the same contents.
    bool IsEqual(const CWaterboxCoolingSettings& other) const;

private:
    // The load itself, without the bookkeeping of failures.
    bool ReadFile(const std::string& path);

    std::unique_ptr<CWaterboxCoolingParameters> m_pBarCoolingParameters;
    std::unique_ptr<CWaterboxCoolingParameters> m_pWireCoolingParameters;
    std::unique_ptr<CNozzleDiameterParameters> m_pBarNozzleParameters;
    std::unique_ptr<CNozzleDiameterParameters> m_pWireNozzleParameters;
    LoadFailures m_loadFailures;
    // Renewed by every load that read the file or found it missing, and by every save.
    mutable FileStamps m_fileStamps;
};
