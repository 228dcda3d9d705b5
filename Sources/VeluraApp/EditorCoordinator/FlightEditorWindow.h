#pragma once

#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <optional>

class EditorCoordinator;

// The floating, borderless window that hosts one sheet. Its content is clipped to rounded
// corners on a translucent background; it stays above ordinary windows and takes the keyboard.
// Having no frame, it is moved by a drag on its sheet's header strip. The coordinator is its
// delegate: it decides whether a close request goes through and is told when the window closes
// or moves.
class FlightEditorWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 24;

    FlightEditorWindow(const QString& title, QSize size, QWidget* content);

    QWidget* content() const { return m_sheet; }

    // Cleared before a window is closed on purpose, so its close is not reported.
    QPointer<EditorCoordinator> delegate;

protected:
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    // Presses that no control took arrive here.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isInHeaderStrip(QPoint at) const;

    QWidget* m_sheet;
    // The pointer's place on the window while a drag is followed here rather than by the
    // window manager.
    std::optional<QPoint> m_dragOffset;
};
