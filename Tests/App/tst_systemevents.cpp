/*
 * Checks how changes of the system clock and of the current desktop are recognised, and that a
 * headless run gets a silent event source. For the clock, a scripted timer takes the kernel's
 * place: the test calls onReadable, the ClockChangeWatch reads the next scripted Reading, and this
 * ends in a systemClockDidChange signal, a renewed arm, a stop or nothing. CurrentDesktop is fed
 * plain numbers: concerns picks the property changes that matter, and moveTo tells whether a new
 * value is a move.
 */
#include "Platform/ClockChangeWatch.h"
#include "Platform/ClockTimer.h"
#include "Platform/CurrentDesktop.h"
#include "Platform/LinuxClockTimer.h"
#include "Platform/PlatformServices.h"
#include "Platform/SystemEvents.h"

#include <QSignalSpy>
#include <QTest>

#include <memory>

// Lets lists of readings travel through the test table, which stores its cells as QVariant. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ClockTimer::Reading)

namespace {
using Reading = ClockTimer::Reading;

// What a scripted timer went through; outlives the timer, which the watch owns.
struct ClockScript {
    QList<Reading> readings; // handed out one per read, then nothing
    int refuseArmFrom = 0;   // the first arm (counted from 1) the kernel refuses; 0 = none
    // Counts refused calls too.
    int arms = 0;
    bool stopped = false;
};

// Plays back a ClockScript and writes down there what the watch did to the timer. All its state
// lives in the script, so the test can still read it whatever the watch does with the timer.
class ScriptedClockTimer final : public ClockTimer {
public:
    explicit ScriptedClockTimer(ClockScript& script)
        : m_script(script) {}
    bool arm() override {
        // Counted before the comparison, so the first call is number 1. With refuseArmFrom = 2 the
        // first call gives 1 < 2 and succeeds, the second gives 2 < 2 and is refused, as are later
        // ones.
        ++m_script.arms;
        return m_script.refuseArmFrom == 0 || m_script.arms < m_script.refuseArmFrom;
    }
    Reading read() override {
        return m_script.readings.isEmpty() ? Reading::nothing : m_script.readings.takeFirst();
    }
    QString failure() const override { return QStringLiteral("scripted failure"); }
    void stop() override { m_script.stopped = true; }

private:
    ClockScript& m_script;
};
} // namespace

class SystemEventsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachClockSettingIsReportedOnceAndTheTimerArmedAgain_data() {
        QTest::addColumn<QList<Reading>>("readings");
        QTest::addColumn<int>("refuseArmFrom");
        QTest::addColumn<int>("changes");
        QTest::addColumn<int>("arms");
        QTest::addColumn<bool>("watching");

        // Two arms: one when the watch starts and one after the reading.
        QTest::newRow("one setting") << QList<Reading>{Reading::clockSet} << 0 << 1 << 2 << true;
        QTest::newRow("two settings")
            << QList<Reading>{Reading::clockSet, Reading::clockSet} << 0 << 2 << 3 << true;
        QTest::newRow("a spurious wake-up is no setting")
            << QList<Reading>{Reading::nothing, Reading::clockSet, Reading::nothing} << 0 << 1 << 2
            << true;
        // Only setting the clock can bring the far-future expiry.
        QTest::newRow("expiry reached") << QList<Reading>{Reading::expired} << 0 << 1 << 2 << true;
        // A descriptor that cannot be read would keep waking us: stop listening.
        QTest::newRow("read fails")
            << QList<Reading>{Reading::failed, Reading::clockSet} << 0 << 0 << 1 << false;
        // The setting that came is still news; later ones are not heard.
        QTest::newRow("re-arming refused")
            << QList<Reading>{Reading::clockSet, Reading::clockSet} << 2 << 1 << 2 << false;
        // The first arm fails, so the waiting clockSet reading must not be reported.
        QTest::newRow("never armed") << QList<Reading>{Reading::clockSet} << 1 << 0 << 1 << false;
    }
    void eachClockSettingIsReportedOnceAndTheTimerArmedAgain() {
        QFETCH(QList<Reading>, readings);
        QFETCH(int, refuseArmFrom);
        QFETCH(int, changes);
        QFETCH(int, arms);
        QFETCH(bool, watching);

        // The remaining fields keep their defaults: no arms yet, not stopped.
        ClockScript script{readings, refuseArmFrom};
        auto timer = std::make_unique<ScriptedClockTimer>(script);
        // Taken before the move, since the watch owns the timer afterwards. The loop still uses
        // this pointer after the watch has given up, so the watch must keep the timer alive until
        // it is destroyed itself.
        ScriptedClockTimer* kernel = timer.get();
        SystemEvents events;
        QSignalSpy clockChanged(&events, &SystemEvents::systemClockDidChange);
        QStringList log;
        ClockChangeWatch watch(events, std::move(timer), [&](const QString& line) { log << line; });

        // The kernel wakes us once per scripted reading, and once more with nothing to say.
        for (qsizetype i = 0; i <= readings.size(); ++i)
            if (kernel->onReadable)
                kernel->onReadable();

        QCOMPARE(clockChanged.count(), changes);
        QCOMPARE(script.arms, arms);
        QCOMPARE(watch.isWatching(), watching);
        // The timer is stopped exactly when the watch has given up.
        QCOMPARE(script.stopped, !watching);
        // Giving up is said once, with the reason.
        QCOMPARE(log.size(), watching ? 0 : 1);
        if (!watching)
            QVERIFY(log.first().contains(QLatin1String("scripted failure")));
    }

    void theRealTimerArmsAndStaysQuietWhileTheClockIsLeftAlone() {
        auto timer = std::make_unique<LinuxClockTimer>();
        // Armed by hand first, so that a refusal by the kernel fails here with its reason. The
        // watch then has to cope with a timer that is already armed.
        QVERIFY2(timer->arm(), qPrintable(timer->failure()));
        // With nothing to report, a read must return at once instead of blocking.
        QCOMPARE(timer->read(), Reading::nothing);

        SystemEvents events;
        QSignalSpy clockChanged(&events, &SystemEvents::systemClockDidChange);
        QStringList log;
        ClockChangeWatch watch(events, std::move(timer), [&](const QString& line) { log << line; });
        QVERIFY(watch.isWatching());
        // Gives a pending wake-up the chance to reach the watch; without it the zero below would
        // prove little.
        QCoreApplication::processEvents();
        QCOMPARE(clockChanged.count(), 0);
        QVERIFY(log.isEmpty());
    }

    void onlyTheRootWindowsCurrentDesktopCounts_data() {
        QTest::addColumn<quint32>("window");
        QTest::addColumn<quint32>("atom");
        QTest::addColumn<bool>("concerns");

        QTest::newRow("current desktop of the root") << root << currentDesktopAtom << true;
        QTest::newRow("current desktop of another window")
            << root + 1 << currentDesktopAtom << false;
        QTest::newRow("another property of the root") << root << currentDesktopAtom + 1 << false;
    }
    void onlyTheRootWindowsCurrentDesktopCounts() {
        QFETCH(quint32, window);
        QFETCH(quint32, atom);
        QFETCH(bool, concerns);
        // The last argument is the desktop known at the start, 0 here.
        const CurrentDesktop desktop(root, currentDesktopAtom, 0);
        QCOMPARE(desktop.concerns(window, atom), concerns);
    }

    void aServerWithoutTheAtomReportsNothing() {
        // None (0) is no property: a change event naming None must not pass.
        const CurrentDesktop desktop(root, 0, std::nullopt);
        QVERIFY(!desktop.concerns(root, 0));
    }

    void onlyAnotherDesktopIsAChange_data() {
        QTest::addColumn<QList<int>>("values"); // successive values; −1 = property deleted
        QTest::addColumn<QList<bool>>("moves");

        QTest::newRow("to another desktop") << QList<int>{1} << QList<bool>{true};
        QTest::newRow("rewritten unchanged") << QList<int>{0} << QList<bool>{false};
        // Each value is compared with the one before it, not with the first: 0 to 2 is a move, and
        // so is 2 back to 0.
        QTest::newRow("there and back") << QList<int>{2, 0} << QList<bool>{true, true};
        // A window manager quitting deletes it; the one replacing it names a desktop anew.
        QTest::newRow("deleted, then set") << QList<int>{-1, 0} << QList<bool>{false, true};
    }
    void onlyAnotherDesktopIsAChange() {
        QFETCH(QList<int>, values);
        QFETCH(QList<bool>, moves);
        CurrentDesktop desktop(root, currentDesktopAtom, 0);
        for (qsizetype i = 0; i < values.size(); ++i) {
            // The table holds plain ints, so a negative number stands for the absent value.
            const auto value =
                values.at(i) < 0 ? std::nullopt : std::optional<std::uint32_t>(values.at(i));
            // moveTo both answers and remembers, so the order of the values matters. For "deleted,
            // then set" the deletion is no move but wipes the remembered 0, and the 0 that follows
            // therefore counts as one.
            QCOMPARE(desktop.moveTo(value), moves.at(i));
        }
    }

    void headlessRunsHearNothingFromTheMachine() {
        // The offscreen platform: no logind, no clock watch, no X server.
        QVERIFY(PlatformServices::isHeadless());
        const PlatformServices services = PlatformServices::create();
        QVERIFY(services.systemEvents);
        // Compares the exact class: a subclass with its own Q_OBJECT would bring another meta
        // object, so this must be the plain SystemEvents.
        QCOMPARE(services.systemEvents->metaObject(), &SystemEvents::staticMetaObject);
    }

private:
    static constexpr quint32 root = 0x1e6;
    // Must not be 0, which stands for a missing atom.
    static constexpr quint32 currentDesktopAtom = 0x15c;
};

QTEST_MAIN(SystemEventsTest)
#include "tst_systemevents.moc"
