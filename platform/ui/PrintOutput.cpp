#include "platform/ui/PrintOutput.h"

#include "platform/files/FileWriter.h"
#include "platform/core/MessageBox.h"
#include "platform/ui/PrintProgress.h"
#include "platform/ui/ResourceText.h"

#include <QBuffer>
#include <QPdfWriter>
#include <QPrinter>

#include <string>
#include <string_view>

namespace plat {

namespace {

// "The document could not be saved to %1."
constexpr unsigned IDS_SAVE_FAILED = 61747;

bool PrintsToFile(const QPrinter& printer)
{
    return printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty();
}

} // namespace

bool PrintOnPrinter(QPrinter& printer, const std::function<bool(QPagedPaintDevice&)>& paint)
{
    PrintProgress progress(PrintProgress::Kind::Print);
    if (!progress.Started())
        return false;
    // A print cancelled is not done, whatever the painting answered.
    if (!PrintsToFile(printer))
        return paint(printer) && !progress.Cancelled();
    QBuffer pdf;
    pdf.open(QIODevice::WriteOnly);
    {
        // The pages as the printer would have laid them out: its paper, orientation, margins,
        // resolution and chosen pages.
        QPdfWriter writer(&pdf);
        writer.setPdfVersion(printer.pdfVersion());
        writer.setResolution(printer.resolution());
        writer.setPageLayout(printer.pageLayout());
        writer.setPageRanges(printer.pageRanges());
        writer.setTitle(printer.docName());
        writer.setCreator(printer.creator());
        if (!paint(writer) || progress.Cancelled())
            return false;
    }
    const std::string path = printer.outputFileName().toStdString();
    const QByteArray& bytes = pdf.data();
    ClearFileError();
    if (WriteUserFile(path, std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())))) {
        // No to the writer's own question (a way through another account's link) is no failure.
        if (!WriteDeclined())
            MessageBox(WithFileError(FormatString(IDS_SAVE_FAILED, {path})), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

} // namespace plat
