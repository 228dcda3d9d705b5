#pragma once

#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;

// Keeps a second Nubiro off a state file that another one is using: both would rewrite the file
// and lose each other's changes. A lock beside the file ("state.json.lock") decides; the one
// holding it listens on a local socket, user-only, for a later start that asks it to show itself.
class InstanceLock final : public QObject {
    Q_OBJECT
public:
    explicit InstanceLock(const QString& stateFile, QObject* parent = nullptr);
    ~InstanceLock() override;

    // True when this process may use the state file. A lock left by a crashed process is taken
    // over; a folder where no lock can be made at all is used unlocked (nothing can be saved
    // there either). Only a live holder makes this false.
    bool claim();
    // While claimed: take requests from later starts.
    void listen();
    // From a later start: asks the holder to show its window. False when it could not be reached.
    bool askHolderToShow(int timeoutMs = 3000);

    // The holder was asked to show its window.
    std::function<void()> onShowRequested;

    const QString& lockPath() const { return m_lockPath; }
    // The socket, derived from the state file's real path, in the user's runtime folder.
    const QString& serverName() const { return m_serverName; }

private:
    void readRequest(class QLocalSocket* socket);

    QString m_lockPath;
    QString m_serverName;
    QLockFile m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
