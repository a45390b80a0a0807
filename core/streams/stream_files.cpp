#include "core/streams/stream_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>

#include "core/platform/native_path.h"
#include "core/streams/stream_record.h"

namespace trellion {
namespace {

std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// The file a save really writes: a symbolic link is followed to the file it
// names (through any chain of links), so the save replaces that file in its
// own folder and the link stays a link. A link to nothing names the file the
// save creates. A loop, or a chain longer than the system follows, is left
// as it is: replacing it then fails and changes nothing.
constexpr int kMostLinksFollowed = 40;

std::string linkedTarget(const std::string& path) {
    std::string target = path;
    for (int hop = 0; hop < kMostLinksFollowed; ++hop) {
        struct stat status {};
        if (lstat(target.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            return target;
        }
        std::string named(static_cast<std::size_t>(status.st_size > 0 ? status.st_size : 255) + 1,
                          '\0');
        const ssize_t length = readlink(target.c_str(), named.data(), named.size());
        if (length <= 0 || static_cast<std::size_t>(length) >= named.size()) {
            return path;
        }
        named.resize(static_cast<std::size_t>(length));
        const std::filesystem::path next(named);
        target =
            next.is_absolute() ? named : (std::filesystem::path(folderOf(target)) / next).string();
    }
    return path;
}

// The permissions a newly created file gets under the process's umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable. The new contents are already in place when
// this runs, so a failure here does not undo the save.
void syncFolder(const std::string& folder) {
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

// A save's temporary file is hidden and named after its target, with six
// random characters: ".doc.vqd.a1B2c3". A long name is cut (at a character
// boundary) so the temporary's name stays within the file system's limit.
constexpr std::size_t kTempRandomLength = 6;
constexpr std::size_t kLongestFileName = 255;

std::string tempPrefixFor(const std::string& target) {
    std::string name = std::filesystem::path(target).filename().string();
    const std::size_t room = kLongestFileName - 2 - kTempRandomLength;
    if (name.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        name.resize(cut);
    }
    return "." + name + ".";
}

bool isTempRandomPart(const char* text) {
    std::size_t length = 0;
    for (; text[length] != 0; ++length) {
        const char c = text[length];
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    return length == kTempRandomLength;
}

// A temporary written to within this time may belong to a save still
// going on: writing only pauses that long when the process is gone.
constexpr std::time_t kStaleTempSeconds = 10 * 60;

// Whether the named temporary is what a killed save left: a plain file that
// no process holds (every save holds a lock on its own temporary until the
// rename) and that nobody has written to for longer than a save can pause.
// Removed while we hold its lock, so no save can take it up meanwhile.
void removeIfStale(int folderDescriptor, const char* name, std::time_t now) {
    const int descriptor =
        openat(folderDescriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    struct stat named {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) &&
        now - status.st_mtime > kStaleTempSeconds && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folderDescriptor, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == status.st_dev && named.st_ino == status.st_ino) {
        unlinkat(folderDescriptor, name, 0);
    }
    close(descriptor);
}

// Temporaries of earlier saves of this target that never got to their rename
// (the program was killed mid-write). Only files with exactly this target's
// temporary name are looked at.
void removeStaleTemps(const std::string& target) {
    const std::string folder = folderOf(target);
    const std::string prefix = tempPrefixFor(target);
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr) {
        return;
    }
    const int folderDescriptor = dirfd(directory);
    const std::time_t now = std::time(nullptr);
    while (const dirent* entry = readdir(directory)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            isTempRandomPart(entry->d_name + prefix.size())) {
            removeIfStale(folderDescriptor, entry->d_name, now);
        }
    }
    closedir(directory);
}

}  // namespace

VqdErrTag deleteFileByName(std::u16string_view path) {
    std::string native;
    if (!toNativePath(path, &native)) {
        return kErrInvalidName;
    }
    if (unlink(native.c_str()) != 0) {
        return fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    }
    return 0;
}

VqdErrTag makeTempFileName(std::u16string_view targetPath, std::u16string* tempPath,
                           int* descriptor) {
    std::string target;
    if (!toNativePath(targetPath, &target)) {
        return kErrAccessDenied;
    }
    target = linkedTarget(target);
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) {
        return kErrAccessDenied;
    }
    std::string name =
        (std::filesystem::path(folderOf(target)) / (tempPrefixFor(target) + "XXXXXX")).string();
    const int made = mkostemp(name.data(), O_CLOEXEC);
    if (made < 0) {
        // Named by its cause: a folder that is gone, or a full disk; any
        // other refusal is a locked destination.
        if (errno == ENOENT || errno == ENOTDIR)
            return kErrLocationGone;
        if (errno == ENOSPC || errno == EDQUOT)
            return kErrDiskFull;
        return kErrAccessDenied;
    }
    // Held until the file is closed: another save's clean-up leaves it alone.
    flock(made, LOCK_EX);
    if (!fromNativePath(name, tempPath)) {
        close(made);
        unlink(name.c_str());
        return kErrAccessDenied;
    }
    *descriptor = made;
    return 0;
}

VqdErrTag openTempWriteStream(StreamRef* out, std::u16string_view targetPath,
                              std::u16string* tempPath) {
    int descriptor = -1;
    const VqdErrTag made = makeTempFileName(targetPath, tempPath, &descriptor);
    if (made != 0) {
        return made;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const VqdErrTag result = fileCodeForErrno(errno);
        close(descriptor);
        deleteFileByName(*tempPath);
        return result;
    }
    const VqdErrTag adopted = adoptFileStream(file, out);
    if (adopted != 0) {
        deleteFileByName(*tempPath);
    }
    return adopted;
}

VqdErrTag replaceFileKeepAttributes(std::u16string_view targetPath,
                                    std::u16string_view newFilePath) {
    std::string target;
    std::string newFile;
    if (!toNativePath(targetPath, &target) || !toNativePath(newFilePath, &newFile)) {
        return kErrAccessDenied;
    }
    target = linkedTarget(target);
    mode_t mode = 0;
    struct stat targetStatus {};
    if (stat(target.c_str(), &targetStatus) == 0) {
        mode = targetStatus.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = newFileMode();
    } else {
        return kErrAccessDenied;
    }
    // The new file is held again from here to its rename, as while it was written.
    const int descriptor = open(newFile.c_str(), O_RDWR | O_CLOEXEC);
    if (descriptor < 0) {
        return kErrAccessDenied;
    }
    flock(descriptor, LOCK_EX);
    bool moved = fchmod(descriptor, mode) == 0;
    // Space the file system only claims when the data reaches the disk.
    bool full = false;
    if (moved && fsync(descriptor) != 0) {
        full = errno == ENOSPC || errno == EDQUOT;
        moved = false;
    }
    moved = moved && rename(newFile.c_str(), target.c_str()) == 0;
    if (close(descriptor) != 0 || !moved) {
        return full ? kErrDiskFull : kErrAccessDenied;
    }
    syncFolder(folderOf(target));
    removeStaleTemps(target);
    return 0;
}

VqdErrTag fileSizeBySeek(std::FILE* file, std::uint32_t* out) {
    const off_t start = ftello(file);
    if (start < 0 || fseeko(file, 0, SEEK_END) != 0) {
        return fileCodeForErrno(errno);
    }
    const off_t end = ftello(file);
    const int error = errno;
    if (fseeko(file, start, SEEK_SET) != 0) {
        return fileCodeForErrno(errno);
    }
    if (end < 0) {
        return fileCodeForErrno(error);
    }
    // Positions in a stream are 32-bit: larger files are not streams.
    if (end > std::numeric_limits<std::uint32_t>::max()) {
        return kErrOtherFile;
    }
    *out = static_cast<std::uint32_t>(end);
    return 0;
}

VqdErrTag readFileBytes(std::FILE* file, void* buffer, std::uint32_t count) {
    errno = 0;
    if (std::fread(buffer, 1, count, file) != count) {
        return std::feof(file) ? kErrEndOfData : fileCodeForErrno(errno);
    }
    return 0;
}

VqdErrTag writeFileBytes(std::FILE* file, const void* bytes, std::uint32_t count) {
    errno = 0;
    if (std::fwrite(bytes, 1, count, file) != count) {
        return fileCodeForErrno(errno);
    }
    return 0;
}

VqdErrTag fileTell(std::FILE* file, std::uint32_t* out) {
    const off_t position = ftello(file);
    if (position < 0) {
        return fileCodeForErrno(errno);
    }
    *out = static_cast<std::uint32_t>(position);
    return 0;
}

VqdErrTag fileSeek(std::FILE* file, std::uint32_t position) {
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) {
        return fileCodeForErrno(errno);
    }
    return 0;
}

}  // namespace trellion
