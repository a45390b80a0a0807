// What pressing buttons needs from the layers above; empty entries do
// nothing (an address is then not opened: 403).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct Sketch;

struct ButtonServices {
    // Opens a web or mail address outside the program; 0, or an error code.
    std::int32_t (*openAddress)(std::u16string_view address) = nullptr;
    // The main view follows the sketch's new visible origin at once.
    void (*scrollMainView)(Sketch* sketch, Point16 origin) = nullptr;
    // Lets objects blink in (style 3) or out (0, or 4 for the source of a
    // crop), the times halved on request; `then` runs once the blink has
    // ended (at once when there is nothing to show it on).
    void (*blinkObjects)(GObj* const* objects, int count, int style, bool halved,
                         std::function<void()> then) = nullptr;
};

ButtonServices& buttonServices();

}  // namespace trellion
