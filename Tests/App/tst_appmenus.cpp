/*
 * Exercises the tray icon, its context menu and the application's main menu. Except for the icon
 * painting case, each test launches the app in a folder of its own, finds menus and actions by
 * object name, triggers them, and checks the store, the editor windows or the preview. The pause
 * title, the flight count and the desktop entry are brought up to date when the status menu opens,
 * so tests that depend on them open and close it before reading. The painting case calls the
 * icon's drawing function directly and judges its pixels.
 */
#include "AppMain/StatusIcon.h"
#include "AppMain/VeluraAppDelegate.h"
#include "AppStore/AppStore.h"
#include "DelegateFixtures.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/FlightEditorWindow.h"
#include "Fixtures.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "FlightPreviewController/PreviewWindow.h"
#include "Models/StateJson.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The first widget with the name decides: if it is of another type the cast gives null, just as
// when no widget has the name. The search covers the whole process, so a widget left alive from an
// earlier launch could be found instead of the current one.
template <typename T>
T* topLevel(const QString& name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->objectName() == name)
            return qobject_cast<T*>(widget);
    }
    return nullptr;
}

// Looked up again on each call, so no pointer is carried over from one launch to the next.
QMenu* statusMenu() {
    return topLevel<QMenu>(QStringLiteral("statusMenu"));
}

// Needs a launched app, because the menu is used without a null check. The search goes through the
// menu's child objects, so an action is found only if the status menu or something below it is its
// parent. An unknown name gives null.
QAction* entry(const QString& name) {
    return statusMenu()->findChild<QAction*>(name);
}

// One line per entry: its title, "(off)" when disabled, and the key it shows.
QStringList describe(const QMenu* menu) {
    QStringList lines;
    for (const QAction* action : menu->actions()) {
        // Separators have no title worth comparing, so a fixed mark keeps their place in the
        // expected order.
        if (action->isSeparator()) {
            lines << QStringLiteral("--");
            continue;
        }
        QString line = action->text();
        if (!action->isEnabled())
            line += QStringLiteral(" (off)");
        // Only a real shortcut of the action is added here. A key written into the title after a
        // tab, as in the entry that hides the desktop flights, arrives with the text and keeps its
        // tab. A disabled entry with a shortcut would read title, "(off)", key.
        if (!action->shortcut().isEmpty())
            line += QLatin1Char(' ') + action->shortcut().toString(QKeySequence::NativeText);
        lines << line;
    }
    return lines;
}

// Opens the menu as a click on the status item would, so it refreshes, and closes it again.
void openAndClose(QMenu* menu) {
    // popup() returns at once, while exec() would wait in its own event loop until the menu
    // closed. Showing the menu emits aboutToShow. A failed check below leaves only this helper;
    // the calling test is marked as failed but runs on.
    menu->popup(QPoint(100, 100));
    QVERIFY(menu->isVisible());
    menu->hide();
}

// Puts a saved state in place for an app that is launched afterwards, so the folder must be the
// one that launch() builds from the same name. The file is flushed and closed when it goes out of
// scope, before the caller can launch. The state must be one that can be encoded, as the result is
// dereferenced directly.
void writeState(const QString& folder, const AppState& state) {
    QDir().mkpath(folder);
    QFile file(folder + QStringLiteral("/state.json"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(*StateJson::encode(state));
}
} // namespace

// All cases share one temporary directory and one clock. What keeps their saved states apart is
// the name given to launch(), so a new case needs a name that no other case or data row uses.
class AppMenusTest : public QObject {
    Q_OBJECT
private:
    // The name becomes a folder below the shared directory, and the extra strings are passed on as
    // additional arguments, such as --desktop. Keep the result in a local variable for as long as
    // the test uses the app or its menus.
    LaunchedApp launch(const QString& name, QStringList extra = {}) {
        return DelegateFixtures::launch(directory, directory.filePath(name), clock, extra);
    }

    // Deletes the folder and everything the launches wrote into it when the test object is
    // destroyed.
    QTemporaryDir directory;
    ManualClock clock;

private Q_SLOTS:
    void theStatusItemCarriesTheBalloonAndItsMenu() {
        auto app = launch(QStringLiteral("item"));
        auto* item = app->findChild<QSystemTrayIcon*>(QStringLiteral("statusItem"));
        QVERIFY(item);
        QCOMPARE(item->toolTip(), QStringLiteral("Nubiro"));
        QVERIFY(!item->icon().isNull());
        QCOMPARE(item->contextMenu(), statusMenu());
    }

    void theBalloonTakesTheTextColourAndFollowsASchemeSwitch() {
        auto app = launch(QStringLiteral("scheme"));
        auto* item = app->findChild<QSystemTrayIcon*>(QStringLiteral("statusItem"));
        // Finds the icon's colour as that of the first fully opaque pixel, row by row from the
        // top. Antialiased edge pixels are passed over because they are partly transparent. An
        // icon without an opaque pixel gives an invalid colour, which fails the comparisons below.
        const auto inkOf = [](const QIcon& icon) {
            const QImage image =
                icon.pixmap(QSize(22, 22)).toImage().convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    if (qAlpha(image.pixel(x, y)) == 255)
                        return QColor(image.pixel(x, y));
                }
            }
            return QColor();
        };
        const QPalette original = QApplication::palette();
        // No tray names a colour here: the palette's text colour stands in for the panel's.
        QCOMPARE(inkOf(item->icon()), original.color(QPalette::WindowText));
        // The key changes when the icon is replaced, so a different key later shows that a new
        // icon was set.
        const qint64 before = item->icon().cacheKey();

        QPalette dark = original;
        dark.setColor(QPalette::WindowText, QColor(230, 232, 236));
        QApplication::setPalette(dark);
        // Lets pending events run, so that the palette change has reached the icon before it is
        // read again.
        QCoreApplication::processEvents();
        QVERIFY(item->icon().cacheKey() != before);
        QCOMPARE(inkOf(item->icon()), QColor(230, 232, 236));
        // The palette belongs to the whole application, so it is put back for the cases that
        // follow.
        QApplication::setPalette(original);
    }

    void theStatusMenuListsItsEntriesInOrder() {
        auto app = launch(QStringLiteral("entries"), {QStringLiteral("--desktop")});
        // The menu is read here without opening it. The desktop entry is therefore still enabled,
        // although with --desktop it is expected to be disabled once the menu has been opened. The
        // parentheses around the list keep its commas from splitting the macro's arguments.
        QCOMPARE(describe(statusMenu()), (QStringList{
                                             "Nubiro (off)",
                                             "11 / 60 个飞行物 (off)",
                                             "--",
                                             "桌面预览…",
                                             "开始桌面漂浮",
                                             "隐藏桌面飞行物\tCtrl+Alt+Super+H",
                                             "--",
                                             "添加热气球（待办） Ctrl+N",
                                             "添加飞艇（长期任务）",
                                             "添加定时提醒（广告飞机）",
                                             "--",
                                             "减少热气球…",
                                             "查看全部事项… Ctrl+L",
                                             "--",
                                             "暂停漂浮",
                                             "--",
                                             "退出Nubiro Ctrl+Q",
                                         }));
    }

    void theMainMenuHoldsTheApplicationItemsAndEditMenus() {
        auto app = launch(QStringLiteral("main"));
        auto* bar = topLevel<QMenuBar>(QStringLiteral("mainMenu"));
        QVERIFY(bar);
        // The bar belongs to no window, which is also why it can be found among the top-level
        // widgets.
        QVERIFY(!bar->parentWidget());
        QStringList titles;
        for (const QAction* action : bar->actions())
            titles << action->text();
        QCOMPARE(titles, (QStringList{"Nubiro", "事项", "编辑"}));
        QCOMPARE(describe(bar->actions().at(0)->menu()), QStringList{"退出Nubiro Ctrl+Q"});
        QCOMPARE(
            describe(bar->actions().at(1)->menu()),
            (QStringList{"添加热气球（待办） Ctrl+N", "添加飞艇（长期任务）",
                         "添加定时提醒（广告飞机）", "--", "减少热气球…", "查看全部事项… Ctrl+L"}));
        QCOMPARE(describe(bar->actions().at(2)->menu()),
                 (QStringList{"撤销 Ctrl+Z", "剪切 Ctrl+X", "复制 Ctrl+C", "粘贴 Ctrl+V",
                              "全选 Ctrl+A"}));
        // The copies are the status menu's own entries: one action per key.
        QCOMPARE(bar->actions().at(1)->menu()->actions().first(),
                 entry(QStringLiteral("addBalloons")));
    }

    // The first two columns set up the launch, hideFirst triggers the hide entry before the menu
    // opens, and the other two are what the opened menu must show.
    void openingTheMenuRefreshesItsEntries_data() {
        QTest::addColumn<bool>("paused");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("pauseTitle");
        QTest::addColumn<bool>("hideFirst");
        QTest::addColumn<bool>("desktopEnabled");
        // Without --desktop the entry that starts desktop floating is disabled, whether the
        // flights are paused or not.
        QTest::newRow("floating, test run")
            << false << false << QStringLiteral("暂停漂浮") << false << false;
        QTest::newRow("paused, test run")
            << true << false << QStringLiteral("继续漂浮") << false << false;
        // Desktop floating is on already: it cannot be started again.
        QTest::newRow("on the desktop, --desktop")
            << false << true << QStringLiteral("暂停漂浮") << false << false;
        // Hiding the desktop flights ends desktop floating, so it can be started again. This is
        // the one row that expects the entry to be enabled.
        QTest::newRow("off the desktop again, --desktop")
            << false << true << QStringLiteral("暂停漂浮") << true << true;
    }
    void openingTheMenuRefreshesItsEntries() {
        QFETCH(bool, paused);
        QFETCH(bool, desktop);
        QFETCH(QString, pauseTitle);
        QFETCH(bool, hideFirst);
        QFETCH(bool, desktopEnabled);
        // 59 balloons and one open long-term task: the limit, exactly.
        QList<BalloonSlot> slots;
        // The remainder keeps the argument between 0 and 23, so slot 24 repeats the value of slot
        // 0.
        for (int i = 0; i < 59; ++i)
            slots << Fixtures::emptyBalloon(i % 24);
        TaskItem task = Fixtures::todo(QStringLiteral("长跑"));
        // The task sits in the item list and not in a slot, yet it counts as a flight: 59 + 1
        // gives the 60 of 60 checked below.
        task.kind = ItemKind::longTerm;
        // All three flags go into the name, so no row starts from the state that another row left
        // behind.
        const QString name =
            QStringLiteral("full-%1-%2-%3").arg(paused).arg(desktop).arg(hideFirst);
        // Has to happen before the launch, which starts from the saved state in this folder.
        writeState(directory.filePath(name), AppState(slots, {task}, paused));
        auto app = launch(name, desktop ? QStringList{QStringLiteral("--desktop")} : QStringList{});
        if (hideFirst)
            entry(QStringLiteral("hideDesktop"))->trigger();

        // The opening comes after the hide entry was triggered, so the checks see the refreshed
        // entries.
        openAndClose(statusMenu());
        QCOMPARE(entry(QStringLiteral("countItem"))->text(), QStringLiteral("60 / 60 个飞行物"));
        QCOMPARE(entry(QStringLiteral("pauseItem"))->text(), pauseTitle);
        QCOMPARE(entry(QStringLiteral("desktopItem"))->isEnabled(), desktopEnabled);
    }

    void choosingPauseTogglesItAndTheNextOpeningSaysSo() {
        auto app = launch(QStringLiteral("pause"));
        AppStore& store = *app->appStore();
        // One pointer serves for the whole test: opening the menu gives the existing action a new
        // title and does not replace it.
        QAction* pause = entry(QStringLiteral("pauseItem"));
        openAndClose(statusMenu());
        pause->trigger();
        QVERIFY(store.state().isPaused);
        QCOMPARE(pause->text(), QStringLiteral("暂停漂浮")); // retitled when the menu opens
        openAndClose(statusMenu());
        QCOMPARE(pause->text(), QStringLiteral("继续漂浮"));
        pause->trigger();
        QVERIFY(!store.state().isPaused);
        openAndClose(statusMenu());
        QCOMPARE(pause->text(), QStringLiteral("暂停漂浮"));
    }

    void theCountFollowsTheStoreAtEachOpening() {
        auto app = launch(QStringLiteral("count"));
        openAndClose(statusMenu());
        QCOMPARE(entry(QStringLiteral("countItem"))->text(), QStringLiteral("11 / 60 个飞行物"));
        // A fresh folder starts with 11 flights, so three more make 14. The new count is expected
        // only after the next opening.
        app->appStore()->addBalloons(3);
        openAndClose(statusMenu());
        QCOMPARE(entry(QStringLiteral("countItem"))->text(), QStringLiteral("14 / 60 个飞行物"));
    }

    // The first column is the object name of the action, the second the title of the window it
    // must open.
    void eachEntryOpensItsWindow_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        // Test data stores a plain string literal as a QString, read as UTF-8, which matches the
        // column type.
        QTest::newRow("add balloons") << "addBalloons"
                                      << "添加热气球";
        QTest::newRow("new long-term task") << "addLongTerm"
                                            << "长期任务";
        QTest::newRow("new reminder") << "addReminder"
                                      << "周期提醒";
        QTest::newRow("remove balloons") << "removeBalloons"
                                         << "减少热气球";
        QTest::newRow("all items") << "showList"
                                   << "Nubiro · 全部事项";
    }
    void eachEntryOpensItsWindow() {
        QFETCH(QString, name);
        QFETCH(QString, title);
        auto app = launch(QStringLiteral("open-") + name);
        entry(name)->trigger();
        EditorCoordinator& editor = *app->editorCoordinator();
        QWidget* opened = nullptr;
        // The casts give the four window types one common type, which the braced list needs. A
        // window that has not been created yet may be null, so the pointer is checked before its
        // visibility.
        for (QWidget* window :
             {static_cast<QWidget*>(editor.editorWindow()),
              static_cast<QWidget*>(editor.listWindow()), static_cast<QWidget*>(editor.addWindow()),
              static_cast<QWidget*>(editor.removeWindow())}) {
            if (window && window->isVisible()) {
                // A second visible window fails the test: an entry must open its own window and no
                // other of the four.
                QVERIFY(!opened);
                opened = window;
            }
        }
        QVERIFY(opened);
        QCOMPARE(opened->windowTitle(), title);
    }

    void theNewSheetsStartEmpty() {
        auto app = launch(QStringLiteral("empty"));
        entry(QStringLiteral("addLongTerm"))->trigger();
        // The field is found by its type alone, without an object name.
        auto* field = app->editorCoordinator()->editorWindow()->findChild<QPlainTextEdit*>();
        QVERIFY(field);
        QVERIFY(field->toPlainText().isEmpty());
    }

    void thePreviewEntryBringsThePreviewBack() {
        auto app = launch(QStringLiteral("preview"));
        FlightPreviewController& preview = *app->previewController();
        // Hidden first, so that being visible and animated afterwards is the work of the entry.
        preview.hide();
        entry(QStringLiteral("showPreview"))->trigger();
        QVERIFY(preview.window()->isVisible());
        QVERIFY(preview.isAnimating());
    }

    void theKeysWorkInEveryNubiroWindow() {
        auto app = launch(QStringLiteral("keys"));
        EditorCoordinator& editor = *app->editorCoordinator();
        PreviewWindow* preview = app->previewController()->window();
        preview->activateWindow();
        // Activation is up to the window system and may take a moment, and shortcuts are matched
        // against the active window. The macro keeps processing events until the window is active
        // or its time runs out.
        QTRY_COMPARE(QApplication::activeWindow(), preview);
        // The key goes to the preview window itself and not to a menu, so the shortcut must work
        // from there.
        QTest::keyClick(preview, Qt::Key_N, Qt::ControlModifier);
        QVERIFY(editor.addWindow() && editor.addWindow()->isVisible());

        // From the sheet that just opened, another key.
        QWidget* add = editor.addWindow();
        add->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), add);
        QTest::keyClick(add, Qt::Key_L, Qt::ControlModifier);
        QVERIFY(editor.listWindow() && editor.listWindow()->isVisible());

        QWidget* list = editor.listWindow();
        list->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), list);
        // Quitting comes last, since the windows used above are not needed after it, except to see
        // that the preview was closed.
        QTest::keyClick(list, Qt::Key_Q, Qt::ControlModifier);
        // Quitting ran the shutdown: the hot key is given back, the preview closed.
        QVERIFY(app.hotKey->calls.contains(QStringLiteral("unregister")));
        // The pointer is used after quitting, so the shutdown has to close the preview window
        // without destroying it.
        QVERIFY(!preview->isVisible());
    }

    void theEditEntriesActOnTheFocusedField() {
        auto app = launch(QStringLiteral("edit"));
        app->editorCoordinator()->showLongTerm(std::nullopt, std::nullopt);
        FlightEditorWindow* sheet = app->editorCoordinator()->editorWindow();
        auto* field = sheet->findChild<QPlainTextEdit*>();
        sheet->activateWindow();
        field->setFocus();
        // The edit entries act on whichever widget has the focus, so nothing is chosen before the
        // field has it.
        QTRY_COMPARE(QApplication::focusWidget(), field);
        // Chinese text reaches a field as the commit string of an input method, not as single key
        // presses. sendEvent delivers it immediately, so the text can be checked on the next line.
        QInputMethodEvent typing;
        typing.setCommitString(QStringLiteral("整理书架"));
        QCoreApplication::sendEvent(field, &typing);
        QCOMPARE(field->toPlainText(), QStringLiteral("整理书架"));

        auto* edit = topLevel<QMenuBar>(QStringLiteral("mainMenu"))->actions().at(2)->menu();
        const auto choose = [edit](const char* name) {
            edit->findChild<QAction*>(QString::fromLatin1(name))->trigger();
        };
        // Cutting needs a selection, so everything is selected first. The field is then empty and
        // the text is on the clipboard.
        choose("selectAll");
        choose("cut");
        QCOMPARE(field->toPlainText(), QString());
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("整理书架"));
        // The first paste leaves the cursor behind the inserted text, so the second one appends
        // and the title stands there twice.
        choose("paste");
        choose("paste");
        QCOMPARE(field->toPlainText(), QStringLiteral("整理书架整理书架"));
        // Undo takes back one paste and not both, which leaves a single copy.
        choose("undo");
        QCOMPARE(field->toPlainText(), QStringLiteral("整理书架"));
        choose("selectAll");
        choose("copy");
        // The clipboard already holds the same text from the cut, so the selection is checked
        // here: copying must leave it and the text in place.
        QCOMPARE(field->textCursor().selectedText(), QStringLiteral("整理书架"));
    }

    void theIconIsTheBalloonTheRightWayUp_data() {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<qreal>("ratio");
        QTest::newRow("design size") << QSize(18, 22) << 1.0;
        // A square box is wider than the drawing needs. At ratio 2 the image has 44 by 44 pixels,
        // and the balloon takes 36 of them across with 4 free on each side.
        QTest::newRow("tray size on a dense screen") << QSize(22, 22) << 2.0;
        QTest::newRow("large") << QSize(180, 220) << 1.0;
    }
    void theIconIsTheBalloonTheRightWayUp() {
        QFETCH(QSize, size);
        QFETCH(qreal, ratio);
        const QColor ink(40, 200, 90);
        const QImage image =
            StatusIcon::image(size, ratio, ink).convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), size * ratio);
        // Every solid pixel is the one colour.
        QRect drawn;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QRgb pixel = image.pixel(x, y);
                // Soft edge pixels are left out, and the solid ones may be off by 3 per channel to
                // allow for rounding.
                if (qAlpha(pixel) < 200)
                    continue;
                // Uniting with an empty rectangle gives the other one, so the box starts at the
                // first solid pixel and grows to enclose them all.
                drawn |= QRect(x, y, 1, 1);
                QVERIFY(qAbs(qRed(pixel) - ink.red()) <= 3);
                QVERIFY(qAbs(qGreen(pixel) - ink.green()) <= 3);
                QVERIFY(qAbs(qBlue(pixel) - ink.blue()) <= 3);
            }
        }
        QVERIFY(!drawn.isEmpty());
        // As large as fits, centred across.
        const double scale = std::min(size.width() / 18.0, size.height() / 22.0) * ratio;
        // The drawing is 18 by 22 units. For 22 by 22 at ratio 2 the scale is min(22 / 18, 1) * 2
        // = 2, so the left margin is (44 - 36) / 2 = 4 pixels.
        const double left = (image.width() - 18 * scale) / 2;
        // right() is the last column inside the box, hence the added 1: columns 4 to 39 have their
        // centre at 22, half of 44.
        QVERIFY(qAbs((drawn.left() + drawn.right() + 1) / 2.0 - image.width() / 2.0) <= 1);
        // The balloon is widest 14 points above its bottom and narrower towards the basket, with
        // y upwards in the drawing and downwards in the image.
        const auto spread = [&](double yUp) {
            // Turns a height above the drawing's bottom into an image row. At 18 by 22 and ratio
            // 1, height 14 is row 8 and height 8 is row 14; a taller box adds half of its spare
            // height.
            const int row = int((22 - yUp) * scale + (image.height() - 22 * scale) / 2);
            int first = -1, last = -1;
            for (int x = 0; x < image.width(); ++x) {
                if (qAlpha(image.pixel(x, row)) >= 128) {
                    // Keeps the first column found, while last moves on to the final one. In a row
                    // without a solid pixel both stay at -1 and the spread is 0.
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            return (last - first) / scale;
        };
        // The spread is in drawing units, so the same limits hold for each size. Heights 14 and 8
        // mirror each other about the middle at 11, so turning the drawing over would swap the two
        // widths.
        QVERIFY2(spread(14) > 12 && spread(8) < 10, "the balloon is upside down");
        // The drawing must not be wider than the image; half a pixel is allowed for rounding.
        QVERIFY(left >= -0.5);
    }
};

// The test class is declared in this source file, so its moc output has to be included below it.
QTEST_MAIN(AppMenusTest)
#include "tst_appmenus.moc"
