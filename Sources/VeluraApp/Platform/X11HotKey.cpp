/*
 * Turns a key combination grabbed on the root window into the pressed signal. installHandler joins
 * Qt's native event stream and registerKey takes the grabs; presses are reported only when both
 * are done, and the destructor undoes both. registerKey leaves the grabs, keycodes and root window
 * behind, and the filter compares each key event with them. Both calls return 0 on success,
 * otherwise noDisplay or an X error code.
 */
#include "Platform/X11HotKey.h"

#include "Platform/X11Connection.h"

#include <QGuiApplication>

#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>

#include <cstdlib>
#include <memory>

namespace {
// What the server answers for a key that is not on the keyboard.
constexpr int badValue = 2;
// Negative, so it cannot be confused with an X error code.
constexpr int noDisplay = -1;
// Used twice: joined with the lock bits for each grab, and compared with the event's state in the
// filter.
constexpr std::uint16_t combination =
    XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 /* Alt */ | XCB_MOD_MASK_4 /* Super */;

// The table comes from the keysyms library and must go back through its own free function.
struct KeySymbolsFree {
    void operator()(xcb_key_symbols_t* symbols) const { xcb_key_symbols_free(symbols); }
};
using KeySymbols = std::unique_ptr<xcb_key_symbols_t, KeySymbolsFree>;

// A key symbol may sit on several keys, and one keycode may be listed more than once; duplicates
// would only repeat the grabs.
QList<std::uint8_t> keycodesFor(xcb_key_symbols_t* symbols, xcb_keysym_t keysym) {
    QList<std::uint8_t> codes;
    xcb_keycode_t* found = xcb_key_symbols_get_keycode(symbols, keysym);
    for (xcb_keycode_t* code = found; code && *code != XCB_NO_SYMBOL; ++code) {
        if (!codes.contains(*code))
            codes.append(*code);
    }
    // The caller owns the list, and free accepts the null of a symbol not found.
    std::free(found);
    return codes;
}

// The modifier bit Num Lock sets on this keyboard (usually Mod2); 0 when it has none.
std::uint16_t numLockMask(xcb_connection_t* c, xcb_key_symbols_t* symbols) {
    const QList<std::uint8_t> numLock = keycodesFor(symbols, XK_Num_Lock);
    if (numLock.isEmpty())
        return 0;
    xcb_get_modifier_mapping_reply_t* reply =
        xcb_get_modifier_mapping_reply(c, xcb_get_modifier_mapping(c), nullptr);
    if (!reply)
        return 0;
    const xcb_keycode_t* map = xcb_get_modifier_mapping_keycodes(reply);
    const int perModifier = reply->keycodes_per_modifier;
    std::uint16_t mask = 0;
    // The map has eight rows, one per modifier, each perModifier keycodes long. The row number is
    // the bit number: Num Lock in row 4 gives 1 << 4 = 16, which is Mod2.
    for (int modifier = 0; modifier < 8 && !mask; ++modifier) {
        for (int k = 0; k < perModifier; ++k) {
            if (numLock.contains(map[modifier * perModifier + k])) {
                mask = std::uint16_t(1u << modifier);
                break;
            }
        }
    }
    std::free(reply);
    return mask;
}
} // namespace

X11HotKey::~X11HotKey() {
    unregisterKey();
    removeHandler();
}

int X11HotKey::installHandler() {
    if (!X11Connection::current())
        return noDisplay;
    if (!m_installed) {
        qGuiApp->installNativeEventFilter(this);
        m_installed = true;
    }
    return 0;
}

int X11HotKey::registerKey() {
    xcb_connection_t* c = X11Connection::current();
    if (!c)
        return noDisplay;
    // Already registered: the existing grabs stay and the call succeeds.
    if (!m_grabs.isEmpty())
        return 0;
    const KeySymbols symbols(xcb_key_symbols_alloc(c));
    if (!symbols)
        return noDisplay;
    m_keycodes = keycodesFor(symbols.get(), XK_h);
    if (m_keycodes.isEmpty())
        return badValue;
    const std::uint16_t numLock = numLockMask(c, symbols.get());
    // A grab matches the exact modifier state, so each lock state needs its own. With Num Lock on
    // Mod2 these are 0, 2, 16 and 18, four grabs per keycode; without Num Lock, two.
    QList<std::uint16_t> locks{0, XCB_MOD_MASK_LOCK};
    if (numLock)
        locks += {numLock, std::uint16_t(numLock | XCB_MOD_MASK_LOCK)};

    m_root = X11Connection::rootWindow(c); // the screen Qt opened, not always the first
    QList<Grab> grabs;
    QList<xcb_void_cookie_t> cookies;
    for (const std::uint8_t keycode : std::as_const(m_keycodes)) {
        for (const std::uint16_t lock : std::as_const(locks)) {
            const Grab grab{keycode, std::uint16_t(combination | lock)};
            grabs.append(grab);
            // Not owner events: every press comes to the root, whichever window has the focus.
            cookies.append(xcb_grab_key_checked(c, 0, m_root, grab.modifiers, grab.keycode,
                                                XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        }
    }
    int status = 0;
    QList<Grab> taken;
    // Every cookie is checked even after a failure, so that taken lists all the grabs to give
    // back. The first error is the one returned, typically BadAccess when another program holds
    // the combination.
    for (qsizetype i = 0; i < cookies.size(); ++i) {
        if (xcb_generic_error_t* error = xcb_request_check(c, cookies.at(i))) {
            if (!status)
                status = error->error_code;
            std::free(error);
        } else {
            taken.append(grabs.at(i));
        }
    }
    if (status) {
        // Half a hot key would work only with some lock keys on: give back what was taken.
        ungrab(taken);
        return status;
    }
    m_grabs = grabs;
    return 0;
}

// Uses m_root, which must still be the window the grabs were made on. The list is passed in
// because a failed registerKey releases grabs that never reached m_grabs.
void X11HotKey::ungrab(const QList<Grab>& grabs) {
    xcb_connection_t* c = X11Connection::current();
    if (!c || grabs.isEmpty())
        return;
    for (const Grab& grab : grabs)
        xcb_ungrab_key(c, grab.keycode, m_root, grab.modifiers);
    xcb_flush(c);
}

void X11HotKey::unregisterKey() {
    ungrab(m_grabs);
    m_grabs.clear();
}

void X11HotKey::removeHandler() {
    if (!m_installed)
        return;
    // The application may be gone before this object is.
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
    m_installed = false;
}

bool X11HotKey::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    // m_keycodes and m_root keep their values after unregisterKey, so the empty grab list is what
    // turns the filter off.
    if (m_grabs.isEmpty() || eventType != QByteArrayLiteral("xcb_generic_event_t"))
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & ~0x80;
    if (type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE)
        return false;
    // Press and release events share one layout, so this cast serves both.
    const auto* key = static_cast<const xcb_key_press_event_t*>(message);
    if (key->event != m_root || !m_keycodes.contains(key->detail))
        return false;
    // Lock keys and mouse buttons are left out of the comparison, Shift is not. The combination is
    // 4 + 8 + 64 = 76: with Num Lock the state 92 still reduces to 76 and matches, with Shift 77
    // stays 77 and does not.
    constexpr std::uint16_t relevant = combination | XCB_MOD_MASK_SHIFT;
    if ((key->state & relevant) != combination)
        return false;
    // The queued call is tied to this object and is dropped if the object is destroyed first.
    if (type == XCB_KEY_PRESS) {
        // Out of the event dispatch first: what it does may open and close windows.
        QMetaObject::invokeMethod(
            this, [this] { Q_EMIT pressed(); }, Qt::QueuedConnection);
    }
    // A matching release is swallowed as well, without a signal, so Qt does not see a release
    // whose press it never got.
    return true;
}
