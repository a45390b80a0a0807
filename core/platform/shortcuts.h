// Shortcuts inside paths. Here a shortcut is a symbolic link: a folder can be
// reached through a link named after it with ".lnk" appended, and a path
// naming a ".lnk" link stands for the link's target.
#pragma once

#include <string>
#include <string_view>

namespace trellion {

// Resolves every shortcut in a path: from the left, a folder that does not
// exist is looked for as "<folder>.lnk" and replaced by that link's target;
// a path whose own extension is ".lnk" (in any case) is replaced by its
// target. The result names the same place with every symbolic link followed,
// so two paths to one folder compare equal. 1 on success, 0 when a needed
// shortcut cannot be resolved.
int resolveShortcutPath(std::u16string* out, std::u16string_view path);

// The target of one shortcut; 1 on success, 0 when it is not a readable link.
int resolveShortcut(std::u16string* out, std::u16string_view shortcutFile);

}  // namespace trellion
