#include "AppMain/InstanceLock.h"

#include "AppStore/StateFileIo.h"
#include "Platform/PrivateFolder.h"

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
constexpr int writeWaitMs = 1000;

// The file the saves write to, links followed, under its folder's real path. Its folders are
// made first: the lock lies beside it, and a first start has none yet.
QString realStateFile(const QString& stateFile, QString* failure) {
    const QFileInfo given(stateFile);
    if (!StateFileIo::makeFolders(given.absolutePath(), failure))
        return {};
    const QFileInfo saved = StateFileIo::savedFile(given.absoluteFilePath());
    if (!StateFileIo::makeFolders(saved.absolutePath(), failure))
        return {};
    const QString folder = QFileInfo(saved.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? saved.absolutePath() : folder).filePath(saved.fileName());
}

// The user's runtime folder when Qt accepts it (Qt checks its owner and mode itself), else one
// of our own in the temporary folder; a folder another user could reach is never used.
QString socketFolder(QString* failure) {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    const QString own = PrivateFolder::userFolder(QDir::tempPath(), QStringLiteral("nubiro"));
    QString reason;
    if (PrivateFolder::ensure(own, &reason))
        return own;
    *failure = QStringLiteral("无法使用“%1”存放本地套接字：%2").arg(own, reason);
    return {};
}

QString serverNameFor(const QString& realPath, QString* failure) {
    const QString folder = socketFolder(failure);
    if (folder.isEmpty())
        return {};
    const QByteArray hash =
        QCryptographicHash::hash(realPath.toUtf8(), QCryptographicHash::Sha256).toHex().left(24);
    return QDir(folder).filePath(QStringLiteral("nubiro-%1.socket").arg(QLatin1String(hash)));
}
} // namespace

InstanceLock::InstanceLock(const QString& stateFile, QObject* parent)
    : QObject(parent)
    , m_realStateFile(realStateFile(stateFile, &m_failure))
    , m_serverName(m_realStateFile.isEmpty() ? QString()
                                             : serverNameFor(m_realStateFile, &m_failure))
    , m_lock(m_realStateFile.isEmpty() ? QString() : m_realStateFile + QStringLiteral(".lock")) {}

InstanceLock::~InstanceLock() {
    // The socket goes first: whoever finds the lock free finds no socket of ours either.
    if (m_server)
        m_server->close();
    m_lock.unlock();
}

InstanceLock::Claim InstanceLock::claim() {
    if (m_realStateFile.isEmpty())
        return Claim::impossible;
    switch (m_lock.tryLock()) {
    case FileLock::Result::taken:
        return Claim::claimed;
    case FileLock::Result::heldElsewhere:
        return Claim::held;
    case FileLock::Result::failed:
        break;
    }
    m_failure = QStringLiteral("无法锁定“%1”：%2").arg(m_lock.path(), m_lock.errorString());
    return Claim::impossible;
}

bool InstanceLock::listen() {
    if (m_server)
        return true;
    if (m_serverName.isEmpty())
        return false;
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Whoever made a socket of this name before us has died or never held the lock.
    QLocalServer::removeServer(m_serverName);
    if (!server->listen(m_serverName)) {
        m_failure =
            QStringLiteral("无法建立本地套接字“%1”：%2").arg(m_serverName, server->errorString());
        return false;
    }
    m_server = std::move(server);
    connect(m_server.get(), &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = m_server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this,
                    [this, socket] { readRequest(socket); });
        }
    });
    return true;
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

InstanceLock::Start InstanceLock::start(int waitMs) {
    if (m_serverName.isEmpty())
        return Start::failed; // the folders' failure is the reason
    const QDeadlineTimer deadline(waitMs);
    while (true) {
        switch (claim()) {
        case Claim::claimed:
            return listen() ? Start::claimed : Start::failed;
        case Claim::impossible:
            return Start::failed;
        case Claim::held:
            break;
        }
        // The holder takes the lock a moment before it listens.
        if (askHolder())
            return Start::holderAsked;
        if (deadline.hasExpired()) {
            m_failure =
                QStringLiteral("另一个 Nubiro 正在使用“%1”，但没有回应。").arg(m_realStateFile);
            return Start::failed;
        }
        QThread::msleep(retryMs);
    }
}

bool InstanceLock::askHolder() {
    QLocalSocket socket;
    socket.connectToServer(m_serverName);
    if (!socket.waitForConnected(retryMs))
        return false;
    socket.write(showRequest);
    const bool written = socket.waitForBytesWritten(writeWaitMs);
    socket.disconnectFromServer();
    return written;
}
