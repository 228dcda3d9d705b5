/*
 * Paints a fixed-size square in three layers: glass fill, border, then the tinted symbol. Colour
 * and device pixel ratio are read at each paint, so a palette change needs nothing more than a
 * repaint.
 */
#include "GlassTheme/SymbolTile.h"

#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/Symbols.h"

#include <QPainter>

SymbolTile::SymbolTile(const QString& symbol, Look look, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_look(look) {
    setFixedSize(look.side, look.side);
    // With this tile as the receiver, Qt drops the connection when the tile is destroyed, although
    // the notifier lives on.
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
}

void SymbolTile::setSymbol(const QString& symbol) {
    m_symbol = symbol;
    update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GlassCard::paintFill(painter, rect(), m_look.radius);
    GlassCard::paintBorder(painter, rect(), m_look.radius);
    Symbols::paintCentered(
        painter, rect(), m_symbol,
        FlightPalette::withOpacity(FlightPalette::accent(), m_look.symbolOpacity),
        m_look.symbolSize, devicePixelRatioF());
}
