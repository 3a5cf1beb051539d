#include "platform/ui/OneLineEdit.h"

#include "platform/core/OneLineText.h"

#include <QLineEdit>
#include <QTextBoundaryFinder>
#include <QValidator>

#include <algorithm>

namespace plat {

namespace {

// The characters of the text as the dialogs' checks count them: each Unicode character once, the
// two halves of one outside the Basic Multilingual Plane together.
qsizetype CharacterCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!(text[i].isLowSurrogate() && i > 0 && text[i - 1].isHighSurrogate()))
            ++count;
    }
    return count;
}

// The text cut to `limit` characters at the boundaries of whole characters with their marks: what
// was put in last ends at the cursor, and its last characters go first, as QLineEdit's own limit
// keeps the start of a paste; the end of the text gives way where that is not enough.
void CutToLimit(QString& text, int& cursor, qsizetype limit)
{
    qsizetype count = CharacterCount(text);
    if (count <= limit)
        return;
    const qsizetype end = std::clamp<qsizetype>(cursor, 0, text.size());
    QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, text);
    qsizetype from = end;
    while (count > limit && from > 0) {
        characters.setPosition(from);
        const qsizetype previous = characters.toPreviousBoundary();
        if (previous < 0)
            break;
        count -= CharacterCount(QStringView(text).mid(previous, from - previous));
        from = previous;
    }
    qsizetype to = text.size();
    while (count > limit && to > end) {
        characters.setPosition(to);
        const qsizetype previous = std::max(characters.toPreviousBoundary(), end);
        count -= CharacterCount(QStringView(text).mid(previous, to - previous));
        to = previous;
    }
    text.remove(to, text.size() - to);
    text.remove(from, end - from);
    cursor = static_cast<int>(from);
}

// The edit checks its whole text at every change, also one the program makes, and takes the one line
// back with the cursor where it was among the characters kept, cut to its limit where it has one.
class OneLineValidator : public QValidator {
public:
    explicit OneLineValidator(QObject* parent) : QValidator(parent) {}

    void SetLimit(int characters) { m_limit = characters; }
    int Limit() const { return m_limit; }

    State validate(QString& input, int& position) const override
    {
        input = OneLineText(input, &position);
        if (m_limit >= 0)
            CutToLimit(input, position, m_limit);
        return Acceptable;
    }

private:
    int m_limit = -1;
};

OneLineValidator* RuleOf(const QLineEdit* edit)
{
    for (QValidator* validator : edit->findChildren<QValidator*>(Qt::FindDirectChildrenOnly)) {
        if (validator == edit->validator())
            return dynamic_cast<OneLineValidator*>(validator);
    }
    return nullptr;
}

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

void LimitCharacters(QLineEdit* edit, int characters)
{
    if (!edit)
        return;
    KeepOneLine(edit);
    OneLineValidator* rule = RuleOf(edit);
    if (!rule) {
        edit->setMaxLength(std::max(characters, 0));
        return;
    }
    rule->SetLimit(std::max(characters, 0));
    // A text longer than that is cut now, at its end, as Qt's own limit cuts it.
    QString text = edit->text();
    int end = static_cast<int>(text.size());
    CutToLimit(text, end, rule->Limit());
    if (text != edit->text())
        edit->setText(text);
}

int CharacterLimit(const QLineEdit* edit)
{
    const OneLineValidator* rule = edit ? RuleOf(edit) : nullptr;
    return rule ? rule->Limit() : -1;
}

} // namespace plat
