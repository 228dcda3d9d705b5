#include "AppStore/AppStore.h"
#include "Fixtures.h"
#include "Models/Clock.h"
#include "XDriver.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>

using XDriver::waitFor;

// Desktop floating on a real X server, with its real clock and time zone: a reminder whose time
// comes a few seconds after start flies its plane, and the state file records the occurrence.
namespace {
// Long enough for the starter plane to cross the screen first (about 16 s on 1440 points), so the
// plane seen afterwards can only be the reminder's.
constexpr qint64 leadSeconds = 22;

QJsonObject readJson(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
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

std::optional<double> lastReminderAt(const QString& statePath, const QUuid& id) {
    const QString text = id.toString(QUuid::WithoutBraces).toUpper();
    for (const QJsonValue& value : readJson(statePath).value(QStringLiteral("items")).toArray()) {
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
    void aReminderFliesAtItsTimeAndIsRecorded() {
        QVERIFY2(QFile::exists(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS")),
                 "NUBIRO_OVERLAY_HARNESS names no program");
        QTemporaryDir directory;
        const QString statePath = directory.filePath(QStringLiteral("state.json"));
        const QString diagnosticsPath = directory.filePath(QStringLiteral("diagnostics.json"));

        const qint64 fireAt = QDateTime::currentSecsSinceEpoch() + leadSeconds;
        TaskItem reminder = Fixtures::todo(QStringLiteral("喝口水"));
        reminder.kind = ItemKind::reminder;
        reminder.reminder = ReminderRule{
            ReminderMode::fixed, {1, 2, 3, 4, 5, 6, 7}, {localMinuteOfDay(fireAt)}, 540, 1080, 60};
        {
            const QList<BalloonSlot> slots{Fixtures::emptyBalloon(0), Fixtures::emptyBalloon(5),
                                           Fixtures::emptyBalloon(9)};
            const AppState state(slots, {reminder}, false);
            AppStore seeded(statePath, state, Clock::system());
            QVERIFY(!seeded.errorMessage());
        }

        // The pointer on the screen: the schedule flies planes only where they can be seen.
        XDriver::run({QStringLiteral("mousemove"), QStringLiteral("700"), QStringLiteral("850")});
        QProcess harness;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("TZ"), zoneWithMinuteAt(fireAt));
        harness.setProcessEnvironment(environment);
        harness.setProcessChannelMode(QProcess::ForwardedChannels);
        harness.start(qEnvironmentVariable("NUBIRO_OVERLAY_HARNESS"),
                      {QStringLiteral("--qa-directory"), directory.path(),
                       QStringLiteral("--qa-duration"), QString::number(leadSeconds + 15),
                       QStringLiteral("--diagnostics"), diagnosticsPath});
        QVERIFY(harness.waitForStarted());
        const auto planeFlying = [&] {
            return readJson(diagnosticsPath).value(QStringLiteral("planeFlying")).toBool();
        };

        QVERIFY(waitFor(planeFlying, 8000)); // the starter plane
        QVERIFY(waitFor([&] { return !planeFlying(); }, 20000));
        QVERIFY(!lastReminderAt(statePath, reminder.id));

        const auto fired = [&] { return lastReminderAt(statePath, reminder.id).has_value(); };
        QVERIFY(waitFor(fired, int(leadSeconds + 8) * 1000));
        QCOMPARE(*lastReminderAt(statePath, reminder.id),
                 Date::fromUnixSeconds(double(fireAt)).secondsSinceReference);
        QVERIFY(QDateTime::currentSecsSinceEpoch() >= fireAt);
        // The plane starts in the check that fired it; the diagnostics follow within a second.
        QVERIFY(waitFor(planeFlying, 2500));

        harness.terminate();
        QVERIFY(harness.waitForFinished(5000));
    }
};

QTEST_GUILESS_MAIN(ReminderFlightTest)
#include "tst_reminderflight.moc"
