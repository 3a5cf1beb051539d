/*
 * Edits a title and a subtitle (text, alignment, font and colour) and previews both. OnInitDialog
 * reads the values from m_copy into m_title and m_subTitle, then fills the controls from them. A
 * change made in a control goes into that page state and into m_copy, then schedules a repaint of
 * the preview and marks the page modified. The preview keeps no text of its own: it asks the page
 * for both titles whenever it paints.
 */
#include "graph/ui/TitlesPage.h"

#include "graph/GraphSet.h"
#include "graph/ui/GraphSheets.h"
#include "graph/ui/Legend.h"
#include "platform/core/DeviceContext.h"
#include "platform/core/GdiConvert.h"
#include "platform/core/TextFit.h"
#include "platform/ui/CommonDialogs.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

// TA_CENTER (6) contains the TA_RIGHT bit (2), so it is tested first; by the shift alone it would
// give (6 >> 1) & 1 = 1, the index of "Right". TA_RIGHT gives 1 and TA_LEFT (0) gives 0, which
// ties the result to the item order in the alignment boxes.
int AlignToIndex(unsigned flags)
{
    return flags == TA_CENTER ? 2 : static_cast<int>((flags >> 1) & 1);
}

// Inverse of AlignToIndex. Any other index, including the -1 of a combo box without a selection,
// becomes TA_LEFT.
unsigned IndexToAlign(int index)
{
    return index == 1 ? TA_RIGHT : index == 2 ? TA_CENTER : TA_LEFT;
}

// ---- C2DTitlesStatic ----

C2DTitlesStatic::C2DTitlesStatic(C2DTitlesPropertyPage* page, QWidget* parent) : QWidget(parent), m_page(page)
{
    setMinimumSize(240, 80);
}

void C2DTitlesStatic::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // A painter on a widget lays text out in the widget's direction; the window, its pictures and
    // its print lay each title out in the title's own, and so does the preview.
    painter.setLayoutDirection(Qt::LayoutDirectionAuto);
    plat::DC dc(painter);
    dc.FillSolidRect(plat::Rect{0, 0, width(), height()}, plat::ToColorRef(palette().color(QPalette::Window)));
    const auto& title = m_page->GetTitle();
    const auto& subtitle = m_page->GetSubTitle();
    // The background is already filled, so two empty texts leave a blank box, and nothing has yet
    // been selected that needs restoring.
    if (title.text.empty() && subtitle.text.empty())
        return;
    const plat::Rect client{0, 0, width(), height()};
    dc.SelectClipRect(&client);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const LOGFONT oldFont = dc.GetFont();
    const int dpi = dc.GetDeviceCaps(LOGPIXELSY);
    auto draw = [&](const C2DTitlesPropertyPage::Text& text, int y) {
        LOGFONT font = text.font;
        font.lfHeight = PointsToDialogHeight(font.lfHeight, dpi);
        // Selected before the text is fitted, because the width callback below measures with the
        // context's current font.
        dc.SelectFont(font);
        dc.SetTextColor(text.color);
        dc.SetTextAlign(text.align);
        // The point the alignment refers to: in a box 240 wide, 0 for left, 120 for centre and 240
        // for right. Centre is compared first because its bits also pass the TA_RIGHT test.
        const int x = text.align == TA_CENTER ? width() / 2 : (text.align & TA_RIGHT) ? width() : 0;
        // Cut at a word and marked where it is wider than the box, as the chart shows its titles.
        dc.TextOut(x, y, plat::FitTextAtWord(text.text, width(), [&dc](const std::string& line) {
                       return dc.GetTextExtent(line).width();
                   }));
    };
    int y = 0;
    if (!title.text.empty()) {
        // With h = 16 the title is drawn at 4 and y becomes 4 + 20 = 24; a subtitle with h2 = 12
        // then starts at 24 + 3 = 27. Without a title y stays 0 and the subtitle moves up.
        const int h = std::abs(PointsToDialogHeight(title.font.lfHeight, dpi));
        draw(title, h / 4);
        y = h / 4 + h * 5 / 4;
    }
    if (!subtitle.text.empty()) {
        const int h2 = std::abs(PointsToDialogHeight(subtitle.font.lfHeight, dpi));
        draw(subtitle, y + h2 / 4);
    }
    dc.SelectFont(oldFont);
    dc.SetBkMode(oldMode);
    dc.SelectClipRect(nullptr);
}

// ---- C2DTitlesPropertyPage ----

C2DTitlesPropertyPage::C2DTitlesPropertyPage() : plat::PropertyPage(IDD_TITLES_PAGE)
{
    SetPageTitle("Titles");
    auto* layout = new QVBoxLayout(this);
    auto row = [this, layout](const char* caption, unsigned textId, unsigned alignId, unsigned fontId) {
        auto* group = new QGroupBox(caption, this);
        auto* form = new QFormLayout(group);
        form->addRow("Text:", AddControl(textId, new QLineEdit(group)));
        auto* align = AddControl(alignId, new QComboBox(group));
        align->addItems({"Left", "Right", "Center"});
        form->addRow("Alignment:", align);
        form->addRow(AddControl(fontId, new QPushButton("Font and color...", group)));
        layout->addWidget(group);
    };
    row("Title", IDC_TITLE_TEXT, IDC_TITLE_ALIGN, IDC_TITLE_FONT);
    row("Subtitle", IDC_SUBTITLE_TEXT, IDC_SUBTITLE_ALIGN, IDC_SUBTITLE_FONT);
    auto* previewGroup = new QGroupBox("Preview", this);
    m_preview = AddControl(IDC_TITLES_PREVIEW, new C2DTitlesStatic(this, previewGroup));
    (new QVBoxLayout(previewGroup))->addWidget(m_preview);
    layout->addWidget(previewGroup);
    for (unsigned id : {IDC_TITLE_TEXT, IDC_SUBTITLE_TEXT})
        QObject::connect(ControlAs<QLineEdit>(id), &QLineEdit::textChanged, this, [this] { OnTextChange(); });
    // activated fires only on a user's choice, so setting the index in OnInitDialog does not reach
    // OnAlign.
    QObject::connect(ControlAs<QComboBox>(IDC_TITLE_ALIGN), &QComboBox::activated, this, [this] { OnAlign(false); });
    QObject::connect(ControlAs<QComboBox>(IDC_SUBTITLE_ALIGN), &QComboBox::activated, this, [this] { OnAlign(true); });
    OnCommand(IDC_TITLE_FONT, [this] { OnFont(false); });
    OnCommand(IDC_SUBTITLE_FONT, [this] { OnFont(true); });
}

bool C2DTitlesPropertyPage::OnInitDialog()
{
    plat::PropertyPage::OnInitDialog();
    if (!m_copy)
        return true;
    m_title = Text{m_copy->GetTitle(), m_copy->GetTitleAlign(), m_copy->GetTitleFont(), m_copy->GetTitleColor()};
    m_subTitle = Text{m_copy->GetSubTitle(), m_copy->GetSubTitleAlign(), m_copy->GetSubTitleFont(),
                      m_copy->GetSubTitleColor()};
    // Setting an edit box's text fires textChanged. Unguarded, filling in the title would make
    // OnTextChange read the still unfilled subtitle box and overwrite the loaded subtitle.
    m_loading = true;
    SetDlgItemText(IDC_TITLE_TEXT, m_title.text);
    SetDlgItemText(IDC_SUBTITLE_TEXT, m_subTitle.text);
    ControlAs<QComboBox>(IDC_TITLE_ALIGN)->setCurrentIndex(AlignToIndex(m_title.align));
    ControlAs<QComboBox>(IDC_SUBTITLE_ALIGN)->setCurrentIndex(AlignToIndex(m_subTitle.align));
    m_loading = false;
    return true;
}

void C2DTitlesPropertyPage::OnTextChange()
{
    if (m_loading || !m_copy)
        return;
    // Both boxes share this handler, so both texts are read again whichever one changed.
    m_title.text = GetDlgItemText(IDC_TITLE_TEXT);
    m_subTitle.text = GetDlgItemText(IDC_SUBTITLE_TEXT);
    m_copy->SetTitle(m_title.text);
    m_copy->SetSubTitle(m_subTitle.text);
    m_preview->update();
    SetModified();
}

void C2DTitlesPropertyPage::OnAlign(bool subtitle)
{
    Text& text = subtitle ? m_subTitle : m_title;
    text.align = IndexToAlign(ControlAs<QComboBox>(subtitle ? IDC_SUBTITLE_ALIGN : IDC_TITLE_ALIGN)->currentIndex());
    if (subtitle)
        m_copy->SetSubTitleAlign(text.align);
    else
        m_copy->SetTitleAlign(text.align);
    m_preview->update();
    SetModified();
}

void C2DTitlesPropertyPage::OnFont(bool subtitle)
{
    Text& text = subtitle ? m_subTitle : m_title;
    const int dpi = plat::CommonDialogs::FontDialogDpi();
    // The dialog works on local copies, so cancelling it leaves the page and m_copy unchanged.
    LOGFONT font = text.font;
    // Stored heights are in points; the same dpi must serve this conversion and the one back.
    font.lfHeight = PointsToDialogHeight(font.lfHeight, dpi);
    COLORREF color = text.color;
    if (!plat::CommonDialogs::ChooseFont(font, &color))
        return;
    // Back to the nearest whole point size: truncating would shrink the font on every OK.
    font.lfHeight = DialogHeightToPoints(font.lfHeight, dpi);
    text.font = font;
    text.color = color;
    if (subtitle) {
        m_copy->SetSubTitleFont(font);
        m_copy->SetSubTitleColor(color);
    } else {
        m_copy->SetTitleFont(font);
        m_copy->SetTitleColor(color);
    }
    m_preview->update();
    SetModified();
}
