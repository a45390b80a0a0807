// 16-bit sketch rectangles and points. Sketch coordinates stay within ±30000.
#pragma once

#include <cstdint>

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

}  // namespace trellion
