#include "core/streams/save_target.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>
#include <vector>

#include "core/platform/native_path.h"

namespace trellion {
namespace {

// The parts of a path, without empty ones and ".".
std::vector<std::string> partsOf(std::string_view path) {
    std::vector<std::string> parts;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        if (!part.empty() && part != ".") {
            parts.emplace_back(part);
        }
        path = slash == std::string_view::npos ? std::string_view() : path.substr(slash + 1);
    }
    return parts;
}

std::string joinedPath(const std::string& folder, const std::string& part) {
    if (folder.empty()) {
        return part;
    }
    return folder.back() == '/' ? folder + part : folder + "/" + part;
}

// The file a path names as a person would look it up: the full path without
// links or dots, as far as it exists.
std::string shownName(const std::string& path) {
    if (char* real = realpath(path.c_str(), nullptr)) {
        std::string shown(real);
        std::free(real);
        return shown;
    }
    const std::filesystem::path named(path);
    if (char* real = realpath(folderOf(path).c_str(), nullptr)) {
        std::string shown = joinedPath(real, named.filename().string());
        std::free(real);
        return shown;
    }
    return path;
}

// A folder held open for walking on from it, not for reading.
int heldFolder(const char* path) {
    return open(path, O_PATH | O_DIRECTORY | O_CLOEXEC);
}

// As many links as the system follows in one path.
constexpr int kMostLinksFollowed = 40;

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Another save holds the file for as long as it takes to check and replace
// it; a lock held much longer is no save of ours, and the save gives up.
constexpr auto kLockWait = std::chrono::seconds(10);
constexpr auto kLockPoll = std::chrono::milliseconds(10);
// Each try finds the file another save has just put in the place.
constexpr int kLockTries = 100;

SaveWaitSlice& waitSlice() {
    static SaveWaitSlice slice;
    return slice;
}

void waitASlice() {
    if (waitSlice()) {
        waitSlice()();
    }
    std::this_thread::sleep_for(kLockPoll);
}

}  // namespace

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

bool othersMayWrite(uid_t folderOwner, mode_t folderMode, uid_t user) {
    return folderOwner != user || (folderMode & (S_IWGRP | S_IWOTH)) != 0;
}

bool linkMayBeFollowed(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t follower) {
    return linkOwner == follower || linkOwner == 0 ||
           !othersMayWrite(folderOwner, folderMode, follower);
}

HeldDescriptor& HeldDescriptor::operator=(HeldDescriptor&& other) noexcept {
    if (this != &other) {
        if (descriptor_ >= 0) {
            close(descriptor_);
        }
        descriptor_ = std::exchange(other.descriptor_, -1);
    }
    return *this;
}

HeldDescriptor::~HeldDescriptor() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

SaveTarget resolveSaveTarget(const std::string& path) {
    SaveTarget result;
    result.file = path;
    // The parts still to walk, the next one last; a followed link puts its
    // own parts in its place.
    std::vector<std::string> ahead = partsOf(path);
    std::reverse(ahead.begin(), ahead.end());
    // The parts walked so far: no link among them; `folder` holds the last.
    std::string walked = path.starts_with('/') ? "/" : "";
    HeldDescriptor folder(heldFolder(path.starts_with('/') ? "/" : "."));
    bool linkFollowed = false;
    int links = 0;
    const auto stopShort = [&](int error, std::string rest) -> SaveTarget {
        result.error = error;
        result.folder = HeldDescriptor();
        for (auto part = ahead.rbegin(); part != ahead.rend(); ++part) {
            rest = joinedPath(rest, *part);
        }
        if (linkFollowed) {
            result.file = rest;
        }
        return std::move(result);
    };
    if (folder.get() < 0) {
        return stopShort(errno, path);
    }
    while (!ahead.empty()) {
        const std::string part = std::move(ahead.back());
        ahead.pop_back();
        const bool last = ahead.empty();
        const std::string next = joinedPath(walked, part);
        // The part itself, never what a link there names: what is judged
        // below is what the walk goes on from.
        HeldDescriptor step(openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
        struct stat status {};
        if (step.get() < 0 || fstat(step.get(), &status) != 0) {
            if (last && errno == ENOENT) {
                // A new file.
                result.folderPath = walked;
                result.name = part;
                walked = next;
                break;
            }
            return stopShort(errno, next);
        }
        if (!S_ISLNK(status.st_mode)) {
            if (last) {
                result.folderPath = walked;
                result.name = part;
                walked = next;
                break;
            }
            if (!S_ISDIR(status.st_mode)) {
                return stopShort(ENOTDIR, next);
            }
            folder = std::move(step);
            walked = next;
            continue;
        }
        if (++links > kMostLinksFollowed) {
            // Left as it is: replacing a link fails.
            result.folderPath = walked;
            result.name = part;
            result.folder = std::move(folder);
            return result;
        }
        std::string named(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1,
                          '\0');
        const ssize_t length = readlinkat(step.get(), "", named.data(), named.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= named.size()) {
            return stopShort(length < 0 ? errno : ENOENT, next);
        }
        named.resize(static_cast<std::size_t>(length));
        // Each link of the path is judged, the folders' as well as the last
        // part's: a link to a folder leads a save there just as surely.
        struct stat here {};
        if (fstat(folder.get(), &here) != 0 ||
            !linkMayBeFollowed(status.st_uid, here.st_uid, here.st_mode, geteuid())) {
            result.refusedLink = next;
            std::string leadsTo = named.starts_with('/') ? named : joinedPath(walked, named);
            for (auto rest = ahead.rbegin(); rest != ahead.rend(); ++rest) {
                leadsTo = joinedPath(leadsTo, *rest);
            }
            result.refusedLinkNames = shownName(leadsTo);
            result.folder = HeldDescriptor();
            return result;
        }
        linkFollowed = true;
        if (named.starts_with('/')) {
            walked = std::string(1, '/');
            folder = HeldDescriptor(heldFolder("/"));
            if (folder.get() < 0) {
                return stopShort(errno, walked);
            }
        }
        std::vector<std::string> parts = partsOf(named);
        ahead.insert(ahead.end(), parts.rbegin(), parts.rend());
    }
    if (result.name.empty()) {
        // The path named a folder, or nothing.
        return stopShort(EISDIR, walked);
    }
    result.folder = std::move(folder);
    if (linkFollowed) {
        result.file = walked;
    }
    return result;
}

VqdErrTag saveTargetOf(std::u16string_view path, std::u16string* target, std::u16string* link,
                       std::u16string* linkNames) {
    std::string native;
    if (!toNativePath(path, &native)) {
        return kErrInvalidName;
    }
    const SaveTarget resolved = resolveSaveTarget(native);
    if (!fromNativePath(resolved.file, target) ||
        !fromNativePath(resolved.refusedLink, link) ||
        !fromNativePath(resolved.refusedLinkNames, linkNames)) {
        return kErrInvalidName;
    }
    return resolved.refusedLink.empty() ? 0 : kErrLinkNotFollowed;
}

FileStamp fileStampOfStatus(const struct stat& status) {
    return FileStamp{
        static_cast<std::uint64_t>(status.st_dev), static_cast<std::uint64_t>(status.st_ino),
        static_cast<std::int64_t>(status.st_size),
        static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000LL + status.st_mtim.tv_nsec,
        static_cast<std::int64_t>(status.st_ctim.tv_sec) * 1000000000LL + status.st_ctim.tv_nsec};
}

FileStamp fileStampOfOpenFile(int descriptor, const struct stat& status) {
    FileStamp stamp = fileStampOfStatus(status);
    stamp.digest = digestOfFile(descriptor);
    return stamp;
}

namespace {
// The file a path names, links followed, open for reading (-1 when it may
// not be read or is no file), and its status; false when there is none.
bool openNamed(std::u16string_view path, HeldDescriptor* file, struct stat* status) {
    std::string native;
    if (!toNativePath(path, &native)) {
        return false;
    }
    // Never blocks on a pipe.
    *file = HeldDescriptor(open(native.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file->get() >= 0 && fstat(file->get(), status) == 0) {
        return true;
    }
    *file = HeldDescriptor();
    return stat(native.c_str(), status) == 0;
}
}  // namespace

std::optional<FileStamp> fileStampOf(std::u16string_view path) {
    HeldDescriptor file;
    struct stat status {};
    if (!openNamed(path, &file, &status)) {
        return std::nullopt;
    }
    return file.get() >= 0 ? fileStampOfOpenFile(file.get(), status) : fileStampOfStatus(status);
}

bool fileStandsAs(const FileStamp& known, const struct stat& status, int descriptor) {
    const FileStamp now = fileStampOfStatus(status);
    if (now.device != known.device || now.inode != known.inode || now.size != known.size ||
        now.modifiedNs != known.modifiedNs) {
        return false;
    }
    if (now.changedNs == known.changedNs) {
        return true;
    }
    // Only the status changed, or the bytes were changed and the last write
    // set back: the bytes tell which.
    return known.digest && descriptor >= 0 && digestOfFile(descriptor) == known.digest;
}

bool fileChangedSince(std::u16string_view path, const FileStamp& known) {
    HeldDescriptor file;
    struct stat status {};
    if (!openNamed(path, &file, &status)) {
        return false;
    }
    return !fileStandsAs(known, status, file.get());
}

bool savesInPlace(const struct stat& file, const struct stat& folder, uid_t user) {
    const bool sticky = (folder.st_mode & S_ISVTX) != 0;
    return S_ISREG(file.st_mode) && file.st_nlink > 1 &&
           !othersMayWrite(folder.st_uid, folder.st_mode, user) && !(sticky && file.st_uid != user);
}

void setSaveWaitSlice(SaveWaitSlice slice) {
    waitSlice() = std::move(slice);
}

TargetLock::TargetLock(int folder, const std::string& name) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        struct stat named {};
        if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
            return;
        }
        status_ = named;
        if (S_ISLNK(named.st_mode)) {
            // Put in the place since the walk: never gone through here.
            held_ = false;
            return;
        }
        // Never blocks on a pipe, and never goes through a link put in the
        // place meanwhile.
        const int descriptor =
            openat(folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (descriptor < 0) {
            // Nothing to hold (a file that may not be read): the status stands.
            held_ = errno != ELOOP;
            return;
        }
        while (flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            // A file system that keeps no locks leaves the file unheld.
            const bool busy = errno == EWOULDBLOCK || errno == EINTR;
            if (!busy || std::chrono::steady_clock::now() >= giveUp) {
                close(descriptor);
                held_ = !busy;
                waitedOut_ = busy;
                return;
            }
            waitASlice();
        }
        struct stat locked {};
        struct stat now {};
        if (fstat(descriptor, &locked) == 0 &&
            fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 &&
            sameFile(locked, now)) {
            descriptor_ = descriptor;
            status_ = locked;
            return;
        }
        // Another save replaced the file while this one waited: hold the new one.
        close(descriptor);
        status_.reset();
    }
    held_ = false;
}

TargetLock::~TargetLock() {
    if (descriptor_ >= 0) {
        close(descriptor_);
    }
}

}  // namespace trellion
