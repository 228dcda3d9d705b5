#pragma once

#include "Platform/FileLock.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

// Keeps a second Nubiro off a state file that another one is using: both would rewrite the file
// and lose each other's changes. A lock beside the file the saves write to ("state.json.lock",
// links followed) decides, held by the system for as long as its holder lives; the holder
// listens on a local socket, in a folder only the user can enter, for a later start that asks it
// to show itself.
class InstanceLock final : public QObject {
    Q_OBJECT
public:
    static constexpr int defaultWaitMs = 3000;

    enum class Claim {
        claimed,    // this process may use the state file
        held,       // a live process holds it
        impossible, // the lock cannot be made: failure() says why
    };
    enum class Start {
        claimed,     // this process runs, listening for later starts
        holderAsked, // the running one was asked to show itself
        failed,      // neither: failure() says why
    };

    explicit InstanceLock(const QString& stateFile, QObject* parent = nullptr);
    ~InstanceLock() override;

    // One try: whatever the lock file holds, only a live holder keeps it.
    Claim claim();
    // While claimed: take requests from later starts. False when the socket cannot be made.
    bool listen();
    // The whole rule for a start: claim and listen, or else ask the holder to show its window,
    // waiting up to `waitMs` for one that is still starting (or leaving, which frees the lock).
    Start start(int waitMs = defaultWaitMs);

    // The holder was asked to show its window.
    std::function<void()> onShowRequested;

    const QString& lockPath() const { return m_lock.path(); }
    // The socket, named after the state file's real path; empty when no private folder is
    // there to hold it.
    const QString& serverName() const { return m_serverName; }
    // Why the lock or its socket cannot be used, for the user.
    const QString& failure() const { return m_failure; }

private:
    bool askHolder();
    void readRequest(QLocalSocket* socket);

    QString m_failure; // first: the paths below are worked out into it
    QString m_realStateFile;
    QString m_serverName;
    FileLock m_lock;
    std::unique_ptr<QLocalServer> m_server;
};
