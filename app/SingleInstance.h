#pragma once
// One running program per user. A lock file makes the test and the registration one atomic step (a
// lock left by a program that died is taken over); the registered program answers on a local socket
// once its main window exists. A program that finds the lock taken hands its files to the registered
// one, asks it to come to the front and ends. No Qt Widgets here.

#include <QObject>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLockFile;

class CSingleInstance : public QObject {
public:
    // What a later start asks of the registered program: open these files, come to the front.
    using RequestHandler = std::function<void(const std::vector<std::string>& files)>;

    // The key names the lock and the socket; the folder holds both (the user's run-time folder when
    // empty).
    explicit CSingleInstance(std::string key, std::string folder = std::string());
    ~CSingleInstance() override;

    // The user's key of the program.
    static std::string DefaultKey();

    // Test and register: true when this program is now the registered one.
    bool Register();
    bool IsRegistered() const { return m_registered; }
    // Starts answering later starts (the registered program, once its main window exists).
    bool Listen(RequestHandler handler);
    // A later start: hands the files (made absolute) to the registered program; false when it does
    // not answer (it may still be coming up).
    bool HandOver(const std::vector<std::string>& files) const;
    // Stops answering and gives the registration up.
    void Release();

    std::string LockPath() const;
    std::string SocketPath() const;

private:
    void OnNewConnection();

    std::string m_key;
    std::string m_folder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    RequestHandler m_handler;
    bool m_registered = false;
};
