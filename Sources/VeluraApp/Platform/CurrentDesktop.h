#pragma once

#include <cstdint>
#include <optional>

// Which X property changes are a change of the current virtual desktop: only the root window's
// _NET_CURRENT_DESKTOP, and only when it names another desktop than before (window managers
// rewrite it unchanged, and a false change would clear a flying reminder plane).
class CurrentDesktop {
public:
    CurrentDesktop(std::uint32_t root, std::uint32_t currentDesktopAtom,
                   std::optional<std::uint32_t> desktop);

    bool concerns(std::uint32_t window, std::uint32_t atom) const;
    // The property's value after a change (none once deleted); true when it moved to another
    // desktop.
    bool moveTo(std::optional<std::uint32_t> desktop);

private:
    std::uint32_t m_root;
    std::uint32_t m_atom;
    std::optional<std::uint32_t> m_desktop;
};
