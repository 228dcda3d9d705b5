/*
 * Turns PNG files into cached textures with matching alpha masks, and holds at most one balloon
 * close-up painted on a small thread pool. texture() fills both caches together, so contains() and
 * mask() know a name only after texture() has loaded it. closeUp() is polled by artwork name and
 * gives nothing until the painting is whole, which leaves the caller free to draw the texture
 * meanwhile.
 */
#include "FlightScene/FlightArt.h"

#include "FlightScene/BalloonCloseUp.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <cmath>

namespace {

std::optional<QImage> readThumbnail(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // The size is asked for before decoding, so the reader can scale as it reads: 3072 × 2048
    // becomes 1536 × 1024. An unknown size is read unscaled.
    QSize size = reader.size();
    if (size.isValid() && std::max(size.width(), size.height()) > FlightArt::maxThumbnailSide) {
        size.scale(FlightArt::maxThumbnailSide, FlightArt::maxThumbnailSide, Qt::KeepAspectRatio);
        reader.setScaledSize(size);
    }
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The thumbnail stretched over the square, flipped so that row 0 is the artwork's bottom.
QByteArray makeMask(const QImage& thumbnail) {
    constexpr int side = FlightArt::maskSize;
    // All zero means transparent everywhere, so a mask returned early never counts as hit.
    QByteArray bytes(side * side, '\0');
    QImage square(side, side, QImage::Format_ARGB32_Premultiplied);
    if (square.isNull())
        return bytes;
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Mirrors vertically: the artwork's top edge lands at y = 256 and its bottom at 0,
        // matching the y-up points contains() receives.
        painter.translate(0, side);
        painter.scale(1, -1);
        painter.drawImage(QRect(0, 0, side, side), thumbnail);
    }
    for (int row = 0; row < side; ++row) {
        const auto* line = reinterpret_cast<const QRgb*>(square.constScanLine(row));
        for (int column = 0; column < side; ++column)
            bytes[row * side + column] = static_cast<char>(qAlpha(line[column]));
    }
    return bytes;
}

} // namespace

FlightArt::FlightArt(QString folder)
    : m_folder(std::move(folder)) {}

// Defined here, where the types behind the unique_ptr members are complete.
FlightArt::~FlightArt() = default;

QString FlightArt::balloonName(std::int64_t skin, bool back) {
    // Skins count from 0 and names from 1: skin 0 is "balloon-01", and the back of skin 23 is
    // "balloon-24-back".
    QString name = QStringLiteral("balloon-%1").arg(skin + 1, 2, 10, QLatin1Char('0'));
    if (back)
        name += QStringLiteral("-back");
    return name;
}

std::optional<QImage> FlightArt::texture(const QString& name) {
    if (const auto found = m_textures.constFind(name); found != m_textures.constEnd())
        return *found;
    const QString path = m_folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (!QFile::exists(path))
        return std::nullopt;
    const std::optional<QImage> thumbnail = readThumbnail(path);
    if (!thumbnail)
        return std::nullopt;
    m_textures.insert(name, *thumbnail);
    m_masks.insert(name, makeMask(*thumbnail));
    return thumbnail;
}

bool FlightArt::contains(const QString& name, Point point, Size size) const {
    // Written as a negation so that NaN is refused as well.
    if (!(size.width > 0) || !(size.height > 0))
        return false;
    const auto found = m_masks.constFind(name);
    if (found == m_masks.constEnd())
        return false;
    // For a 100 × 200 sprite, the point (25, -50) gives u = 0.75 and v = 0.25, hence column 192 of
    // row 64. Keeping both below 1 holds the indices to 255 at most.
    const double u = point.x / size.width + 0.5;
    const double v = point.y / size.height + 0.5;
    if (!(u >= 0 && u < 1 && v >= 0 && v < 1))
        return false;
    const int row = static_cast<int>(std::floor(v * maskSize));
    const int column = static_cast<int>(std::floor(u * maskSize));
    // Plain char may be signed; without the cast an alpha of 200 could read as -56 and miss.
    return static_cast<unsigned char>(found->at(row * maskSize + column)) > opaqueAlpha;
}

std::optional<QByteArray> FlightArt::mask(const QString& name) const {
    const auto found = m_masks.constFind(name);
    if (found == m_masks.constEnd())
        return std::nullopt;
    return *found;
}

int FlightArt::closeUpThreads() {
    constexpr int most = 4;
    // Eight cores give 4 threads, four give 3, and a single core still gets 1.
    return std::clamp(QThread::idealThreadCount() - 1, 1, most);
}

void FlightArt::paintCloseUp(std::int64_t skin, bool back, int width) {
    if (!m_painters) {
        m_painters = std::make_unique<QThreadPool>();
        m_painters->setMaxThreadCount(closeUpThreads());
    }
    // The new bands are queued before the old close-up is destroyed; its waiting bands then see
    // they were dropped and skip their painting.
    m_closeUp = std::make_unique<BalloonCloseUp>(skin, back, width, *m_painters);
    m_closeUpName = balloonName(skin, back);
}

std::optional<QImage> FlightArt::closeUp(const QString& name) const {
    // Every node asks every frame; the everyday sky has none.
    if (!m_closeUp || name != m_closeUpName)
        return std::nullopt;
    return m_closeUp->image();
}

void FlightArt::dropCloseUp() {
    // Does not wait: bands under way share ownership of the picture they write to.
    m_closeUp.reset();
    m_closeUpName.clear();
}
