// The service hooks that the program's start-up leaves empty on purpose, each
// with its reason. Every other hook of every service table is filled once the
// program has started; the window tests walk the tables and hold it to that.
#pragma once

#include <span>
#include <string_view>

namespace trellion {

struct HookLeftEmpty {
    std::string_view table;
    std::string_view hook;
    std::string_view reason;
};

std::span<const HookLeftEmpty> hooksLeftEmpty();

}  // namespace trellion
