// The names under which documents and the script export store the kinds.
#pragma once

#include <string_view>

#include "model/objects/object_kind.h"

namespace trellion {

// Empty for a number that is not a kind.
std::string_view kindName(KindId kind);

}  // namespace trellion
