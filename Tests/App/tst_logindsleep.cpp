/*
 * Plays logind on a private D-Bus daemon and checks what LogindSleepWatch makes of its
 * PrepareForSleep signals. The daemon starts once, and its address lets joinBus open a named
 * connection for each role: logind, an intruder or the app. A test builds the watch on the app's
 * connection, sends signals from the others and reads the outcome from spies on SystemEvents and
 * from the lines the watch logs. The connections are dropped after each test, so the next one can
 * reuse their names.
 */
#include "Platform/LogindSleepWatch.h"
#include "Platform/SystemEvents.h"
#include "PrivateBus.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

// Plays logind on a private bus of the test's own: the machine's logind is never asked.
namespace {
const QString logind = QStringLiteral("org.freedesktop.login1");
const QString logindPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int waitMs = 3000;

// start is a QVariant so that a row can send another type. Streaming it appends the value inside,
// not a D-Bus variant: true goes out as a boolean, QVariant(1) as an integer.
QDBusMessage prepareForSleep(const QVariant& start, const QString& path = logindPath,
                             const QString& interface = managerInterface) {
    QDBusMessage signal =
        QDBusMessage::createSignal(path, interface, QStringLiteral("PrepareForSleep"));
    signal << start;
    return signal;
}

// A round trip through the bus: what the connection sent before has been routed on.
void settle(QDBusConnection& connection) {
    // The call blocks until the daemon replies, and the daemon handles one connection's messages
    // in order. The answer itself is not used.
    connection.interface()->isServiceRegistered(logind);
}
} // namespace

class LogindSleepTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        if (!PrivateBus::available())
            QSKIP("dbus-daemon is not installed");
        m_address = m_bus.start(waitMs);
        QVERIFY2(!m_address.isEmpty(), "the private bus did not start");
    }

    void cleanupTestCase() { m_bus.stop(); }

    void cleanup() {
        // Qt keeps connections by name for the whole process. Left open, the old "logind" would
        // still own the bus name when the next test registers it.
        for (const QString& name : std::as_const(m_connections))
            QDBusConnection::disconnectFromBus(name);
        m_connections.clear();
    }

    void logindsSignalMeansSleepWhenTrueAndWakeWhenFalse() {
        QDBusConnection logindPeer = joinBus(QStringLiteral("logind"));
        // The name has an owner before the watch is built, which is why the log stays empty here.
        // theNameFollowsLogindWhenItRestarts shows the line logged when it has none.
        QVERIFY(logindPeer.registerService(logind));
        SystemEvents events;
        QStringList log;
        LogindSleepWatch watch(events, joinBus(QStringLiteral("app")), recorder(log));
        QVERIFY(watch.isListening());
        QVERIFY(log.isEmpty());
        QSignalSpy willSleep(&events, &SystemEvents::willSleep);
        QSignalSpy didWake(&events, &SystemEvents::didWake);

        QVERIFY(logindPeer.send(prepareForSleep(true)));
        QVERIFY(willSleep.wait(waitMs));
        QCOMPARE(didWake.count(), 0);

        QVERIFY(logindPeer.send(prepareForSleep(false)));
        QVERIFY(didWake.wait(waitMs));
        QCOMPARE(willSleep.count(), 1);
        QCOMPARE(didWake.count(), 1);
    }

    // Anything that is not logind's own PrepareForSleep(bool); logind's wake then shows that
    // the first one has been delivered, or dropped, before it.
    void onlyLogindsOwnSignalCounts_data() {
        QTest::addColumn<bool>("fromLogind");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("interface");
        QTest::addColumn<QVariant>("argument");

        // The intruder copies logind's path and interface, so nothing but the sender tells the two
        // apart.
        QTest::newRow("another sender")
            << false << logindPath << managerInterface << QVariant(true);
        QTest::newRow("another object")
            << true << QStringLiteral("/org/freedesktop/login1/session/self") << managerInterface
            << QVariant(true);
        QTest::newRow("another interface")
            << true << logindPath << QStringLiteral("org.example.Manager") << QVariant(true);
        // The number 1 would convert to true, so the argument's type has to be checked and not
        // just its value.
        QTest::newRow("not a bool") << true << logindPath << managerInterface << QVariant(1);
    }
    void onlyLogindsOwnSignalCounts() {
        QFETCH(bool, fromLogind);
        QFETCH(QString, path);
        QFETCH(QString, interface);
        QFETCH(QVariant, argument);

        QDBusConnection logindPeer = joinBus(QStringLiteral("logind"));
        QVERIFY(logindPeer.registerService(logind));
        QDBusConnection intruder = joinBus(QStringLiteral("intruder"));
        SystemEvents events;
        LogindSleepWatch watch(events, joinBus(QStringLiteral("app")), {});
        QSignalSpy willSleep(&events, &SystemEvents::willSleep);
        QSignalSpy didWake(&events, &SystemEvents::didWake);

        QDBusConnection& sender = fromLogind ? logindPeer : intruder;
        QVERIFY(sender.send(prepareForSleep(argument, path, interface)));
        // The bus sets no order between two connections. Waiting here puts the intruder's signal
        // ahead of logind's wake, so a willSleep count of 0 after the wake means dropped, not
        // late.
        settle(sender);
        QVERIFY(logindPeer.send(prepareForSleep(false)));
        QVERIFY(didWake.wait(waitMs));
        QCOMPARE(willSleep.count(), 0);
        QCOMPARE(didWake.count(), 1);
    }

    void theNameFollowsLogindWhenItRestarts() {
        SystemEvents events;
        QStringList log;
        // Not there yet when the app starts: said once, and listened for all the same.
        LogindSleepWatch watch(events, joinBus(QStringLiteral("app")), recorder(log));
        QVERIFY(watch.isListening());
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QLatin1String("logind")));
        QSignalSpy willSleep(&events, &SystemEvents::willSleep);
        QSignalSpy didWake(&events, &SystemEvents::didWake);

        QDBusConnection first = joinBus(QStringLiteral("first logind"));
        QVERIFY(first.registerService(logind));
        QVERIFY(first.send(prepareForSleep(true)));
        QVERIFY(willSleep.wait(waitMs));

        // registerService does not queue by default, so the second peer could not take the name
        // while the first still held it.
        QVERIFY(first.unregisterService(logind));
        QDBusConnection second = joinBus(QStringLiteral("second logind"));
        QVERIFY(second.registerService(logind));
        // The old process no longer speaks for logind.
        QVERIFY(first.send(prepareForSleep(true)));
        // Puts the old owner's signal ahead of the new owner's wake. The willSleep count of 1
        // below is then the sleep sent before the restart.
        settle(first);
        QVERIFY(second.send(prepareForSleep(false)));
        QVERIFY(didWake.wait(waitMs));
        QCOMPARE(willSleep.count(), 1);
        QCOMPARE(log.size(), 1);
    }

    void withoutABusSleepIsNeverReportedAndThatIsSaidOnce() {
        SystemEvents events;
        QStringList log;
        // A name that was never opened gives a disconnected QDBusConnection, so this case needs no
        // daemon.
        LogindSleepWatch watch(events, QDBusConnection(QStringLiteral("never connected")),
                               recorder(log));
        QVERIFY(!watch.isListening());
        QCOMPARE(log.size(), 1);
        QVERIFY(log.first().contains(QLatin1String("no system bus")));
    }

private:
    // The name is noted before connecting, so cleanup also covers a failed attempt. On failure the
    // connection is returned all the same, disconnected, after a warning.
    QDBusConnection joinBus(const QString& name) {
        m_connections << name;
        QDBusConnection connection = QDBusConnection::connectToBus(m_address, name);
        if (!connection.isConnected())
            qWarning("cannot reach the private bus: %s",
                     qPrintable(connection.lastError().message()));
        return connection;
    }

    // The sink holds a reference to the list, so the tests declare log before the watch that
    // writes to it.
    static SystemLog::Sink recorder(QStringList& log) {
        return [&log](const QString& line) { log << line; };
    }

    PrivateBus m_bus;
    QString m_address;
    QStringList m_connections;
};

QTEST_GUILESS_MAIN(LogindSleepTest)
#include "tst_logindsleep.moc"
