// The font list as the core services see it. The drawing layer, which owns
// the list, installs its face lookup at start-up; tests install a fake list.
#pragma once

#include <functional>
#include <string_view>

namespace trellion {

// The index of a face in the font list (compared without regard to case,
// from index 1), or 0 when the face is not in the list.
using FontByFaceLookup = std::function<int(std::u16string_view face)>;

// Installs the lookup (null: no font list, every face is missing).
void setFontByFaceLookup(FontByFaceLookup lookup);

int findFontByFace(std::u16string_view face);

// `faces` names one or more faces separated by "|": the index of the first
// of them that is in the font list, or 0 when none is.
int findFirstAvailableFont(std::u16string_view faces);

}  // namespace trellion
