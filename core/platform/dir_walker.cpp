/*
 * Walks a folder tree one directory entry per dirWalkStep call, keeping the open folders as a
 * stack of levels indexed by top. initDirWalker sizes the stack and startDirWalk pushes the first
 * folder. Each step then reads one entry from the top level, and either pushes a subfolder, hands
 * a file to the callback or pops a level that has ended. Popping the last level closes the walker
 * and calls the end callback.
 */
#include "core/platform/dir_walker.h"

#include <sys/stat.h>

#include <climits>
#include <new>

#include "core/platform/native_path.h"
#include "core/platform/shortcuts.h"

namespace trellion {
namespace {

constexpr std::size_t kMaxPathUnits = PATH_MAX;

void closeListing(DirWalkerLevel& level) {
    if (level.listing != nullptr) {
        closedir(level.listing);
        level.listing = nullptr;
    }
}

// Pops the top level; 1 while levels remain, else the walk ends with 0.
int popLevel(DirWalker* walker) {
    closeListing(walker->levels[static_cast<std::size_t>(walker->top)]);
    if (walker->top-- > 0) {
        return 1;
    }
    finishDirWalk(walker);
    return 0;
}

// The next entry of the top level's listing, started on first use; false at
// its end or when the folder cannot be listed.
bool nextEntry(DirWalkerLevel& level) {
    if (level.listing == nullptr) {
        std::string folder;
        // A folder that cannot be opened looks the same as one that has ended, so the walk drops
        // that level and carries on with its parent.
        if (!toNativePath(level.folder, &folder) ||
            (level.listing = opendir(folder.c_str())) == nullptr) {
            return false;
        }
    }
    const dirent* entry = readdir(level.listing);
    if (entry == nullptr) {
        return false;
    }
    // Every name converts; one that could not would become empty and be
    // passed over.
    if (!fromNativePath(entry->d_name, &level.entry)) {
        level.entry.clear();
    }
    return true;
}

bool readAttributes(const std::u16string& path, std::uint32_t* attributes) {
    std::string native;
    struct stat status {};
    // stat follows symbolic links, so a link is reported with the attributes of its target.
    if (!toNativePath(path, &native) || stat(native.c_str(), &status) != 0) {
        return false;
    }
    if (S_ISDIR(status.st_mode)) {
        *attributes = kFileAttributeDirectory;
    } else {
        *attributes = (status.st_mode & 0222) == 0 ? kFileAttributeReadOnly : kFileAttributeNormal;
    }
    return true;
}

}  // namespace

void appendPathSeparator(std::u16string* path) {
    if (path->size() < kMaxPathUnits - 1 && (path->empty() || path->back() != u'/')) {
        path->push_back(u'/');
    }
}

bool appendPathName(std::u16string* path, std::u16string_view name) {
    // Stopping at two units below the limit leaves room for a separator: with a limit of 4096, a
    // joined path of 4094 units can still become 4095.
    if (path->size() + name.size() > kMaxPathUnits - 2) {
        return false;
    }
    path->append(name);
    return true;
}

int initDirWalker(DirWalker* walker, int maximumDepth, DirEntryCallback entryCallback,
                  void* context) {
    *walker = DirWalker{};
    // The reset above also clears endCallback and endArgument, so a caller has to set them after
    // this call.
    walker->maximumDepth = maximumDepth;
    walker->entryCallback = entryCallback;
    walker->context = context;
    try {
        // The extra level is for the starting folder: a maximum depth of 0 lists that folder alone
        // and enters no subfolder.
        walker->levels.resize(static_cast<std::size_t>(maximumDepth) + 1);
    } catch (const std::bad_alloc&) {
        closeDirWalker(walker);
        return 0;
    }
    return 1;
}

int startDirWalk(DirWalker* walker, std::u16string_view folder) {
    std::u16string resolved;
    if (resolveShortcutPath(&resolved, folder) == 0) {
        return 0;
    }
    return pushDirLevel(resolved, walker);
}

int pushDirLevel(std::u16string_view path, DirWalker* walker) {
    const int index = walker->top + 1;
    if (index > walker->maximumDepth || static_cast<std::size_t>(index) >= walker->levels.size()) {
        return 0;
    }
    DirWalkerLevel& level = walker->levels[static_cast<std::size_t>(index)];
    level.listing = nullptr;
    level.folder.assign(path);
    appendPathSeparator(&level.folder);
    // Both sides end in a separator, so equal folders compare equal as text. On a match top is not
    // moved, and the slot just filled is overwritten by the next push.
    for (int open = 0; open < index; ++open) {
        if (walker->levels[static_cast<std::size_t>(open)].folder == level.folder) {
            return 0;
        }
    }
    walker->top = index;
    return 1;
}

int dirWalkStep(DirWalker* walker) {
    if (walker->top < 0) {
        finishDirWalk(walker);
        return 0;
    }
    DirWalkerLevel& level = walker->levels[static_cast<std::size_t>(walker->top)];
    if (!nextEntry(level)) {
        return popLevel(walker);
    }
    std::u16string joined = level.folder;
    std::u16string path;
    std::uint32_t attributes = 0;
    // An entry that cannot be named, joined, resolved or read is skipped, and the walk goes on.
    if (level.entry.empty() || !appendPathName(&joined, level.entry) ||
        resolveShortcutPath(&path, joined) == 0 || !readAttributes(path, &attributes)) {
        return 1;
    }
    if ((attributes & kFileAttributeDirectory) != 0) {
        if (level.entry != u"." && level.entry != u"..") {
            // The result is ignored: a folder too deep or already open is passed over. After a
            // successful push the next step reads the subfolder, while this level's listing stays
            // open and resumes where it stopped.
            pushDirLevel(path, walker);
        }
        return 1;
    }
    // A 0 from the callback ends only this folder; the walk continues in the parent, if there is
    // one.
    if (walker->entryCallback(path, level.entry, attributes, walker->context) == 0) {
        return popLevel(walker);
    }
    return 1;
}

void closeDirWalker(DirWalker* walker) {
    for (DirWalkerLevel& level : walker->levels) {
        closeListing(level);
    }
    walker->levels.clear();
    walker->levels.shrink_to_fit();
    walker->top = -1;
}

void finishDirWalk(DirWalker* walker) {
    // Listings are closed before the callback runs, and the walker is not touched after it
    // returns.
    closeDirWalker(walker);
    if (walker->endCallback != nullptr) {
        walker->endCallback(walker->endArgument);
    }
}

}  // namespace trellion
