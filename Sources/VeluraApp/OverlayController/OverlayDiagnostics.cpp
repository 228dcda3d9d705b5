// The overlay's diagnostics file and snapshot.
#include "OverlayController/OverlayController.h"

#include "AppStore/AppStore.h"
#include "FlightScene/SkyExportFiles.h"
#include "OverlayController/FrameStatistics.h"
#include "OverlayController/SkyPanel.h"
#include "OverlayController/SkyView.h"
#include "Platform/OverlayWindows.h"
#include "Platform/PlatformServices.h"
#include "Platform/Spaces.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>

namespace {
// The point whose hit window shows whether empty sky lets clicks through: this far right of and
// above a screen's lower-left corner.
const Vector clearPointOffset{20, 50};

// A missing id becomes an empty string, so the key is present in the output either way.
QString uuidText(const std::optional<QUuid>& id) {
    return id ? id->toString(QUuid::WithoutBraces).toUpper() : QString();
}

// Milliseconds, or the integer 0 while nothing was recorded.
QJsonValue milliseconds(std::optional<double> value, double factor) {
    // The factor converts the stored unit: an interval of 0.033 s times 1000 is written as 33.
    return value ? QJsonValue(*value * factor) : QJsonValue(0);
}

} // namespace

using SkyExportFiles::makeParentFolder;

// Gathers the state into one JSON object. The answers in `hits` are matched to their owners by
// position alone: screens first, then bodies. With two screens and three bodies, entries 0 and 1
// belong to the screens and 2 to 4 to the bodies. The loops below must therefore visit both lists
// in the same order as the ones that collect the points.
QJsonObject OverlayController::diagnostics() const {
    // Every point whose window is asked for, in one question to the window system.
    QList<Point> points;
    // Added for a surface without a panel too, which keeps the positions in step. A screen whose
    // origin is (0, 0) is asked about at (20, 50).
    for (const Surface& surface : m_surfaces)
        points.append(surface.screen.frame.origin + clearPointOffset);
    for (const FlightBody& body : m_world.bodies())
        points.append(body.position);
    const QList<std::int64_t> hits = m_platform.overlayWindows->windowsAt(points);
    qsizetype next = 0;

    QJsonArray screens;
    for (const Surface& surface : m_surfaces) {
        // The QPointer is null once the panel has been deleted. Such a screen is still listed, as
        // inactive, ignoring the mouse, occluded and with window number 0.
        const SkyPanel* panel = surface.panel;
        const ScreenInfo& screen = surface.screen;
        QJsonObject entry;
        entry.insert(QStringLiteral("activeSpace"),
                     panel && m_platform.spaces->isOnActiveSpace(*panel));
        // value() gives 0 instead of failing if the answer is shorter than the question. The cast
        // picks one QJsonValue constructor, because std::int64_t and qint64 can be different types
        // of the same width.
        entry.insert(QStringLiteral("clearPointHitWindow"), qint64(hits.value(next++)));
        entry.insert(QStringLiteral("height"), screen.frame.height());
        entry.insert(QStringLiteral("ignoresMouseEvents"), !panel || panel->ignoresMouseEvents());
        entry.insert(QStringLiteral("name"), screen.name);
        // A hidden panel (paused, asleep) is not visible either.
        entry.insert(QStringLiteral("occluded"), !panel || !panel->isVisible() ||
                                                     m_platform.overlayWindows->isOccluded(*panel));
        entry.insert(QStringLiteral("scale"), screen.backingScale);
        entry.insert(QStringLiteral("width"), screen.frame.width());
        entry.insert(QStringLiteral("windowNumber"), qint64(panel ? panel->windowNumber() : 0));
        entry.insert(QStringLiteral("x"), screen.frame.minX());
        entry.insert(QStringLiteral("y"), screen.frame.minY());
        screens.append(entry);
    }

    QJsonArray bodies;
    for (const FlightBody& body : m_world.bodies()) {
        QString title;
        // The title stays empty for a body without an item and for one whose item the store no
        // longer finds.
        if (body.itemId) {
            if (const auto item = m_store.item(*body.itemId))
                title = item->title;
        }
        QJsonObject entry;
        entry.insert(QStringLiteral("hitWindow"), qint64(hits.value(next++)));
        entry.insert(QStringLiteral("id"), uuidText(body.id));
        entry.insert(QStringLiteral("itemID"), uuidText(body.itemId));
        entry.insert(QStringLiteral("kind"), rawValue(body.kind));
        entry.insert(QStringLiteral("recalled"), body.isRecalled);
        entry.insert(QStringLiteral("scale"), body.scale);
        entry.insert(QStringLiteral("title"), title);
        entry.insert(QStringLiteral("x"), body.position.x);
        entry.insert(QStringLiteral("y"), body.position.y);
        bodies.append(entry);
    }

    QJsonObject object;
    object.insert(QStringLiteral("bodies"), bodies);
    object.insert(QStringLiteral("bodyCount"), qint64(m_world.bodies().size()));
    object.insert(QStringLiteral("due"), uuidText(m_dueId));
    object.insert(QStringLiteral("dragged"), uuidText(m_draggedId));
    object.insert(QStringLiteral("lastPlacement"), m_lastPlacement);
    // Frame intervals are kept in seconds and need the factor 1000; render times are recorded in
    // milliseconds already and take 1.
    object.insert(QStringLiteral("medianFrameMs"),
                  milliseconds(FrameStatistics::median(m_frameIntervals), 1000));
    object.insert(QStringLiteral("p95FrameMs"),
                  milliseconds(FrameStatistics::percentile95(m_frameIntervals), 1000));
    object.insert(QStringLiteral("p95UpdateAndRenderMs"),
                  milliseconds(FrameStatistics::percentile95(m_renderMilliseconds), 1));
    object.insert(QStringLiteral("paused"), m_store.state().isPaused);
    object.insert(QStringLiteral("planeFlying"), m_world.plane().has_value());
    object.insert(QStringLiteral("pointerCaptured"), m_pointerCaptureWindow.has_value());
    object.insert(QStringLiteral("renderedFrames"), qint64(m_renderedFrames));
    object.insert(QStringLiteral("residentCount"), qint64(m_residentIds.size()));
    object.insert(QStringLiteral("screens"), screens);
    object.insert(QStringLiteral("selected"), uuidText(m_selectedId));
    // The rate last chosen by updateAnimation(), which keeps its value while the timer is stopped.
    object.insert(QStringLiteral("targetFPS"), m_frameRate);
    return object;
}

void OverlayController::writeDiagnostics(const QString& path) {
    const QByteArray data = QJsonDocument(diagnostics()).toJson(QJsonDocument::Indented);
    // Holds the error text, or nothing on success, so each later step runs only if the one before
    // it went well.
    std::optional<QString> failure = makeParentFolder(path);
    if (!failure) {
        // Replaced whole: a reader never sees half a file.
        QSaveFile file(path);
        // Where no temporary file can be created beside the target, opening now fails instead of
        // overwriting the target directly.
        file.setDirectWriteFallback(false);
        // The chain stops at the first step that fails. Without a successful commit() the
        // temporary file is discarded and the previous diagnostics stay in place. The size is
        // compared because a short write counts as a failure too.
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.flush() ||
            !file.commit())
            failure = QStringLiteral("“%1”: %2").arg(path, file.errorString());
    }
    // `log` can be replaced from outside and may be empty; calling an empty std::function would
    // throw.
    if (failure && log)
        log(QStringLiteral("Diagnostics: %1").arg(*failure));
}

void OverlayController::snapshot(const QString& path) {
    // Prefers the screen under the pointer and falls back to the first surface. With no surface,
    // or one whose panel is gone, no file is written.
    std::optional<Surface> surface = pointerSurface();
    if (!surface && !m_surfaces.empty())
        surface = m_surfaces.front();
    if (!surface || !surface->panel)
        return;
    const QImage image = surface->view->snapshotImage();
    if (image.isNull())
        return;
    std::optional<QString> failure = makeParentFolder(path);
    if (!failure) {
        const QByteArray png = SkyExportFiles::encodePng(image);
        // Leaves before the target is touched, so an existing picture is not replaced by an empty
        // file.
        if (png.isEmpty())
            return;
        failure = SkyExportFiles::writeInPlace(path, png);
    }
    if (failure && log)
        log(QStringLiteral("Snapshot: %1").arg(*failure));
}
