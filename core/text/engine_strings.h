// The engine's string start-up step: the two ellipsis texts, and the check
// that the compiled resources carry this build's tag, since the engine reads
// every text by group and index and a different layout would show wrong ones.
#pragma once

#include <cstddef>

namespace trellion {

// Platform word, build number and variant letter. String group 24 item 4 in
// resources/strings/core.txt must hold the same text.
inline constexpr char kEngineBuildTag[] = "Linux_50_E";
static_assert(sizeof(kEngineBuildTag) - 1 == 10, "the build tag has ten characters");

inline constexpr std::size_t kEllipsisTextUnits = 16;

// 1 when string group 24 item 4, as 8-bit text, equals kEngineBuildTag
// exactly, else 0.
int checkLocalizedStringTag();

// Loads string group 3 items 30 and 31 into the module-wide ellipsis texts,
// then returns checkLocalizedStringTag(); engine start-up fails on 0.
int loadEngineStrings();

// The two ellipsis texts with which text output shortens texts: item 30,
// and item 31, the one that replaces what a shortened text leaves out.
const char16_t* firstEllipsisText();
const char16_t* ellipsisText();

}  // namespace trellion
