#include "app/ShellRegistration.h"

#include "app/AppIds.h"
#include "app/DocKinds.h"

#include "platform/core/Strings.h"
#include "platform/files/UserFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace {

constexpr const char* kProcessMimeType = "application/x-varosk-process";
constexpr const char* kLayoutMimeType = "application/x-varosk-layout";
constexpr const char* kIconName = "varosk";

// The template string's field "file type name" (the seventh).
std::string FileTypeName(unsigned templateId, const char* fallback)
{
    const std::string strings = plat::LoadString(templateId);
    std::size_t start = 0;
    for (int field = 0; field < 6 && start != std::string::npos; ++field) {
        start = strings.find('\n', start);
        if (start != std::string::npos)
            ++start;
    }
    if (start == std::string::npos || start >= strings.size())
        return fallback;
    return strings.substr(start, strings.find('\n', start) - start);
}

std::string XmlEscaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string DesktopEntry(const std::string& executable)
{
    return std::string("[Desktop Entry]\n"
                       "Type=Application\n"
                       "Name=Varosk\n"
                       "Comment=Lay out and tune hot-rolling lines for bars and wire rod\n"
                       "Exec=") +
           DesktopExecValue(executable) +
           " %F\n"
           "Icon=" +
           kIconName +
           "\n"
           "MimeType=" +
           kProcessMimeType + ";" + kLayoutMimeType +
           ";\n"
           "Terminal=false\n"
           "Categories=Engineering;Science;\n";
}

std::string MimePackage()
{
    // Only the names the program opens: a ".prj" or ".lay" without the mill suffix is refused.
    auto type = [](const char* name, const std::string& comment, const std::vector<std::string>& globs) {
        std::string entry = std::string("  <mime-type type=\"") + name + "\">\n    <comment>" +
                            XmlEscaped(comment) + "</comment>\n";
        for (const std::string& glob : globs)
            entry += "    <glob pattern=\"" + XmlEscaped(glob) + "\" case-sensitive=\"true\"/>\n";
        return entry + "  </mime-type>\n";
    };
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n" +
           type(kProcessMimeType, FileTypeName(IDR_ZORTYPE, "Zor Document"), ProcessFileGlobs()) +
           type(kLayoutMimeType, FileTypeName(IDR_LAYOUTTYPE, "Layout Document"), LayoutFileGlobs()) +
           "</mime-info>\n";
}

// Writes the bytes unless the file holds them already; 1 when written, 0 when current, -1 on failure.
int WriteIfChanged(const QString& path, const QByteArray& bytes)
{
    QFile current(path);
    if (current.open(QIODevice::ReadOnly) && current.readAll() == bytes)
        return 0;
    current.close();
    // Folders the desktop's own tools did not make yet are the user's alone, as ~/.local/share is;
    // nothing goes into another account's folder, which the desktop would read as the user's.
    if (plat::MakeUserFolder(QFileInfo(path).absolutePath().toStdString()) == plat::AnothersFolderError())
        return -1;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        return -1;
    return 1;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void RunTool(const char* tool, const QString& folder)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (!program.isEmpty())
        QProcess::startDetached(program, {folder});
}

} // namespace

std::string DesktopExecValue(const std::string& executable)
{
    // The path as one quoted argument: inside the quotes '"', '`', '$' and '\' are escaped with a
    // backslash; the entry's string rules then double every backslash, and '%' is doubled.
    std::string quoted = "\"";
    for (char c : executable) {
        if (c == '"' || c == '`' || c == '$' || c == '\\')
            quoted += '\\';
        quoted += c;
    }
    quoted += '"';
    std::string value;
    for (char c : quoted) {
        if (c == '\\')
            value += "\\\\";
        else if (c == '%')
            value += "%%";
        else
            value += c;
    }
    return value;
}

int RegisterShellFileTypes(const SShellRegistration& registration)
{
    const std::string& exe = registration.executable;
    if (exe.empty() || exe.find_first_of("\r\n") != std::string::npos)
        return -1;
    QString data = QString::fromStdString(registration.dataFolder);
    if (data.isEmpty())
        data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString resources = QString::fromStdString(registration.resourceFolder);

    int written = 0;
    bool mimeChanged = false;
    bool entryChanged = false;
    auto write = [&](const QString& relative, const QByteArray& bytes, bool* changed) {
        if (bytes.isEmpty())
            return;
        const int result = WriteIfChanged(data + "/" + relative, bytes);
        if (result > 0) {
            ++written;
            if (changed)
                *changed = true;
        }
    };
    write("applications/varosk.desktop", QByteArray::fromStdString(DesktopEntry(exe)), &entryChanged);
    write("mime/packages/varosk.xml", QByteArray::fromStdString(MimePackage()), &mimeChanged);
    write(QString("icons/hicolor/scalable/apps/%1.svg").arg(kIconName),
          ReadAll(resources + QString("/%1.svg").arg(IDR_MAINFRAME)), nullptr);
    write(QString("icons/hicolor/scalable/mimetypes/%1.svg").arg(QString(kProcessMimeType).replace('/', '-')),
          ReadAll(resources + QString("/%1.svg").arg(IDR_ZORTYPE)), nullptr);
    write(QString("icons/hicolor/scalable/mimetypes/%1.svg").arg(QString(kLayoutMimeType).replace('/', '-')),
          ReadAll(resources + QString("/%1.svg").arg(IDR_LAYOUTTYPE)), nullptr);

    if (registration.updateDatabases) {
        if (mimeChanged)
            RunTool("update-mime-database", data + "/mime");
        if (entryChanged)
            RunTool("update-desktop-database", data + "/applications");
    }
    return written;
}
