#pragma once

#include <QPoint>
#include <QWidget>

#include <optional>

// The floating, borderless window that hosts one sheet. Its content is clipped to rounded
// corners on a translucent background; it stays above ordinary windows and takes the keyboard.
// Having no frame, it is moved by a drag on its sheet's header strip. Its owner listens to its
// signals: it decides whether a close request goes through and hears when the window closes or
// moves. An owner that closes a window on purpose disconnects first, so that close is not
// reported.
class FlightEditorWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr double cornerRadius = 24;

    FlightEditorWindow(const QString& title, QSize size, QWidget* content);

    QWidget* content() const { return m_sheet; }

Q_SIGNALS:
    // The user or the window manager asks to close; a handler sets *keepOpen to refuse.
    void closeRequested(bool* keepOpen);
    // The close went through; the window is about to be hidden.
    void willClose();
    void moved();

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
