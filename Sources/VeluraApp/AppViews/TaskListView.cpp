#include "AppViews/TaskListView.h"

#include "AppStore/AppStore.h"
#include "AppViews/StoreError.h"
#include "AppViews/SymbolButton.h"
#include "AppViews/TaskListEmptyState.h"
#include "AppViews/TaskListRows.h"
#include "AppViews/TaskListTabs.h"
#include "AppViews/TaskRow.h"
#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/MenuLook.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/Symbols.h"
#include "Scheduling/Calendar.h"
#include "Scheduling/ScheduleEngine.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

constexpr int searchRowSpacing = 12;
constexpr int searchFieldSpacing = 9;
constexpr int searchPadding = 12;
constexpr qreal searchRadius = 13;
constexpr int searchSymbolSize = 14;
constexpr int listRowSpacing = 9;
constexpr int rowListPadding = 2;
constexpr int footerSymbolSize = 13;

// A symbol drawn in a label, re-tinted when the palette changes.
class SymbolLabel : public QLabel {
public:
    SymbolLabel(const QString& symbol, int size, QWidget* parent)
        : QLabel(parent)
        , symbol(symbol)
        , size(size) {
        setFixedSize(size, size);
        tint();
        connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] { tint(); });
    }

private:
    void tint() {
        setPixmap(Symbols::pixmap(symbol, FlightPalette::muted(), size, devicePixelRatioF()));
    }

    QString symbol;
    int size;
};

} // namespace

TaskListView::TaskListView(AppStore& store, Actions listActions, const Clock& clock,
                           QWidget* parent)
    : FlightSheet(QStringLiteral("全部事项"), QStringLiteral(" "), QStringLiteral("tray.full"),
                  listActions.close, parent)
    , store(store)
    , actions(std::move(listActions))
    , clock(clock)
    , tabs(new TaskListTabs(this))
    , scroll(new QScrollArea(this))
    , rowHost(new QWidget)
    , rowColumn(new QVBoxLayout(rowHost))
    , empty(new TaskListEmptyState(this))
    , storeError(new StoreError(store, this)) {
    addRow(buildSearchRow());
    addRow(tabs);

    rowColumn->setContentsMargins(0, rowListPadding, 0, rowListPadding);
    rowColumn->setSpacing(listRowSpacing);
    rowColumn->addStretch(1);
    scroll->setWidget(rowHost);
    // The glass shows through: setWidget turns the background filling on.
    rowHost->setAutoFillBackground(false);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);
    scroll->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    contentLayout->addWidget(scroll, 1);
    contentLayout->addWidget(empty, 1);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    addRow(content);
    addRow(storeError);
    addRow(buildFooter());

    connect(tabs, &TaskListTabs::selectionChanged, this, [this] { rebuild(); });
    // The store publishes synchronously; rows are refilled in place, never deleted, so a row's
    // own button may cause the change that refills it.
    connect(&store, &AppStore::stateChanged, this, [this] { rebuild(); });
    // A message alone is a store change too: the texts follow the clock at every redraw.
    connect(&store, &AppStore::errorMessageChanged, this, [this] { rebuild(); });
    rebuild();
}

QWidget* TaskListView::buildSearchRow() {
    auto* row = new QWidget(this);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(searchRowSpacing);

    auto* field = new GlassCard(searchRadius, row);
    auto* fieldLayout = new QHBoxLayout(field);
    fieldLayout->setContentsMargins(searchPadding, searchPadding, searchPadding, searchPadding);
    fieldLayout->setSpacing(searchFieldSpacing);
    fieldLayout->addWidget(
        new SymbolLabel(QStringLiteral("magnifyingglass"), searchSymbolSize, field));
    searchEdit = new QLineEdit(field);
    searchEdit->setPlaceholderText(QStringLiteral("搜索事项"));
    searchEdit->setAccessibleName(QStringLiteral("搜索事项"));
    searchEdit->setFrame(false);
    searchEdit->setFont(FlightFont::font(13));
    const auto styleSearch = [this] {
        const QString sheet =
            QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0;"
                           " color: %1; selection-background-color: %2; }")
                .arg(FlightPalette::ink().name(QColor::HexArgb),
                     FlightPalette::withOpacity(FlightPalette::accent(), 0.35)
                         .name(QColor::HexArgb));
        if (searchEdit->styleSheet() != sheet)
            searchEdit->setStyleSheet(sheet);
        FlightPalette::setColor(searchEdit, QPalette::PlaceholderText, FlightPalette::tertiary());
    };
    styleSearch();
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, searchEdit, styleSearch);

    fieldLayout->addWidget(searchEdit, 1);
    clearSearch = new SymbolButton(QStringLiteral("xmark.circle.fill"), QString(),
                                   SymbolButton::Look::bare, field);
    clearSearch->setSymbolSize(searchSymbolSize);
    clearSearch->setSymbolTint(&FlightPalette::tertiary);
    clearSearch->setAccessibleName(QStringLiteral("清除搜索"));
    clearSearch->setFocusPolicy(Qt::NoFocus);
    clearSearch->hide();
    fieldLayout->addWidget(clearSearch);
    layout->addWidget(field, 1);

    connect(searchEdit, &QLineEdit::textChanged, this, [this](const QString& text) {
        clearSearch->setVisible(!text.isEmpty());
        rebuild();
    });
    connect(clearSearch, &QAbstractButton::clicked, searchEdit, &QLineEdit::clear);

    newControl = new SymbolButton(QStringLiteral("plus"), QStringLiteral("新建"),
                                  SymbolButton::Look::glass, row);
    newControl->setCornerRadius(searchRadius);
    newControl->setPadding(searchPadding, searchPadding);
    newControl->setAccessibleName(QStringLiteral("新建事项"));
    newControl->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    menu = new QMenu(newControl);
    MenuLook::apply(menu);
    const auto entry = [this](const QString& title, std::function<void()> Actions::*action) {
        menu->addAction(title, this, [this, action] {
            if (const std::function<void()> run = actions.*action)
                run();
        });
    };
    entry(QStringLiteral("添加热气球（待办）"), &Actions::addTodo);
    entry(QStringLiteral("添加飞艇（长期任务）"), &Actions::addLongTerm);
    entry(QStringLiteral("添加定时提醒（广告飞机）"), &Actions::addReminder);
    connect(newControl, &QAbstractButton::clicked, this,
            [this] { menu->popup(newControl->mapToGlobal(QPoint(0, newControl->height() + 4))); });
    layout->addWidget(newControl);
    return row;
}

QWidget* TaskListView::buildFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolLabel(QStringLiteral("cloud"), footerSymbolSize, footer));
    resident = new FlightLabel(QString(), 11, FlightLabel::Tone::muted, footer);
    layout->addWidget(resident);
    layout->addStretch(1);
    removeControl =
        new FlightButton(QStringLiteral("减少热气球"), FlightButton::Look::plain, footer);
    connect(removeControl, &QAbstractButton::clicked, this, [this] {
        if (const std::function<void()> run = actions.removeBalloons)
            run();
    });
    layout->addWidget(removeControl);
    pauseControl = new SymbolButton(QStringLiteral("pause.fill"), QString(),
                                    SymbolButton::Look::plain, footer);
    connect(pauseControl, &QAbstractButton::clicked, this,
            [this] { this->store.setPaused(!this->store.state().isPaused); });
    layout->addWidget(pauseControl);
    return footer;
}

int TaskListView::selection() const {
    return tabs->selection();
}

void TaskListView::setSelection(int tab) {
    tabs->setSelection(tab);
    rebuild();
}

QString TaskListView::search() const {
    return searchEdit->text();
}

QList<TaskRow*> TaskListView::rows() const {
    return rowPool.mid(0, shownRows);
}

bool TaskListView::isShowingEmptyState() const {
    return !empty->isHidden();
}

void TaskListView::rebuild() {
    const AppState& state = store.state();
    subtitleLabel()->setText(TaskListRows::subtitle(store.activeItems(), state.slots));
    for (int tab = 0; tab < TaskListRows::tabCount; ++tab)
        tabs->setCount(tab, TaskListRows::count(state.items, tab));
    refreshRows(state);
    resident->setText(TaskListRows::residentLabel(store.residentCount()));
    pauseControl->setText(state.isPaused ? QStringLiteral("继续漂浮") : QStringLiteral("暂停漂浮"));
    pauseControl->setSymbol(state.isPaused ? QStringLiteral("play.fill")
                                           : QStringLiteral("pause.fill"));
    pauseControl->updateGeometry();
}

void TaskListView::refreshRows(const AppState& state) {
    const int tab = selection();
    const QString typed = search();
    const QList<TaskItem> items = TaskListRows::filtered(state.items, tab, typed, QLocale());

    // The user's zone as it is now: it may have changed since the window opened.
    const Calendar calendar = Calendar::current();
    const TaskListRows::DetailContext context{
        clock.now(), calendar.timeZone(), QLocale(QLocale::Chinese, QLocale::China),
        [&calendar](const ReminderRule& rule, Date after) {
            return ScheduleEngine::nextOccurrence(rule, after, calendar);
        }};

    while (rowPool.size() < items.size()) {
        TaskRow::Actions rowActions;
        rowActions.complete = [this](const TaskItem& item) { store.completeItem(item.id); };
        rowActions.toggleReminder = [this](const TaskItem& item) {
            store.setReminderEnabled(item.id, !item.isEnabled);
        };
        rowActions.edit = [this](const TaskItem& item) {
            if (const std::function<void(QUuid)> run = actions.editReminder)
                run(item.id);
        };
        rowActions.recall = [this](const TaskItem& item) {
            if (const std::function<void(QUuid)> run = actions.recall)
                run(item.id);
        };
        auto* row = new TaskRow(std::move(rowActions), rowHost);
        rowColumn->insertWidget(static_cast<int>(rowPool.size()), row);
        rowPool.append(row);
    }
    const bool completedTab = tab == TaskListRows::completedTab;
    for (int index = 0; index < rowPool.size(); ++index) {
        TaskRow* row = rowPool[index];
        if (index < items.size()) {
            row->fill(items[index], completedTab, TaskListRows::detail(items[index], context));
            row->setVisible(true);
        } else {
            row->setVisible(false);
        }
    }
    shownRows = static_cast<int>(items.size());

    const bool none = items.isEmpty();
    scroll->setVisible(!none);
    empty->setVisible(none);
    if (none) {
        const QString symbol =
            completedTab ? QStringLiteral("checkmark.seal") : QStringLiteral("balloon");
        if (!typed.isEmpty())
            empty->set(symbol, QStringLiteral("没有找到这件事"), QString());
        else
            empty->set(symbol, TaskListRows::emptyText(tab),
                       tab == 0 ? QStringLiteral("点击一个热气球，写下第一件事。") : QString());
    }
}
