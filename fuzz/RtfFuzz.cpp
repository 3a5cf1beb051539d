// Reads untrusted bytes as RTF, as a report template or a report's working copy is read. A document
// that reads is written and read again, and written and read once more: the second and third reads
// must hold the same text (what survives one round trip survives every further one). Then a fill
// runs on it as a report fill does: a find and a replacement by lines, a range taken out as an RTF
// fragment and put back twice, a deletion, and a picture appended; the result must write and read.
// The document read and the filled one are also written in the page form of a report, on the
// report's page and on a narrow one, each picture scaled down to the width between the margins;
// that text must read with every picture. Any crash, sanitizer report or broken rule is a finding.

#include "platform/core/Rtf.h"

#include <QGuiApplication>
#include <QImage>
#include <QLatin1StringView>
#include <QMessageLogContext>
#include <QTextCursor>
#include <QTextDocument>
#include <cstdio>

#include <clocale>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

// Where the target's own lines go: the error stream, or the copy of it taken before libFuzzer
// closes the stream (LLVMFuzzerInitialize).
std::FILE*& Errors()
{
    static std::FILE* stream = stderr;
    return stream;
}

// The picture decoders speak of every damaged picture: thousands of lines that would bury the
// fuzzer's status lines, and a damaged picture is no finding. Qt's image plugins speak through Qt's
// messages, which are dropped here; libpng's own errors go straight to the error stream, which the
// fuzzer run closes. Every other message goes out as Qt would print it.
bool IsPictureDecoderMessage(const QMessageLogContext& context, const QString& message)
{
    const QLatin1StringView category(context.category ? context.category : "");
    return category.startsWith(QLatin1StringView("qt.gui.imageio")) ||
           message.startsWith(QLatin1StringView("libpng ")) || message.startsWith(QLatin1StringView("QImage"));
}

void QuietPictureDecoders(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type != QtFatalMsg && IsPictureDecoderMessage(context, message))
        return;
    std::fprintf(Errors(), "%s\n", qPrintable(qFormatLogMessage(type, context, message)));
    std::fflush(Errors());
    if (type == QtFatalMsg)
        std::abort();
}

void EnsureApplication()
{
    static int argc = 1;
    static char name[] = "rtf_fuzz";
    static char* argv[] = {name, nullptr};
    static const std::unique_ptr<QGuiApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qInstallMessageHandler(QuietPictureDecoders);
        auto made = std::make_unique<QGuiApplication>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
        return made;
    }();
}

void Require(bool condition, const char* rule)
{
    if (condition)
        return;
    std::fprintf(Errors(), "broken rule: %s\n", rule);
    std::fflush(Errors());
    std::abort();
}

// The report's A4 page, and one whose text is narrower than most pictures.
constexpr plat::rtf::Page kPages[] = {{11906, 16838, 720}, {2000, 3000, 700}};

void WritePages(const QTextDocument& document)
{
    for (const plat::rtf::Page& page : kPages) {
        QTextDocument again;
        Require(plat::rtf::ReadRtf(plat::rtf::WriteRtf(document, page), again), "the page form reads back");
        Require(plat::rtf::CountPictures(again) == plat::rtf::CountPictures(document),
                "pictures survive the page form");
    }
}

void Fill(QTextDocument& document)
{
    using namespace plat::rtf;
    QTextCursor found = Find(document, QStringLiteral("id_"));
    if (!found.isNull())
        ReplaceText(found, QStringLiteral("ID_ value\r\nsecond\rthird"));
    const int length = document.characterCount() - 1;
    QTextCursor range(&document);
    range.setPosition(length / 3);
    range.setPosition(2 * length / 3, QTextCursor::KeepAnchor);
    const std::string fragment = WriteRtfSelection(range);
    for (int copy = 0; copy < 2; ++copy) {
        QTextCursor marker = Find(document, QStringLiteral("ID_"));
        if (marker.isNull()) {
            marker = QTextCursor(&document);
            marker.movePosition(QTextCursor::End);
        }
        Require(InsertRtf(fragment, marker), "a captured fragment inserts");
    }
    DeleteRange(document, length / 4, length / 2);
    QImage picture(8, 4, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    AppendPicture(document, picture, 18500, 9600);
    QTextDocument again;
    Require(ReadRtf(WriteRtf(document), again), "the filled document reads back");
    Require(CountPictures(again) == CountPictures(document), "pictures survive");
    WritePages(document);
}

} // namespace

// libFuzzer reads its flags after this. Unless the run says otherwise, it closes the target's
// error stream (-close_fd_mask=2), so that libpng's lines go nowhere, while its status lines and
// the sanitizers' reports keep the stream they had; the target's own lines keep it through a copy
// taken here. The corpus replay does not call this: there every line is shown.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    static char quiet[] = "-close_fd_mask=2";
    static std::vector<char*> arguments;
    for (int i = 1; i < *argc; ++i) {
        if (std::string_view((*argv)[i]).starts_with("-close_fd_mask="))
            return 0;
    }
    if (const int copy = ::dup(2); copy >= 0) {
        if (std::FILE* stream = ::fdopen(copy, "w"))
            Errors() = stream;
    }
    arguments.assign(*argv, *argv + *argc);
    arguments.push_back(quiet);
    arguments.push_back(nullptr);
    *argv = arguments.data();
    ++*argc;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    EnsureApplication();
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    QTextDocument document;
    if (!plat::rtf::ReadRtf(bytes, document))
        return 0;
    QTextDocument second;
    Require(plat::rtf::ReadRtf(plat::rtf::WriteRtf(document), second), "the document reads back");
    QTextDocument third;
    Require(plat::rtf::ReadRtf(plat::rtf::WriteRtf(second), third), "the copy reads back");
    Require(second.toPlainText() == third.toPlainText(), "one round trip is stable");
    WritePages(document);
    Fill(document);
    return 0;
}
