/*
 * Builds a font from the application's own, with Chinese fallback families appended.
 */
#include "GlassTheme/FlightFont.h"

#include <QGuiApplication>
#include <QStringList>

QFont FlightFont::font(qreal pixelSize, QFont::Weight weight) {
    QFont font = QGuiApplication::font();
    QStringList families = font.families();
    // Without this, the CJK names would become the first choice.
    if (families.isEmpty()) {
        families << font.family();
    }
    families << QStringLiteral("PingFang SC") << QStringLiteral("Noto Sans CJK SC");
    font.setFamilies(families);
    font.setPixelSize(qRound(pixelSize));
    font.setWeight(weight);
    return font;
}
