#pragma once
// The choice of the technology whose rolling parameters the process takes from the mill's workbook
// (command 32918): one list of the workbook's technology names; OK once a row has been chosen.

#include "dialogs/ZorDialogBase.h"

#include <string>
#include <vector>

class QTreeWidget;

class CImportKalibraceDlg : public CZorDialogBase {
public:
    enum : unsigned { IDD = 70, IDC_LIST = 611 };
    explicit CImportKalibraceDlg(QWidget* parent = nullptr);

    // The names to show, set before the dialog opens.
    std::vector<std::string>& Names() { return m_names; }
    // The remembered row, -1 before one is chosen.
    int GetSelected() const { return m_selected; }
    QTreeWidget* List() const { return m_list; }

    bool OnInitDialog() override;
    // A click in the list: a selected row is remembered; a click that selected nothing selects the
    // remembered row again.
    void OnClickList();

private:
    QTreeWidget* m_list = nullptr;
    std::vector<std::string> m_names;
    int m_selected = -1;
};

// Runs the dialog on the names; IDOK with the chosen index.
int RunImportKalibraceDlg(const std::vector<std::string>& names, int& selected, QWidget* parent = nullptr);
