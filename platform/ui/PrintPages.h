#pragma once
// The pages of a text document laid out for a paged device, printed on it in a time in proportion
// to what they hold. A document's own print draws it once for every page, and each time it draws
// the whole of every table row the page shows, the row's borders once for each page the row runs
// over: a row over many pages, such as a long line in a narrow cell, costs the square of its pages.
// Here the document is drawn once, whole, and each page is given what was drawn on it.

class QPagedPaintDevice;
class QTextDocument;

namespace plat {

// Prints the pages of `document` that the device's page ranges name, every page when they name
// none, as the document's own print does. The document is laid out on the device: the device is its
// layout's paint device and the device's page, in device pixels, its page size. False when the
// device cannot be painted on.
bool PrintPages(const QTextDocument& document, QPagedPaintDevice& device);

} // namespace plat
