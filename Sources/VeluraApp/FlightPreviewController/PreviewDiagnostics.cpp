// The preview's diagnostics file and snapshot.
#include "FlightPreviewController/FlightPreviewController.h"

#include "FlightPreviewController/PreviewWindow.h"
#include "FlightScene/FlightSceneView.h"
#include "FlightScene/SkyExportFiles.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

using SkyExportFiles::makeParentFolder;

// QJsonObject keeps its keys sorted, so the order of the inserts does not affect the written file.
QJsonObject FlightPreviewController::diagnostics() const {
    const auto& plane = m_world.plane();
    QJsonObject object;
    object.insert(QStringLiteral("animationRunning"), m_timer.isActive());
    object.insert(QStringLiteral("desktopOverlay"), false);
    object.insert(QStringLiteral("mode"), QStringLiteral("windowPreview"));
    object.insert(QStringLiteral("planeFlying"), plane.has_value());
    // Without a plane the flag is false and the position 0, 0, so the keys are present in each
    // report; planeFlying tells a plane at the origin from no plane.
    object.insert(QStringLiteral("planePaused"), plane ? plane->isPaused : false);
    object.insert(QStringLiteral("planeX"), plane ? QJsonValue(plane->position.x) : QJsonValue(0));
    object.insert(QStringLiteral("planeY"), plane ? QJsonValue(plane->position.y) : QJsonValue(0));
    // QJsonValue takes qint64, while std::int64_t can be a different type of the same size, for
    // which the conversion would be ambiguous.
    object.insert(QStringLiteral("renderedFrames"), qint64(m_frames));
    object.insert(QStringLiteral("residentCount"), qint64(m_residents.size()));
    // A minimised window is still "visible" to Qt, but nobody can see it.
    object.insert(QStringLiteral("visible"), m_previewWindow && m_previewWindow->isVisible() &&
                                                 !m_previewWindow->isMinimized());
    // An ordinary window: the normal level.
    object.insert(QStringLiteral("windowLevel"), 0);
    return object;
}

void FlightPreviewController::writeDiagnostics(const QString& path) {
    const QByteArray data = QJsonDocument(diagnostics()).toJson(QJsonDocument::Indented);
    // An empty optional means success: the file is written only once its folder is there, and the
    // first failure is the one reported.
    std::optional<QString> failure = makeParentFolder(path);
    if (!failure)
        failure = SkyExportFiles::writeInPlace(path, data);
    // The log function can be replaced from outside, and calling an empty std::function would
    // throw.
    if (failure && log)
        log(QStringLiteral("Preview diagnostics: %1").arg(*failure));
}

void FlightPreviewController::snapshot(const QString& path) {
    if (!m_canvas)
        return;
    // The sky as it is now, also when the window is not showing and has not drawn it.
    render();
    const QImage image = m_canvas->snapshotImage();
    if (image.isNull())
        return;
    // Encoded first, so a failed encoding leaves no folder behind.
    const QByteArray png = SkyExportFiles::encodePng(image);
    if (png.isEmpty())
        return;
    std::optional<QString> failure = makeParentFolder(path);
    if (!failure)
        failure = SkyExportFiles::writeInPlace(path, png);
    if (failure && log)
        log(QStringLiteral("Preview snapshot: %1").arg(*failure));
}
