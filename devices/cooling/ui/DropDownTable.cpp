#include "devices/cooling/ui/DropDownTable.h"

#include "platform/core/PrintfText.h"

#include <QCompleter>

void CDropDownTable::SetCellChoices(int row, int col, QStringList choices)
{
    if (choices.isEmpty())
        m_choices.erase({row, col});
    else
        m_choices[{row, col}] = std::move(choices);
}

QStringList CDropDownTable::GetCellChoices(int row, int col) const
{
    const auto found = m_choices.find({row, col});
    return found == m_choices.end() ? QStringList() : found->second;
}

plat::GridInPlaceEdit* CDropDownTable::CreateInPlaceEdit(QWidget* parent, int row, int col,
                                                         const std::string& text, unsigned firstChar)
{
    plat::GridInPlaceEdit* edit = CZorTableEx::CreateInPlaceEdit(parent, row, col, text, firstChar);
    const QStringList choices = GetCellChoices(row, col);
    if (edit && !choices.isEmpty()) {
        auto* completer = new QCompleter(choices, edit);
        completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
        edit->setCompleter(completer);
        // The list opens below the editor once the table has placed it over its cell: made here, the
        // editor still stands at the table's corner.
        QMetaObject::invokeMethod(completer, [completer] { completer->complete(); }, Qt::QueuedConnection);
    }
    return edit;
}

QStringList PercentChoices()
{
    QStringList choices;
    for (int percent = 0; percent <= 100; percent += 10)
        choices << QString::fromStdString(plat::Printf("%d %%", percent));
    return choices;
}

QStringList CountChoices(int last)
{
    QStringList choices;
    for (int n = 0; n <= last; ++n)
        choices << QString::number(n);
    return choices;
}
