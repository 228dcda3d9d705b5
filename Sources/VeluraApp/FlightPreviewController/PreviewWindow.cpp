/*
 * Builds a fixed-height header, a canvas that takes the remaining height and an optional button
 * row, and turns window events into signals. The background is one cached image: paintEvent()
 * draws it behind the header and button row, and the canvas fetches the same image through
 * backgroundLayer() to paint beneath the sky. Exposure is reported by the native window rather
 * than the widget, so showEvent() must put the event filter in place before eventFilter() can emit
 * anything.
 */
#include "FlightPreviewController/PreviewWindow.h"

#include "GlassTheme/FlightButton.h"
#include "GlassTheme/FlightFont.h"
#include "GlassTheme/FlightGlassBackground.h"
#include "GlassTheme/FlightLabel.h"
#include "GlassTheme/FlightPalette.h"

#include <QCloseEvent>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QWindow>

namespace {
constexpr int sideMargin = 24;
constexpr int headerSpacing = 18;
constexpr int titleSpacing = 3;

QLabel* hintLabel(const QString& text, QWidget* parent) {
    return new FlightLabel(text, 12, FlightLabel::Tone::muted, parent);
}
} // namespace

PreviewWindow::PreviewWindow(QWidget* canvas, bool allowsDesktop)
    : QWidget(nullptr, Qt::Window) {
    setWindowTitle(QStringLiteral("Nubiro"));
    setMinimumSize(minimumContentSize);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());
    // The window becomes the canvas's parent and so deletes it along with its other children.
    canvas->setParent(this);
    canvas->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(canvas, 1);
    if (allowsDesktop)
        layout->addWidget(buildStartRow());
    resize(defaultSize);
}

QWidget* PreviewWindow::buildHeader() {
    auto* header = new QWidget(this);
    header->setFixedHeight(headerHeight);
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(sideMargin, 0, sideMargin, 0);
    row->setSpacing(headerSpacing);

    auto* column = new QVBoxLayout;
    column->setSpacing(titleSpacing);
    auto* title =
        new FlightLabel(QStringLiteral("Nubiro"), 22, FlightLabel::Tone::ink, header, QFont::Bold);
    column->addWidget(title);
    column->addWidget(hintLabel(QStringLiteral("点击写待办，按住拖动热气球或飞艇。"), header));
    row->addLayout(column);
    row->addStretch(1);
    row->addWidget(hintLabel(QStringLiteral("Ctrl+Alt+Super+H 随时隐藏"), header));
    return header;
}

QWidget* PreviewWindow::buildStartRow() {
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 16, 0, 24);
    auto* button =
        new FlightButton(QStringLiteral("开始桌面漂浮"), FlightButton::Look::prominent, holder);
    button->setFont(FlightFont::font(18, QFont::DemiBold));
    button->setFixedSize(230, 34);
    connect(button, &QPushButton::clicked, this, &PreviewWindow::startDesktopRequested);
    row->addStretch(1);
    row->addWidget(button);
    row->addStretch(1);
    return holder;
}

const QImage& PreviewWindow::backgroundLayer() {
    const bool dark = FlightPalette::isDark();
    const qreal ratio = devicePixelRatioF();
    // In device pixels: 1000 × 720 points at a ratio of 1.5 give 1500 × 1080.
    const QSize pixels = size() * ratio;
    if (m_background.size() == pixels && m_background.devicePixelRatio() == ratio &&
        m_backgroundDark == dark)
        return m_background;
    QImage layer(pixels, QImage::Format_ARGB32_Premultiplied);
    layer.setDevicePixelRatio(ratio);
    QPainter painter(&layer);
    // Painted in points, since the layer carries the pixel ratio. A new QImage starts
    // uninitialised, so this has to cover all of it.
    FlightGlassBackground::paintOpaque(painter, QRectF(rect()));
    painter.end();
    m_background = layer;
    m_backgroundDark = dark;
    return m_background;
}

void PreviewWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(), backgroundLayer());
}

void PreviewWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The native window exists from the first show on; exposure is reported by it.
    if (QWindow* native = windowHandle(); native && native != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = native;
        native->installEventFilter(this);
    }
}

bool PreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    // Expose events also arrive while the window stays exposed, so the same value can be emitted
    // repeatedly. The event is passed on, not consumed.
    if (watched == m_watchedWindow && event->type() == QEvent::Expose)
        Q_EMIT exposedChanged(m_watchedWindow->isExposed());
    return QWidget::eventFilter(watched, event);
}

void PreviewWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange)
        return;
    // Maximising is a state change too; comparing with the stored flag lets through only a real
    // switch into or out of the minimised state.
    const bool now = isMinimized();
    if (now == m_minimized)
        return;
    m_minimized = now;
    Q_EMIT minimizedChanged(now);
}

void PreviewWindow::closeEvent(QCloseEvent* event) {
    // Qt hides the window only after this handler returns, so receivers of closing() connected
    // directly still find it visible.
    event->accept();
    Q_EMIT closing();
}
