/*
 * Runs desktop floating against a fixture sky whose screens, mouse monitors, system events and
 * windows the tests control directly. Each test changes one of these inputs, lets queued work run
 * where the change is handled later, and then reads the overlay's surfaces, its animation and
 * whether the desktop is being listened to. Changes to the screens and to the store take effect
 * only after the event loop has turned, while sleep, waking, disabling and stopping are expected
 * to act at once. The order of emitting, stopping and settling is therefore part of what is
 * tested.
 */
#include "OverlayController/SkyView.h"
#include "OverlayFixtures.h"

#include <QApplication>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>

using OverlayFixtures::Sky;

// Desktop floating's panels through screen changes and stopping, and when it listens to the
// pointer's moves over the whole desktop.
class OverlaySurfacesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The right press opens the menu in a nested event loop and returns only once the menu has
    // closed. What happens meanwhile is driven by timers and stored in flags, because a failed
    // QVERIFY inside a lambda would leave only the lambda.
    void aScreenChangeUnderAnOpenMenuKeepsItsPanelUntilTheMenuCloses() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        sky.turnOn();
        // QPointer turns null when its object is destroyed, so the test can ask whether the old
        // panel still exists without touching freed memory.
        const QPointer<SkyPanel> old = &sky.panel();
        const QPointer<SkyView> view = sky.surface().view;
        const Point balloon{400, 420};
        sky.carry(sky.carrying.id, balloon);
        sky.tick();
        // World y grows upwards from the lower edge and widget y downwards from the top. In a view
        // 900 high, the balloon at y 420 is pressed at 480.
        const QPoint at(int(balloon.x), view->height() - int(balloon.y));

        QPointer<QMenu> menu;
        bool menuShown = false;
        bool keptDuringMenu = false;
        bool hiddenDuringMenu = false;
        std::size_t surfacesDuringMenu = 0;
        // Inside the menu's own loop: a display is unplugged, the queued rebuild runs and so
        // does any deletion deferred meanwhile.
        QTimer::singleShot(0, this, [&] {
            menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            menuShown = menu;
            sky.screens->setScreens({OverlayFixtures::mainScreen()});
            Q_EMIT sky.screens->screensChanged();
            // Waits for another turn of the menu's loop, so that the rebuild queued by the signal
            // has run before anything is recorded.
            QTimer::singleShot(0, this, [&] {
                // Deferred deletions are flushed by type, so a panel given up too early would
                // already be gone when the next line looks.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                keptDuringMenu = !old.isNull() && !view.isNull() && !menu.isNull();
                hiddenDuringMenu = old && !old->isVisible();
                surfacesDuringMenu = sky.overlay->surfaces().size();
                // Without this the nested loop would keep running and the press would not return.
                if (menu)
                    menu->close();
            });
        });
        QTest::mousePress(view.data(), Qt::RightButton, {}, at);

        QVERIFY(menuShown);
        QVERIFY(keptDuringMenu);
        QVERIFY(hiddenDuringMenu);
        // The main screen's new panel is the one surface counted; the old panel is still alive but
        // no longer listed.
        QCOMPARE(surfacesDuringMenu, std::size_t(1));
        QVERIFY(&sky.panel() != old.data());
        // The menu closed: the old panel goes once its mouse handler has returned.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(old.isNull());
        // No mouse release was ever sent, and the balloon must still not be left in a drag.
        QVERIFY(!sky.overlay->world().bodies().value(sky.carrying.id).isDragged);
    }

    // The rebuild is still waiting in the event queue when stop runs, so settle delivers it to an
    // overlay that has already stopped.
    void aRebuildQueuedBeforeStoppingBringsNothingBack() {
        Sky sky({OverlayFixtures::mainScreen(), OverlayFixtures::sideScreen()});
        sky.turnOn();
        sky.screens->setScreens({OverlayFixtures::mainScreen()});
        Q_EMIT sky.screens->screensChanged();
        sky.overlay->stop();
        sky.settle();
        QVERIFY(sky.overlay->surfaces().empty());
        QVERIFY(!sky.overlay->animation());
        QVERIFY(!sky.monitors->globalMonitoring());
        // Nor does a sheet closing, which asks the frame loop to follow.
        Q_EMIT sky.editor->editorClosed();
        QVERIFY(!sky.overlay->animation());
    }

    void theDesktopsMovesAreHeardOnlyWhileAPanelMayTakeTheMouse() {
        Sky sky;
        QVERIFY(!sky.monitors->globalMonitoring()); // floating off
        // Without compositing turnOn is refused, and the test calls it again once compositing is
        // back.
        sky.windows->compositing = false;
        sky.turnOn();
        QVERIFY(!sky.monitors->globalMonitoring()); // refused
        sky.windows->compositing = true;
        sky.turnOn();
        QVERIFY(sky.monitors->globalMonitoring());

        // The store reports its changes through the event loop, hence the settle before each
        // check; the sleep and wake signals further down need none.
        sky.store->setPaused(true);
        sky.settle();
        QVERIFY(!sky.monitors->globalMonitoring());
        sky.store->setPaused(false);
        sky.settle();
        QVERIFY(sky.monitors->globalMonitoring());
        Q_EMIT sky.platform.systemEvents->willSleep();
        QVERIFY(!sky.monitors->globalMonitoring());
        Q_EMIT sky.platform.systemEvents->didWake();
        QVERIFY(sky.monitors->globalMonitoring());

        sky.overlay->setDesktopEnabled(false);
        QVERIFY(!sky.monitors->globalMonitoring());
        sky.turnOn();
        QVERIFY(sky.monitors->globalMonitoring());
        // Every screen unplugged: no panel left to take anything.
        sky.screens->setScreens({});
        Q_EMIT sky.screens->screensChanged();
        sky.settle();
        QVERIFY(!sky.monitors->globalMonitoring());
        // A returning screen is enough to resume listening: floating stayed enabled, so turnOn is
        // not called again.
        sky.screens->setScreens({OverlayFixtures::mainScreen()});
        Q_EMIT sky.screens->screensChanged();
        sky.settle();
        QVERIFY(sky.monitors->globalMonitoring());

        sky.overlay->stop();
        QVERIFY(!sky.monitors->globalMonitoring());
    }
};

QTEST_MAIN(OverlaySurfacesTest)
#include "tst_overlaysurfaces.moc"
