/*
 * Follows shortcut links and gives back canonical UTF-16 paths. resolveShortcut follows one link,
 * while resolveShortcutPath rebuilds a path component by component and swaps in link targets on
 * the way. Both work on native bytes, and toOutput makes the final conversion; a failed call
 * leaves the output string untouched.
 */
#include "core/platform/shortcuts.h"

#include <filesystem>
#include <system_error>

#include "core/platform/native_path.h"
#include "core/text/wide_text.h"

namespace trellion {
namespace {

namespace fs = std::filesystem;

bool isShortcutName(const fs::path& path) {
    std::string extension = path.extension().string();
    for (char& c : extension) {
        c = static_cast<char>(wideToLower(static_cast<unsigned char>(c)));
    }
    return extension == ".lnk";
}

// The target of a link, relative targets taken from the link's folder.
bool linkTarget(const fs::path& link, fs::path* target) {
    std::error_code error;
    if (!fs::is_symlink(link, error)) {
        return false;
    }
    const fs::path read = fs::read_symlink(link, error);
    if (error) {
        return false;
    }
    *target = read.is_absolute() ? read : link.parent_path() / read;
    return true;
}

// weakly_canonical accepts a tail that does not exist, so a path to a file yet to be created still
// resolves.
bool toOutput(const fs::path& path, std::u16string* out) {
    std::error_code error;
    const fs::path followed = fs::weakly_canonical(path, error);
    return !error && fromNativePath(followed.native(), out);
}

}  // namespace

int resolveShortcut(std::u16string* out, std::u16string_view shortcutFile) {
    std::string native;
    fs::path target;
    if (!toNativePath(shortcutFile, &native) || !linkTarget(native, &target)) {
        return 0;
    }
    return toOutput(target, out) ? 1 : 0;
}

int resolveShortcutPath(std::u16string* out, std::u16string_view path) {
    std::string native;
    if (!toNativePath(path, &native)) {
        return 0;
    }
    const fs::path whole(native);
    fs::path built = whole.root_path();
    const fs::path relative = whole.relative_path();
    for (auto component = relative.begin(); component != relative.end(); ++component) {
        fs::path next = built / *component;
        // The last component may be a file that does not exist, so only the ones before it are
        // looked for as links.
        const bool isFolderPart = std::next(component) != relative.end();
        std::error_code error;
        if (isFolderPart && !component->empty() && !fs::is_directory(next, error)) {
            fs::path shortcut = next;
            shortcut += ".lnk";
            // The target takes the place of `next`, so the components that follow are looked up
            // beneath it.
            if (!linkTarget(shortcut, &next)) {
                return 0;
            }
        }
        built = std::move(next);
    }
    // `built` can be both link and target because linkTarget forms the new path completely before
    // assigning it.
    if (isShortcutName(built) && !linkTarget(built, &built)) {
        return 0;
    }
    return toOutput(built, out) ? 1 : 0;
}

}  // namespace trellion
