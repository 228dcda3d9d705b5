#include "Platform/CurrentDesktop.h"

CurrentDesktop::CurrentDesktop(std::uint32_t root, std::uint32_t currentDesktopAtom,
                               std::optional<std::uint32_t> desktop)
    : m_root(root)
    , m_atom(currentDesktopAtom)
    , m_desktop(desktop) {}

bool CurrentDesktop::concerns(std::uint32_t window, std::uint32_t atom) const {
    // Atom 0 is None: a server that could not name the property has nothing to report.
    return m_atom != 0 && window == m_root && atom == m_atom;
}

bool CurrentDesktop::moveTo(std::optional<std::uint32_t> desktop) {
    const bool moved = desktop && desktop != m_desktop;
    m_desktop = desktop;
    return moved;
}
