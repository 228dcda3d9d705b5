#include "Platform/X11PointerMonitors.h"

#include "Platform/X11Connection.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <xcb/xinput.h>

X11PointerMonitors::X11PointerMonitors(QObject* parent)
    : PointerMonitors(parent) {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return;
    const xcb_query_extension_reply_t* input = xcb_get_extension_data(c, &xcb_input_id);
    if (!input || !input->present)
        return;
    m_inputOpcode = input->major_opcode;
    QCoreApplication::instance()->installNativeEventFilter(this);
}

X11PointerMonitors::~X11PointerMonitors() {
    if (m_inputOpcode && QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

void X11PointerMonitors::monitorGlobally(bool monitoring) {
    xcb_connection_t* c = X11Connection::current();
    if (!c || !m_inputOpcode)
        return;
    // Qt has already announced the X Input version it speaks (2.2), which raw events need.
    // Qt selects its own root-window events for all devices; this selection is for the master
    // devices only, so it adds to Qt's instead of replacing it, and an empty mask takes back
    // ours alone.
    struct {
        xcb_input_event_mask_t header;
        std::uint32_t bits;
    } mask{{XCB_INPUT_DEVICE_ALL_MASTER, 1},
           monitoring ? std::uint32_t(XCB_INPUT_XI_EVENT_MASK_RAW_MOTION) : 0};
    xcb_input_xi_select_events(c, X11Connection::rootWindow(c), 1, &mask.header);
    xcb_flush(c);
}

bool X11PointerMonitors::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (X11Connection::eventType(eventType, message) != XCB_GE_GENERIC)
        return false;
    const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
    if (generic->extension != m_inputOpcode || generic->event_type != XCB_INPUT_RAW_MOTION)
        return false;
    if (!m_pending) {
        m_pending = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_pending = false;
                Q_EMIT globalMouseMoved();
            },
            Qt::QueuedConnection);
    }
    return false;
}
