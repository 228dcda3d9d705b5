#include "FlightScene/FlyingNode.h"

#include "FlightScene/FlightArt.h"
#include "FlightScene/FlightWriting.h"

#include <QDateTime>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr double pi = 3.14159265358979323846;
constexpr double hazeStrength = 0.08;
// At mid-turn the cosine is 0; this floor keeps some width, so that the artwork's transform can
// still be inverted for hit tests.
constexpr double minimumSquash = 0.025;
constexpr double mirrorSpeed = 1; // points per second leftwards before an airship faces left

} // namespace

FlyingNode::FlyingNode() {
    image.zPosition = 0;
    text.zPosition = 2;
    time.zPosition = 2;
}

QString FlyingNode::deadlineText(Date dueAt, Date now, const QTimeZone& zone) {
    // A deadline equal to now already counts as due.
    if (dueAt <= now)
        return QStringLiteral("已到期");
    static const QLocale chinese(QLocale::Chinese, QLocale::China);
    return chinese.toString(dueAt.toDateTime().toTimeZone(zone), QStringLiteral("MM/dd APh:mm"));
}

void FlyingNode::configure(const FlightBody& body, const std::optional<TaskItem>& item,
                           FlightArt& art, Date now, double elapsed, const QByteArray& zoneId) {
    const bool isBalloon = body.kind == FlightKind::balloon;

    // The turn: an empty balloon shows its back until it carries something or is called forward.
    const double target = isBalloon && !item && !body.isRecalled ? 1.0 : 0.0;
    double face = target;
    if (m_faceProgress && m_lastFacingTime) {
        const double dt = elapsed - *m_lastFacingTime;
        const double step = dt >= 0 ? std::min(dt, maxTurnStep) / turnDuration : 0.0;
        face = *m_faceProgress + std::clamp(target - *m_faceProgress, -step, step);
    }
    m_faceProgress = face;
    m_faceTarget = target;
    m_lastFacingTime = elapsed;

    QString name = QStringLiteral("airship");
    double squash = 1;
    if (isBalloon) {
        // Formatting the name every frame costs more than the rest of the node's set-up.
        const bool back = face >= 0.5;
        if (body.skin != m_wantedSkin || back != m_wantedBack || m_wantedAppearance.isEmpty()) {
            m_wantedAppearance = FlightArt::balloonName(body.skin, back);
            m_wantedSkin = body.skin;
            m_wantedBack = back;
        }
        name = m_wantedAppearance;
        squash = std::max(std::abs(std::cos(pi * face)), minimumSquash);
    }

    if (name != m_appearance) {
        std::optional<QImage> loaded = art.texture(name);
        if (!loaded && name.endsWith(QStringLiteral("-back"))) {
            name.chop(5);
            loaded = art.texture(name);
        }
        if (!loaded) {
            name = QStringLiteral("balloon-01");
            loaded = art.texture(name);
        }
        m_appearance = name;
        m_artwork = loaded.value_or(QImage());
    }
    // prepare() may draw from the close-up instead, once it knows the device's pixels.
    image.texture = m_artwork;
    m_closeUp = art.closeUp(m_appearance).value_or(QImage());

    const Size base = baseSize(body.kind);
    const Size box{base.width * body.scale, base.height * body.scale};
    Size fitted = box;
    if (!m_artwork.isNull()) {
        const double k = std::min(box.width / m_artwork.width(), box.height / m_artwork.height());
        fitted = Size{m_artwork.width() * k, m_artwork.height() * k};
    }
    image.size = fitted;

    if (isBalloon)
        image.xScale = squash;
    else
        image.xScale = body.velocity.dx < -mirrorSpeed ? -1 : 1;
    text.xScale = squash;
    time.xScale = squash;

    const double haze = body.depth() * hazeStrength;
    image.color = Qt::white;
    image.colorBlendFactor = haze;
    alpha = body.opacity * (body.isRecalled ? 1 : 1 - haze);
    zRotation = body.tilt;

    // Title layout.
    const double cap = body.isRecalled ? 64 : 26;
    const int fontSize =
        static_cast<int>(std::floor(std::max(std::min(23 * body.scale, cap), 14.0)));
    const int lineStep = FlightWriting::lineHeight(fontSize, QFont::DemiBold);
    const double lineShare = isBalloon ? 0.26 : 0.42;
    const int lines = std::clamp(
        static_cast<int>(std::floor(std::max(lineShare * fitted.height - 6, 0.0) / lineStep)), 1,
        3);
    const double widthShare = isBalloon ? 0.64 : 0.57;
    const int width = 2 * static_cast<int>(std::floor(widthShare * fitted.width / 2));

    const QString title = item ? item->title : QString();
    text.isHidden = face >= 0.5 || title.isEmpty();
    // Compared as parts: building the key string every frame costs more than the comparison.
    const TextKeyParts parts{title, width, fontSize, lines};
    if (!(parts == m_textKeyParts)) {
        if (const auto written = FlightWriting::rasterize(title, std::max(width, 26), fontSize,
                                                          lines, QFont::DemiBold)) {
            text.texture = written->image;
            text.size = written->size;
        }
        m_textKeyParts = parts;
        // One pass over the title, however long, and a "%" in it stays as typed.
        m_textKey = QStringLiteral("%1|%2|%3|%4")
                        .arg(title, QString::number(width), QString::number(fontSize),
                             QString::number(lines));
    }
    const double titleY = (isBalloon ? 0.12 : 0.10) * fitted.height;
    text.position = Point{0, titleY};

    const bool showsLabel =
        face < 0.5 && body.scale >= 0.7 && item && item->dueAt && !body.isRecalled;
    time.isHidden = !showsLabel;
    if (!showsLabel)
        return;
    // Formatting a date is slow; a future deadline's text changes only with it or the zone.
    const Date dueAt = *item->dueAt;
    if (!m_labelDue || *m_labelDue != dueAt || dueAt <= now || zoneId != m_labelZone) {
        m_label = deadlineText(dueAt, now, QTimeZone(zoneId));
        m_labelDue = dueAt <= now ? std::nullopt : std::optional<Date>(dueAt);
        m_labelZone = zoneId;
    }
    const QString& label = m_label;
    const int labelSize =
        static_cast<int>(std::floor(std::max(std::min(12 * body.scale, 14.0), 10.0)));
    // Compared as parts, as the title is.
    if (m_timeKey.isEmpty() || label != m_timeKeyLabel || labelSize != m_timeKeySize) {
        if (const auto written =
                FlightWriting::rasterize(label, std::max(width, 80), labelSize, 1, QFont::Medium)) {
            time.texture = written->image;
            time.size = written->size;
            m_timeKey = QStringLiteral("%1|%2").arg(label).arg(labelSize);
            m_timeKeyLabel = label;
            m_timeKeySize = labelSize;
        }
    }
    time.position = Point{0, titleY - text.size.height / 2 - time.size.height / 2 - 3};
}

void FlyingNode::prepare(double sceneHeight, double devicePixelRatio, DirtyAreas& dirty,
                         int* turnBudget) {
    if (isHidden) {
        m_composite.discard(dirty);
        return;
    }
    // Drawn larger than its artwork, a balloon is drawn from its close-up once that is painted:
    // from half the close-up's size on, so that it is never halved into copies that outlive it.
    if (!m_closeUp.isNull()) {
        const QSize drawn(static_cast<int>(std::lround(std::abs(image.xScale) * image.size.width *
                                                       devicePixelRatio)),
                          static_cast<int>(std::lround(std::abs(image.yScale) * image.size.height *
                                                       devicePixelRatio)));
        const bool enlarged =
            drawn.width() > m_artwork.width() || drawn.height() > m_artwork.height();
        if (enlarged && 2 * drawn.width() > m_closeUp.width() &&
            2 * drawn.height() > m_closeUp.height())
            image.texture = m_closeUp;
    }

    // The artwork and its labels turn and fade together: one picture of the three, made again
    // only when one of them changed, is one turn and one blit per frame instead of three.
    SceneNode* parts[] = {&image, &text, &time};
    const QImage* pixels[3];
    CompositeKey key;
    key.ratio = devicePixelRatio;
    for (int index = 0; index < 3; ++index) {
        SceneNode& part = *parts[index];
        pixels[index] = part.scaledImage(devicePixelRatio);
        if (!pixels[index])
            continue;
        key.images[index] = pixels[index]->cacheKey();
        key.corners[index] =
            QPoint(static_cast<int>(std::lround(part.position.x * devicePixelRatio -
                                                pixels[index]->width() / 2.0)),
                   static_cast<int>(std::lround(-part.position.y * devicePixelRatio -
                                                pixels[index]->height() / 2.0)));
    }
    if (!(key == m_compositeKey)) {
        m_compositeKey = key;
        QRect bounds;
        for (int index = 0; index < 3; ++index) {
            if (pixels[index])
                bounds |= QRect(key.corners[index], pixels[index]->size());
        }
        m_composite.texture = QImage();
        if (!bounds.isEmpty()) {
            QImage canvas(bounds.size(), QImage::Format_ARGB32_Premultiplied);
            canvas.fill(Qt::transparent);
            QPainter painter(&canvas);
            for (int index = 0; index < 3; ++index) {
                if (pixels[index])
                    painter.drawImage(key.corners[index] - bounds.topLeft(), *pixels[index]);
            }
            painter.end();
            m_composite.texture = canvas;
            m_composite.size =
                Size{bounds.width() / devicePixelRatio, bounds.height() / devicePixelRatio};
            // Where the picture's centre lies from the node's, in points with y up.
            m_composite.position = Point{(bounds.x() + bounds.width() / 2.0) / devicePixelRatio,
                                         -(bounds.y() + bounds.height() / 2.0) / devicePixelRatio};
        }
    }
    m_composite.prepare(transform(), zRotation, alpha, sceneHeight, devicePixelRatio, dirty,
                        turnBudget);
}

void FlyingNode::discard(DirtyAreas& dirty) {
    m_composite.discard(dirty);
}

void FlyingNode::paint(QPainter& painter) const {
    m_composite.paint(painter);
}

QRect FlyingNode::drawnArea() const {
    return m_composite.drawnArea();
}
