#include "commands/menus/menu_item_codes.h"

namespace trellion {

namespace {
// Rows 140 to 145 (the context menu's own) have no code.
constexpr std::array<std::uint8_t, kMenuItemCodeCount> kCodeRows = {{
      0,   1,   2,   3,   4,   5,   6,   7,   8,   9,  // codes 0 to 9
     10,  11,  12,  13,  14,  15,  16,  19,  20,  21,  // codes 10 to 19
     22,  23,  24,  25,  26,  27,  28,  29,  30,  31,  // codes 20 to 29
     32,  33,  34,  35,  36,  37,  38,  39,  40,  41,  // codes 30 to 39
     42,  43,  44,  45,  46,  47,  48,  49,  50,  51,  // codes 40 to 49
     52,  53,  54,  55,  57,  58,  59,  60,  61,  64,  // codes 50 to 59
     65,  66,  67,  69,  70,  71,  72,  73,  74,  75,  // codes 60 to 69
     76,  77,  78,  79,  80,  81,  82,  83,  84,  85,  // codes 70 to 79
     86,  88,  91,  92, 149, 149, 149,  98, 100, 101,  // codes 80 to 89
    102, 103, 105, 106, 107, 108, 109, 110, 111, 112,  // codes 90 to 99
    113, 114, 115, 116, 117, 118, 104, 119,  99, 120,  // codes 100 to 109
    121, 122, 124, 125, 126, 123,  68, 127,  56, 128,  // codes 110 to 119
    129, 130, 131, 132, 133, 134, 135,  89,  87,  93,  // codes 120 to 129
     90,  94,  95,  96,  97, 136, 137, 138, 139,  17,  // codes 130 to 139
    146,  63,  62, 147, 148,  18,  // codes 140 to 145
}};
}  // namespace

int menuItemCodeRow(int code) {
    if (code < 0 || code >= kMenuItemCodeCount) {
        return kNoCommandRow;
    }
    return kCodeRows[static_cast<std::size_t>(code)];
}

}  // namespace trellion
