#pragma once
// Helpers of the dialog-kit tests: a dialog that hosts a table under its control id, and editing a
// cell as the user does (open the editor, type, press Enter).

#include "platform/ui/DialogBase.h"
#include "platform/ui/Grid.h"
#include "tests/platform_ui/UiTestSupport.h"

#include <QApplication>
#include <QCoreApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <string>

namespace dlgtest {

using uitest::ProcessEvents;

// A shown, active dialog with one table under the control id.
template <class Table> class TableHost {
public:
    explicit TableHost(unsigned id = 1001)
    {
        auto* layout = new QVBoxLayout(&dialog);
        table = dialog.AddControl(id, new Table(&dialog));
        table->SetControlId(id);
        layout->addWidget(table);
        dialog.resize(500, 300);
        dialog.show();
        dialog.activateWindow();
        // The editing helpers need the dialog active; on a platform that never activates it they
        // fail on their own.
        (void)QTest::qWaitForWindowActive(&dialog);
    }
    Table& Get(unsigned id = 1001) { return *dialog.ControlAs<Table>(id); }

    plat::DialogBase dialog;
    Table* table = nullptr;
};

// Types the text into the cell's editor (opened as F2 does) and presses Enter; the editor's text
// afterwards ("-" when the edit ended).
inline std::string EditCell(plat::Grid& grid, int row, int col, const std::string& text)
{
    grid.SetFocusCell(row, col);
    grid.setFocus();
    QTest::keyClick(&grid, Qt::Key_F2);
    QLineEdit* editor = grid.GetInPlaceEditor();
    if (!editor)
        return "no editor";
    editor->setText(QString::fromStdString(text));
    QTest::keyClick(editor, Qt::Key_Return);
    ProcessEvents();
    QLineEdit* reopened = grid.GetInPlaceEditor();
    return reopened ? reopened->text().toStdString() : "-";
}

// Leaves a reopened editor without another end of edit.
inline void CancelEditor(plat::Grid& grid)
{
    if (QLineEdit* editor = grid.GetInPlaceEditor())
        QTest::keyClick(editor, Qt::Key_Escape);
    ProcessEvents();
}

} // namespace dlgtest
