#include "OverlayController/SkyPanel.h"

#include "FlightScene/FlightScene.h"
#include "OverlayController/SkyView.h"
#include "Platform/OverlayWindows.h"
#include "Platform/Spaces.h"
#include "Platform/WindowActivation.h"

#include <QRect>
#include <QShowEvent>
#include <QVBoxLayout>
#include <QWindow>

SkyPanel::SkyPanel(const ScreenInfo& screen, const QRect& frame, FlightArt& art,
                   OverlayWindows& windows, Spaces& spaces)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint)
    , m_windows(windows)
    , m_spaces(spaces)
    , m_scene(
          std::make_unique<FlightScene>(Size{double(frame.width()), double(frame.height())}, art)) {
    setWindowTitle(QStringLiteral("Nubiro · ") + screen.name);
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_DeleteOnClose, false);
    setFocusPolicy(Qt::NoFocus);
    m_scene->screenFrame = screen.frame;

    m_view = std::make_unique<SkyView>(*m_scene, this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view.get());
    setGeometry(frame);

    // The native window exists from here on, so it lets the mouse through from its first map.
    winId();
    m_windows.setPassesMouseThrough(*this, true);
    windowHandle()->installEventFilter(this);
}

SkyPanel::~SkyPanel() = default;

void SkyPanel::setIgnoresMouseEvents(bool ignores) {
    if (ignores == m_ignoresMouseEvents)
        return;
    m_ignoresMouseEvents = ignores;
    m_windows.setPassesMouseThrough(*this, ignores);
}

std::int64_t SkyPanel::windowNumber() const {
    return m_windows.windowNumber(*this);
}

void SkyPanel::orderFront() {
    show();
    WindowActivation::raise(*this);
}

void SkyPanel::orderOut() {
    hide();
}

bool SkyPanel::eventFilter(QObject* watched, QEvent* event) {
    // A window manager that gives a window's frame the window's input region learns of the
    // region when it changes, and listens for changes only once it manages the window: tell it
    // again whenever the window comes into view.
    if (watched == windowHandle() && event->type() == QEvent::Expose && windowHandle()->isExposed())
        m_windows.setPassesMouseThrough(*this, m_ignoresMouseEvents);
    return QWidget::eventFilter(watched, event);
}

void SkyPanel::showEvent(QShowEvent* event) {
    // Our own show: the window is still unmapped, and the window manager reads these hints when
    // it maps it. (A spontaneous show comes from the window manager, for a mapped window.)
    if (!event->spontaneous()) {
        m_windows.prepareToShow(*this);
        m_spaces.joinAllSpaces(*this);
    }
    QWidget::showEvent(event);
}
