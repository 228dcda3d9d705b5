#include "../Support/JsonFiles.h"
#include "AppStore/AppStore.h"
#include "Fixtures.h"
#include "PrivateBus.h"
#include "Time/Clock.h"
#include "XDriver.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

using XDriver::waitFor;

// Desktop floating on a real X server, with its real clock and time zone: a reminder whose time
// comes a few seconds after start flies its plane, and the state file records the occurrence.
// Then the system's news as the overlay hears it: a switch of desktop, the screen saver, and
// logind's sleep and wake on a private bus that stands in for the system bus.
namespace {
constexpr int waitMs = 3000;
const QString logind = QStringLiteral("org.freedesktop.login1");
// The starter plane crosses the screen from this far beyond one side to as far beyond the other,
// at this speed, and takes at least the shortest crossing's time.
constexpr double offscreenRun = 300;
constexpr double crossingSpeed = 125;
constexpr double shortestCrossing = 14;
// What the harness may take to start and the diagnostics to follow, on a loaded machine.
constexpr int startingMs = 8000;
constexpr int lateMs = 5000;
// The reminder's time comes this long after the starter plane's crossing would end.
constexpr qint64 marginSeconds = 6;

double crossingSeconds(int width) {
    return std::max((width + 2 * offscreenRun) / crossingSpeed, shortestCrossing);
}

// Reminder times are whole minutes of the local clock. A zone this many seconds east of UTC puts
// the start of a local minute exactly at `instant` (Unix seconds); the harness runs in it.
qint64 zoneOffset(qint64 instant) {
    return (60 - instant % 60) % 60;
}

QString zoneWithMinuteAt(qint64 instant) {
    return QStringLiteral("NUB-0:00:%1").arg(zoneOffset(instant), 2, 10, QLatin1Char('0'));
}

std::int64_t localMinuteOfDay(qint64 instant) {
    return ((instant + zoneOffset(instant)) % 86400) / 60;
}

bool skyShown() {
    return !XDriver::windowsNamed(QStringLiteral("^Nubiro · ")).isEmpty();
}

bool runs(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(waitMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

QDBusMessage prepareForSleep(bool start) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"));
    signal << start;
    return signal;
}

std::optional<double> lastReminderAt(const QString& statePath, const QUuid& id) {
    const QString text = id.toString(QUuid::WithoutBraces).toUpper();
    for (const QJsonValue& value :
         JsonFiles::readObject(statePath).value(QStringLiteral("items")).toArray()) {
        const QJsonObject item = value.toObject();
        if (item.value(QStringLiteral("id")).toString() == text &&
            item.contains(QStringLiteral("lastReminderAt")))
            return item.value(QStringLiteral("lastReminderAt")).toDouble();
    }
    return std::nullopt;
}
} // namespace

class ReminderFlightTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS")),
                 "NUBIRO_OVERLAY_HARNESS names no program");
        QVERIFY(directory.isValid());
        QVERIFY2(PrivateBus::available(), "dbus-daemon is not installed");
        busAddress = bus.start(waitMs);
        QVERIFY2(!busAddress.isEmpty(), "the private bus did not start");
        QDBusConnection peer = QDBusConnection::connectToBus(busAddress, QStringLiteral("logind"));
        QVERIFY(peer.isConnected());
        QVERIFY(peer.registerService(logind));
    }

    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
        if (harness.state() != QProcess::NotRunning) {
            harness.terminate();
            harness.waitForFinished(waitMs);
        }
        bus.stop();
    }

    void aReminderFliesAtItsTimeAndIsRecorded() {
        const int width = XDriver::screenSize().width();
        QVERIFY(width > 0);
        const double crossing = crossingSeconds(width);
        // The starter plane crosses first, so the plane seen afterwards can only be the
        // reminder's.
        const qint64 leadSeconds = qint64(std::ceil(crossing)) + marginSeconds;
        const qint64 fireAt = QDateTime::currentSecsSinceEpoch() + leadSeconds;
        reminder = Fixtures::todo(QStringLiteral("喝口水"));
        reminder.kind = ItemKind::reminder;
        reminder.reminder = ReminderRule{
            ReminderMode::fixed, {1, 2, 3, 4, 5, 6, 7}, {localMinuteOfDay(fireAt)}, 540, 1080, 60};
        {
            const QList<BalloonSlot> slots{Fixtures::emptyBalloon(0), Fixtures::emptyBalloon(5),
                                           Fixtures::emptyBalloon(9)};
            const AppState state(slots, {reminder}, false);
            // Only seeds the file: the harness reads it with the real clock.
            const ManualClock clock;
            QRandomGenerator random(1);
            AppStore seeded(statePath(), state, clock, random);
            QVERIFY(!seeded.errorMessage());
        }

        // The pointer on the screen: the schedule flies planes only where they can be seen.
        XDriver::run({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("850")});
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), zoneWithMinuteAt(fireAt));
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), busAddress);
        harness.setProcessEnvironment(environment);
        harness.setProcessChannelMode(QProcess::ForwardedChannels);
        harness.start(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS"),
                      {QStringLiteral("--qa-directory"), directory.path(),
                       QStringLiteral("--qa-duration"), QString::number(leadSeconds + 40),
                       QStringLiteral("--diagnostics"), diagnosticsPath()});
        QVERIFY(harness.waitForStarted());

        QVERIFY(waitFor([&] { return planeFlying(); }, startingMs)); // the starter plane
        QVERIFY2(waitFor([&] { return !planeFlying(); }, int(crossing * 1000) + lateMs),
                 qPrintable(QStringLiteral("no landing on a screen %1 wide").arg(width)));
        QVERIFY(!lastReminderAt(statePath(), reminder.id));

        const auto fired = [&] { return lastReminderAt(statePath(), reminder.id).has_value(); };
        QVERIFY(waitFor(fired, int(leadSeconds + 8) * 1000));
        QCOMPARE(*lastReminderAt(statePath(), reminder.id),
                 Date::fromUnixSeconds(double(fireAt)).secondsSinceReference);
        QVERIFY(QDateTime::currentSecsSinceEpoch() >= fireAt);
        // The plane starts in the check that fired it; the diagnostics follow within a second.
        QVERIFY(waitFor([&] { return planeFlying(); }, 2500));
    }

    void aSwitchOfDesktopTakesThePlaneAway() {
        QVERIFY(planeFlying());
        QVERIFY(
            runs(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("1")}));
        QVERIFY(waitFor([&] { return !planeFlying(); }, waitMs));
        // The panels are on every desktop.
        QVERIFY(skyShown());
        QVERIFY(
            runs(QStringLiteral("xdotool"), {QStringLiteral("set_desktop"), QStringLiteral("0")}));
    }

    void theScreenSaverHidesTheSkyUntilItEnds() {
        QVERIFY(skyShown());
        QVERIFY(runs(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("activate")}));
        QVERIFY(waitFor([] { return !skyShown(); }, waitMs));
        QVERIFY(runs(QStringLiteral("xset"), {QStringLiteral("s"), QStringLiteral("reset")}));
        QVERIFY(waitFor(skyShown, waitMs));
    }

    void logindsSleepHidesTheSkyUntilWake() {
        QDBusConnection peer(QStringLiteral("logind"));
        QVERIFY(skyShown());
        QVERIFY(peer.send(prepareForSleep(true)));
        QVERIFY(waitFor([] { return !skyShown(); }, waitMs));
        QVERIFY(peer.send(prepareForSleep(false)));
        QVERIFY(waitFor(skyShown, waitMs));
        // Nothing was caught up: the occurrence stays the one flown.
        QCOMPARE(JsonFiles::readObject(diagnosticsPath())
                     .value(QStringLiteral("screens"))
                     .toArray()
                     .size(),
                 1);
        QVERIFY(lastReminderAt(statePath(), reminder.id));
    }

private:
    QString statePath() const { return directory.filePath(QStringLiteral("state.json")); }
    QString diagnosticsPath() const {
        return directory.filePath(QStringLiteral("diagnostics.json"));
    }
    bool planeFlying() const {
        return JsonFiles::readObject(diagnosticsPath())
            .value(QStringLiteral("planeFlying"))
            .toBool();
    }

    QTemporaryDir directory;
    PrivateBus bus;
    QString busAddress;
    QProcess harness;
    TaskItem reminder;
};

QTEST_GUILESS_MAIN(ReminderFlightTest)
#include "tst_reminderflight.moc"
