/*
 * Makes the folder for an output file, writes bytes to it and turns an image into PNG bytes, with
 * failure told through the return value.
 */
#include "FlightScene/SkyExportFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

std::optional<QString> SkyExportFiles::makeParentFolder(const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists.
    if (QDir().mkpath(folder))
        return std::nullopt;
    return QStringLiteral("The folder “%1” could not be created.").arg(folder);
}

std::optional<QString> SkyExportFiles::writeInPlace(const QString& path, const QByteArray& data) {
    QFile file(path);
    // QFile buffers writes, so flushing here lets a late error still be returned.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(data) != data.size() ||
        !file.flush())
        return QStringLiteral("“%1”: %2").arg(path, file.errorString());
    return std::nullopt;
}

QByteArray SkyExportFiles::encodePng(const QImage& image) {
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG"))
        return {};
    return png;
}
