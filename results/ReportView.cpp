#include "results/ReportView.h"

#include "results/ReportDoc.h"

#include "graph/ui/LabelManager.h"
#include "graph/ui/LabelView.h"
#include "model/Layout.h"
#include "model/LayoutHtcGroup.h"
#include "model/LayoutTechnology.h"
#include "platform/core/MessageBox.h"
#include "platform/core/PrintfText.h"
#include "platform/core/Rtf.h"
#include "platform/core/Strings.h"
#include "platform/core/TextFit.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/Frame.h"
#include "platform/ui/LongLineWrap.h"
#include "platform/ui/PrintOutput.h"
#include "platform/ui/PrintPages.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/ResourceText.h"
#include "process/ZorDoc.h"
#include "settings/ZorSettings.h"

#include <QAbstractTextDocumentLayout>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPrinter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextFrame>
#include <QTextObjectInterface>

#include <algorithm>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr unsigned IDS_UNTYPED = 161;
constexpr unsigned ID_FILE_PRINT = 57607;
constexpr unsigned ID_FILE_PRINT_DIRECT = 57608;
constexpr unsigned ID_FILE_PRINT_PREVIEW = 57609;
// "The report cannot be printed: it runs to more pages than a printout on this paper can hold (%1). ..."
constexpr unsigned IDS_REPORT_TOO_LONG_TO_PRINT = 63070;
// "The pages chosen to print are not in the report, which ends at page %1, ..."
constexpr unsigned IDS_NO_REPORT_PAGE_CHOSEN = 63071;
constexpr double kPrintMarginMm = kReportMarginTwips * 25.4 / 1440.0;
// The size of a graph picture in the report, in 1/100 mm.
constexpr int kGraphWidthHimetric = 18500;
constexpr int kGraphHeightHimetric = 9600;

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Holds the report's text from being laid out while a fill changes it; at its end the text takes
// its page again and is laid out once, as filled. The passing states of a fill (every copy of a
// section side by side in one paragraph until the values split it into lines) are never shown, and
// laying out each of them would cost far more than the fill. A text without a page size is not laid
// out.
class LayoutHeld {
public:
    explicit LayoutHeld(QTextDocument& text) : m_text(text), m_page(text.pageSize())
    {
        m_text.setPageSize(QSizeF(0, 0));
    }
    ~LayoutHeld()
    {
        if (!m_kept)
            m_text.setPageSize(m_page);
    }
    // The page the text had, which it does not take back here.
    QSizeF Keep()
    {
        m_kept = true;
        return m_page;
    }
    LayoutHeld(const LayoutHeld&) = delete;
    LayoutHeld& operator=(const LayoutHeld&) = delete;

private:
    QTextDocument& m_text;
    QSizeF m_page;
    bool m_kept = false;
};

// Shrinks every picture that the document's layout would draw wider than `width` (in the units of
// the paint device the layout uses) to that width, keeping its proportions. A picture's size is in
// the document's own units, which the layout scales to its device; the layout's own picture handler
// tells how wide it draws one, so no screen resolution is assumed. The pictures are all found
// before any is changed: changing a fragment's format may merge or split the fragments being
// walked.
void FitPicturesToWidth(QTextDocument& document, double width)
{
    QTextObjectInterface* pictures = document.documentLayout()->handlerForObject(QTextFormat::ImageObject);
    if (!pictures)
        return;
    struct Shrunk {
        int position;
        int length;
        QTextImageFormat format;
    };
    std::vector<Shrunk> shrunk;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            QTextImageFormat picture = fragment.charFormat().toImageFormat();
            if (!picture.isValid())
                continue;
            const double drawn = pictures->intrinsicSize(&document, fragment.position(), picture).width();
            if (drawn <= width)
                continue;
            const double scale = width / drawn;
            picture.setWidth(picture.width() * scale);
            picture.setHeight(picture.height() * scale);
            shrunk.push_back({fragment.position(), fragment.length(), picture});
        }
    }
    for (const Shrunk& picture : shrunk) {
        QTextCursor cursor(&document);
        cursor.setPosition(picture.position);
        cursor.setPosition(picture.position + picture.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(picture.format);
    }
}

} // namespace

// Holds the report's text from being laid out while its edit is hidden, and gives it its page when
// the edit is shown. A text of hundreds of thousands of lines is laid out in steps on timers, one
// longer than the other, in whatever event loop runs: a question asked while no window shows the
// report (the template a run fills, saved unseen) would take minutes to answer. A text nobody sees
// needs no layout.
class LayoutHeldWhileHidden : public QObject {
public:
    explicit LayoutHeldWhileHidden(QTextEdit& edit) : QObject(&edit), m_edit(edit)
    {
        edit.installEventFilter(this);
    }

    // The edit's text, held from its layout (a null page), stays so until the edit is shown, and
    // then takes `page` back.
    void HoldUntilShown(QSizeF page) { m_page = page; }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_edit && event->type() == QEvent::Show && m_page) {
            // A resize made while hidden may have given the text its page already.
            if (QTextDocument* text = m_edit.document(); text && text->pageSize().isNull())
                text->setPageSize(*m_page);
            m_page.reset();
        }
        return false;
    }

private:
    QTextEdit& m_edit;
    std::optional<QSizeF> m_page;
};

const plat::RuntimeClass* CReportView::Class()
{
    static const auto cls = plat::RuntimeClass::Make<CReportView>("CReportView", 0xFFFF, plat::View::Class());
    return &cls;
}

CReportView::CReportView()
{
    OnCommand(ID_FILE_PRINT, [this] { OnPrintReport(); });
    OnCommand(ID_FILE_PRINT_DIRECT, [this] { OnPrintReport(); });
    OnCommand(ID_FILE_PRINT_PREVIEW, [this] { OnPreviewReport(); });
    const auto printable = [this](plat::CmdUI& ui) {
        CReportDoc* doc = GetReportDoc();
        ui.Enable(doc && doc->CanPrint());
    };
    OnUpdateCommandUI(ID_FILE_PRINT, printable);
    OnUpdateCommandUI(ID_FILE_PRINT_DIRECT, printable);
    OnUpdateCommandUI(ID_FILE_PRINT_PREVIEW, printable);
}

CReportView::~CReportView()
{
    // The edit goes with its window later; the document may go before it, so the edit keeps an
    // empty document of its own instead of the report's. A view that goes because its edit is
    // being destroyed has heard of it first and leaves the edit alone.
    QObject::disconnect(m_editGone);
    if (m_edit)
        m_edit->setDocument(nullptr);
}

bool CReportView::Create(QWidget* parent)
{
    m_edit = new QTextEdit(parent);
    // Before the window's own handler, which deletes the view.
    m_editGone = QObject::connect(m_edit, &QObject::destroyed, [this] {
        m_edit = nullptr;
        m_layoutHeld = nullptr;
    });
    m_edit->setAcceptRichText(true);
    m_layoutHeld = new LayoutHeldWhileHidden(*m_edit);
    // A description of one long line of data is laid out in a time in proportion to it, however the
    // report gets it: filled, read or typed in.
    if (CReportDoc* doc = GetReportDoc())
        plat::SetDocumentWrapped(*m_edit, doc->GetText());
    else
        plat::WrapLongRunsAnywhere(*m_edit);
    AttachViewWidget(m_edit, m_edit->viewport());
    return true;
}

void CReportView::OnInitialUpdate()
{
    if (CReportDoc* doc = GetReportDoc(); doc && m_edit && m_edit->document() != &doc->GetText())
        plat::SetDocumentWrapped(*m_edit, doc->GetText());
    plat::View::OnInitialUpdate();
}

QTextEdit* CReportView::GetEdit() const
{
    return m_edit;
}

CReportDoc* CReportView::GetReportDoc() const
{
    return dynamic_cast<CReportDoc*>(GetDocument());
}

QTextDocument* CReportView::Text() const
{
    CReportDoc* doc = GetReportDoc();
    return doc ? &doc->GetText() : nullptr;
}

CZorDoc* CReportView::Owner() const
{
    CReportDoc* doc = GetReportDoc();
    return doc ? doc->GetOwner() : nullptr;
}

// ---- The fill mechanism ----

void CReportView::AddReplacement(const std::string& placeholder, const std::string& value)
{
    m_current.placeholder = placeholder;
    m_current.replacement = value;
    m_replacements.push_back(m_current);
}

void CReportView::ReplacePlaceholders()
{
    QTextDocument* text = Text();
    if (!text)
        return;
    std::vector<std::pair<QString, QString>> pairs;
    pairs.reserve(m_replacements.size());
    for (const SReplaceID& pair : m_replacements)
        pairs.emplace_back(Q(pair.placeholder), Q(pair.replacement));
    plat::rtf::ReplaceEach(*text, pairs);
    if (m_edit) {
        QTextCursor caret(text);
        caret.setPosition(std::min(1, text->characterCount() - 1));
        m_edit->setTextCursor(caret);
    }
}

void CReportView::RemoveSection(const std::string& start, const std::string& end)
{
    QTextDocument* text = Text();
    if (!text)
        return;
    const QTextCursor first = plat::rtf::Find(*text, Q(start));
    const QTextCursor last = plat::rtf::Find(*text, Q(end));
    if (first.isNull() || last.isNull())
        return;
    // A start marker at the very beginning stays, as one after its end marker.
    if (first.selectionStart() <= 0 || first.selectionStart() >= last.selectionStart())
        return;
    plat::rtf::DeleteRange(*text, first.selectionStart(), last.selectionEnd());
}

void CReportView::CaptureSection(const std::string& start, const std::string& end, std::string& buffer)
{
    buffer.clear();
    QTextDocument* text = Text();
    if (!text)
        return;
    const QTextCursor first = plat::rtf::Find(*text, Q(start));
    const QTextCursor last = plat::rtf::Find(*text, Q(end));
    if (first.isNull() || last.isNull() || last.selectionEnd() <= first.selectionStart())
        return;
    QTextCursor section(text);
    section.setPosition(first.selectionStart());
    section.setPosition(last.selectionEnd(), QTextCursor::KeepAnchor);
    buffer = plat::rtf::WriteRtfSelection(section);
}

void CReportView::InsertSection(const std::string& marker, const std::string& buffer, int copies)
{
    QTextDocument* text = Text();
    if (!text || buffer.empty() || copies <= 0)
        return;
    const QString token = Q(marker);
    // One edit: a cursor moved within it lays out nothing, not even the paragraph that holds every
    // copy so far.
    QTextCursor edit(text);
    edit.beginEditBlock();
    int from = 0;
    for (int copy = 0; copy < copies; ++copy) {
        QTextCursor target = plat::rtf::Find(*text, token, from);
        if (target.isNull()) {
            target = QTextCursor(text);
            target.movePosition(QTextCursor::End);
        }
        const int at = target.selectionStart();
        plat::rtf::InsertRtf(buffer, target);
        // The text before the copy is as it was and held no occurrence: the next one is searched for
        // from the last characters before the copy.
        from = std::max(0, at - static_cast<int>(token.size()) + 1);
    }
    edit.endEditBlock();
}

void CReportView::FillTextLines(const std::string& text, const std::string& placeholder,
                                const std::string& start, const std::string& end, const std::string& newline)
{
    // Each line is the user's, set into a line of the template's or a paragraph of its own: its
    // directions end with it.
    std::size_t feed = text.find('\n');
    if (feed == std::string::npos) {
        AddReplacement(placeholder, plat::IsolatedIfDirectional(text));
        RemoveSection(start, end);
        return;
    }
    std::string rest = text;
    if (rest.back() != '\n')
        rest += "\r\n";
    // Every line ends its paragraph, whatever line ends the text had.
    const auto line = [&rest](std::size_t begin, std::size_t end) {
        std::string value = rest.substr(begin, end - begin);
        if (!value.empty() && value.back() == '\r')
            value.pop_back();
        return plat::IsolatedIfDirectional(value) + "\r";
    };
    AddReplacement(placeholder, line(0, feed));
    CaptureSection(start, end, m_textLinesBuffer);
    int copies = 0;
    while (feed != std::string::npos) {
        AddReplacement(start, "");
        const std::size_t begin = feed + 1;
        feed = rest.find('\n', begin);
        AddReplacement(newline, feed == std::string::npos ? std::string() : line(begin, feed));
        if (feed != std::string::npos)
            ++copies;
    }
    InsertSection(end, m_textLinesBuffer, copies);
    AddReplacement(end, "");
}

int CReportView::FillReport()
{
    CZorDoc* owner = Owner();
    CLayout* layout = owner ? owner->GetLayout() : nullptr;
    CLayoutTechnology* technology = layout ? layout->GetLayoutTechnology() : nullptr;
    auto* htc = layout ? dynamic_cast<CLayoutHtcGroup*>(layout->GetCurrentHtcGroup()) : nullptr;
    if (!technology || !htc)
        return 0;
    plat::FrameWnd* frame = GetParentFrame();
    const bool shown = frame && frame->GetWidget() && frame->GetWidget()->isVisible();
    if (shown)
        frame->GetWidget()->hide();
    std::optional<LayoutHeld> held;
    if (QTextDocument* text = Text())
        held.emplace(*text);
    m_replacements.clear();

    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    AddReplacement("ID_DATE",
                   plat::Printf("%d.%d.%d", local.tm_mday, local.tm_mon + 1, local.tm_year + 1900));
    // The process's name, with the mill type's suffix its file has outside it.
    AddReplacement("ID_Problem_Name", plat::IsolatedIfDirectional(plat::IsolatedFileName(owner->GetTitle())));
    const int millType = layout->GetLayoutType();
    AddReplacement("ID_Product_Type", millType == 0   ? std::string("WIRE")
                                      : millType == 1 ? std::string("BAR")
                                                      : plat::LoadString(IDS_UNTYPED));
    AddReplacement("ID_Layout_Name", plat::IsolatedIfDirectional(layout->GetLayoutFromName()));
    FillTextLines(layout->GetDescription(), "ID_Layout_Description", "ID_LD_Start", "ID_LD_End", "ID_NL_LD");
    AddReplacement("ID_Technology_Name", plat::IsolatedIfDirectional(technology->GetName()));
    AddReplacement("ID_HTT_Name", plat::IsolatedIfDirectional(htc->GetName()));

    FillSlabAndMaterial();
    FillMonitoredTemperatures();
    FillDiagramCorrections();
    FillPropertyCorrections();

    const int mode = CZorDoc::GetCalculationMode();
    const CZorSettings* settings = GetZorSettings();
    const bool mechProp = !settings || settings->GetOptions().MechProp;
    const bool micro = !settings || settings->GetOptions().MicroStructure;
    const bool sigTemp = !settings || settings->GetOptions().SigTemp;
    if (mode == kModeTemperaturesOnly) {
        RemoveSection("ID_SIMULATION_START", "ID_SIMULATION_END");
        RemoveSection("ID_ActiveCurve_START", "ID_ActiveCurve_END");
    } else if (mode == kModeProperties || mode == kModeDistribution) {
        if (!mechProp && !micro && !sigTemp) {
            RemoveSection("ID_SIMULATION_START", "ID_SIMULATION_END");
        } else {
            if (mechProp)
                FillFinalProperties();
            else
                RemoveSection("ID_FINAL_START", "ID_FINAL_END");
            if (micro)
                FillRollingMicrostructure();
            else
                RemoveSection("ID_MicroResults_START", "ID_MicroResults_END");
            if (sigTemp)
                FillCriticalTemperatures();
            else
                RemoveSection("ID_SIGNIFICANT_TEMPERATURES_START", "ID_SIGNIFICANT_TEMPERATURES_END");
        }
    } else {
        return 0;
    }

    for (const char* marker :
         {"ID_ComputedForPoint_START", "ID_ComputedForPoint_END", "ID_ActiveCurve_START",
          "ID_ActiveCurve_END", "ID_MICRO_START", "ID_MICRO_END", "ID_MPOINT_START", "ID_MPOINT_END",
          "ID_SIGNIFICANT_TEMPERATURES_START", "ID_SIGNIFICANT_TEMPERATURES_END", "ID_FINAL_START",
          "ID_FINAL_END", "ID_HCT_CORR_START", "ID_HCT_CORR_END", "ID_MECH_PROP_CORR_START",
          "ID_MECH_PROP_CORR_END", "ID_SIMULATION_START", "ID_SIMULATION_END"})
        AddReplacement(marker, "");
    ReplacePlaceholders();
    // A report no window shows is laid out once it is shown, not meanwhile in every event loop.
    if (held && !shown && m_layoutHeld)
        m_layoutHeld->HoldUntilShown(held->Keep());
    held.reset();
    if (shown)
        frame->GetWidget()->show();
    return 1;
}

// ---- Graphs, editing, printing ----

bool CReportView::PasteGraph(plat::View* graphView)
{
    auto* labels = dynamic_cast<CLabelView*>(graphView);
    QTextDocument* text = Text();
    CLabelManager* manager = labels ? labels->GetLabelManager() : nullptr;
    if (!text || !manager)
        return false;
    const QImage picture = manager->RenderLabels(QSize(kGraphWidthHimetric, kGraphHeightHimetric));
    if (picture.isNull())
        return false;
    plat::rtf::AppendPicture(*text, picture, kGraphWidthHimetric, kGraphHeightHimetric);
    return true;
}

void CReportView::DeleteSelection()
{
    if (m_edit)
        m_edit->textCursor().removeSelectedText();
}

bool CReportView::PrintReport(QPagedPaintDevice& device)
{
    QTextDocument* text = Text();
    if (!text)
        return false;
    device.setPageMargins(QMarginsF(kPrintMarginMm, kPrintMarginMm, kPrintMarginMm, kPrintMarginMm),
                          QPageLayout::Millimeter);
    // A document without a page size of its own would be printed with margins of its own on top
    // of the page's. A copy laid out on the device, its pages the page's printable area and its
    // text starting right at the margins, prints with the page's margins alone.
    const std::unique_ptr<QTextDocument> pages(text->clone());
    // The copy is laid out once, on its pages, when it is ready. Every change made to it before
    // would lay the whole of it out again, on the device at the width the report has on the screen:
    // there a long line becomes so many lines that it passes the height an unpaged layout can
    // reach, and that layout never ends.
    pages->setPageSize(QSizeF(0, 0));
    pages->documentLayout()->setPaintDevice(&device);
    QTextFrameFormat root = pages->rootFrame()->frameFormat();
    root.setMargin(0);
    root.setPadding(0);
    pages->rootFrame()->setFrameFormat(root);
    FitPicturesToWidth(*pages, device.width());
    plat::PageLayout layout;
    if (!layout.LayOut(*pages, device)) {
        // A print cancelled while the report was laid out needs no word.
        if (plat::PrintProgress::CancelledNow())
            return false;
        plat::MessageBox(plat::FormatString(IDS_REPORT_TOO_LONG_TO_PRINT,
                                            {std::to_string(plat::PageLayout::MostPages(device))}),
                         MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    if (plat::PagesToPrint(*pages, device) == 0) {
        plat::MessageBox(plat::FormatString(IDS_NO_REPORT_PAGE_CHOSEN, {std::to_string(pages->pageCount())}),
                         MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return plat::PrintPages(*pages, device);
}

void CReportView::OnPrintReport()
{
    QPrinter printer(QPrinter::HighResolution);
    int from = 1;
    int to = 1;
    if (!plat::CommonDialogs::PrintSetup(printer, false, from, to, 1, 0xFFFF))
        return;
    plat::PrintOnPrinter(printer, [this](QPagedPaintDevice& device) { return PrintReport(device); });
}

void CReportView::OnPreviewReport()
{
    QPrinter printer(QPrinter::HighResolution);
    plat::CommonDialogs::PrintPreview(printer,
                                      [this](QPagedPaintDevice& target) { return PrintReport(target); });
}
