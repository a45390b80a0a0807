// What a save of a named file writes, and how that file stands.
//
// A name that is a symbolic link stands for the file it leads to (through any
// chain of links), as the system follows links: a link in a folder that is
// sticky and writable by everyone (the temporary folder, a shared drop folder)
// is only followed for its own owner or the folder's, so a link another user
// planted there never turns a save onto the saver's own files.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result_codes.h"

namespace trellion {

// The folder a native path lies in ("." for a bare name).
std::string folderOf(const std::string& path);

// Whether a process of user `follower` may follow a link owned by `linkOwner`
// that lies in a folder of `folderMode` owned by `folderOwner`.
bool linkMayBeFollowed(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t follower);

// The file a save of `path` (a native path) replaces: the path itself, or the
// file its links lead to. A loop, or a chain longer than the system follows,
// is left as the path itself: replacing it then fails and changes nothing.
struct SaveTarget {
    std::string file;
    // A link the save may not follow, and the file it leads to (its full
    // path where it exists); empty when none.
    std::string refusedLink;
    std::string refusedLinkNames;
};
SaveTarget resolveSaveTarget(const std::string& path);

// The same for a path of the engine: 0 with *target set, kErrLinkNotFollowed with
// *link and *linkNames the refused link and what it names, or kErrInvalidName.
VqdErrTag saveTargetOf(std::u16string_view path, std::u16string* target, std::u16string* link,
                       std::u16string* linkNames);

// How a file stands: which file it is, its length and its last write.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    bool operator==(const FileStamp&) const = default;
};
FileStamp fileStampOfStatus(const struct stat& status);
// The stamp of the file the path names, links followed; none when there is none.
std::optional<FileStamp> fileStampOf(std::u16string_view path);

// What a save knows of its target. `expected`: how the file stood when this
// saver last read or wrote it; the save then replaces it only while it still
// stands so (a file that is gone has nothing left to lose). None: whatever
// stands there is replaced. `written`: set by a save that succeeded.
struct SaveStamps {
    std::optional<FileStamp> expected;
    std::optional<FileStamp> written;
};

// Holds the file that a path names now locked against every other save of it,
// so that checking it and replacing it are one step for them. Waits a while
// for a save that holds it; `held()` is false when that wait ran out.
class TargetLock {
  public:
    explicit TargetLock(const std::string& file);
    ~TargetLock();
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

    bool held() const { return held_; }
    // How the locked file stands; none when no file stands at the path (or it
    // cannot be opened to be locked, when its status is still given).
    const std::optional<struct stat>& status() const { return status_; }

  private:
    int descriptor_ = -1;
    bool held_ = true;
    std::optional<struct stat> status_;
};

}  // namespace trellion
