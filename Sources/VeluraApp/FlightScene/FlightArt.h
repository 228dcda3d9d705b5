#pragma once

#include "World/Geometry.h"

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QString>

#include <optional>

// The artwork of the sky, decoded on first use and kept for the run, each image with a 256 × 256
// alpha mask for hit tests. Shared by every scene of one presenter.
class FlightArt {
public:
    static constexpr int maskSize = 256;
    // Longer side of the decoded thumbnail; larger files are downscaled while reading.
    static constexpr int maxThumbnailSide = 1536;
    // A mask byte above this counts as opaque.
    static constexpr int opaqueAlpha = 48;

    // `folder` holds "<name>.png"; the application's artwork lives in the resources.
    explicit FlightArt(QString folder = QStringLiteral(":/ArtIllustrated"));

    // The texture of an artwork name (ARGB32 premultiplied); none when the file is missing or
    // unreadable, in which case nothing is cached and the next call looks again.
    std::optional<QImage> texture(const QString& name);

    // Whether the artwork is opaque at `point`, given in the sprite's own coordinates (origin at
    // its centre, y up) for a sprite of `size`.
    bool contains(const QString& name, Point point, Size size) const;

    // The mask of a loaded name: 256 rows of 256 alpha bytes, row 0 the artwork's bottom.
    std::optional<QByteArray> mask(const QString& name) const;

    const QString& folder() const { return m_folder; }

private:
    QString m_folder;
    QHash<QString, QImage> m_textures;
    QHash<QString, QByteArray> m_masks;
};
