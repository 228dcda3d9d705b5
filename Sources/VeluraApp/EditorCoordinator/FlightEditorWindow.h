#pragma once

#include <QPointer>
#include <QWidget>

class EditorCoordinator;

// The floating, borderless window that hosts one sheet. Its content is clipped to rounded
// corners on a translucent background; it stays above ordinary windows and takes the keyboard.
// The coordinator is its delegate: it decides whether a close request goes through and is told
// when the window closes or moves.
class FlightEditorWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 24;

    FlightEditorWindow(const QString& title, QSize size, QWidget* content);

    QWidget* content() const { return sheet; }

    // Cleared before a window is closed on purpose, so its close is not reported.
    QPointer<EditorCoordinator> delegate;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    QWidget* sheet;
};
