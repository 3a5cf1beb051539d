#pragma once
// Where a printout goes: the printer the print dialog chose, or the file it chose in place of one.
// A file is never written by the printer itself, which would cut an older file short on a full disk
// and say nothing of a folder that is not there.

#include <functional>

class QPagedPaintDevice;
class QPrinter;

namespace plat {

// Prints on the printer as the print dialog set it up. When the dialog sent the output to a file,
// the pages are made as a PDF in memory with the printer's page layout and resolution, and the one
// writer puts the file in place whole: a write that fails leaves an older file as it was and is told
// with the file and the system's reason. `paint` paints every page on the device it is handed and
// says whether it could. The print shows its progress and can be cancelled (PrintProgress); a print
// cancelled writes no file, and no more pages go to the printer. False when nothing was printed or
// written, when the print was cancelled, and when another print runs still.
bool PrintOnPrinter(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint);

} // namespace plat
