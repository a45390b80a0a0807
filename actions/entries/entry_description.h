// The sentence that names what an entry does to its target, for the
// Animation page's list of targets ("Point A forward along Circle c at
// medium speed.").
#pragma once

#include <string>

#include "actions/entries/animation_entry.h"

namespace trellion {

struct GObj;

std::u16string describeAnimationEntry(const GObj* target, const AnimationEntry& entry);

}  // namespace trellion
