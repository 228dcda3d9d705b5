#include "AppMain/InstanceLock.h"

#include "AppStore/StateFileIo.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>

namespace {
const QByteArray showRequest = QByteArrayLiteral("show\n");
constexpr int retryMs = 100;

// The folder is made first (as the store would make it), so its real path can be asked for.
QString realStateFile(const QString& stateFile) {
    const QFileInfo file(stateFile);
    StateFileIo::makeFolders(file.absolutePath(), nullptr);
    const QString folder = QFileInfo(file.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? file.absolutePath() : folder).filePath(file.fileName());
}

QString serverNameFor(const QString& realPath) {
    const QString name =
        QStringLiteral("nubiro-%1.socket")
            .arg(QString::fromLatin1(
                QCryptographicHash::hash(realPath.toUtf8(), QCryptographicHash::Sha256)
                    .toHex()
                    .left(24)));
    // The runtime folder belongs to the user alone; the plain name would be in /tmp.
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    return runtime.isEmpty() ? name : QDir(runtime).filePath(name);
}
} // namespace

InstanceLock::InstanceLock(const QString& stateFile, QObject* parent)
    : QObject(parent)
    , m_lockPath(realStateFile(stateFile) + QStringLiteral(".lock"))
    , m_serverName(serverNameFor(realStateFile(stateFile)))
    , m_lock(m_lockPath) {
    // Held for the whole run: only a dead holder makes the lock stale, never its age.
    m_lock.setStaleLockTime(0);
}

InstanceLock::~InstanceLock() {
    if (m_server)
        m_server->close();
}

bool InstanceLock::claim() {
    if (m_lock.isLocked() || m_lock.tryLock(0))
        return true;
    return m_lock.error() != QLockFile::LockFailedError;
}

void InstanceLock::listen() {
    if (m_server)
        return;
    m_server = std::make_unique<QLocalServer>();
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever made a socket of this name before us has died or never held the lock.
    QLocalServer::removeServer(m_serverName);
    if (!m_server->listen(m_serverName)) {
        m_server.reset();
        return;
    }
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
        }
    });
}

void InstanceLock::readRequest(QLocalSocket* socket) {
    if (socket->bytesAvailable() < showRequest.size())
        return;
    // One short request per connection; anything else is dropped.
    const QByteArray request = socket->read(showRequest.size());
    socket->disconnectFromServer();
    if (request == showRequest && onShowRequested)
        onShowRequested();
}

bool InstanceLock::askHolderToShow(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    // The holder takes the lock a moment before it listens: try again until it does.
    while (true) {
        QLocalSocket socket;
        socket.connectToServer(m_serverName);
        if (socket.waitForConnected(int(std::max<qint64>(deadline.remainingTime(), 0)))) {
            socket.write(showRequest);
            const bool written = socket.waitForBytesWritten(
                int(std::max<qint64>(deadline.remainingTime(), retryMs)));
            socket.disconnectFromServer();
            return written;
        }
        if (deadline.hasExpired())
            return false;
        QThread::msleep(retryMs);
    }
}
