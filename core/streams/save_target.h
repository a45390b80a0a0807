// What a save of a named file writes, and how that file stands.
//
// A name that is a symbolic link, or that lies in a folder reached through
// one, stands for the file its links lead to (through any chain of links), as
// the system follows links, with one exception whatever the system itself is
// set to: a link in a folder that anyone but the user may write (its group or
// everyone, or another user who owns it) is only followed when the user or
// the superuser made it, so a link another user planted there, to a file or
// to a folder, never turns a save onto the saver's own files.
//
// The path is walked once, part by part, each folder held open from the
// moment its link or name was judged: the save makes its temporary, checks,
// locks and renames within the folder it holds, so a folder on the way that
// is renamed or swapped for a link meanwhile does not carry the save
// elsewhere.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "core/result_codes.h"
#include "core/streams/file_digest.h"

namespace trellion {

// The folder a native path lies in ("." for a bare name).
std::string folderOf(const std::string& path);

// Whether anyone but `user` may write a folder of `folderMode` owned by
// `folderOwner`: its group, everyone, or its owner when that is someone else.
bool othersMayWrite(uid_t folderOwner, mode_t folderMode, uid_t user);

// Whether a process of user `follower` may follow a link owned by `linkOwner`
// that lies in a folder of `folderMode` owned by `folderOwner`.
bool linkMayBeFollowed(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t follower);

// An open descriptor, closed with its holder.
class HeldDescriptor {
  public:
    HeldDescriptor() = default;
    explicit HeldDescriptor(int descriptor) : descriptor_(descriptor) {}
    HeldDescriptor(HeldDescriptor&& other) noexcept
        : descriptor_(std::exchange(other.descriptor_, -1)) {}
    HeldDescriptor& operator=(HeldDescriptor&& other) noexcept;
    HeldDescriptor(const HeldDescriptor&) = delete;
    HeldDescriptor& operator=(const HeldDescriptor&) = delete;
    ~HeldDescriptor();
    int get() const { return descriptor_; }

  private:
    int descriptor_ = -1;
};

// The file a save of `path` (a native path) replaces: the path itself, or,
// when a link among its parts is followed, the path of that file with no link
// left in it. A loop, or a chain longer than the system follows, is left as
// the path itself: replacing it then fails and changes nothing.
struct SaveTarget {
    std::string file;
    // The first link of the path that the save may not follow, and the file
    // the save would reach through it (its full path, as far as it exists);
    // empty when none.
    std::string refusedLink;
    std::string refusedLinkNames;
    // The folder the file lies in, held open (none when the walk stopped
    // short of it: `error` says why), the path it was reached by, and the
    // file's name in it.
    HeldDescriptor folder;
    std::string folderPath;
    std::string name;
    int error = 0;
};
SaveTarget resolveSaveTarget(const std::string& path);

// The same for a path of the engine: 0 with *target set, kErrLinkNotFollowed with
// *link and *linkNames the refused link and what it names, or kErrInvalidName.
VqdErrTag saveTargetOf(std::u16string_view path, std::u16string* target, std::u16string* link,
                       std::u16string* linkNames);

// How a file stands: which file it is, its length, its last write and the
// last change to it or its status, which no program can set back; and the
// digest of its bytes (none when they could not be read), which tells
// whether a change of the status alone (a new name, new permissions or
// extended attributes) left them as they were.
struct FileStamp {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modifiedNs = 0;
    std::int64_t changedNs = 0;
    std::optional<FileDigest> digest;
    bool operator==(const FileStamp&) const = default;
};
// The stamp of a status, without a digest.
FileStamp fileStampOfStatus(const struct stat& status);
// The stamp of the open file `descriptor` of that status, its bytes digested.
FileStamp fileStampOfOpenFile(int descriptor, const struct stat& status);
// The stamp of the file the path names, links followed; none when there is none.
std::optional<FileStamp> fileStampOf(std::u16string_view path);

// Whether the open file `descriptor` (-1 when it could not be opened) of
// `status` still stands as `known` says: the same file, length and last
// write, and no change since, or one of its status alone, its bytes still
// those `known` digested.
bool fileStandsAs(const FileStamp& known, const struct stat& status, int descriptor);
// Whether the file the path names, links followed, is no longer as `known`
// says; false when it is gone (a file that is gone has nothing left to lose).
bool fileChangedSince(std::u16string_view path, const FileStamp& known);

// What a save knows of its target. `expected`: how the file stood when this
// saver last read or wrote it; the save then replaces it only while it still
// stands so (a file that is gone has nothing left to lose). None: whatever
// stands there is replaced. `written`: set by a save that succeeded.
struct SaveStamps {
    std::optional<FileStamp> expected;
    std::optional<FileStamp> written;
};

// Whether a save through one name of a file that has more than one writes
// the file's bytes in place, so that every name keeps the edit. Only where
// the name lies in a folder that the user alone may write: in one that
// anyone else may write to (its group, everyone, or another user who owns
// it), anyone could have given any file that name, so the name is replaced
// instead, as a rename does, and the file it stood for is left as it was.
// Nor is a file of another user in a sticky folder written in place.
bool savesInPlace(const struct stat& file, const struct stat& folder, uid_t user);

// What the program does while a save waits for another save's lock, a slice
// at a time: the window's thread sets it so that the windows paint meanwhile.
// None (as in tools and tests): the save just sleeps.
using SaveWaitSlice = std::function<void()>;
void setSaveWaitSlice(SaveWaitSlice slice);

// Holds the file named `name` in the open folder `folder` locked against
// every other save of it, so that checking it and replacing it are one step
// for them. Waits a while for a save that holds it; `held()` is false when
// that wait ran out (`waitedOut()`), the name is a link (its status says so)
// or the file could not be held.
class TargetLock {
  public:
    TargetLock(int folder, const std::string& name);
    ~TargetLock();
    TargetLock(const TargetLock&) = delete;
    TargetLock& operator=(const TargetLock&) = delete;

    bool held() const { return held_; }
    bool waitedOut() const { return waitedOut_; }
    // The locked file, open for reading; -1 when none is held.
    int descriptor() const { return descriptor_; }
    // How the locked file stands; none when no file stands at the name (or it
    // cannot be opened to be locked, when its status is still given).
    const std::optional<struct stat>& status() const { return status_; }

  private:
    int descriptor_ = -1;
    bool held_ = true;
    bool waitedOut_ = false;
    std::optional<struct stat> status_;
};

}  // namespace trellion
