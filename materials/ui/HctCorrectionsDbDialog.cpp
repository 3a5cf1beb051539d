#include "materials/ui/HctCorrectionsDbDialog.h"

#include "materials/Databases.h"
#include "materials/HctCorrectionsDatabase.h"
#include "settings/ZorSettings.h"

CDlgZorHctCorrectionsDatabase::CDlgZorHctCorrectionsDatabase(QWidget* parent)
    : CDlgZorDatabaseBase(IDD, parent)
{
    setWindowTitle("Database of HCT corrections");
    SetDlgItemText(IDC_EXPORT_LABEL, "Corrections ready for export into the Process:");
}

bool CDlgZorHctCorrectionsDatabase::Initialize()
{
    SetMenuId(1290);
    return CDlgZorDatabaseBase::Initialize();
}

void CDlgZorHctCorrectionsDatabase::UpdatePopupMenu()
{
    CDlgZorDatabaseBase::UpdatePopupMenu();
    SetMenuEnabled(ID_DB_MODIFY, false);
}

int OpenHctCorrectionsDatabaseDialog(CDbRecordBase* exportTarget, CDbRecordBase* processRecord,
                                     QWidget* parent, const std::string& locale, bool* exported)
{
    const CZorSettings* settings = GetZorSettings();
    const std::string folder =
        settings ? settings->GetRegistrySettings().GetHctCorrectionsFolder() : std::string();
    const std::string path = MakeDatabasePath(folder, kHctCorrectionsDatabaseFile);
    CZorHctCorrectionsDatabase database;
    database.LoadFromFile(path);
    CDlgZorHctCorrectionsDatabase dialog(parent);
    dialog.SetExportTarget(exportTarget);
    dialog.SetProcessRecord(processRecord);
    const int result = RunDatabaseDialog(dialog, database, path, locale);
    if (exported)
        *exported = result == IDOK && dialog.IsRecordExported();
    return result;
}
