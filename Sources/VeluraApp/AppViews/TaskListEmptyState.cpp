/*
 * Shows a symbol tile above a main text and an optional hint, centred as a block. The constructor
 * builds the widgets empty, and set() fills all three at once. The getters read back from those
 * widgets, so no second copy of the state has to be kept in step.
 */
#include "AppViews/TaskListEmptyState.h"

#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/SymbolTile.h"

#include <QVBoxLayout>

namespace {

constexpr int tileSide = 88;
constexpr qreal tileRadius = 29;
constexpr int tileSymbolSize = 34;
constexpr double tileSymbolOpacity = 0.75;
constexpr int spacing = 16;
constexpr int textSpacing = 7;

} // namespace

TaskListEmptyState::TaskListEmptyState(QWidget* parent)
    : QWidget(parent)
    , m_tile(new SymbolTile(QString(), {tileSide, tileRadius, tileSymbolSize, tileSymbolOpacity},
                            this))
    , m_text(new FlightLabel(QString(), 15, FlightLabel::Tone::ink, this, QFont::Medium))
    , m_hint(new FlightLabel(QString(), 12, FlightLabel::Tone::muted, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addStretch(1);
    column->addWidget(m_tile, 0, Qt::AlignHCenter);
    // The texts have a layout of their own so that they sit 7 apart while the tile stays 16 above
    // them.
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    m_text->setAlignment(Qt::AlignHCenter);
    m_hint->setAlignment(Qt::AlignHCenter);
    texts->addWidget(m_text, 0, Qt::AlignHCenter);
    texts->addWidget(m_hint, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addStretch(1);
}

void TaskListEmptyState::set(const QString& symbol, const QString& text, const QString& hint) {
    m_tile->setSymbol(symbol);
    m_text->setText(text);
    m_hint->setText(hint);
    // A hidden label takes no room, so the rest stays centred without a gap below it.
    m_hint->setVisible(!hint.isEmpty());
}

QString TaskListEmptyState::symbol() const {
    return m_tile->symbol();
}

QString TaskListEmptyState::text() const {
    return m_text->text();
}

QString TaskListEmptyState::hint() const {
    // isHidden() looks at the label's own flag, so the hint is reported even while the window
    // around it is not on screen.
    return m_hint->isHidden() ? QString() : m_hint->text();
}
