/*
 * Builds a style sheet from the current scheme's colours and attaches it to a menu, together with
 * the window settings that let its rounded corners show.
 */
#include "GlassTheme/MenuLook.h"

#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightPalette.h"

#include <QColor>
#include <QMenu>

namespace MenuLook {

QString styleSheet() {
    const bool dark = FlightPalette::isDark();
    const QColor base = dark ? QColor(44, 47, 54, 245) : QColor(248, 250, 251, 245);
    const QColor border = dark ? FlightPalette::white(0.16) : QColor::fromRgbF(0, 0, 0, 0.12f);
    // HexArgb keeps the alpha in each colour's text; the default name() would drop it and make the
    // pane and its border opaque.
    return QStringLiteral("QMenu { background: %1; border: 1px solid %2; border-radius: 9px;"
                          " padding: 5px; color: %3; }"
                          "QMenu::item { padding: 5px 22px 5px 12px; border-radius: 5px; }"
                          "QMenu::item:selected { background: %4; color: white; }")
        .arg(base.name(QColor::HexArgb), border.name(QColor::HexArgb),
             FlightPalette::ink().name(QColor::HexArgb),
             FlightPalette::accent().name(QColor::HexArgb));
}

void apply(QMenu* menu) {
    menu->setAttribute(Qt::WA_TranslucentBackground);
    menu->setWindowFlag(Qt::FramelessWindowHint);
    menu->setWindowFlag(Qt::NoDropShadowWindowHint);
    menu->setFont(FlightFont::font(13));
    menu->setStyleSheet(styleSheet());
    // The menu is also the connection's context, so the connection ends with it and the captured
    // pointer is not used after the menu is gone.
    QObject::connect(menu, &QMenu::aboutToShow, menu,
                     [menu] { menu->setStyleSheet(styleSheet()); });
}

} // namespace MenuLook
