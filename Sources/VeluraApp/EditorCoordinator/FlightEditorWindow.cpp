#include "EditorCoordinator/FlightEditorWindow.h"

#include "EditorCoordinator/EditorCoordinator.h"
#include "EditorCoordinator/RoundedClipEffect.h"

#include <QCloseEvent>
#include <QLocale>
#include <QMoveEvent>
#include <QVBoxLayout>

FlightEditorWindow::FlightEditorWindow(const QString& title, QSize size, QWidget* content)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
    , sheet(content) {
    setWindowTitle(title);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::StrongFocus);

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
    if (delegate && !delegate->windowShouldClose(this)) {
        event->ignore();
        return;
    }
    event->accept();
    if (delegate)
        delegate->windowWillClose(this);
}

void FlightEditorWindow::moveEvent(QMoveEvent* event) {
    QWidget::moveEvent(event);
    if (delegate)
        delegate->windowDidMove(this);
}
