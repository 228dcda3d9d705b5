#include "GlassTheme/SymbolTile.h"

#include "GlassTheme/FlightPalette.h"
#include "GlassTheme/GlassCard.h"
#include "GlassTheme/SchemeNotifier.h"
#include "GlassTheme/Symbols.h"

#include <QPainter>

SymbolTile::SymbolTile(const QString& symbol, Look look, QWidget* parent)
    : QWidget(parent)
    , symbolName(symbol)
    , look(look) {
    setFixedSize(look.side, look.side);
    connect(&SchemeNotifier::instance(), &SchemeNotifier::changed, this,
            qOverload<>(&QWidget::update));
}

void SymbolTile::setSymbol(const QString& symbol) {
    symbolName = symbol;
    update();
}

void SymbolTile::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    GlassCard::paintFill(painter, rect(), look.radius);
    GlassCard::paintBorder(painter, rect(), look.radius);
    Symbols::paintCentered(painter, rect(), symbolName,
                           FlightPalette::withOpacity(FlightPalette::accent(), look.symbolOpacity),
                           look.symbolSize, devicePixelRatioF());
}
