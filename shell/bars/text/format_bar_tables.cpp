/*
 * Converts between typed sizes and twentieths of a point, builds the rows of the font list and
 * works out colours for the colour menu. A typed size goes through parseSize, whose negative
 * results are codes and not sizes, then sizeMessage, whose number sizeMessageText puts into words;
 * formatPointSize turns twentieths back into text. Nothing is stored here: the fonts, the recent
 * fonts and the front sketch are read afresh on each call.
 */
#include "shell/bars/text/format_bar_tables.h"

#include <cmath>

#include "commands/menus/context_menu.h"
#include "draw/port/color_utilities.h"
#include "draw/text/font_list.h"
#include "draw/text/recent_fonts.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

bool isBlank(QChar c) {
    return c == u' ' || c == u'\t';
}

}  // namespace

int parseSize(const QString& text) {
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isBlank(text[start])) ++start;
    while (end > start && isBlank(text[end - 1])) --end;
    if (start == end) return kSizeEmpty;
    bool ok = false;
    const double value = text.mid(start, end - start).toDouble(&ok);
    if (!ok || !std::isfinite(value)) return kSizeJunk;
    // A negative number must not come out as -1 or -2, which mean empty and junk; as 0 it fails
    // the range check instead.
    if (value < 0) return 0;
    const double twentieths = std::trunc(value * 20.0);
    // Beyond any size the range check lets through; stays an int.
    return twentieths > 1e9 ? 1000000000 : static_cast<int>(twentieths);
}

int sizeMessage(int twentieths) {
    if (twentieths == kSizeJunk) return kNotANumberMessage;
    if (twentieths == kSizeEmpty) return 0;
    // The bounds are 1 point (20) and 1638 points (32760 / 20).
    if (twentieths < 20 || twentieths > kLargestSize) return kSizeRangeMessage;
    return 0;
}

QString sizeMessageText(int message) {
    return message == kNotANumberMessage ? QStringLiteral("This is not a valid number.")
                                         : QStringLiteral("The number must be between 1 and 1638.");
}

QString formatPointSize(int twentieths) {
    if (twentieths < 0) return {};
    // 206 gives 21 halves, an odd count, so "10.5"; 215 gives 22 halves, so 220 / 20 writes "11".
    const long halves = (twentieths + 5L) / 10;
    if (halves % 2 == 0) return QString::number((twentieths + 5L) / 20);
    return QString::asprintf("%.1f", static_cast<double>(halves) * 0.5);
}

std::vector<FontComboItem> fontComboItems() {
    std::vector<FontComboItem> items;
    const int count = fontListCount();
    const int recent = recentFontCount();
    items.reserve(static_cast<std::size_t>(count + recent + 1));
    for (int k = 0; k < recent; ++k) {
        const RecentFontEntry* entry = recentFontAt(k);
        if (entry == nullptr) continue;
        const FontEntry* font = fontEntryAt(static_cast<int>(entry->fontIndex));
        if (font == nullptr) continue;
        items.push_back({QString::fromStdU16String(font->face), static_cast<int>(entry->fontIndex)});
    }
    // Tested on the rows added, not on the recent count, since recent entries without a font are
    // skipped.
    if (!items.empty()) items.push_back({QString(), 0});
    for (int index = 1; index < count; ++index) {
        items.push_back({QString::fromStdU16String(fontEntryAt(index)->face), index});
    }
    return items;
}

bool standardColourOfCommand(int command, ColorRef* colour) {
    if (command < kFirstStandardColourCommand || command > kLastStandardColourCommand) return false;
    *colour = standardColors()[static_cast<std::size_t>(command - kFirstStandardColourCommand)];
    return true;
}

int trackColourMenuForStyle(const MfsTextStyle& style, QPoint at) {
    std::int32_t mark = -1;
    // Components are stored one higher than the colour's, so 1 means 0 and 256 means 255; a zero
    // in one of them makes the whole colour count as unset.
    if (style.red > 0 && style.green > 0 && style.blue > 0) {
        mark = static_cast<std::int32_t>(makeColorRef(style.red - 1, style.green - 1, style.blue - 1));
    } else if (const Sketch* front = frontSketch()) {
        mark = static_cast<std::int32_t>(front->prefs.componentColors[kBackgroundColor] & 0xFFFFFF);
    }
    return trackColorMenu(mark, MenuPoint{at.x(), at.y()});
}

}  // namespace trellion
