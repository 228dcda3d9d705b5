#pragma once

#include "EditorCoordinator/EditorCoordinator.h"
#include "OverlayController/OverlayController.h"

#include <QObject>
#include <QUuid>

// The coordinator's requests to the overlay, as the app routes them while desktop floating is on:
// the overlay never connects itself.
inline void connectEditorToOverlay(EditorCoordinator& editor, OverlayController& overlay) {
    QObject::connect(&editor, &EditorCoordinator::recallRequested, &overlay,
                     [&overlay](QUuid id) { overlay.recallItem(id); });
    QObject::connect(&editor, &EditorCoordinator::reminderPreviewRequested, &overlay,
                     [&overlay](QUuid id) { overlay.previewReminder(id); });
    QObject::connect(&editor, &EditorCoordinator::reminderSaved, &overlay,
                     [&overlay](QUuid id) { overlay.reminderSaved(id); });
}
