#include "app/SingleInstance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

// A request is a few lines: "open\t<path>" per file, then "activate". Anything longer than this
// is not a request of ours and is dropped.
constexpr qint64 kMaxRequest = 64 * 1024;
constexpr int kConnectWaitMs = 2000;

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

} // namespace

CSingleInstance::CSingleInstance(std::string key, std::string folder)
    : m_key(std::move(key)), m_folder(std::move(folder))
{
    if (m_folder.empty()) {
        QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
        if (runtime.isEmpty())
            runtime = QDir::tempPath();
        m_folder = runtime.toStdString();
    }
}

CSingleInstance::~CSingleInstance()
{
    Release();
}

std::string CSingleInstance::DefaultKey()
{
    return "varosk-" + std::to_string(::getuid());
}

std::string CSingleInstance::LockPath() const
{
    return m_folder + "/" + m_key + ".lock";
}

std::string CSingleInstance::SocketPath() const
{
    return m_folder + "/" + m_key + ".socket";
}

bool CSingleInstance::Register()
{
    if (m_registered)
        return true;
    QDir().mkpath(QString::fromStdString(m_folder));
    m_lock = std::make_unique<QLockFile>(QString::fromStdString(LockPath()));
    // The lock of a program that is gone (its process no longer runs) is stale and taken over.
    m_lock->setStaleLockTime(0);
    m_registered = m_lock->tryLock(0);
    if (!m_registered)
        m_lock.reset();
    return m_registered;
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
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto finish = [this, socket, buffer] {
            buffer->append(socket->readAll());
            if (!buffer->endsWith("activate\n"))
                return;
            const std::vector<std::string> files = ParseRequest(*buffer);
            buffer->clear();
            socket->disconnectFromServer();
            if (m_handler)
                m_handler(files);
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, finish] {
            if (buffer->size() + socket->bytesAvailable() > kMaxRequest) {
                buffer->clear();
                socket->abort();
                return;
            }
            finish();
        });
        if (socket->bytesAvailable() > 0)
            finish();
    }
}

bool CSingleInstance::HandOver(const std::vector<std::string>& files) const
{
    QLocalSocket socket;
    socket.connectToServer(QString::fromStdString(SocketPath()));
    if (!socket.waitForConnected(kConnectWaitMs))
        return false;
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
    socket.write(request);
    if (!socket.waitForBytesWritten(kConnectWaitMs))
        return false;
    socket.disconnectFromServer();
    return true;
}

void CSingleInstance::Release()
{
    if (m_server) {
        m_server->close();
        delete m_server;
        m_server = nullptr;
    }
    if (m_lock) {
        m_lock->unlock();
        m_lock.reset();
    }
    m_registered = false;
}
