/*
 * Builds the window's widgets once and then redraws them from the store. A change of state,
 * message, search text or tab leads to rebuild, which writes the subtitle, tab counts and footer
 * and leaves the list itself to refreshRows. Row buttons either call the store, whose change
 * signal brings the result back through rebuild, or emit a signal for the owner to handle. Rows
 * live in a pool that grows but does not shrink, and m_shownRows tells how many at its front are
 * in use. The search row and footer must exist before the first rebuild, because it writes to
 * their widgets.
 */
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
        , m_symbol(symbol)
        , m_size(size) {
        setFixedSize(size, size);
        tint();
        // The label is the context object, so the connection ends when the label is destroyed.
        connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this, [this] { tint(); });
    }

private:
    void tint() {
        // The colour is baked into the pixmap, so a palette change needs a new rendering rather
        // than a repaint.
        setPixmap(Symbols::pixmap(m_symbol, FlightPalette::muted(), m_size, devicePixelRatioF()));
    }

    QString m_symbol;
    int m_size;
};

} // namespace

// m_rowColumn is built on m_rowHost, so m_rowHost must stay declared before it in the class:
// members are initialised in declaration order. m_rowHost starts without a parent and is handed to
// the scroll area below.
TaskListView::TaskListView(AppStore& store, const Clock& clock, QWidget* parent)
    : FlightSheet(QStringLiteral("全部事项"), QStringLiteral(" "), QStringLiteral("tray.full"),
                  parent)
    , m_store(store)
    , m_clock(clock)
    , m_tabBar(new TaskListTabs(this))
    , m_scroll(new QScrollArea(this))
    , m_rowHost(new QWidget)
    , m_rowColumn(new QVBoxLayout(m_rowHost))
    , m_emptyState(new TaskListEmptyState(this))
    , m_storeError(new StoreError(store, this)) {
    addRow(buildSearchRow());
    addRow(m_tabBar);

    m_rowColumn->setContentsMargins(0, rowListPadding, 0, rowListPadding);
    m_rowColumn->setSpacing(listRowSpacing);
    // The stretch stays last and pushes a short list to the top. refreshRows inserts new rows in
    // front of it.
    m_rowColumn->addStretch(1);
    // From here on the scroll area owns m_rowHost, and through it the rows.
    m_scroll->setWidget(m_rowHost);
    // The glass shows through: setWidget turns the background filling on.
    m_rowHost->setAutoFillBackground(false);
    // The row host follows the viewport's width, so rows are laid out to fit it. With the
    // horizontal bar off, there would be no visible way to reach anything wider.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setAutoFillBackground(false);

    auto* content = new QWidget(this);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setSpacing(0);
    // The list and the empty state share this place. refreshRows shows exactly one of them, and
    // with equal stretch the visible one gets the whole height.
    contentLayout->addWidget(m_scroll, 1);
    contentLayout->addWidget(m_emptyState, 1);
    content->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    addRow(content);
    addRow(m_storeError);
    addRow(buildFooter());

    connect(m_tabBar, &TaskListTabs::selectionChanged, this, [this] { rebuild(); });
    // The store publishes synchronously; rows are refilled in place, never deleted, so a row's
    // own button may cause the change that refills it.
    connect(&store, &AppStore::stateChanged, this, [this] { rebuild(); });
    // A message alone is a store change too: the texts follow the clock at every redraw.
    connect(&store, &AppStore::errorMessageChanged, this, [this] { rebuild(); });
    // The first fill comes last, when the widgets from buildSearchRow and buildFooter are in
    // place.
    rebuild();
}

// Creates m_searchField, which refreshRows reads through search(), so this has to run before any
// rebuild.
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
    m_searchField = new QLineEdit(field);
    m_searchField->setPlaceholderText(QStringLiteral("搜索事项"));
    m_searchField->setAccessibleName(QStringLiteral("搜索事项"));
    m_searchField->setFrame(false);
    m_searchField->setFont(FlightFont::font(13));
    // Runs once now and again at each scheme change, since the colours are written into the style
    // sheet as fixed values. HexArgb keeps the alpha part, which the 0.35 selection tint depends
    // on.
    const auto styleSearch = [this] {
        const QString sheet =
            QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0;"
                           " color: %1; selection-background-color: %2; }")
                .arg(FlightPalette::ink().name(QColor::HexArgb),
                     FlightPalette::withOpacity(FlightPalette::accent(), 0.35)
                         .name(QColor::HexArgb));
        // Setting a style sheet makes Qt polish the widget again, so an unchanged one is skipped.
        if (m_searchField->styleSheet() != sheet)
            m_searchField->setStyleSheet(sheet);
        FlightPalette::setColor(m_searchField, QPalette::PlaceholderText,
                                FlightPalette::tertiary());
    };
    styleSearch();
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, m_searchField, styleSearch);

    fieldLayout->addWidget(m_searchField, 1);
    m_clearSearchButton = new SymbolButton(QStringLiteral("xmark.circle.fill"), QString(),
                                           SymbolButton::Look::bare, field);
    m_clearSearchButton->setSymbolSize(searchSymbolSize);
    m_clearSearchButton->setSymbolTint(&FlightPalette::tertiary);
    m_clearSearchButton->setAccessibleName(QStringLiteral("清除搜索"));
    // Without focus of its own, the button leaves the text cursor in the search field when
    // clicked.
    m_clearSearchButton->setFocusPolicy(Qt::NoFocus);
    m_clearSearchButton->hide();
    fieldLayout->addWidget(m_clearSearchButton);
    layout->addWidget(field, 1);

    // Typing and clearing both arrive here. Typing "a" shows the clear button and filters the
    // list; clearing gives an empty text, which hides the button and lists the whole tab again.
    connect(m_searchField, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_clearSearchButton->setVisible(!text.isEmpty());
        rebuild();
    });
    connect(m_clearSearchButton, &QAbstractButton::clicked, m_searchField, &QLineEdit::clear);

    m_newButton = new SymbolButton(QStringLiteral("plus"), QStringLiteral("新建"),
                                   SymbolButton::Look::glass, row);
    m_newButton->setCornerRadius(searchRadius);
    m_newButton->setPadding(searchPadding, searchPadding);
    m_newButton->setAccessibleName(QStringLiteral("新建事项"));
    m_newButton->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    m_newMenu = new QMenu(m_newButton);
    MenuLook::apply(m_newMenu);
    m_newMenu->addAction(QStringLiteral("添加热气球（待办）"), this,
                         &TaskListView::addTodoRequested);
    m_newMenu->addAction(QStringLiteral("添加飞艇（长期任务）"), this,
                         &TaskListView::addLongTermRequested);
    m_newMenu->addAction(QStringLiteral("添加定时提醒（广告飞机）"), this,
                         &TaskListView::addReminderRequested);
    connect(m_newButton, &QAbstractButton::clicked, this, [this] {
        // popup returns at once instead of waiting for a choice. The point is in the button's own
        // coordinates before mapping: a button 40 high opens the menu at y = 44, leaving a gap of
        // 4.
        m_newMenu->popup(m_newButton->mapToGlobal(QPoint(0, m_newButton->height() + 4)));
    });
    layout->addWidget(m_newButton);
    return row;
}

// Texts that depend on the state start empty here and are written by rebuild.
QWidget* TaskListView::buildFooter() {
    auto* footer = new QWidget(this);
    auto* layout = new QHBoxLayout(footer);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new SymbolLabel(QStringLiteral("cloud"), footerSymbolSize, footer));
    m_residentLabel = new FlightLabel(QString(), 11, FlightLabel::Tone::muted, footer);
    layout->addWidget(m_residentLabel);
    layout->addStretch(1);
    m_removeBalloonsButton =
        new FlightButton(QStringLiteral("减少热气球"), FlightButton::Look::plain, footer);
    connect(m_removeBalloonsButton, &QAbstractButton::clicked, this,
            &TaskListView::removeBalloonsRequested);
    layout->addWidget(m_removeBalloonsButton);
    m_pauseButton = new SymbolButton(QStringLiteral("pause.fill"), QString(),
                                     SymbolButton::Look::plain, footer);
    // The paused state is read at the click, so each click reverses what the store holds then. The
    // button's own text and symbol change only when rebuild runs.
    connect(m_pauseButton, &QAbstractButton::clicked, this,
            [this] { this->m_store.setPaused(!this->m_store.state().isPaused); });
    layout->addWidget(m_pauseButton);
    return footer;
}

int TaskListView::selection() const {
    return m_tabBar->selection();
}

// Rebuilds itself, so the list matches the tab on return whether or not the tab bar signals the
// change. A second rebuild would only write the same content again.
void TaskListView::setSelection(int tab) {
    m_tabBar->setSelection(tab);
    rebuild();
}

QString TaskListView::search() const {
    return m_searchField->text();
}

// Pool rows past m_shownRows are hidden and may still hold earlier items, so they are cut off:
// with 5 rows in the pool and 3 shown, the first 3 are returned.
QList<TaskRow*> TaskListView::rows() const {
    return m_rowPool.mid(0, m_shownRows);
}

// isHidden reflects the setVisible call in refreshRows, so the answer also holds while the window
// itself is not on screen. isVisible would be false then.
bool TaskListView::isShowingEmptyState() const {
    return !m_emptyState->isHidden();
}

void TaskListView::rebuild() {
    const AppState& state = m_store.state();
    subtitleLabel()->setText(TaskListRows::subtitle(m_store.activeItems(), state.slots));
    // The counts are taken from all the items without the search text, so typing does not change
    // them.
    for (int tab = 0; tab < TaskListRows::tabCount; ++tab)
        m_tabBar->setCount(tab, TaskListRows::count(state.items, tab));
    refreshRows(state);
    m_residentLabel->setText(TaskListRows::residentLabel(m_store.residentCount()));
    m_pauseButton->setText(state.isPaused ? QStringLiteral("继续漂浮")
                                          : QStringLiteral("暂停漂浮"));
    m_pauseButton->setSymbol(state.isPaused ? QStringLiteral("play.fill")
                                            : QStringLiteral("pause.fill"));
    // The two texts can differ in width, so the layout is told to ask for the size again.
    m_pauseButton->updateGeometry();
}

// Filters the items, grows the pool if needed, fills the front rows, hides the rest and then
// chooses between the list and the empty state.
void TaskListView::refreshRows(const AppState& state) {
    const int tab = selection();
    const QString typed = search();
    const QList<TaskItem> items = TaskListRows::filtered(state.items, tab, typed, QLocale());

    // The user's zone as it is now: it may have changed since the window opened.
    const Calendar calendar = Calendar::current();
    // The time is read once, so the details of all rows are worked out against the same instant.
    // The lambda holds calendar by reference, which works because context is a local declared
    // after it and goes away first.
    const TaskListRows::DetailContext context{
        m_clock.now(), calendar.timeZone(), QLocale(QLocale::Chinese, QLocale::China),
        [&calendar](const ReminderRule& rule, Date after) {
            return ScheduleEngine::nextOccurrence(rule, after, calendar);
        }};

    // Adds only the rows that are lacking. With 3 rows and 5 items it runs twice, inserting at 3
    // and 4, and the stretch moves to 5. The pool index equals the layout index, so display order
    // follows the pool.
    while (m_rowPool.size() < items.size()) {
        TaskRow::Actions rowActions;
        // The callbacks capture only the view. The item comes from the row at the click, so a
        // reused row acts on what it shows and not on what it was created for.
        rowActions.complete = [this](const TaskItem& item) { m_store.completeItem(item.id); };
        rowActions.toggleReminder = [this](const TaskItem& item) {
            m_store.setReminderEnabled(item.id, !item.isEnabled);
        };
        rowActions.edit = [this](const TaskItem& item) { Q_EMIT editReminderRequested(item.id); };
        rowActions.recall = [this](const TaskItem& item) { Q_EMIT recallRequested(item.id); };
        auto* row = new TaskRow(std::move(rowActions), m_rowHost);
        m_rowColumn->insertWidget(static_cast<int>(m_rowPool.size()), row);
        m_rowPool.append(row);
    }
    const bool completedTab = tab == TaskListRows::completedTab;
    // Goes over the whole pool, not just the items, to hide what a longer list left behind: with 5
    // rows and 2 items, rows 0 and 1 are filled and 2 to 4 hidden.
    for (int index = 0; index < m_rowPool.size(); ++index) {
        TaskRow* row = m_rowPool[index];
        if (index < items.size()) {
            // Filled before it is shown, so a reused row does not appear with its former item.
            row->fill(items[index], completedTab, TaskListRows::detail(items[index], context));
            row->setVisible(true);
        } else {
            row->setVisible(false);
        }
    }
    m_shownRows = static_cast<int>(items.size());

    const bool none = items.isEmpty();
    m_scroll->setVisible(!none);
    m_emptyState->setVisible(none);
    if (none) {
        const QString symbol =
            completedTab ? QStringLiteral("checkmark.seal") : QStringLiteral("balloon");
        // A search without matches gets its own text in every tab. Without a search the tab's text
        // is used, and only tab 0 adds the hint about writing a first item.
        if (!typed.isEmpty())
            m_emptyState->set(symbol, QStringLiteral("没有找到这件事"), QString());
        else
            m_emptyState->set(symbol, TaskListRows::emptyText(tab),
                              tab == 0 ? QStringLiteral("点击一个热气球，写下第一件事。")
                                       : QString());
    }
}
