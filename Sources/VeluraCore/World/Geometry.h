#pragma once

#include <algorithm>
#include <cmath>

// Geometry in global screen points with y pointing up, the space of the screen frames.

struct Vector {
    double dx = 0;
    double dy = 0;

    double length() const { return std::hypot(dx, dy); }

    friend bool operator==(const Vector&, const Vector&) = default;
    friend Vector operator+(Vector a, Vector b) { return {a.dx + b.dx, a.dy + b.dy}; }
    friend Vector operator-(Vector a, Vector b) { return {a.dx - b.dx, a.dy - b.dy}; }
    friend Vector operator*(Vector v, double k) { return {v.dx * k, v.dy * k}; }
    friend Vector operator*(double k, Vector v) { return {v.dx * k, v.dy * k}; }
    friend Vector operator/(Vector v, double k) { return {v.dx / k, v.dy / k}; }
    Vector& operator+=(Vector v) {
        dx += v.dx;
        dy += v.dy;
        return *this;
    }
    Vector& operator-=(Vector v) {
        dx -= v.dx;
        dy -= v.dy;
        return *this;
    }
};

struct Point {
    double x = 0;
    double y = 0;

    friend bool operator==(const Point&, const Point&) = default;
    friend Point operator+(Point p, Vector v) { return {p.x + v.dx, p.y + v.dy}; }
    friend Point operator-(Point p, Vector v) { return {p.x - v.dx, p.y - v.dy}; }
    friend Vector operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
    Point& operator+=(Vector v) {
        x += v.dx;
        y += v.dy;
        return *this;
    }
    Point& operator-=(Vector v) {
        x -= v.dx;
        y -= v.dy;
        return *this;
    }
};

inline double distance(Point a, Point b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}

struct Size {
    double width = 0;
    double height = 0;

    friend bool operator==(const Size&, const Size&) = default;
};

// A rectangle as origin and size; the accessors read the standardised rectangle, so a negative
// size still gives minX <= maxX and a width that is never negative.
struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point origin, Size size)
        : origin(origin)
        , size(size) {}
    Rect(double x, double y, double width, double height)
        : origin{x, y}
        , size{width, height} {}

    double minX() const { return std::min(origin.x, origin.x + size.width); }
    double maxX() const { return std::max(origin.x, origin.x + size.width); }
    double minY() const { return std::min(origin.y, origin.y + size.height); }
    double maxY() const { return std::max(origin.y, origin.y + size.height); }
    double midX() const { return (minX() + maxX()) / 2; }
    double midY() const { return (minY() + maxY()) / 2; }
    double width() const { return std::abs(size.width); }
    double height() const { return std::abs(size.height); }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return !(width() > 0) || !(height() > 0); }

    // The minimum edges belong to the rectangle, the maximum edges do not.
    bool contains(Point p) const {
        return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY();
    }
    // True when the two share an area (touching edges do not count).
    bool intersects(const Rect& other) const {
        return !isEmpty() && !other.isEmpty() && minX() < other.maxX() && other.minX() < maxX() &&
               minY() < other.maxY() && other.minY() < maxY();
    }

    friend bool operator==(const Rect&, const Rect&) = default;
};
