#pragma once
// The pages of a text document laid out for a paged device, printed on it in a time in proportion
// to what they hold. A document's own print draws it once for every page, and each time it draws
// the whole of every table row the page shows, the row's borders once for each page the row runs
// over: a row over many pages, such as a long line in a narrow cell, costs the square of its pages.
// Here the document is drawn once, whole, and each page is given what was drawn on it; its text is
// drawn on the page from the lines of the layout, as the layout shaped it.

#include <memory>

class QPagedPaintDevice;
class QPaintDevice;
class QTextDocument;

namespace plat {

// Lays a document out on the pages of a paged device. A layout's lengths are fixed-point numbers of
// device pixels that reach some 33 million pixels: about 2 600 A4 pages at the 1 200 dpi of a
// printer's high resolution. A document longer than that is laid out at a lower resolution, whose
// pages the print scales up onto the device's, where it would otherwise wrap round and count its
// pages wrong.
class PageLayout {
public:
    PageLayout();
    ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // Lays `document`, not yet laid out (its page size empty), out on the device's pages, its page
    // size the device's page: at the device's own resolution where the layout holds every page, else
    // at the highest of that resolution halved again and again, down to 72 dpi, that holds them,
    // on a device of this layout's that measures as the device does. False when none holds them,
    // or when the print it is laid out for is cancelled meanwhile (PrintProgress); the document is
    // then laid out at none. The document may measure with this layout's device: keep the layout
    // until the document is printed.
    bool LayOut(QTextDocument& document, QPagedPaintDevice& device);

    // The most pages of the device's page size a document can have to be laid out by LayOut.
    static int MostPages(const QPagedPaintDevice& device);

private:
    std::unique_ptr<QPaintDevice> m_coarser;
};

// The number of pages of the laid out `document` that the device's page ranges name (every page
// when they name none); 0 when they name none of its pages or its layout cannot count them.
int PagesToPrint(const QTextDocument& document, const QPagedPaintDevice& device);

// Prints the pages of `document` that the device's page ranges name, every page when they name
// none, as the document's own print does. The document is laid out for the device's pages: on the
// device itself, the device's page, in device pixels, its page size, or by a PageLayout. False,
// with nothing drawn, when there is no page to print (PagesToPrint is 0) or the device cannot be
// painted on; false too when the device cannot start a page, and when the print is cancelled
// (PrintProgress), which draws nothing more: a print cancelled before its first page is printed
// starts none on the device.
bool PrintPages(const QTextDocument& document, QPagedPaintDevice& device);

} // namespace plat
