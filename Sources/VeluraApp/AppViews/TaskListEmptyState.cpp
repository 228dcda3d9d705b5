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
    , tile(new SymbolTile(QString(), {tileSide, tileRadius, tileSymbolSize, tileSymbolOpacity},
                          this))
    , mainText(new FlightLabel(QString(), 15, FlightLabel::Tone::ink, this, QFont::Medium))
    , hintText(new FlightLabel(QString(), 12, FlightLabel::Tone::muted, this)) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    column->addStretch(1);
    column->addWidget(tile, 0, Qt::AlignHCenter);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(textSpacing);
    mainText->setAlignment(Qt::AlignHCenter);
    hintText->setAlignment(Qt::AlignHCenter);
    texts->addWidget(mainText, 0, Qt::AlignHCenter);
    texts->addWidget(hintText, 0, Qt::AlignHCenter);
    column->addLayout(texts);
    column->addStretch(1);
}

void TaskListEmptyState::set(const QString& symbol, const QString& text, const QString& hint) {
    tile->setSymbol(symbol);
    mainText->setText(text);
    hintText->setText(hint);
    hintText->setVisible(!hint.isEmpty());
}

QString TaskListEmptyState::symbol() const {
    return tile->symbol();
}

QString TaskListEmptyState::text() const {
    return mainText->text();
}

QString TaskListEmptyState::hint() const {
    return hintText->isHidden() ? QString() : hintText->text();
}
