/*
 * Keeps one sprite's drawing up to date: prepare decides the picture and its device pixel and
 * reports the areas to repaint, and paint blits that stored result. The picture passes through up
 * to two kept stages: scaledImage resizes, mirrors and tints the texture into m_scaled, and
 * prepare makes a turned or faded copy in m_turned when one is needed. The m_drawn members
 * remember the last result, so that the next prepare, or discard, knows what to erase. Positions
 * have y up and device pixels y down; prepare makes the switch.
 */
#include "FlightScene/SceneNode.h"

#include <QCache>
#include <QList>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double degreesPerRadian = 180.0 / 3.14159265358979323846;
// Tint strengths are rounded to these steps, so 0.0400 and 0.0405 both become level 41 and share
// one scaled image.
constexpr int blendLevels = 1024;
// Qt hands a turned drawing taller than 95 rows to a helper thread and waits for it, which
// costs more than the drawing: turned sprites are drawn this many rows at a time.
constexpr int turnBandRows = 64;

// Halved copies of large textures, so that fitting artwork to a sprite always starts from at most
// twice the wanted size: smooth downscaling costs what the source holds.
struct HalvingChain {
    // Largest first: the texture itself, then each half of the one before.
    QList<QImage> levels;
};

QImage startingImage(const QImage& texture, QSize wanted) {
    if (texture.width() < 2 * wanted.width() || texture.height() < 2 * wanted.height())
        return texture;
    // The cache owns the chains and drops the least recently used once the halved copies pass 128
    // MiB. Keys are image cache keys, so a texture whose pixels change gets a new chain.
    static QCache<qint64, HalvingChain> chains(128 * 1024 * 1024);
    HalvingChain* chain = chains.object(texture.cacheKey());
    if (!chain) {
        chain = new HalvingChain;
        chain->levels.append(texture);
        qsizetype bytes = 0;
        // Stops at the first level with a side below 64: 1024 × 512 is followed by 512 × 256, 256
        // × 128, 128 × 64 and 64 × 32.
        while (chain->levels.back().width() >= 64 && chain->levels.back().height() >= 64) {
            const QImage& last = chain->levels.back();
            chain->levels.append(last.scaled(last.width() / 2, last.height() / 2,
                                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                     .convertToFormat(QImage::Format_ARGB32_Premultiplied));
            bytes += chain->levels.back().sizeInBytes();
        }
        chains.insert(texture.cacheKey(), chain, std::max<qsizetype>(bytes, 1));
    }
    // Levels shrink along the list, so the last one that still covers the wanted size is the
    // smallest that does: 100 × 100 from a 1024 square takes the 128 level.
    QImage best = texture;
    for (const QImage& level : chain->levels) {
        if (level.width() >= wanted.width() && level.height() >= wanted.height())
            best = level;
    }
    return best;
}

// The distance from the centre to the farthest pixel that shows, at least one pixel: balloons
// have clear corners, so they may turn in coarser steps than their box would allow.
double visibleReach(const QImage& image) {
    constexpr int visibleAlpha = 8;
    const double cx = image.width() / 2.0;
    const double cy = image.height() / 2.0;
    double reach = 1;
    for (int y = 0; y < image.height(); ++y) {
        // Reading rows as QRgb needs 32 bits per pixel, which the conversion in scaledImage
        // provides.
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int left = 0;
        while (left < image.width() && qAlpha(line[left]) <= visibleAlpha)
            ++left;
        if (left == image.width())
            continue;
        // Only the outermost visible pixels of a row matter, since those between them are nearer
        // to the centre.
        int right = image.width() - 1;
        while (right > left && qAlpha(line[right]) <= visibleAlpha)
            --right;
        const double dy = std::abs(y + 0.5 - cy);
        const double dx = std::max(std::abs(left - cx), std::abs(right + 1 - cx));
        reach = std::max(reach, std::hypot(dx, dy));
    }
    return reach;
}

} // namespace

QTransform SceneNode::transform() const {
    QTransform local;
    // Qt applies the last call first: a point is scaled, then turned, then moved.
    local.translate(position.x, position.y);
    local.rotateRadians(zRotation);
    local.scale(xScale, yScale);
    return local;
}

const QImage* SceneNode::scaledImage(double devicePixelRatio) {
    // The sign of a scale is dropped here and returns as mirroring. A side that rounds to 0 pixels
    // means nothing is drawn.
    const QSize pixels(
        static_cast<int>(std::lround(std::abs(xScale) * size.width * devicePixelRatio)),
        static_cast<int>(std::lround(std::abs(yScale) * size.height * devicePixelRatio)));
    if (isHidden || texture.isNull() || pixels.width() < 1 || pixels.height() < 1)
        return nullptr;

    const ScaledKey key{
        texture.cacheKey(),
        pixels,
        xScale < 0,
        yScale < 0,
        color.rgba(),
        static_cast<int>(std::lround(std::clamp(colorBlendFactor, 0.0, 1.0) * blendLevels)),
        devicePixelRatio};
    if (!(key == m_scaledKey) || m_scaled.isNull()) {
        QImage image = startingImage(texture, pixels)
                           .scaled(pixels, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                           .convertToFormat(QImage::Format_ARGB32_Premultiplied);
        if (key.mirrorX || key.mirrorY)
            image = image.mirrored(key.mirrorX, key.mirrorY);
        if (key.blendLevel > 0) {
            QPainter tint(&image);
            // SourceAtop tints in proportion to the alpha already there, so clear corners stay
            // clear.
            tint.setCompositionMode(QPainter::CompositionMode_SourceAtop);
            tint.setOpacity(static_cast<double>(key.blendLevel) / blendLevels);
            tint.fillRect(image.rect(), color);
        }
        m_scaled = image;
        m_scaledOutline.reset();
        m_scaledKey = key;
        m_scaledReach = visibleReach(m_scaled);
        // The turned copy was made from the old scaled image and can't be used any more.
        m_turned = QImage();
        m_turnedOutline.reset();
    }
    // Points at the member, whose content a later call with other inputs replaces.
    return &m_scaled;
}

void SceneNode::prepare(const QTransform& parentToScene, double parentRotation, double parentAlpha,
                        double sceneHeight, double devicePixelRatio, DirtyAreas& dirty,
                        int* turnBudget) {
    const double opacity = std::clamp(alpha * parentAlpha, 0.0, 1.0);
    // The call also refreshes m_scaled and m_scaledReach, which the steps below rely on.
    if (opacity <= 0 || !scaledImage(devicePixelRatio)) {
        drawNothing(dirty);
        return;
    }

    // Turning in steps of q and rounding puts a pixel at distance r at most r × q / 2 off.
    const double quantum = std::min(2 * maxRotationError / m_scaledReach, maxRotationQuantum);
    // With steps of 0.01 a rotation of 0.034 becomes 0.03. The same step count and size give the
    // same double, so angles can be compared with ==.
    const double angle =
        static_cast<double>(std::lround((parentRotation + zRotation) / quantum)) * quantum;
    // Opacity is baked in with the turn: a blit at full opacity costs half of one with a constant
    // alpha, and most nodes keep theirs for their whole life.
    const int alphaLevel = static_cast<int>(std::lround(opacity * 255));
    // A turn that only follows the rotation may wait a frame when the budget is spent; the
    // rotation moves a fraction of a pixel per frame.
    const bool onlyTurning = !m_turned.isNull() && alphaLevel == m_turnedAlpha &&
                             m_turnedFrom == m_scaled.cacheKey() && angle != m_turnedAngle;
    // A first picture, a new scaled image or a changed alpha neither waits nor uses up the budget;
    // a null budget sets no limit.
    const bool waits = onlyTurning && turnBudget && *turnBudget <= 0;
    // Upright and opaque, the scaled image is drawn as it is, with no second copy.
    if (angle == 0 && alphaLevel >= 255) {
        m_turned = QImage();
        m_turnedOutline.reset();
    } else if (!waits && (m_turned.isNull() || angle != m_turnedAngle ||
                          alphaLevel != m_turnedAlpha || m_turnedFrom != m_scaled.cacheKey())) {
        if (onlyTurning && turnBudget)
            --*turnBudget;
        // y points down on the device, so a counter-clockwise turn is a negative angle there.
        QTransform turn;
        turn.rotate(-angle * degreesPerRadian);
        const QRectF bounds = turn.mapRect(QRectF(-m_scaled.width() / 2.0, -m_scaled.height() / 2.0,
                                                  m_scaled.width(), m_scaled.height()));
        // A turned box is rounded up with a spare pixel on each side for its smoothed edges: 100 ×
        // 100 at 45° spans 141.4 and gets 144. A picture that is merely faded keeps its size.
        const QSize size = angle == 0 ? m_scaled.size()
                                      : QSize(static_cast<int>(std::ceil(bounds.width())) + 2,
                                              static_cast<int>(std::ceil(bounds.height())) + 2);
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QTransform place = turn;
        // Applied after the turn, so the sprite turns about its own centre and is then moved to
        // the middle of the canvas.
        place *= QTransform::fromTranslate(image.width() / 2.0, image.height() / 2.0);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(alphaLevel / 255.0);
        for (int top = 0; top < image.height(); top += turnBandRows) {
            // The band is given in canvas pixels, so the transform must be cleared before the clip
            // is set and put back for the drawing.
            painter.resetTransform();
            painter.setClipRect(QRect(0, top, image.width(), turnBandRows));
            painter.setTransform(place);
            painter.drawImage(QPointF(-m_scaled.width() / 2.0, -m_scaled.height() / 2.0), m_scaled);
        }
        painter.end();
        m_turned = image;
        m_turnedOutline = DirtyRegion::outline(m_turned);
        m_turnedAngle = angle;
        m_turnedAlpha = alphaLevel;
        m_turnedFrom = m_scaled.cacheKey();
    }
    // While a turn waits, m_turned still holds the previous angle and is shown again.
    const QImage& image = m_turned.isNull() ? m_scaled : m_turned;
    if (m_turned.isNull() && !m_scaledOutline)
        m_scaledOutline = DirtyRegion::outline(m_scaled);
    const QPointF centre = parentToScene.map(QPointF(position.x, position.y));
    // Top-left corner in device pixels: a centre at (100, 200) in a scene 600 high, with ratio 2
    // and a 50 × 40 image, gives (175, 780).
    const QPoint pixel(
        static_cast<int>(std::lround(centre.x() * devicePixelRatio - image.width() / 2.0)),
        static_cast<int>(
            std::lround((sceneHeight - centre.y()) * devicePixelRatio - image.height() / 2.0)));
    // View points, rounded outwards. The extra point covers a corner between two points: 50 pixels
    // from 175 at ratio 2 span 87.5 to 112.5, and the area runs from 87 to 113.
    const QRect area(static_cast<int>(std::floor(pixel.x() / devicePixelRatio)),
                     static_cast<int>(std::floor(pixel.y() / devicePixelRatio)),
                     static_cast<int>(std::ceil(image.width() / devicePixelRatio)) + 1,
                     static_cast<int>(std::ceil(image.height() / devicePixelRatio)) + 1);

    const Shape& shape = m_turned.isNull() ? m_scaledOutline : m_turnedOutline;
    // The same picture at the same pixel adds nothing to the dirty areas.
    if (m_drawnImage.cacheKey() != image.cacheKey() || pixel != m_drawnPixel ||
        m_drawnRect.isEmpty()) {
        // A move can be reported as one only if both outlines are measured in the same device
        // pixels; otherwise the old and the new shape are added separately.
        if (!m_drawnRect.isEmpty() && m_drawnOutline && m_drawnRatio == devicePixelRatio) {
            DirtyRegion::addMove(dirty, *m_drawnOutline, m_drawnPixel, *shape, pixel,
                                 devicePixelRatio);
        } else {
            addDrawnShape(dirty);
            DirtyRegion::addOutline(dirty, *shape, pixel, devicePixelRatio);
        }
    }
    // Stored last, because the comparison above needs the previous values.
    m_drawnImage = image;
    m_drawnOutline = shape;
    m_drawnPixel = pixel;
    m_drawnRect = area;
    m_drawnRatio = devicePixelRatio;
}

void SceneNode::addDrawnShape(DirtyAreas& dirty) const {
    if (m_drawnRect.isEmpty())
        return;
    if (m_drawnOutline)
        DirtyRegion::addOutline(dirty, *m_drawnOutline, m_drawnPixel, m_drawnRatio);
    else
        dirty.push_back(m_drawnRect);
}

void SceneNode::drawNothing(DirtyAreas& dirty) {
    // The old shape must be reported before the fields that describe it are cleared. With nothing
    // drawn before, this adds nothing.
    addDrawnShape(dirty);
    m_drawnRect = QRect();
    m_drawnImage = QImage();
    m_drawnOutline.reset();
}

void SceneNode::discard(DirtyAreas& dirty) {
    drawNothing(dirty);
}

void SceneNode::paint(QPainter& painter) const {
    if (m_drawnImage.isNull())
        return;
    // Opacity is already in the pixels, so a value left over from an earlier sprite must not
    // apply.
    painter.setOpacity(1);
    if (m_drawnRatio == 1) {
        painter.drawImage(m_drawnPixel, m_drawnImage);
        return;
    }
    // The corner is stored in device pixels and the painter works in view points, hence the
    // division; fractions are kept so that image pixels land on whole device pixels.
    painter.drawImage(QRectF(m_drawnPixel.x() / m_drawnRatio, m_drawnPixel.y() / m_drawnRatio,
                             m_drawnImage.width() / m_drawnRatio,
                             m_drawnImage.height() / m_drawnRatio),
                      m_drawnImage);
}
