#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QImage;

// What both presenters need to write their diagnostics and snapshots: each failure comes back as
// the reason, for the one line they log.
namespace SkyExportFiles {
// Creates the file's folder with every missing parent.
std::optional<QString> makeParentFolder(const QString& path);
// Writes in place (no temporary file).
std::optional<QString> writeInPlace(const QString& path, const QByteArray& data);
// The image as PNG; empty when it cannot be encoded.
QByteArray encodePng(const QImage& image);
} // namespace SkyExportFiles
