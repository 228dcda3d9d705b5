/*
 * Paints the rounded glass pane and keeps finished pictures of it, so that a repaint is normally a
 * single image copy. paint() looks for a picture of the same size, pixel ratio and scheme, has
 * paintPane() draw one when there is none, and copies it to the caller's painter; the widget's own
 * paintEvent() and paintOpaque() both go through it. The pictures are shared by all callers
 * without a lock, so painting belongs on one thread. Whatever else paintPane() comes to depend on
 * must also join the search key.
 */
#include "GlassTheme/FlightGlassBackground.h"

#include "GlassTheme/FlightPalette.h"

#include <QEvent>
#include <QImage>
#include <QLinearGradient>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

namespace {

// Fixed lengths in logical pixels: the glows do not grow with the pane, so on a large one they
// stay near their corners.
constexpr qreal accentGlowRadius = 460;
constexpr qreal coralGlowRadius = 320;

// The frosted base. Nothing behind the window can be blurred, and even a faint sharp copy of a
// balloon title (or of another sheet) reads through the text written on it: the base is opaque.
QColor frostedBase(bool dark) {
    return dark ? QColor(34, 37, 43) : QColor(242, 245, 247);
}

// Seen only in the corners, because the frosted base covers everything inside the rounded shape.
QColor windowColour(bool dark) {
    return dark ? QColor(30, 32, 37) : QColor(236, 240, 243);
}

} // namespace

FlightGlassBackground::FlightGlassBackground(QWidget* parent)
    : QWidget(parent) {
    // The pane is only a backdrop: presses on it go to the widget beneath.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void FlightGlassBackground::paint(QPainter& painter, const QRectF& rect) {
    struct Picture {
        QSize size;
        qreal ratio = 1;
        bool dark = false;
        QImage image;
    };
    // A few sizes at once: the preview window and the sheets that are open beside it.
    static QList<Picture> pictures;
    constexpr qsizetype keptPictures = 4;

    const bool dark = FlightPalette::isDark();
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    // Rounded to whole pixels, so tiny differences in a fractional rectangle still find the same
    // picture.
    const QSize size = rect.size().toSize();
    if (size.isEmpty())
        return;
    qsizetype found = -1;
    for (qsizetype i = 0; i < pictures.size(); ++i) {
        const Picture& picture = pictures.at(i);
        if (picture.size == size && picture.ratio == ratio && picture.dark == dark) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        // The image has device pixels but is painted in logical ones: 400x300 at ratio 1.5 gives
        // 600x450 pixels, still addressed as 400x300. It starts with undefined contents, so it
        // must be cleared for the corners outside the clip to be transparent.
        QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::transparent);
        QPainter picturePainter(&image);
        paintPane(picturePainter, QRectF(QPointF(0, 0), QSizeF(size)), dark);
        // Copying an image that is still being painted makes a deep copy; ending the painter first
        // lets the list share the pixels.
        picturePainter.end();
        pictures.prepend(Picture{size, ratio, dark, image});
        if (pictures.size() > keptPictures)
            pictures.removeLast();
        found = 0;
    } else if (found > 0) {
        // The list runs from the latest used to the longest unused, which is why the last entry is
        // the one dropped and the drawing below can take the first.
        pictures.move(found, 0);
        found = 0;
    }
    painter.drawImage(rect.topLeft(), pictures.first().image);
}

void FlightGlassBackground::paintOpaque(QPainter& painter, const QRectF& rect) {
    painter.fillRect(rect, windowColour(FlightPalette::isDark()));
    paint(painter, rect);
}

void FlightGlassBackground::paintPane(QPainter& painter, const QRectF& rect, bool dark) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(rect, cornerRadius, cornerRadius);
    // The fills below cover the full rectangle; this clip alone gives them their round corners.
    painter.setClipPath(shape);

    painter.fillRect(rect, frostedBase(dark));

    QRadialGradient accentGlow(rect.topLeft(), accentGlowRadius);
    accentGlow.setColorAt(0, FlightPalette::withOpacity(FlightPalette::accent(), 0.15));
    accentGlow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, accentGlow);

    QRadialGradient coralGlow(rect.bottomRight(), coralGlowRadius);
    coralGlow.setColorAt(0, FlightPalette::withOpacity(FlightPalette::coral(), 0.09));
    coralGlow.setColorAt(1, Qt::transparent);
    painter.fillRect(rect, coralGlow);

    QLinearGradient sheen(rect.topLeft(), rect.bottomRight());
    sheen.setColorAt(0, FlightPalette::white(sheenOpacity(dark)));
    sheen.setColorAt(1, FlightPalette::white(0.02));
    painter.fillRect(rect, sheen);

    QLinearGradient rim(rect.topLeft(), rect.bottomRight());
    rim.setColorAt(0, FlightPalette::white(0.75));
    rim.setColorAt(0.5, FlightPalette::white(0.08));
    rim.setColorAt(1, FlightPalette::white(0.3));
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(QBrush(rim), 1.0));
    // A 1 px pen reaches half a pixel to each side of its path, so the path lies half a pixel
    // inside and the line fills just the outermost pixel. The radius shrinks by the same half, to
    // 23.5, to stay parallel to the clip.
    const QRectF inner = rect.adjusted(0.5, 0.5, -0.5, -0.5);
    painter.drawRoundedRect(inner, cornerRadius - 0.5, cornerRadius - 0.5);

    painter.restore();
}

void FlightGlassBackground::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paint(painter, rect());
}

void FlightGlassBackground::changeEvent(QEvent* event) {
    // A repaint is enough: paint() asks for the scheme again, and pictures of the other scheme no
    // longer match.
    if (FlightPalette::isSchemeEvent(event)) {
        update();
    }
    QWidget::changeEvent(event);
}
