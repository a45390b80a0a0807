// The text format bar's rules that need no window: reading and writing
// point sizes, the size list, the messages of a rejected size, the font
// list's items and the colour of a colour-menu command.
#pragma once

#include <QPoint>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include "core/styles/mfs_text_style.h"
#include "model/objects/color_ref.h"

namespace trellion {

inline constexpr int kSizeEmpty = -1;
inline constexpr int kSizeJunk = -2;
inline constexpr int kNotANumberMessage = 214;
inline constexpr int kSizeRangeMessage = 215;
inline constexpr int kLargestSize = 32760;  // in twentieths of a point
inline constexpr std::array<int, 11> kFormatBarSizes{9, 10, 12, 14, 16, 18, 24, 36, 48, 64, 72};
inline constexpr int kFirstStandardColourCommand = 32859;
inline constexpr int kLastStandardColourCommand = 32874;

// Twentieths of a point: −1 empty, −2 not a number, 0 negative, else the
// number times 20 truncated. Spaces and tabs around the number are skipped.
int parseSize(const QString& text);
// 0 for a size that may be applied (or an empty field), else the message.
int sizeMessage(int twentieths);
QString sizeMessageText(int message);
// Half points round to "%d" or "%.1f": 200 "10", 210 "10.5", 204 "10".
QString formatPointSize(int twentieths);

struct FontComboItem {
    QString text;
    int data = 0;  // the font's list index; 0 for the separator
};
// The recent fonts, the separator when there is one, then every font list
// entry after the first.
std::vector<FontComboItem> fontComboItems();

// The standard colour of a colour-menu command; false for other commands.
bool standardColourOfCommand(int command, ColorRef* colour);

// The program's colour menu opened at a screen point for a text style: it
// marks the style's colour, or without one the front sketch's background.
// The chosen command, 0 for none.
int trackColourMenuForStyle(const MfsTextStyle& style, QPoint at);

}  // namespace trellion
