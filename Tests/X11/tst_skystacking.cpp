// The sky's panels and the sheets share the always-on-top layer; whatever brings the panels to the
// front must leave the sheets above them, or balloons are drawn over a window that still takes
// the clicks there.
#include "../Support/OverlayRoutes.h"
#include "../Support/PresenterFixtures.h"
#include "../Support/XDriver.h"
#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "OverlayController/OverlayController.h"
#include "OverlayController/SkyPanel.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/Screens.h"
#include "Platform/SystemEvents.h"
#include "Time/Clock.h"

#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

namespace {
// The window manager's stacking order of the windows it manages, bottom first.
QList<std::int64_t> stackingOrder() {
    const QString answer = XDriver::output(QStringLiteral("xprop"),
                                           {QStringLiteral("-root"), QStringLiteral("-notype"),
                                            QStringLiteral("_NET_CLIENT_LIST_STACKING")});
    QList<std::int64_t> order;
    for (const QRegularExpressionMatch& match :
         QRegularExpression(QStringLiteral("0x([0-9a-f]+)")).globalMatch(answer))
        order.append(match.captured(1).toLongLong(nullptr, 16));
    return order;
}

// Whether the window manager stacks `upper` above `lower`.
bool above(std::int64_t upper, std::int64_t lower) {
    const QList<std::int64_t> order = stackingOrder();
    return order.contains(upper) && order.contains(lower) &&
           order.indexOf(upper) > order.indexOf(lower);
}

// Desktop floating on the real X11 services.
struct RealSky : PresenterFixtures::GivenSky {
    RealSky()
        : platform(PlatformServices::create()) {
        store = std::make_unique<AppStore>(directory.filePath(QStringLiteral("state.json")),
                                           givenState(clock.now()), clock, random);
        editor = std::make_unique<EditorCoordinator>(*store, *platform.screens, *platform.pointer,
                                                     *platform.spaces, clock);
        overlay = std::make_unique<OverlayController>(*store, *editor, false, platform, clock);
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
    std::unique_ptr<AppStore> store;
    std::unique_ptr<EditorCoordinator> editor;
    std::unique_ptr<OverlayController> overlay;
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
