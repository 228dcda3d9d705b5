/*
 * Chooses a screen for a point or a rectangle from what screens() and mainScreen() return at that
 * moment. Results are copies, so they do not follow later changes.
 */
#include "Platform/Screens.h"

#include <algorithm>

std::optional<ScreenInfo> Screens::screenContaining(Point point) const {
    for (const ScreenInfo& screen : screens()) {
        if (screen.frame.contains(point))
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::screenFor(Point point) const {
    if (auto screen = screenContaining(point))
        return screen;
    if (auto main = mainScreen())
        return main;
    const QList<ScreenInfo> all = screens();
    if (!all.isEmpty())
        return all.first();
    // Reached only when there is neither a main screen nor any other.
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::screenHolding(const Rect& rect) const {
    std::optional<ScreenInfo> best;
    double bestArea = 0;
    for (const ScreenInfo& screen : screens()) {
        const double width =
            std::min(rect.maxX(), screen.frame.maxX()) - std::max(rect.minX(), screen.frame.minX());
        const double height =
            std::min(rect.maxY(), screen.frame.maxY()) - std::max(rect.minY(), screen.frame.minY());
        // Must come before the area is computed: gaps of -10 and -20 would multiply to an overlap
        // of 200.
        if (width <= 0 || height <= 0)
            continue;
        // Strictly greater, so on a tie the earlier screen wins.
        if (width * height > bestArea) {
            bestArea = width * height;
            best = screen;
        }
    }
    return best;
}
