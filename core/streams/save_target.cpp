#include "core/streams/save_target.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "core/platform/native_path.h"

namespace trellion {
namespace {

// Where a link that holds `named` leads: a relative name counts from the
// link's own folder.
std::string followed(const std::string& link, const std::string& named) {
    const std::filesystem::path next(named);
    return next.is_absolute() ? named : (std::filesystem::path(folderOf(link)) / next).string();
}

// The file a link leads to as a person would look it up: the full path
// without links or dots where it exists.
std::string shownName(const std::string& path) {
    char* real = realpath(path.c_str(), nullptr);
    if (real == nullptr) {
        return path;
    }
    std::string shown(real);
    std::free(real);
    return shown;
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

}  // namespace

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

bool linkMayBeFollowed(uid_t linkOwner, uid_t folderOwner, mode_t folderMode, uid_t follower) {
    const bool sharedSticky = (folderMode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
    return !sharedSticky || linkOwner == follower || linkOwner == folderOwner;
}

SaveTarget resolveSaveTarget(const std::string& path) {
    SaveTarget result;
    std::string target = path;
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        struct stat link {};
        if (lstat(target.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) {
            result.file = target;
            return result;
        }
        std::string named(static_cast<std::size_t>(link.st_size > 0 ? link.st_size : 255) + 1,
                          '\0');
        const ssize_t length = readlink(target.c_str(), named.data(), named.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= named.size()) {
            break;
        }
        named.resize(static_cast<std::size_t>(length));
        struct stat folder {};
        if (stat(folderOf(target).c_str(), &folder) != 0 ||
            !linkMayBeFollowed(link.st_uid, folder.st_uid, folder.st_mode, geteuid())) {
            result.file = target;
            result.refusedLink = target;
            result.refusedLinkNames = shownName(followed(target, named));
            return result;
        }
        target = followed(target, named);
    }
    result.file = path;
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
    return FileStamp{static_cast<std::uint64_t>(status.st_dev),
                     static_cast<std::uint64_t>(status.st_ino),
                     static_cast<std::int64_t>(status.st_size),
                     static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000LL +
                         status.st_mtim.tv_nsec};
}

std::optional<FileStamp> fileStampOf(std::u16string_view path) {
    std::string native;
    struct stat status {};
    if (!toNativePath(path, &native) || stat(native.c_str(), &status) != 0) {
        return std::nullopt;
    }
    return fileStampOfStatus(status);
}

TargetLock::TargetLock(const std::string& file) {
    const auto giveUp = std::chrono::steady_clock::now() + kLockWait;
    for (int attempt = 0; attempt < kLockTries; ++attempt) {
        struct stat named {};
        if (stat(file.c_str(), &named) != 0) {
            return;
        }
        status_ = named;
        // Never blocks on a pipe, and never goes through a link put in the
        // place meanwhile.
        const int descriptor =
            open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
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
                return;
            }
            std::this_thread::sleep_for(kLockPoll);
        }
        struct stat locked {};
        struct stat now {};
        if (fstat(descriptor, &locked) == 0 && stat(file.c_str(), &now) == 0 &&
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
