#include "core/platform/native_path.h"

#include <filesystem>
#include <system_error>

namespace trellion {

bool toNativePath(std::u16string_view path, std::string* out) {
    if (path.find(u'\0') != std::u16string_view::npos) {
        return false;
    }
    try {
        *out = std::filesystem::path(path).string();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

bool fromNativePath(std::string_view path, std::u16string* out) {
    try {
        *out = std::filesystem::path(path).u16string();
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}

}  // namespace trellion
