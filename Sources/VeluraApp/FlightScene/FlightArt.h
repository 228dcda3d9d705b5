#pragma once

#include "World/Geometry.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <cstdint>
#include <memory>
#include <optional>

class BalloonCloseUp;
class QThreadPool;

// The artwork of the sky, decoded on first use and kept for the run, each image with a 256 × 256
// alpha mask for hit tests; and, while the due presentation shows one balloon far larger than its
// artwork, that balloon painted afresh at its size. Shared by every scene of one presenter.
class FlightArt {
public:
    static constexpr int maskSize = 256;
    // Longer side of the decoded thumbnail; larger files are downscaled while reading.
    static constexpr int maxThumbnailSide = 1536;
    // A mask byte above this counts as opaque.
    static constexpr int opaqueAlpha = 48;

    // `folder` holds "<name>.png"; the application's artwork lives in the resources.
    explicit FlightArt(QString folder = QStringLiteral(":/ArtIllustrated"));
    ~FlightArt();

    // The artwork name of a balloon skin, front or back ("balloon-01" … "balloon-24").
    static QString balloonName(std::int64_t skin, bool back = false);

    // The texture of an artwork name (ARGB32 premultiplied); none when the file is missing or
    // unreadable, in which case nothing is cached and the next call looks again.
    std::optional<QImage> texture(const QString& name);

    // Whether the artwork is opaque at `point`, given in the sprite's own coordinates (origin at
    // its centre, y up) for a sprite of `size`.
    bool contains(const QString& name, Point point, Size size) const;

    // The mask of a loaded name: 256 rows of 256 alpha bytes, row 0 the artwork's bottom.
    std::optional<QByteArray> mask(const QString& name) const;

    const QString& folder() const { return m_folder; }

    // Paints the balloon of `skin` again, `width` device pixels wide, away from the frame loop;
    // it replaces the one painted before. Only the due presentation asks for one.
    void paintCloseUp(std::int64_t skin, bool back, int width);
    // That painting once it is whole, for the artwork name it stands in for; none otherwise.
    // Hit tests keep to the artwork's mask.
    std::optional<QImage> closeUp(const QString& name) const;
    // Lets it go, painted or not.
    void dropCloseUp();
    // The artwork name it stands in for, painted yet or not; empty without one.
    const QString& closeUpName() const { return m_closeUpName; }

    // Threads that paint a close-up, at most; one core stays with the frame loop.
    static int closeUpThreads();

private:
    QString m_folder;
    QHash<QString, QImage> m_textures;
    QHash<QString, QByteArray> m_masks;
    // Made with the first close-up; its threads end when idle. Declared before the close-up, so
    // that at the end the close-up is dropped first and the pool then waits for bands under way.
    std::unique_ptr<QThreadPool> m_painters;
    std::unique_ptr<BalloonCloseUp> m_closeUp;
    QString m_closeUpName;
};
