// Resizable dialogs keep their controls in place by one table: for each
// control how it follows the change of width and height. Stretching
// controls may form two vertical groups that share the change of height,
// each control with a minimum height.
#pragma once

#include <QRect>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QWidget;

namespace trellion {

namespace layout_flag {
inline constexpr std::uint16_t StretchRight = 0x0001;
inline constexpr std::uint16_t MoveRight = 0x0002;
inline constexpr std::uint16_t MoveHalfRight = 0x0004;
inline constexpr std::uint16_t StretchDown = 0x0010;
inline constexpr std::uint16_t MoveDown = 0x0020;
inline constexpr std::uint16_t MoveHalfDown = 0x0040;
inline constexpr std::uint16_t FirstGroup = 0x0080;
inline constexpr std::uint16_t SecondGroup = 0x0100;
}  // namespace layout_flag

// One table entry; a table ends at the first entry whose id is 0.
struct LayoutEntry {
    std::uint16_t id;
    std::uint16_t flags;
    std::uint16_t minimumHeight;
};

// The window size the table was last applied for.
struct LayoutSize {
    int width = 0;
    int height = 0;
};

// The rule itself on rectangles: rects[i] belongs to table[i] (nullopt for a
// control the window lacks). The vertical groups' shares are settled by the
// group seen last in the table: its share is the change (raised by its
// controls' minimum heights), the other group takes the rest.
void repositionRects(LayoutSize& size, std::span<const LayoutEntry> table,
                     std::span<std::optional<QRect>> rects, int newWidth, int newHeight);

// The same on a window's controls, found by their ids; each moved control is
// repainted.
void repositionDialogControls(LayoutSize& size, QWidget* window, const LayoutEntry* table,
                              int newWidth, int newHeight);

}  // namespace trellion
