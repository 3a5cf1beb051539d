#include "platform/ui/OneLineEdit.h"

#include "platform/core/OneLineText.h"

#include <QLineEdit>
#include <QValidator>

namespace plat {

namespace {

// The edit checks its whole text at every change, also one the program makes, and takes the one line
// back with the cursor where it was among the characters kept.
class OneLineValidator : public QValidator {
public:
    explicit OneLineValidator(QObject* parent) : QValidator(parent) {}

    State validate(QString& input, int& position) const override
    {
        input = OneLineText(input, &position);
        return Acceptable;
    }
};

} // namespace

void KeepOneLine(QLineEdit* edit)
{
    if (edit && !edit->validator())
        edit->setValidator(new OneLineValidator(edit));
}

void KeepOneLineBelow(QWidget* widget)
{
    if (!widget)
        return;
    for (QLineEdit* edit : widget->findChildren<QLineEdit*>())
        KeepOneLine(edit);
}

} // namespace plat
