#include "app/SingleInstance.h"

#include "platform/core/TextFit.h"
#include "platform/files/UserFolder.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

// A request is a few lines: "open\t<path>" per file, then "activate". Anything longer than this
// is not a request of ours and is dropped.
constexpr qint64 kMaxRequest = 64 * 1024;
constexpr int kConnectWaitMs = 2000;
constexpr int kRetryPauseMs = 100;

std::vector<std::string> ParseRequest(const QByteArray& data)
{
    std::vector<std::string> files;
    for (const QByteArray& line : data.split('\n')) {
        if (line.startsWith("open\t")) {
            const QString path = QString::fromUtf8(line.mid(5));
            if (!path.isEmpty() && QFileInfo(path).isAbsolute())
                files.push_back(path.toStdString());
        }
    }
    return files;
}

void SetError(std::string* error, const std::string& text)
{
    if (error)
        *error = text;
}

// A real folder (not a link) of this user that group and others cannot enter.
bool IsPrivateFolder(const std::string& folder, std::string* error)
{
    struct stat info {};
    if (::lstat(folder.c_str(), &info) != 0) {
        SetError(error, "The folder " + plat::IsolatedIfDirectional(folder) +
                            " cannot be used: " + std::strerror(errno) + ".");
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        SetError(error, "The folder " + plat::IsolatedIfDirectional(folder) + " is not a folder.");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        SetError(error, "The folder " + plat::IsolatedIfDirectional(folder) + " belongs to another user.");
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        SetError(error, "The folder " + plat::IsolatedIfDirectional(folder) + " is open to other users.");
        return false;
    }
    return true;
}

// The user id of the process at the other end of a connected local socket; -1 when unknown.
long PeerUser(const QLocalSocket& socket)
{
    struct ucred credentials {};
    socklen_t size = sizeof(credentials);
    if (::getsockopt(static_cast<int>(socket.socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &size) != 0)
        return -1;
    return static_cast<long>(credentials.uid);
}

} // namespace

CSingleInstance::CSingleInstance(std::string key, std::string folder)
    : m_key(std::move(key)), m_folder(std::move(folder))
{
    if (m_folder.empty())
        m_folder = DefaultFolder(&m_error);
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

std::string CSingleInstance::DefaultKey()
{
    return "varosk-" + std::to_string(::getuid());
}

std::string CSingleInstance::DefaultFolder(std::string* error)
{
    // The run-time folder the session gives the user; not the one Qt would make in the shared
    // temporary folder without it.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isAbsolute() && IsPrivateFolder(runtime.toStdString(), nullptr))
        return runtime.toStdString();
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty()) {
        SetError(error, "There is neither a run-time folder nor a cache folder of the user.");
        return std::string();
    }
    const std::string folder = cache.toStdString() + "/varosk";
    return MakePrivateFolder(folder, error) ? folder : std::string();
}

bool CSingleInstance::MakePrivateFolder(const std::string& folder, std::string* error)
{
    // The folders above it that are missing (~/.cache) are made for the user alone as well. In
    // another account's folder the private one could be renamed away and another put in its place.
    std::filesystem::path stopped;
    if (plat::MakeUserFolder(std::filesystem::path(folder).parent_path(), &stopped) ==
        plat::AnothersFolderError()) {
        SetError(error, "The folder " + plat::IsolatedIfDirectional(folder) + " cannot be used: " +
                            plat::IsolatedIfDirectional(stopped.string()) + " belongs to another user.");
        return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        SetError(error, "The folder " + plat::IsolatedIfDirectional(folder) +
                            " cannot be made: " + std::strerror(errno) + ".");
        return false;
    }
    struct stat info {};
    if (::lstat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode) && info.st_uid == ::geteuid() &&
        (info.st_mode & 077) != 0)
        ::chmod(folder.c_str(), 0700);
    return IsPrivateFolder(folder, error);
}

std::string CSingleInstance::LockPath() const
{
    return m_folder + "/" + m_key + ".lock";
}

std::string CSingleInstance::SocketPath() const
{
    return m_folder + "/" + m_key + ".socket";
}

bool CSingleInstance::PrepareFolder()
{
    // The reason the constructor found no folder stays the error.
    if (m_folder.empty())
        return false;
    return MakePrivateFolder(m_folder, &m_error);
}

CSingleInstance::Registration CSingleInstance::Register()
{
    if (m_registered)
        return Registration::Registered;
    if (!PrepareFolder())
        return Registration::Failed;
    m_lock = std::make_unique<QLockFile>(QString::fromStdString(LockPath()));
    // The lock of a program that is gone (its process no longer runs) is stale and taken over.
    m_lock->setStaleLockTime(0);
    m_registered = m_lock->tryLock(0);
    if (m_registered) {
        m_error.clear();
        return Registration::Registered;
    }
    const QLockFile::LockError error = m_lock->error();
    m_lock.reset();
    if (error == QLockFile::LockFailedError)
        return Registration::Held;
    m_error = "The lock file " + plat::IsolatedIfDirectional(LockPath()) + " cannot be used: " +
              (error == QLockFile::PermissionError ? "permission denied." : "unknown error.");
    return Registration::Failed;
}

bool CSingleInstance::Listen(RequestHandler handler)
{
    if (!m_registered)
        return false;
    m_handler = std::move(handler);
    if (m_server)
        return true;
    // Holding the lock, a socket file left behind is one of ours from an earlier run.
    const QString path = QString::fromStdString(SocketPath());
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->setMaxPendingConnections(kMaxPendingConnections);
    connect(m_server, &QLocalServer::newConnection, this, [this] { OnNewConnection(); });
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        // Only a few connections wait at a time, and only the user's own programs are heard.
        if (m_pending >= kMaxPendingConnections || PeerUser(*socket) != static_cast<long>(::geteuid())) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        ++m_pending;
        auto buffer = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        auto close = [this, socket, buffer, done](bool abort) {
            if (*done)
                return;
            *done = true;
            --m_pending;
            buffer->clear();
            if (abort)
                socket->abort();
            else
                socket->disconnectFromServer();
            socket->deleteLater();
        };
        auto read = [this, socket, buffer, done, close] {
            if (*done)
                return;
            if (buffer->size() + socket->bytesAvailable() > kMaxRequest) {
                close(true);
                return;
            }
            buffer->append(socket->readAll());
            if (!buffer->endsWith("activate\n"))
                return;
            const std::vector<std::string> files = ParseRequest(*buffer);
            close(false);
            if (m_handler)
                m_handler(files);
        };
        // A connection that does not bring its request in time is dropped.
        QTimer::singleShot(m_requestTimeoutMs, socket, [close] { close(true); });
        connect(socket, &QLocalSocket::disconnected, socket, [close] { close(false); });
        connect(socket, &QLocalSocket::readyRead, socket, read);
        if (socket->bytesAvailable() > 0)
            read();
    }
}

bool CSingleInstance::HandOver(const std::vector<std::string>& files, int waitMs)
{
    QByteArray request;
    for (const std::string& file : files) {
        const QString path = QFileInfo(QString::fromStdString(file)).absoluteFilePath();
        if (path.contains('\n'))
            continue;
        request += "open\t" + path.toUtf8() + "\n";
    }
    request += "activate\n";
    if (request.size() > kMaxRequest)
        request = "activate\n";

    // The registered program may still be coming up: it is tried again for a while.
    QElapsedTimer elapsed;
    elapsed.start();
    for (;;) {
        switch (TryHandOver(request)) {
        case HandOverResult::Delivered:
            m_error.clear();
            return true;
        case HandOverResult::Refused:
            return false;
        case HandOverResult::NoAnswer:
            break;
        }
        if (elapsed.elapsed() >= waitMs)
            return false;
        QThread::msleep(kRetryPauseMs);
    }
}

CSingleInstance::HandOverResult CSingleInstance::TryHandOver(const QByteArray& request)
{
    const std::string path = SocketPath();
    m_error = "The running program does not answer on " + plat::IsolatedIfDirectional(path) + ".";
    // Only a socket of this user, in the user's private folder, served by this user's process, gets
    // the user's file names.
    if (!PrepareFolder())
        return HandOverResult::Refused;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0)
        return HandOverResult::NoAnswer;
    if (!S_ISSOCK(info.st_mode) || info.st_uid != ::geteuid()) {
        m_error = "The socket " + plat::IsolatedIfDirectional(path) +
                  " is not the user's: nothing was handed to it.";
        return HandOverResult::Refused;
    }
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(path));
    if (!socket.waitForConnected(kConnectWaitMs))
        return HandOverResult::NoAnswer;
    if (PeerUser(socket) != static_cast<long>(::geteuid())) {
        socket.abort();
        m_error = "The program on " + plat::IsolatedIfDirectional(path) +
                  " is not the user's: nothing was handed to it.";
        return HandOverResult::Refused;
    }
    socket.write(request);
    if (!socket.waitForBytesWritten(kConnectWaitMs))
        return HandOverResult::NoAnswer;
    socket.disconnectFromServer();
    return HandOverResult::Delivered;
}

void CSingleInstance::Release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    m_pending = 0;
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    m_registered = false;
}
