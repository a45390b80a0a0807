// The built-in menu description, installed when no document brings its own.
#pragma once

#include <cstdint>
#include <span>

namespace trellion::resources {

std::span<const std::uint8_t> defaultMenuDescription();

}  // namespace trellion::resources
