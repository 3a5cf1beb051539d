#pragma once
// The dialog of the database of transformation-diagram corrections (the correction sheet's button
// "Database of HCT corrections"): named sets of a modified diagram with its grain size, strain and
// time shift. The menu has no New: a set comes from the sheet (Import) or as a copy of another.
// Modify stays greyed, since a set is edited on the sheet's diagram page.

#include "materials/ui/DbDialogs.h"

class CDlgZorHctCorrectionsDatabase : public CDlgZorDatabaseBase {
public:
    static constexpr unsigned IDD = 1268;
    explicit CDlgZorHctCorrectionsDatabase(QWidget* parent = nullptr);

    bool Initialize() override;
    void UpdatePopupMenu() override;
};

// Loads "HCTCorrections_DB.XML" from the folder of diagram corrections, runs the dialog with the
// export target and the sheet's own corrections as the process record, and saves on OK
// (RunDatabaseDialog). Returns the dialog's result; `exported`, when given, tells whether a set was
// exported into the target.
int OpenHctCorrectionsDatabaseDialog(CDbRecordBase* exportTarget, CDbRecordBase* processRecord,
                                     QWidget* parent, const std::string& locale = "",
                                     bool* exported = nullptr);
