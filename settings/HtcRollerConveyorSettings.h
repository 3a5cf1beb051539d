#pragma once
// The heat-transfer correction factors of the Stelmor-type roller conveyor: one set for sections
// with opened covers, one for closed covers. Program-wide settings read at start-up from
// "RollerConveyorSettings.xml" in the settings folder (the defaults apply when it cannot be read)
// and written back by the settings dialog.
//
// File: a document element of any name (written as "Object") > "MainNode" (with "ObjectSchema")
// > "OpenedCoversCorrections" and "ClosedCoversCorrections", each with "ObjectSchema" and one
// child element per value (any order; every value required).

#include "model/base/BasicObject.h"
#include "model/base/FileStamp.h"
#include "model/base/LoadFailures.h"

#include <string>

// Common base of the two correction records; no data of its own.
class CHtcRollerConveyorCorrectionsBase : public CBasicObject {
public:
    CHtcRollerConveyorCorrectionsBase() = default;

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

protected:
    CHtcRollerConveyorCorrectionsBase(const CHtcRollerConveyorCorrectionsBase&) = default;
};

// Correction factors of sections with opened covers (all dimensionless).
class CHtcRollerConveyorOpenedCoversCorrection : public CHtcRollerConveyorCorrectionsBase {
public:
    // The defaults: 1, 1, 1, 3, 1, 1, 1.
    CHtcRollerConveyorOpenedCoversCorrection();
    CHtcRollerConveyorOpenedCoversCorrection(const CHtcRollerConveyorOpenedCoversCorrection&) = default;
    CHtcRollerConveyorOpenedCoversCorrection& operator=(const CHtcRollerConveyorOpenedCoversCorrection& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void SetDefaults() override;
    std::string GetXmlName() const override; // "OpenedCoversCorrections"
    // Reads the schema, then all seven values; a missing value fails before any is stored.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    // DoublesDiffer on every value, then the schema.
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    double GetNaturalConvection() const { return m_dNaturalConvection; }
    void SetNaturalConvection(double value) { m_dNaturalConvection = value; }
    double GetForceConvection() const { return m_dForceConvection; }
    void SetForceConvection(double value) { m_dForceConvection = value; }
    double GetRadiation() const { return m_dRadiation; }
    void SetRadiation(double value) { m_dRadiation = value; }
    // Radiation coefficient at the edge of the rings.
    double GetKb() const { return m_dKb; }
    void SetKb(double value) { m_dKb = value; }
    // Radiation coefficient at the centre of the rings.
    double GetKc() const { return m_dKc; }
    void SetKc(double value) { m_dKc = value; }
    // Percentage in the radiation factor at fan intensity 0.
    double GetKpAC() const { return m_dKpAC; }
    void SetKpAC(double value) { m_dKpAC = value; }
    // Percentage in the radiation factor at fan intensity above 0.
    double GetKpFC() const { return m_dKpFC; }
    void SetKpFC(double value) { m_dKpFC = value; }

private:
    // The values as (XML key, member) pairs in file order.
    template <class Self> static auto Values(Self& self);

    double m_dNaturalConvection = 1.0;
    double m_dForceConvection = 1.0;
    double m_dRadiation = 1.0;
    double m_dKb = 3.0;
    double m_dKc = 1.0;
    double m_dKpAC = 1.0;
    double m_dKpFC = 1.0;
};

// Correction factors of sections under closed covers (all dimensionless).
class CHtcRollerConveyorClosedCoversCorrection : public CHtcRollerConveyorCorrectionsBase {
public:
    // The defaults: 1, 1, 3, 1, 1.
    CHtcRollerConveyorClosedCoversCorrection();
    CHtcRollerConveyorClosedCoversCorrection(const CHtcRollerConveyorClosedCoversCorrection&) = default;
    CHtcRollerConveyorClosedCoversCorrection& operator=(const CHtcRollerConveyorClosedCoversCorrection& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void SetDefaults() override;
    std::string GetXmlName() const override; // "ClosedCoversCorrections"
    // Reads the schema, then all five values; a missing value fails before any is stored.
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    double GetNaturalConvection() const { return m_dNaturalConvection; }
    void SetNaturalConvection(double value) { m_dNaturalConvection = value; }
    double GetRadiation() const { return m_dRadiation; }
    void SetRadiation(double value) { m_dRadiation = value; }
    double GetKb() const { return m_dKb; }
    void SetKb(double value) { m_dKb = value; }
    double GetKc() const { return m_dKc; }
    void SetKc(double value) { m_dKc = value; }
    // Percentage in the radiation factor under a closed cover.
    double GetKpSC() const { return m_dKpSC; }
    void SetKpSC(double value) { m_dKpSC = value; }

private:
    template <class Self> static auto Values(Self& self);

    double m_dNaturalConvection = 1.0;
    double m_dRadiation = 1.0;
    double m_dKb = 3.0;
    double m_dKc = 1.0;
    double m_dKpSC = 1.0;
};

// Both correction sets; the application holds one for the whole run.
class CHtcRollerConveyorSettings : public CBasicObject {
public:
    // Both corrections at their defaults.
    CHtcRollerConveyorSettings();
    CHtcRollerConveyorSettings(const CHtcRollerConveyorSettings&) = default;
    CHtcRollerConveyorSettings& operator=(const CHtcRollerConveyorSettings& other)
    {
        CBasicObject::operator=(other);
        return *this;
    }

    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void SetDefaults() override;
    void Clear() override;
    std::string GetXmlName() const override; // "HtcRollerConveyorSettings"
    // The schema only (the corrections are read by LoadFromFile from their own elements).
    bool LoadXml(const plat::xml::Node& element) override;
    bool SaveXml(const plat::xml::Node& element) const override;
    bool IsEqual(const CBasicObject& other) const override;
    void Copy(const CBasicObject& other) override;

    // Reads the file. False for an empty path, a missing or unparsable file, no "MainNode" below
    // the document element, no "ObjectSchema" on it, or a correction element missing or failing to
    // read; the corrections read before the failure keep what they read. No message. A file that
    // exists but fails to load is remembered (see CanSaveTo); one that loads is forgotten again.
    bool LoadFromFile(const std::string& path);
    // Writes the file LoadFromFile reads; false when it cannot be written or CanSaveTo refuses the
    // path (the old file then stays as it was).
    bool SaveToFile(const std::string& path) const;
    // Whether SaveToFile may write to the path: false for a file whose load failed, so that the
    // defaults in force never overwrite a damaged file the user may mend, or a newer program's.
    bool CanSaveTo(const std::string& path) const { return m_loadFailures.AllowsSaveTo(path); }
    // Looks once more at a file whose load failed, before a save over it (LoadFailures::RecheckInto):
    // Removed when it is gone (the save may create it); Mended when it now reads completely: these
    // settings then hold what it holds, for the caller to show instead of saving over it; Refused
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

    const CHtcRollerConveyorOpenedCoversCorrection& GetOpenedCoversCorrection() const { return m_opened; }
    CHtcRollerConveyorOpenedCoversCorrection& GetOpenedCoversCorrection() { return m_opened; }
    const CHtcRollerConveyorClosedCoversCorrection& GetClosedCoversCorrection() const { return m_closed; }
    CHtcRollerConveyorClosedCoversCorrection& GetClosedCoversCorrection() { return m_closed; }

private:
    // The load itself, without the bookkeeping of failures.
    bool ReadFile(const std::string& path);

    CHtcRollerConveyorOpenedCoversCorrection m_opened;
    CHtcRollerConveyorClosedCoversCorrection m_closed;
    LoadFailures m_loadFailures;
    // Renewed by every load that read the file or found it missing, and by every save; Copy takes
    // the other's.
    mutable FileStamps m_fileStamps;
};
