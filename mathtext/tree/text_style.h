// Operations on MfsTextStyle (core/styles/mfs_text_style.h): inheriting, merging,
// comparing and reducing styles, the markup letters of the fields and the
// pixel size a style draws at.
#pragma once

#include <cstdint>

#include "core/styles/mfs_text_style.h"

namespace trellion {

struct MfsNode;

inline constexpr int kTextStyleFieldCount = 11;
// Fields 0 to 9 inherit; the script level adds.
inline constexpr int kScriptLevelField = 10;
inline constexpr int kFirstColourField = 7;
// The markup letter of each field, in field order.
inline constexpr char kTextStyleLetters[] = "P#WSUOTRGL+";

std::int16_t& textStyleField(MfsTextStyle& style, int index);
std::int16_t textStyleField(const MfsTextStyle& style, int index);

// Fields 0 to 9 the child's, or the parent's where the child's is 0; the
// script levels add. out may be either argument.
void inheritTextStyle(MfsTextStyle* out, const MfsTextStyle& parent, const MfsTextStyle& child);
// Copies the non-zero fields among 0 to 9 of `from` onto `onto`.
void overlayTextStyle(const MfsTextStyle& from, MfsTextStyle* onto);
bool textStylesEqual(const MfsTextStyle& a, const MfsTextStyle& b);
bool textStyleIsEmpty(const MfsTextStyle& style);
// Clears what the reference already gives (fields 0 to 6 one by one, the
// colour as one); true when the style then adds nothing.
bool reduceTextStyle(const MfsTextStyle& reference, MfsTextStyle* style);
void fillTextStyle(MfsTextStyle* out, std::int16_t value);
// The common style of a caret range. The accumulator starts filled with
// kRangeStyleUnvisited (fillTextStyle): the first style visited is copied;
// each later one clears the fields that differ, the three colour fields
// together. The script level is not compared.
inline constexpr std::int16_t kRangeStyleUnvisited = -1;
void accumulateRangeStyle(MfsTextStyle* accumulator, const MfsTextStyle& style);

// The index of a letter of kTextStyleLetters, 11 when it is none of them.
int styleLetterIndex(int character);
// The letter of a field, 0 for an index outside 0 to 10.
char styleLetter(int index);

// Merges a style into a style node's own (the given style as the child of
// inheritTextStyle) and marks the node dirty.
void setMfsStyleValues(MfsNode* styleNode, const MfsTextStyle& style);
// Sets one field; marks the node dirty only when the value changes.
void setMfsStyleField(MfsNode* styleNode, int index, std::int16_t value);

// The pixel size of the font that draws the style: 0 for size 0 at script
// level 0 on unscaled metrics (keep the current font); otherwise 0.8 per
// script level (once more for a script of 18 points or more) and the print
// scale, rounded, at least 1.
int styleFontSize(const MfsTextStyle& style);

}  // namespace trellion
