// 16-bit sketch rectangles and points. Sketch coordinates stay within ±30000.
#pragma once

#include <cstdint>

#include "core/float_to_int.h"

namespace trellion {

struct Point16 {
    std::int16_t x = 0;
    std::int16_t y = 0;
    friend bool operator==(const Point16&, const Point16&) = default;
};

struct Rect16 {
    std::int16_t left = 0;
    std::int16_t top = 0;
    std::int16_t right = 0;
    std::int16_t bottom = 0;
    friend bool operator==(const Rect16&, const Rect16&) = default;
};

// The empty rectangle: a union with it gives the other rectangle.
inline constexpr Rect16 kEmptyRect16{32767, 32767, -32768, -32768};

inline constexpr int kSketchCoordinateLimit = 30000;

// `v` limited to ±30000 and cut toward zero to a whole number; NaN gives
// −30000. Callers round first in their own way; this is the one clamp.
constexpr std::int16_t clampToSketchCoordinate(double v) {
    return static_cast<std::int16_t>(
        truncateToRange(v, -kSketchCoordinateLimit, kSketchCoordinateLimit));
}

constexpr std::int16_t clampToInt16(int value) {
    return static_cast<std::int16_t>(value < -32768 ? -32768 : value > 32767 ? 32767 : value);
}

// A 16-bit add clamped to -32768..32767.
constexpr std::int16_t addSaturated16(int a, int b) {
    return clampToInt16(a + b);
}

// Edges included.
constexpr bool pointInRect16(const Rect16& rect, Point16 point) {
    return rect.left <= point.x && point.x <= rect.right && rect.top <= point.y &&
           point.y <= rect.bottom;
}

// Moves the left and right edges in by dx and the top and bottom edges by dy;
// negative amounts grow the rectangle. Each edge is clamped to 16 bits.
constexpr void insetRect16(Rect16& rect, int dy, int dx) {
    rect.left = addSaturated16(rect.left, dx);
    rect.right = addSaturated16(rect.right, -dx);
    rect.top = addSaturated16(rect.top, dy);
    rect.bottom = addSaturated16(rect.bottom, -dy);
}

// insetRect16 without clamping, for rectangles known to stay in range.
constexpr void insetRect16Plain(Rect16& rect, int dy, int dx) {
    rect.left = static_cast<std::int16_t>(rect.left + dx);
    rect.right = static_cast<std::int16_t>(rect.right - dx);
    rect.top = static_cast<std::int16_t>(rect.top + dy);
    rect.bottom = static_cast<std::int16_t>(rect.bottom - dy);
}

constexpr void offsetRect16(Rect16& rect, int dx, int dy) {
    rect.left = static_cast<std::int16_t>(rect.left + dx);
    rect.right = static_cast<std::int16_t>(rect.right + dx);
    rect.top = static_cast<std::int16_t>(rect.top + dy);
    rect.bottom = static_cast<std::int16_t>(rect.bottom + dy);
}

// Integer division: the centre of an odd span lies toward zero.
constexpr Point16 rectCenter(const Rect16& rect) {
    return {static_cast<std::int16_t>((rect.left + rect.right) / 2),
            static_cast<std::int16_t>((rect.top + rect.bottom) / 2)};
}

constexpr bool rectsEqual16(const Rect16& a, const Rect16& b) {
    return a == b;
}

}  // namespace trellion
