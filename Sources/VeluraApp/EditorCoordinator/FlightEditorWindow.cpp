#include "EditorCoordinator/FlightEditorWindow.h"

#include "EditorCoordinator/RoundedClipEffect.h"
#include "GlassTheme/FlightSheet.h"

#include <QCloseEvent>
#include <QLocale>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QVBoxLayout>
#include <QWindow>

FlightEditorWindow::FlightEditorWindow(const QString& title, QSize size, QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , m_sheet(content) {
    setWindowTitle(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    // A press on the pane or the header strip must not take the keyboard from the sheet's field.
    setFocusPolicy(Qt::NoFocus);

    // The sheets format dates and numbers in Chinese whatever the process locale is.
    content->setLocale(QLocale(QLocale::Chinese, QLocale::China));
    content->setGraphicsEffect(new RoundedClipEffect(cornerRadius, content));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The coordinator may shrink a window to fit a small screen; the layout must not refuse.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    layout->addWidget(content);
    resize(size);
}

void FlightEditorWindow::closeEvent(QCloseEvent* event) {
    bool keepOpen = false;
    Q_EMIT closeRequested(&keepOpen);
    if (keepOpen) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT willClose();
}

void FlightEditorWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    Q_EMIT moved();
}

bool FlightEditorWindow::isInHeaderStrip(QPoint at) const {
    const auto* sheet = qobject_cast<const FlightSheet*>(m_sheet);
    if (!sheet)
        sheet = m_sheet->findChild<const FlightSheet*>();
    if (!sheet)
        return false;
    return sheet->headerStrip().contains(sheet->mapFrom(this, at));
}

void FlightEditorWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !isInHeaderStrip(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    // The window manager moves the window where it can; elsewhere the drag is followed here.
    if (windowHandle() && windowHandle()->startSystemMove())
        return;
    m_dragOffset = event->globalPosition().toPoint() - pos();
}

void FlightEditorWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!m_dragOffset || !event->buttons().testFlag(Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    move(event->globalPosition().toPoint() - *m_dragOffset);
}

void FlightEditorWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_dragOffset || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_dragOffset.reset();
}
