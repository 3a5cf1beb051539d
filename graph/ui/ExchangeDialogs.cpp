#include "graph/ui/ExchangeDialogs.h"

#include "graph/Graph.h"
#include "graph/GraphSet.h"
#include "platform/files/FileError.h"
#include "platform/files/FileHold.h"
#include "platform/core/Archive.h"
#include "platform/core/MessageBox.h"
#include "platform/core/Strings.h"
#include "platform/ui/CommonDialogs.h"
#include "platform/ui/DialogParent.h"

#include <QApplication>
#include <QClipboard>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <filesystem>

namespace {

constexpr int kItemRole = Qt::UserRole;      // root index or child index
constexpr int kImageRole = Qt::UserRole + 1; // the tree picture

void ReportUnexpectedFormat(const std::string& name)
{
    std::string text = plat::LoadString(61745);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, name);
    plat::MessageBox(text, MB_OK | MB_ICONWARNING);
}

} // namespace

// An export not written over a file that was there: that file is as it was; or the file was written
// into and is not (the carried reason says what it holds and where its old contents are).
constexpr unsigned IDS_FILE_NOT_WRITTEN = 63101;
constexpr unsigned IDS_FILE_WRITTEN_INTO = 63162;

void TellNotWritten(const std::string& path)
{
    if (plat::WriteDeclined())
        return;
    const plat::FileLeft left = plat::LeftAtName();
    plat::MessageBox(
        plat::WithFileError(left == plat::FileLeft::NoFile ? plat::LoadString(IDS_FILE) + path +
                                                                 plat::LoadString(IDS_NOT_CREATED)
                            : left == plat::FileLeft::WrittenInto
                                ? plat::LoadStringFilled(IDS_FILE_WRITTEN_INTO, {path})
                                : plat::LoadStringFilled(IDS_FILE_NOT_WRITTEN, {path})),
        MB_OK | MB_ICONWARNING);
}

QIcon ExchangeIcon(int image)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    const bool subset = image == ImageSubSet || image == ImageImportedSubSet;
    painter.setPen(Qt::black);
    painter.setBrush(subset ? QColor(255, 220, 120) : QColor(Qt::white));
    painter.drawRect(1, 3, 13, 10);
    painter.setPen(QPen(Qt::blue, 1));
    painter.drawLine(3, 11, 7, 6);
    painter.drawLine(7, 6, 12, 9);
    if (image >= ImageImportedSubSet) {
        painter.setPen(QPen(Qt::red, 2));
        painter.drawLine(0, 1, 5, 1);
        painter.drawLine(3, 0, 5, 1);
    }
    return QIcon(pixmap);
}

// ---- CTreeCtrlEx ----

CTreeCtrlEx::CTreeCtrlEx(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setColumnCount(1);
    setDragEnabled(false);
}

void CTreeCtrlEx::mousePressEvent(QMouseEvent* event)
{
    m_pressed = itemAt(event->position().toPoint());
    m_pressPoint = event->position().toPoint();
    QTreeWidget::mousePressEvent(event);
}

void CTreeCtrlEx::SetDropHighlight(QTreeWidgetItem* item)
{
    if (m_dropTarget)
        m_dropTarget->setBackground(0, QBrush());
    m_dropTarget = item;
    if (m_dropTarget)
        m_dropTarget->setBackground(0, palette().highlight());
}

void CTreeCtrlEx::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!m_dragging && m_pressed && (event->buttons() & (Qt::LeftButton | Qt::RightButton)) &&
        (point - m_pressPoint).manhattanLength() >= QApplication::startDragDistance()) {
        // A root with graphs stays where it is.
        if (m_pressed->childCount() == 0) {
            m_dragging = true;
            m_dragItem = m_pressed;
            m_dropTarget = nullptr;
            grabMouse();
        }
        m_pressed = nullptr;
    }
    if (m_dragging) {
        if (QTreeWidgetItem* item = itemAt(point))
            SetDropHighlight(item);
        return;
    }
    QTreeWidget::mouseMoveEvent(event);
}

void CTreeCtrlEx::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_dragging) {
        m_pressed = nullptr;
        QTreeWidget::mouseReleaseEvent(event);
        return;
    }
    releaseMouse();
    QTreeWidgetItem* target = m_dropTarget;
    QTreeWidgetItem* item = m_dragItem;
    SetDropHighlight(nullptr);
    m_dragging = false;
    m_dragItem = nullptr;
    if (target && target != item && target != item->parent() && target->childCount() > 0 && onMove)
        onMove(item, target);
    else
        QApplication::beep();
}

// ---- C2DExportDlg ----

C2DExportDlg::C2DExportDlg(C2DGraphSet* set, QWidget* parent) : plat::DialogBase(IDD_EXPORT, parent), m_set(set)
{
    setWindowTitle("Export");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Graphs to export:", this));
    m_tree = AddControl(IDC_EXCHANGE_TREE, new QTreeWidget(this));
    m_tree->setHeaderHidden(true);
    layout->addWidget(m_tree);
    auto* buttons = new QHBoxLayout();
    auto* exportButton = AddControl(IDC_EXPORT_FILE, new QPushButton("Export...", this));
    exportButton->setDefault(true);
    buttons->addWidget(exportButton);
    buttons->addWidget(AddControl(IDC_EXPORT_CLIPBOARD, new QPushButton("Export to clipboard", this)));
    buttons->addWidget(AddControl(IDCANCEL, new QPushButton("Cancel", this)));
    layout->addLayout(buttons);
    OnCommand(IDC_EXPORT_FILE, [this] { OnExport(); });
    OnCommand(IDC_EXPORT_CLIPBOARD, [this] { OnExportToClipboard(); });
}

bool C2DExportDlg::OnInitDialog()
{
    if (m_set) {
        for (const ExportSubSet& root : BuildExportTree(*m_set)) {
            auto* rootItem = new QTreeWidgetItem(m_tree, {QString::fromStdString(root.text)});
            rootItem->setIcon(0, ExchangeIcon(ImageSubSet));
            rootItem->setCheckState(0, Qt::Checked);
            for (const ExportSubSet::Graph& graph : root.graphs) {
                auto* item = new QTreeWidgetItem(rootItem, {QString::fromStdString(graph.text)});
                item->setIcon(0, ExchangeIcon(ImageGraph));
                item->setCheckState(0, graph.checked ? Qt::Checked : Qt::Unchecked);
                item->setData(0, kItemRole, QVariant::fromValue<quintptr>(reinterpret_cast<quintptr>(graph.graph)));
            }
            rootItem->setExpanded(true);
        }
    }
    return plat::DialogBase::OnInitDialog();
}

std::vector<C2DGraph*> C2DExportDlg::CheckedGraphs() const
{
    std::vector<C2DGraph*> graphs;
    for (int r = 0; r < m_tree->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* root = m_tree->topLevelItem(r);
        if (root->checkState(0) != Qt::Checked)
            continue;
        for (int c = 0; c < root->childCount(); ++c)
            if (root->child(c)->checkState(0) == Qt::Checked)
                graphs.push_back(reinterpret_cast<C2DGraph*>(root->child(c)->data(0, kItemRole).value<quintptr>()));
    }
    return graphs;
}

bool C2DExportDlg::IsAnythingChecked() const
{
    if (!CheckedGraphs().empty())
        return true;
    plat::MessageBox(IDS_NOTHING_CHECKED, MB_OK | MB_ICONWARNING);
    return false;
}

void C2DExportDlg::OnExport()
{
    if (!IsAnythingChecked())
        return;
    plat::FileDialogOptions options;
    options.filter = plat::LoadString(IDS_EXPORT_FILTER);
    std::string path;
    int filterIndex = 1;
    if (!plat::CommonDialogs::SaveFile(options, path, &filterIndex))
        return;
    path = ApplyFilterExtension(path, options.filter, filterIndex);
    const std::vector<C2DGraph*> graphs = CheckedGraphs();
    std::string bytes;
    if (filterIndex == 3) {
        const std::vector<std::uint8_t> binary = ExportGraphsBinary(graphs);
        bytes.assign(binary.begin(), binary.end());
    } else {
        int blocks = 0;
        bytes = ToCrLf(ExportGraphsText(graphs, filterIndex, &blocks));
        // A file without a single graph is no export: say so and leave the file alone.
        if (blocks == 0) {
            plat::MessageBox(IDS_NO_POINTS_TO_EXPORT, MB_OK | MB_ICONWARNING);
            return;
        }
    }
    bool written = false;
    {
        WaitCursor wait;
        plat::ClearFileError();
        written = WriteFileReplacing(path, bytes);
    }
    if (!written) {
        TellNotWritten(path);
        return;
    }
    EndDialog(IDOK);
}

void C2DExportDlg::OnExportToClipboard()
{
    if (!IsAnythingChecked())
        return;
    const std::vector<std::uint8_t> bytes = ExportGraphsBinary(CheckedGraphs());
    auto* data = new QMimeData();
    data->setData(QString::fromLatin1(kGraphsClipboardFormat),
                  QByteArray(reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())));
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setMimeData(data);
    const QMimeData* now = clipboard->mimeData();
    if (!now || !now->hasFormat(QString::fromLatin1(kGraphsClipboardFormat)))
        plat::MessageBox(40156, MB_OK | MB_ICONWARNING);
    EndDialog(IDOK);
}

// ---- C2DImportDlg ----

C2DImportDlg::C2DImportDlg(C2DGraphSet* set, QWidget* parent)
    : plat::DialogBase(IDD_IMPORT, parent), m_model(std::make_unique<GraphImportModel>(set))
{
    setWindowTitle("Import");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel("Graphs:", this));
    m_tree = AddControl(IDC_EXCHANGE_TREE, new CTreeCtrlEx(this));
    layout->addWidget(m_tree);
    auto* buttons = new QHBoxLayout();
    buttons->addWidget(AddControl(IDC_IMPORT_FILE, new QPushButton("&Import...", this)));
    buttons->addWidget(AddControl(IDC_IMPORT_CLIPBOARD, new QPushButton("Import from &clipboard", this)));
    layout->addLayout(buttons);
    AddOkCancelButtons();
    OnCommand(IDC_IMPORT_FILE, [this] { OnImport(); });
    OnCommand(IDC_IMPORT_CLIPBOARD, [this] { OnImportFromClipboard(); });
    m_tree->onMove = [this](QTreeWidgetItem* item, QTreeWidgetItem* target) {
        const int from = m_tree->indexOfTopLevelItem(item->parent());
        const int child = item->parent() ? item->parent()->indexOfChild(item) : -1;
        const int to = m_tree->indexOfTopLevelItem(target);
        if (m_model->Move(from, child, to))
            Rebuild();
        else
            QApplication::beep();
    };
    QObject::connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] { UpdateClipboardButton(); });
    QObject::connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state == Qt::ApplicationActive)
            UpdateClipboardButton();
    });
}

bool C2DImportDlg::OnInitDialog()
{
    Rebuild();
    UpdateClipboardButton();
    return plat::DialogBase::OnInitDialog();
}

void C2DImportDlg::Rebuild()
{
    m_tree->clear();
    int r = 0;
    for (const ImportRoot& root : m_model->Roots()) {
        auto* rootItem = new QTreeWidgetItem(m_tree, {QString::fromStdString(root.text)});
        rootItem->setIcon(0, ExchangeIcon(root.image));
        rootItem->setData(0, kItemRole, r++);
        rootItem->setData(0, kImageRole, root.image);
        int c = 0;
        for (const ImportItem& child : root.children) {
            auto* item = new QTreeWidgetItem(rootItem, {QString::fromStdString(child.text)});
            item->setIcon(0, ExchangeIcon(child.image));
            item->setData(0, kItemRole, c++);
            item->setData(0, kImageRole, child.image);
        }
        rootItem->setExpanded(true);
    }
}

void C2DImportDlg::UpdateClipboardButton()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    const bool offered = data && (data->hasFormat(QString::fromLatin1(kGraphsClipboardFormat)) ||
                                  data->hasFormat(QString::fromLatin1(kEmbeddedObjectFormat)));
    EnableDlgItem(IDC_IMPORT_CLIPBOARD, offered);
}

bool C2DImportDlg::Read(const std::function<void()>& read, const std::string& name)
{
    bool ok = true;
    try {
        WaitCursor wait;
        read();
    } catch (const plat::ArchiveException&) {
        ok = false;
    }
    // What was read before a failure stays in the tree.
    Rebuild();
    if (!ok)
        ReportUnexpectedFormat(name);
    return ok;
}

bool C2DImportDlg::ReadText(const std::string& text, const std::string& name)
{
    return Read([this, &text] { m_model->ReadText(text); }, name);
}

bool C2DImportDlg::ReadBinary(const QByteArray& bytes, const std::string& name)
{
    return Read(
        [this, &bytes] {
            plat::Archive ar(bytes);
            m_model->ReadBinary(ar);
        },
        name);
}

void C2DImportDlg::OnImport()
{
    plat::FileDialogOptions options;
    options.filter = plat::LoadString(IDS_IMPORT_FILTER);
    std::string path;
    int filterIndex = 1;
    if (!plat::CommonDialogs::OpenFile(options, path, &filterIndex))
        return;
    std::string bytes;
    if (plat::ReadUserFile(path, bytes)) {
        plat::MessageBox(plat::LoadString(IDS_FILE) + path + plat::LoadString(IDS_NOT_OPENED), MB_OK | MB_ICONWARNING);
        return;
    }
    if (filterIndex == 2)
        ReadBinary(QByteArray::fromStdString(bytes), path);
    else
        ReadText(bytes, path);
}

void C2DImportDlg::OnImportFromClipboard()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(QString::fromLatin1(kGraphsClipboardFormat)))
        return;
    ReadBinary(data->data(QString::fromLatin1(kGraphsClipboardFormat)), "Clipboard");
}

void C2DImportDlg::OnOK()
{
    m_model->Apply();
    EndDialog(IDOK);
}

void C2DImportDlg::OnCancel()
{
    m_model->Discard();
    EndDialog(IDCANCEL);
}

int RunExchangeDialog(unsigned dialogId, ExchangeDialogData& data)
{
    if (dialogId == IDD_EXPORT) {
        C2DExportDlg dialog(data.set, plat::DialogParent());
        return dialog.DoModal();
    }
    C2DImportDlg dialog(data.set, plat::DialogParent());
    return dialog.DoModal();
}
