/*
 * Checks the platform layer's arithmetic and lookups on fixed screens, without asking a real
 * display. Global coordinates have their origin at the lower left of the primary screen with y
 * growing upwards, while Qt's start at the upper left with y growing downwards, and the first
 * tests convert between the two in both directions. The later ones pass points and windows to a
 * fixed screen list and compare which screen answers. Only the display number test touches process
 * state, and it puts that back before comparing.
 */
#include "Platform/FixedScreens.h"
#include "Platform/ScreenGeometry.h"
#include "Platform/ScreenInfo.h"
#include "Platform/X11Connection.h"

#include <QRect>
#include <QRectF>
#include <QSignalSpy>
#include <QTest>

// Rect has to be a known metatype before it can be a column type in the data tables and be read
// back by QFETCH.
Q_DECLARE_METATYPE(Rect)

// Two screens side by side, the second taller and lower: 1440 x 900 main, 1920 x 1200 right.
static QList<ScreenInfo> sideBySide() {
    // The right screen starts at y -300 and is 1200 high, so both top edges meet at 900. The main
    // screen gives up 25 at its top, which leaves a visible height of 875.
    return {FixedScreens::screen(Rect(0, 0, 1440, 900), QStringLiteral("eDP-1"), 25, 0),
            FixedScreens::screen(Rect(1440, -300, 1920, 1200), QStringLiteral("HDMI-1"))};
}

class PlatformTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each expected y is 900 minus the Qt y: 1100 gives -200, and -20 gives 920. Points outside
    // the primary screen are converted by the same rule, without clamping.
    void pointsFlipAroundThePrimaryHeight_data() {
        QTest::addColumn<QPointF>("qt");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("top-left of primary") << QPointF(0, 0) << 0.0 << 900.0;
        QTest::newRow("bottom-left of primary") << QPointF(0, 900) << 0.0 << 0.0;
        QTest::newRow("below the primary") << QPointF(1500, 1100) << 1500.0 << -200.0;
        QTest::newRow("above the primary") << QPointF(10.5, -20) << 10.5 << 920.0;
    }
    void pointsFlipAroundThePrimaryHeight() {
        QFETCH(QPointF, qt);
        QFETCH(double, x);
        QFETCH(double, y);
        const ScreenGeometry geometry(900);
        const Point global = geometry.toGlobal(qt);
        QCOMPARE(global.x, x);
        QCOMPARE(global.y, y);
        QCOMPARE(geometry.toQt(global), qt);
    }

    // A rectangle's origin moves from its upper to its lower edge, so its height counts too: 900 -
    // (50 + 470) = 380 for the window, and 900 - 1200 = -300 for the taller screen.
    void rectanglesKeepTheirLowerEdgeAsOrigin_data() {
        QTest::addColumn<QRect>("qt");
        QTest::addColumn<Rect>("global");
        QTest::newRow("whole primary") << QRect(0, 0, 1440, 900) << Rect(0, 0, 1440, 900);
        QTest::newRow("window near the top")
            << QRect(100, 50, 490, 470) << Rect(100, 380, 490, 470);
        QTest::newRow("taller screen to the right")
            << QRect(1440, 0, 1920, 1200) << Rect(1440, -300, 1920, 1200);
    }
    void rectanglesKeepTheirLowerEdgeAsOrigin() {
        QFETCH(QRect, qt);
        QFETCH(Rect, global);
        const ScreenGeometry geometry(900);
        QCOMPARE(geometry.toGlobal(qt), global);
        QCOMPARE(geometry.toQtRect(global), qt);
        // The same conversion exists with an integer and a floating-point result, and both must
        // agree with the starting rectangle.
        QCOMPARE(geometry.toQt(global), QRectF(qt));
    }

    // The hot key and the tray look on the screen DISPLAY names, not always the first.
    void theDisplaysScreenNumberIsRead_data() {
        // The screen is the number after the dot that follows the colon. A dot in the host name
        // must not be mistaken for it, and text without a display number yields 0.
        QTest::addColumn<QByteArray>("display");
        QTest::addColumn<int>("screen");
        QTest::newRow("no screen given") << QByteArray(":0") << 0;
        QTest::newRow("second screen") << QByteArray(":0.1") << 1;
        QTest::newRow("remote host") << QByteArray("example.org:12.3") << 3;
        QTest::newRow("unix socket") << QByteArray("unix:5.2") << 2;
        QTest::newRow("not a display") << QByteArray("nonsense") << 0;
        QTest::newRow("unset") << QByteArray() << 0;
    }
    void theDisplaysScreenNumberIsRead() {
        QFETCH(QByteArray, display);
        QFETCH(int, screen);
        const QByteArray saved = qgetenv("DISPLAY");
        // qgetenv returns an empty array both for an unset and for an empty variable, so this flag
        // is needed to restore the right one of the two.
        const bool wasSet = qEnvironmentVariableIsSet("DISPLAY");
        if (display.isNull())
            qunsetenv("DISPLAY");
        else
            qputenv("DISPLAY", display);
        // The variable is restored before the comparison, because a failing QCOMPARE returns at
        // once and would leave the changed value to later tests.
        const int number = X11Connection::screenNumber();
        if (wasSet)
            qputenv("DISPLAY", saved);
        else
            qunsetenv("DISPLAY");
        QCOMPARE(number, screen);
    }

    void screenNumbersAreStableAndNeedAName() {
        const auto first = ScreenInfo::numberForName(QStringLiteral("HDMI-1"));
        QVERIFY(first.has_value());
        QCOMPARE(ScreenInfo::numberForName(QStringLiteral("HDMI-1")), first);
        QVERIFY(ScreenInfo::numberForName(QStringLiteral("HDMI-2")) != first);
        // FNV-1a of "a": fixed across runs and machines.
        QCOMPARE(ScreenInfo::numberForName(QStringLiteral("a")),
                 std::optional<std::uint32_t>(0xe40c292cu));
        // A screen without a name gets no number at all, rather than the hash of an empty text.
        QVERIFY(!ScreenInfo::numberForName(QString()).has_value());
    }

    void aPointFindsItsScreenOrFallsBackToTheMainOne() {
        FixedScreens screens(sideBySide());
        // x 2000 lies between 1440 and 3360 and y -100 between -300 and 900, so a point below the
        // main screen's lower edge still finds the right one.
        QCOMPARE(screens.screenFor(Point{2000, -100})->name, QStringLiteral("HDMI-1"));
        QCOMPARE(screens.screenFor(Point{100, 100})->name, QStringLiteral("eDP-1"));
        // Nowhere: the main screen.
        QCOMPARE(screens.screenFor(Point{-500, 5000})->name, QStringLiteral("eDP-1"));
        QVERIFY(!screens.screenContaining(Point{-500, 5000}).has_value());
        // The right edge belongs to the next screen.
        QCOMPARE(screens.screenFor(Point{1440, 10})->name, QStringLiteral("HDMI-1"));

        // With no screens there is no main one to fall back on, so the result is empty and must be
        // checked before use.
        FixedScreens none;
        QVERIFY(!none.screenFor(Point{0, 0}).has_value());
    }

    void aWindowBelongsToTheScreenHoldingMostOfIt() {
        FixedScreens screens(sideBySide());
        // This window spans x 1300 to 1500, with 140 on the left screen and 60 on the right. Moved
        // to 1400 it has 40 and 160, and the answer changes. A window touching no screen gets
        // none, unlike a point.
        QCOMPARE(screens.screenHolding(Rect(1300, 100, 200, 100))->name, QStringLiteral("eDP-1"));
        QCOMPARE(screens.screenHolding(Rect(1400, 100, 200, 100))->name, QStringLiteral("HDMI-1"));
        QVERIFY(!screens.screenHolding(Rect(-900, 100, 200, 100)).has_value());
    }

    void theMainScreensTopIsThePrimaryHeight() {
        FixedScreens screens(sideBySide());
        QCOMPARE(screens.geometry().primaryHeight(), 900.0);
        QSignalSpy changed(&screens, &Screens::screensChanged);
        // Replacing the list emits the signal once by itself.
        screens.setScreens({sideBySide().at(0)});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(screens.screens().size(), 1);
        // The visible frame leaves the top bar out.
        QCOMPARE(screens.mainScreen()->visibleFrame, Rect(0, 0, 1440, 875));
    }
};

QTEST_MAIN(PlatformTest)
#include "tst_platform.moc"
