// The delegate's status item and its menu, the main menu, and the hide hot key.
#include "AppMain/VeluraAppDelegate.h"

#include "AppMain/StatusIcon.h"
#include "AppStore/AppStore.h"
#include "EditorCoordinator/EditorCoordinator.h"
#include "FlightPreviewController/FlightPreviewController.h"
#include "GlassTheme/SchemeNotifier.h"
#include "Platform/HotKey.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QWidget>
#include <QWindow>

namespace {
QString countTitle(int residentCount) {
    return QStringLiteral("%1 / %2 个飞行物").arg(residentCount).arg(AppStore::capacity);
}

QAction* entry(QMenu* menu, const QString& name, const QString& title) {
    QAction* action = menu->addAction(title);
    action->setObjectName(name);
    return action;
}

// The key is shown beside the entry but only works while that menu has the keyboard: the edit
// keys belong to the text fields.
void showKey(QAction* action, const QKeySequence& keys) {
    action->setShortcut(keys);
    action->setShortcutContext(Qt::WidgetShortcut);
}

// Undo, cut, copy, paste and select all are asked of whichever text field has the keyboard, by
// the slot of that name its class has.
void sendToFocusedField(const QByteArray& slot) {
    QWidget* field = QApplication::focusWidget();
    if (!field || field->metaObject()->indexOfSlot(slot + "()") < 0)
        return;
    QMetaObject::invokeMethod(field, slot.constData());
}
} // namespace

void VeluraAppDelegate::configureMenu() {
    m_statusItem = std::make_unique<QSystemTrayIcon>(this);
    m_statusItem->setObjectName(QStringLiteral("statusItem"));
    m_statusItem->setIcon(StatusIcon::icon());
    m_statusItem->setToolTip(QStringLiteral("Nubiro"));
    // The tray repaints its icons only when it must: after a switch between light and dark the
    // balloon is handed over again, to be drawn in the new text colour.
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, m_statusItem.get(),
            [item = m_statusItem.get()] { item->setIcon(StatusIcon::icon()); });

    m_statusMenu = std::make_unique<QMenu>();
    QMenu* menu = m_statusMenu.get();
    menu->setObjectName(QStringLiteral("statusMenu"));
    // The "事项" menu takes the same entries as they are added.
    auto* itemsMenu = new QMenu(QStringLiteral("事项"), menu);
    itemsMenu->setObjectName(QStringLiteral("itemsMenu"));

    entry(menu, QStringLiteral("header"), QStringLiteral("Nubiro"))->setEnabled(false);
    m_countItem = entry(menu, QStringLiteral("countItem"), countTitle(m_store->residentCount()));
    m_countItem->setEnabled(false);
    menu->addSeparator();
    connect(entry(menu, QStringLiteral("showPreview"), QStringLiteral("桌面预览…")),
            &QAction::triggered, this, &VeluraAppDelegate::showPreview);
    m_desktopItem = entry(menu, QStringLiteral("desktopItem"), QStringLiteral("开始桌面漂浮"));
    connect(m_desktopItem, &QAction::triggered, this, &VeluraAppDelegate::startDesktop);
    // The combination is the desktop's, not the menu's: it is only named, in the order people
    // say it (Qt would write Meta first).
    QAction* hide = entry(menu, QStringLiteral("hideDesktop"),
                          QStringLiteral("隐藏桌面飞行物\tCtrl+Alt+Super+H"));
    connect(hide, &QAction::triggered, this, &VeluraAppDelegate::hideDesktop);
    menu->addSeparator();

    QAction* add = entry(menu, QStringLiteral("addBalloons"), QStringLiteral("添加热气球（待办）"));
    add->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_N));
    connect(add, &QAction::triggered, this, [this] { m_editor->showAddBalloons(); });
    QAction* longTerm =
        entry(menu, QStringLiteral("addLongTerm"), QStringLiteral("添加飞艇（长期任务）"));
    connect(longTerm, &QAction::triggered, this,
            [this] { m_editor->showLongTerm(std::nullopt, std::nullopt); });
    QAction* reminder =
        entry(menu, QStringLiteral("addReminder"), QStringLiteral("添加定时提醒（广告飞机）"));
    connect(reminder, &QAction::triggered, this,
            [this] { m_editor->showReminder(std::nullopt, std::nullopt); });
    itemsMenu->addActions({add, longTerm, reminder});
    menu->addSeparator();
    itemsMenu->addSeparator();
    QAction* remove = entry(menu, QStringLiteral("removeBalloons"), QStringLiteral("减少热气球…"));
    connect(remove, &QAction::triggered, this, [this] { m_editor->showRemoveBalloons(); });
    QAction* list = entry(menu, QStringLiteral("showList"), QStringLiteral("查看全部事项…"));
    list->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    connect(list, &QAction::triggered, this, [this] { m_editor->showList(); });
    itemsMenu->addActions({remove, list});
    menu->addSeparator();
    m_pauseItem = entry(menu, QStringLiteral("pauseItem"), QStringLiteral("暂停漂浮"));
    connect(m_pauseItem, &QAction::triggered, this, &VeluraAppDelegate::togglePaused);
    menu->addSeparator();
    QAction* quit = entry(menu, QStringLiteral("quit"), QStringLiteral("退出Nubiro"));
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    connect(quit, &QAction::triggered, this, &VeluraAppDelegate::quit);

    connect(menu, &QMenu::aboutToShow, this, &VeluraAppDelegate::menuWillOpen);
    m_statusItem->setContextMenu(menu);
    // A click opens the menu too, as a status item's would; the right button already does.
    connect(m_statusItem.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger && !m_statusMenu->isVisible())
                    m_statusMenu->popup(QCursor::pos());
            });
    m_statusItem->show();

    buildMainMenu(itemsMenu, quit);

    // One action per key, whichever menu it sits in, so no two ever compete for the key.
    m_shortcutActions = {quit, add, list};
    for (QAction* action : std::as_const(m_shortcutActions))
        action->setShortcutContext(Qt::ApplicationShortcut);
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &VeluraAppDelegate::carryShortcuts);
    carryShortcuts();
}

void VeluraAppDelegate::buildMainMenu(QMenu* itemsMenu, QAction* quit) {
    // Parentless: shown by desktops with a global menu.
    m_mainMenu = std::make_unique<QMenuBar>();
    m_mainMenu->setObjectName(QStringLiteral("mainMenu"));
    QMenu* application = m_mainMenu->addMenu(QStringLiteral("Nubiro"));
    application->setObjectName(QStringLiteral("applicationMenu"));
    application->addAction(quit);
    m_mainMenu->addMenu(itemsMenu);

    QMenu* edit = m_mainMenu->addMenu(QStringLiteral("编辑"));
    edit->setObjectName(QStringLiteral("editMenu"));
    const struct {
        const char* slot; // also the entry's name
        const char* title;
        QKeyCombination keys;
    } editing[] = {
        {"undo", "撤销", Qt::CTRL | Qt::Key_Z},      {"cut", "剪切", Qt::CTRL | Qt::Key_X},
        {"copy", "复制", Qt::CTRL | Qt::Key_C},      {"paste", "粘贴", Qt::CTRL | Qt::Key_V},
        {"selectAll", "全选", Qt::CTRL | Qt::Key_A},
    };
    for (const auto& item : editing) {
        QAction* action =
            entry(edit, QString::fromLatin1(item.slot), QString::fromUtf8(item.title));
        showKey(action, QKeySequence(item.keys));
        const QByteArray slot(item.slot);
        connect(action, &QAction::triggered, this, [slot] { sendToFocusedField(slot); });
    }
}

void VeluraAppDelegate::carryShortcuts() {
    // A key only works while some widget that carries its action can be seen: every window the
    // user works in carries them. Modal alerts keep their keys to themselves.
    QWidget* window = QApplication::activeWindow();
    if (!window || window->isModal())
        return;
    for (QAction* action : std::as_const(m_shortcutActions)) {
        if (!window->actions().contains(action))
            window->addAction(action);
    }
}

void VeluraAppDelegate::menuWillOpen() {
    m_pauseItem->setText(m_store->state().isPaused ? QStringLiteral("继续漂浮")
                                                   : QStringLiteral("暂停漂浮"));
    const QString count = countTitle(m_store->residentCount());
    m_countItem->setText(count);
    // Names the open menu's window, for whoever lists windows (an accessibility tool, a test).
    m_statusMenu->setWindowTitle(count);
    m_desktopItem->setEnabled(!m_previewOnlyQA && !desktopEnabled());
}

void VeluraAppDelegate::togglePaused() {
    m_store->setPaused(!m_store->state().isPaused);
}

void VeluraAppDelegate::registerHideHotKey() {
    HotKey* hotKey = m_platform.hotKey.get();
    if (!hotKey) {
        m_hotKeyError = -1;
        return;
    }
    if (const int status = hotKey->installHandler()) {
        m_hotKeyError = status;
        return;
    }
    m_hotKeyHandler = true;
    // The desktop's sky goes away whichever program has the keyboard; the preview stays as is.
    connect(hotKey, &HotKey::pressed, this, [this] { setOverlayEnabled(false); });
    if (const int status = hotKey->registerKey()) {
        m_hotKeyError = status;
        return;
    }
    m_hideHotKey = true;
}
