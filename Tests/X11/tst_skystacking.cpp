// The sky's panels and the sheets share the always-on-top layer; whatever brings the panels to the
// front (our own showing of them, or the window manager raising the one the user pressed) must
// leave the sheets above them, or balloons are drawn over a window that still takes the clicks
// there.
#include "../Support/OverlayRoutes.h"
#include "../Support/PresenterFixtures.h"
#include "../Support/XDriver.h"
#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "FlightScene/FlightArt.h"
#include "OverlayController/OverlayController.h"
#include "OverlayController/SkyPanel.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/ScreenGeometry.h"
#include "Platform/Screens.h"
#include "Platform/SystemEvents.h"
#include "Time/Clock.h"
#include "World/FlightBody.h"

#include <QApplication>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>
#include <optional>

namespace {
// The window manager's stacking order of the windows it manages, bottom first.
QList<std::int64_t> stackingOrder() {
    const QString answer = XDriver::output(QStringLiteral("xprop"),
                                           {QStringLiteral("-root"), QStringLiteral("-notype"),
                                            QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<std::int64_t> order;
    // Window ids come as hexadecimal text, so 0x1a is stored as 26. Matches are appended in the
    // order printed, which makes a higher index mean a higher window. An answer without ids gives
    // an empty list.
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("0x([0-9a-f]+)")).globalMatch(answer))
        order.append(match.captured(1).toLongLong(nullptr, 16));
    return order;
}

// Whether the window manager stacks `upper` above `lower`.
bool above(std::int64_t upper, std::int64_t lower) {
    const QList<std::int64_t> order = stackingOrder();
    // Both windows must be listed, because indexOf gives -1 for a missing one: an upper window at
    // index 0 would otherwise count as above a lower window that is not managed at all.
    return order.contains(upper) && order.contains(lower) &&
           order.indexOf(upper) > order.indexOf(lower);
}

void moveTo(QPoint at) {
    XDriver::run({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
}

// The window that has the keyboard, as the X server says.
std::int64_t focusWindow() {
    return XDriver::run({QStringLiteral("getwindowfocus")}).toLongLong();
}

// Desktop floating on the real X11 services.
struct RealSky : PresenterFixtures::GivenSky {
    explicit RealSky(int extraBalloons = 0)
        : platform(PlatformServices::create()) {
        store = std::make_unique<AppStore>(directory.filePath(QStringLiteral("state.json")),
                                           givenState(clock.now(), extraBalloons), clock, random);
        editor = std::make_unique<EditorCoordinator>(*store, *platform.screens, *platform.pointer,
                                                     *platform.spaces, clock);
        overlay = std::make_unique<OverlayController>(*store, *editor, art, false, platform, clock);
        connectEditorToOverlay(*editor, *overlay);
    }
    // Opens the list and waits until the window manager stacks it; null when it does not.
    FlightEditorWindow* openList() {
        editor->showList();
        FlightEditorWindow* list = editor->listWindow();
        if (!list || !QTest::qWaitForWindowExposed(list))
            return nullptr;
        const std::int64_t number = platform.overlayWindows->windowNumber(*list);
        return QTest::qWaitFor([&] { return stackingOrder().contains(number); }) ? list : nullptr;
    }
    ~RealSky() {
        overlay->stop();
        overlay.reset();
        editor.reset();
        store.reset();
    }

    QTemporaryDir directory;
    Clock& clock = Clock::system();
    QRandomGenerator random{1};
    PlatformServices platform;
    FlightArt art;
    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<OverlayController> overlay;

    // The titles of the coordinator's shown windows that some panel lies above.
    QStringList windowsUnderTheSky() const {
        QStringList sunk;
        OverlayWindows& windows = *platform.overlayWindows;
        for (const FlightEditorWindow* window : {editor->listWindow(), editor->addWindow(),
                                                 editor->removeWindow(), editor->editorWindow()}) {
            if (!window || !window->isVisible())
                continue;
            for (const OverlayController::Surface& surface : overlay->surfaces()) {
                if (surface.panel && surface.panel->isVisible() &&
                    !above(windows.windowNumber(*window), windows.windowNumber(*surface.panel)))
                    sunk.append(window->windowTitle());
            }
        }
        return sunk;
    }

    // The middle of a balloon on the first panel that lies clear of every shown window of the
    // coordinator and is the first thing a press there meets; none when no balloon is so.
    std::optional<QPoint> pressableBalloon() const {
        const OverlayController::Surface& surface = overlay->surfaces().front();
        const ScreenGeometry geometry = platform.screens->geometry();
        const QRect screen = geometry.toQtRect(surface.screen.frame).adjusted(20, 20, -20, -20);
        std::optional<QPoint> best;
        double bestScale = 0;
        for (const FlightBody& body : overlay->world().bodies()) {
            if (body.kind != FlightKind::balloon || body.isDeparting || body.isRecalled ||
                body.scale <= bestScale)
                continue;
            const QPoint at = geometry.toQt(body.position).toPoint();
            const QList<QWidget*> windows = editor->shownWindows();
            const bool clear = std::none_of(windows.begin(), windows.end(), [&](QWidget* window) {
                return window->geometry().adjusted(-20, -20, 20, 20).contains(at);
            });
            if (!screen.contains(at) || !clear)
                continue;
            const auto hit = surface.scene->hitObject(body.position);
            if (!hit || hit->isPlane() || hit->id != body.id)
                continue;
            best = at;
            bestScale = body.scale;
        }
        return best;
    }
};

// Another program's window, with the keyboard: whatever happens on the sky leaves it there.
struct TypingElsewhere {
    TypingElsewhere() {
        window.setGeometry(40, 40, 320, 60);
        window.show();
        window.activateWindow();
    }
    QLineEdit window;
};
} // namespace

class SkyStackingTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void theListStaysAboveTheSky_data() {
        QTest::addColumn<QString>("event");
        QTest::newRow("floating begins under the open list") << QStringLiteral("floating");
        QTest::newRow("the pause ends") << QStringLiteral("pause");
        QTest::newRow("the screens change") << QStringLiteral("screens");
        QTest::newRow("the system wakes") << QStringLiteral("wake");
    }
    void theListStaysAboveTheSky() {
        QFETCH(QString, event);
        RealSky sky;
        QVERIFY(sky.platform.overlayWindows->compositorAvailable());
        if (event != QLatin1String("floating"))
            sky.overlay->setDesktopEnabled(true);
        FlightEditorWindow* list = sky.openList();
        QVERIFY(list);
        OverlayWindows& windows = *sky.platform.overlayWindows;

        if (event == QLatin1String("floating")) {
            sky.overlay->setDesktopEnabled(true);
        } else if (event == QLatin1String("pause")) {
            sky.store->setPaused(true);
            QTRY_VERIFY(!sky.overlay->surfaces().front().panel->isVisible());
            sky.store->setPaused(false);
        } else if (event == QLatin1String("screens")) {
            Q_EMIT sky.platform.screens->screensChanged();
        } else {
            Q_EMIT sky.platform.systemEvents->willSleep();
            Q_EMIT sky.platform.systemEvents->didWake();
        }
        QTest::qWait(200); // a screen change rebuilds the panels on the next turn
        QTRY_VERIFY(!sky.overlay->surfaces().empty());
        SkyPanel& panel = *sky.overlay->surfaces().front().panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        const std::int64_t listWindow = windows.windowNumber(*list);
        QTRY_VERIFY(stackingOrder().contains(windows.windowNumber(panel)));
        QTest::qWait(300); // the window manager restacks asynchronously
        QVERIFY2(above(listWindow, windows.windowNumber(panel)),
                 qPrintable(QStringLiteral("stacking %1").arg(QString::number(listWindow))));
        QVERIFY(list->isVisible());
    }

    void theWindowsStayAboveThePanelTheUserPresses_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("gesture");
        for (const QString& window : {QStringLiteral("list"), QStringLiteral("sheet")}) {
            for (const QString& gesture :
                 {QStringLiteral("drag"), QStringLiteral("click"), QStringLiteral("menu")})
                QTest::newRow(qPrintable(gesture + QStringLiteral(" a balloon, the ") + window +
                                         QStringLiteral(" open")))
                    << window << gesture;
        }
        // Among themselves they keep the order the user gave them.
        QTest::newRow("drag a balloon, the list open over a sheet")
            << QStringLiteral("list over sheet") << QStringLiteral("drag");
    }
    void theWindowsStayAboveThePanelTheUserPresses() {
        QFETCH(QString, window);
        QFETCH(QString, gesture);
        RealSky sky(12);
        QVERIFY(sky.platform.overlayWindows->compositorAvailable());
        sky.overlay->setDesktopEnabled(true);
        SkyPanel& panel = *sky.overlay->surfaces().front().panel;
        QVERIFY(QTest::qWaitForWindowExposed(&panel));
        if (window != QLatin1String("list"))
            sky.editor->showAddBalloons();
        if (window != QLatin1String("sheet")) {
            if (sky.editor->addWindow())
                QVERIFY(QTest::qWaitForWindowExposed(sky.editor->addWindow()));
            sky.editor->showList();
        }
        FlightEditorWindow* opened =
            window == QLatin1String("sheet") ? sky.editor->addWindow() : sky.editor->listWindow();
        QVERIFY(QTest::qWaitForWindowExposed(opened));
        QTRY_VERIFY(stackingOrder().contains(sky.platform.overlayWindows->windowNumber(*opened)));
        QTRY_COMPARE(sky.windowsUnderTheSky(), QStringList{});
        TypingElsewhere typing;
        QTRY_COMPARE(focusWindow(), std::int64_t(typing.window.winId()));

        // The pointer over a balloon, once the panel beneath it takes the mouse there.
        std::optional<QPoint> balloon;
        const auto pointAtABalloon = [&] {
            // They drift: on a small screen it may take a while before one is clear of the window.
            QTRY_VERIFY_WITH_TIMEOUT((balloon = sky.pressableBalloon()), 15000);
            moveTo(*balloon);
            const Point at = sky.platform.screens->geometry().toGlobal(QPointF(*balloon));
            QTRY_COMPARE(sky.platform.overlayWindows->windowsAt({at}).value(0),
                         panel.windowNumber());
        };

        QStringList sunkWhileHeld;
        if (gesture == QLatin1String("drag")) {
            // Twice: the window manager sinks them the same way again, and again they come back.
            for (int drag = 0; drag < 2 && !QTest::currentTestFailed(); ++drag) {
                pointAtABalloon();
                if (QTest::currentTestFailed())
                    return;
                XDriver::run({QStringLiteral("mousedown"), QStringLiteral("1")});
                // Towards the middle of the screen, over the open window.
                const QPoint towards = opened->geometry().center() - *balloon;
                for (int step = 1; step <= 8; ++step) {
                    QTest::qWait(40);
                    moveTo(*balloon + towards * step / 16);
                }
                QTest::qWait(300); // the window manager restacks asynchronously
                const bool dragging = sky.overlay->draggedId().has_value();
                sunkWhileHeld += sky.windowsUnderTheSky();
                // The dragging panel takes every click on its screen, but not the window's.
                const Point middle =
                    sky.platform.screens->geometry().toGlobal(QPointF(opened->geometry().center()));
                const std::int64_t hit = sky.platform.overlayWindows->windowsAt({middle}).value(0);
                // Let go before anything can fail: the next test needs the button up.
                XDriver::run({QStringLiteral("mouseup"), QStringLiteral("1")});
                QVERIFY(dragging);
                QCOMPARE(hit, sky.platform.overlayWindows->windowNumber(*opened));
                QTRY_VERIFY(!sky.overlay->draggedId());
            }
        } else if (gesture == QLatin1String("click")) {
            pointAtABalloon();
            if (QTest::currentTestFailed())
                return;
            XDriver::run({QStringLiteral("click"), QStringLiteral("1")});
            // The balloon glides forward and its sheet opens when it is there.
            QTRY_VERIFY(sky.editor->isEditorVisible());
            QVERIFY(QTest::qWaitForWindowExposed(sky.editor->editorWindow()));
        } else {
            // The menu runs its own event loop: look while it is open, then put it away.
            bool menuOpened = false;
            QTimer whileOpen;
            whileOpen.setInterval(100);
            connect(&whileOpen, &QTimer::timeout, this, [&] {
                if (!QApplication::activePopupWidget())
                    return;
                whileOpen.stop();
                menuOpened = true;
                QTest::qWait(300);
                sunkWhileHeld = sky.windowsUnderTheSky();
                XDriver::run({QStringLiteral("key"), QStringLiteral("Escape")});
            });
            pointAtABalloon();
            if (QTest::currentTestFailed())
                return;
            whileOpen.start();
            XDriver::run({QStringLiteral("click"), QStringLiteral("3")});
            QTRY_VERIFY(menuOpened);
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
        QTest::qWait(300);
        QCOMPARE(sunkWhileHeld, QStringList{});
        QCOMPARE(sky.windowsUnderTheSky(), QStringList{});
        QVERIFY(opened->isVisible());
        if (window == QLatin1String("list over sheet")) {
            const OverlayWindows& windows = *sky.platform.overlayWindows;
            QVERIFY(above(windows.windowNumber(*opened),
                          windows.windowNumber(*sky.editor->addWindow())));
        }
        // The keyboard stays where it was; only a sheet that opened takes it.
        const QWidget* keyboard = sky.editor->isEditorVisible()
                                      ? static_cast<QWidget*>(sky.editor->editorWindow())
                                      : &typing.window;
        QTRY_COMPARE(focusWindow(), std::int64_t(keyboard->winId()));
    }

    // The sheets go back above the panels only when a panel came forward: a change of the store
    // (once a second while anything happens) must not lift them over the user's other windows.
    void aStoreChangeLeavesTheUsersWindowsAboveTheSheets() {
        RealSky sky;
        QVERIFY(sky.platform.overlayWindows->compositorAvailable());
        sky.overlay->setDesktopEnabled(true);
        FlightEditorWindow* list = sky.openList();
        QVERIFY(list);
        OverlayWindows& windows = *sky.platform.overlayWindows;
        const std::int64_t listWindow = windows.windowNumber(*list);

        // Another program's window that stays on top, brought over the list.
        QWidget other(nullptr, Qt::Window | Qt::WindowStaysOnTopHint);
        other.setWindowTitle(QStringLiteral("another program"));
        other.setGeometry(100, 100, 300, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.raise();
        const std::int64_t otherWindow = windows.windowNumber(other);
        QTRY_VERIFY(above(otherWindow, listWindow));

        QCOMPARE(sky.store->addBalloons(1), 1);
        sky.store->setPaused(false);
        // The overlay hears of the changes on the next turn; the window manager restacks later.
        QTest::qWait(300);
        QVERIFY2(above(otherWindow, listWindow), "the list was lifted over the other window");
        QVERIFY(list->isVisible());
    }
};

QTEST_MAIN(SkyStackingTest)
#include "tst_skystacking.moc"
