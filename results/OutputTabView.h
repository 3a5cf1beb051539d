#pragma once
// COutputTabView: the window "Table of microstructure parameters from pass to pass" of a process,
// one display-only row per rolling pass (deformation, temperature, recrystallisation, grain and
// precipitation in five columns of three lines), rows of one mill in one colour. Built once from
// the document's per-pass rows at the first update. Printed and previewed with every row, page
// after page, the header row on top of each page.

#include "dialogs/TableCtrlEx.h"

#include <vector>

class QPaintDevice;
class QSize;

class COutputTabViewArgs;

class COutputTabView : public CTableViewEx {
public:
    static constexpr unsigned kTableId = 1002;

    // Print, print direct and print preview go through the view's printing.
    COutputTabView();
    static const plat::RuntimeClass* Class();
    const plat::RuntimeClass* GetRuntimeClass() const override { return Class(); }

    void OnInitialUpdate() override;
    void OnSize(int cx, int cy) override;
    // Replaces the body rows by the rows of the document's per-pass arguments.
    void FillRows();
    void SetRowAppearance(int row, COLORREF colour, int height);

    // Printing. The rows are laid out as the window shows them, at their size on the screen, the
    // columns keeping their shares of the page's width; a table wider than the page shrinks to
    // it. OnPreparePrinting offers the pages for the printer as it stands, OnBeginPrinting counts
    // them for the device printed on (a range that reached the last page still does), OnPrint
    // draws the header row and the page's rows on white (cells of no colour of their own).
    bool OnPreparePrinting(plat::PrintInfo& info) override;
    void OnBeginPrinting(plat::DC& dc, plat::PrintInfo& info) override;
    void OnPrint(plat::DC& dc, plat::PrintInfo& info) override;
    void OnEndPrinting(plat::DC& dc, plat::PrintInfo& info) override;

private:
    // Column widths from the width of column 3, fitted to the client width; then every column made
    // wide enough for its header and cells, or, when the client width cannot hold them all, the
    // header lines wrapped between words to the columns' widths.
    void LayoutColumns();
    // Spreads the difference between the client width and the columns' width over the columns.
    void FitColumnsToClient();
    void FitColumnsToTexts();
    // Lays the printout out for a device of that resolution and page size; the page count.
    int LayOutPages(const QPaintDevice& device, const QSize& page);

    bool m_built = false;
    // The header texts as the resources give them; the header shows them wrapped when needed.
    std::vector<std::string> m_headers;
    // The printout's layout: device pixels per pixel of the window, and the first body row of
    // every page (one page at least).
    double m_printScale = 1.0;
    std::vector<int> m_pageFirstRows;
};

// The width the columns of a display-only table may share: the inside of its frame, less the
// vertical scroll bar when its rows need one.
int TableClientWidth(const CTableCtrlEx& table);
// Makes a result table display only: no editing, selection, title tips or keyboard focus.
void MakeDisplayOnly(CTableCtrlEx& table);
