#pragma once
// The export dialog (1660: pick graphs, write them to a text or binary file or to the clipboard)
// and the import dialog (1661: read graphs from files or the clipboard, drag them under subsets,
// add them on OK), with CTreeCtrlEx, the tree that moves items by dragging.

#include "graph/ui/GraphDialogs.h"
#include "graph/ui/GraphExchange.h"
#include "platform/ui/DialogBase.h"

#include <QGuiApplication>
#include <QTreeWidget>

#include <functional>
#include <memory>

constexpr unsigned IDC_EXCHANGE_TREE = 1745;
constexpr unsigned IDC_EXPORT_FILE = 1780;
constexpr unsigned IDC_EXPORT_CLIPBOARD = 1781;
constexpr unsigned IDC_IMPORT_FILE = 1782;
constexpr unsigned IDC_IMPORT_CLIPBOARD = 1783;

constexpr unsigned IDS_EXPORT_FILTER = 40139;
constexpr unsigned IDS_FILE = 40140;
constexpr unsigned IDS_NOT_CREATED = 40141;
constexpr unsigned IDS_IMPORT_FILTER = 40142;
constexpr unsigned IDS_NOT_OPENED = 40143;
constexpr unsigned IDS_NOTHING_CHECKED = 40157;
constexpr unsigned IDS_NO_POINTS_TO_EXPORT = 40158;

// The wait cursor while an exchange reads or writes a file.
class WaitCursor {
public:
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Tree pictures of the exchange dialogs.
QIcon ExchangeIcon(int image);

// Tells that an export was not written to the file the user chose (WriteFileReplacing failed, or the
// export ended before it), with the carried reason and what the writer left at the name
// (plat::LeftAtName): none could be created where no file was there, a file there is as it was, and
// one the writer wrote into and could not put back is not said to be. Nothing where the user answered
// No to a question of the writer's (plat::WriteDeclined): they know what became of it.
void TellNotWritten(const std::string& path);

class CTreeCtrlEx : public QTreeWidget {
public:
    explicit CTreeCtrlEx(QWidget* parent = nullptr);
    // Called on a drop that is allowed; the dialog moves the item in its model.
    std::function<void(QTreeWidgetItem* item, QTreeWidgetItem* newParent)> onMove;
    bool IsDragging() const { return m_dragging; }
    QTreeWidgetItem* GetDropTarget() const { return m_dropTarget; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void SetDropHighlight(QTreeWidgetItem* item);

    bool m_dragging = false;
    QTreeWidgetItem* m_dragItem = nullptr;
    QTreeWidgetItem* m_dropTarget = nullptr;
    QTreeWidgetItem* m_pressed = nullptr;
    QPoint m_pressPoint;
};

class C2DExportDlg : public plat::DialogBase {
public:
    explicit C2DExportDlg(C2DGraphSet* set, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    // The graphs the tree's checks choose, in tree order.
    std::vector<C2DGraph*> CheckedGraphs() const;
    void OnExport();
    void OnExportToClipboard();

private:
    // False, after saying so, when no graph is checked: an export of nothing is refused.
    bool IsAnythingChecked() const;

    C2DGraphSet* m_set;
    QTreeWidget* m_tree;
};

class C2DImportDlg : public plat::DialogBase {
public:
    explicit C2DImportDlg(C2DGraphSet* set, QWidget* parent = nullptr);
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

    GraphImportModel& GetModel() { return *m_model; }
    CTreeCtrlEx* GetTree() const { return m_tree; }
    void OnImport();
    void OnImportFromClipboard();
    // The clipboard button follows the clipboard.
    void UpdateClipboardButton();
    // Reads with the wait cursor; reports a malformed source. False when reading failed.
    bool ReadText(const std::string& text, const std::string& name);
    bool ReadBinary(const QByteArray& bytes, const std::string& name);

private:
    void Rebuild();
    bool Read(const std::function<void()>& read, const std::string& name);

    std::unique_ptr<GraphImportModel> m_model;
    CTreeCtrlEx* m_tree;
};

int RunExchangeDialog(unsigned dialogId, ExchangeDialogData& data);
