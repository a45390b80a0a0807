#include "core/streams/stream_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <limits>
#include <random>
#include <vector>

#include "core/platform/native_path.h"
#include "core/streams/save_target.h"
#include "core/streams/stream_record.h"

namespace trellion {
namespace {

// The permissions a newly created file gets under the process's umask.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// Makes the rename itself durable. The new contents are already in place when
// this runs, so a failure here does not undo the save.
void syncFolder(int folder) {
    const int descriptor = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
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

// Makes a new file named `prefix` and six random letters or digits in the
// open folder `folder`, for this user alone: its descriptor, or -1 with errno
// set.
int makeTempIn(int folder, const std::string& prefix, std::string* name) {
    static constexpr char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTempRandomLength] = {};
        if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
            std::random_device device;
            for (unsigned char& byte : random) {
                byte = static_cast<unsigned char>(device());
            }
        }
        std::string candidate = prefix;
        for (const unsigned char byte : random) {
            candidate += kCharacters[byte % (sizeof kCharacters - 1)];
        }
        const int made = openat(folder, candidate.c_str(),
                                O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (made >= 0) {
            *name = std::move(candidate);
            return made;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    errno = EEXIST;
    return -1;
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

// Whether the named temporary is what a killed save of this user left: a
// plain file of the user's own that no process holds (every save holds a
// lock on its own temporary until the rename) and that nobody has written to
// for longer than a save can pause. A file of another user's is never
// removed, whatever it is named. Removed while we hold its lock, so no save
// can take it up meanwhile.
void removeIfStale(int folderDescriptor, const char* name, std::time_t now) {
    const int descriptor =
        openat(folderDescriptor, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) {
        return;
    }
    struct stat status {};
    struct stat named {};
    if (fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode) && status.st_uid == geteuid() &&
        now - status.st_mtime > kStaleTempSeconds && flock(descriptor, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folderDescriptor, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == status.st_dev && named.st_ino == status.st_ino) {
        unlinkat(folderDescriptor, name, 0);
    }
    close(descriptor);
}

// Temporaries of earlier saves of the target `name` in the open folder
// `folder` that never got to their rename (the program was killed
// mid-write). Only files with exactly this target's temporary name are
// looked at.
void removeStaleTemps(int folder, const std::string& name) {
    const std::string prefix = tempPrefixFor(name);
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listing < 0) {
        return;
    }
    DIR* directory = fdopendir(listing);
    if (directory == nullptr) {
        close(listing);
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

// The code of a failed write: a full disk (no room, no quota left), a disk
// mounted read-only, a file larger than this process may make, or any other
// refusal.
VqdErrTag writeFailureCode(int error) {
    if (error == ENOSPC || error == EDQUOT) {
        return kErrDiskFull;
    }
    if (error == EROFS) {
        return kErrReadOnlyDisk;
    }
    return error == EFBIG ? kErrFileTooLarge : kErrAccessDenied;
}

// Copies every byte of `from` over the start of `to`, cuts `to` to that
// length and syncs it to the disk. 0, or the errno of the failure.
int copyOver(int from, int to) {
    std::vector<char> buffer(64 * 1024);
    off_t at = 0;
    for (;;) {
        const ssize_t got = pread(from, buffer.data(), buffer.size(), at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errno;
        }
        if (got == 0) {
            break;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done),
                                       at + done);
            if (put < 0 && errno != EINTR) {
                return errno;
            }
            done += put > 0 ? put : 0;
        }
        at += got;
    }
    if (ftruncate(to, at) != 0 || fsync(to) != 0) {
        return errno;
    }
    return 0;
}

// Replaces the bytes of `target` (the file `held` describes) by those of the
// open file `source`, keeping the file itself and so every name it has. A
// copy of the old bytes lies on the disk beside it until the new ones are
// there too; a failure midway puts the old bytes back (and, should that
// fail as well, keeps the copy, named as a save's temporary).
VqdErrTag overwriteInPlace(int folder, const std::string& target, const struct stat& held,
                           int source, FileStamp* written) {
    const int out = openat(folder, target.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (out < 0) {
        return kErrAccessDenied;
    }
    struct stat opened {};
    if (fstat(out, &opened) != 0 || opened.st_dev != held.st_dev || opened.st_ino != held.st_ino) {
        close(out);
        return kErrAccessDenied;
    }
    std::string copyName;
    const int copy = makeTempIn(folder, tempPrefixFor(target), &copyName);
    if (copy < 0) {
        const int error = errno;
        close(out);
        return writeFailureCode(error);
    }
    // Held, so other saves' clean-up leaves it alone.
    flock(copy, LOCK_EX);
    int error = copyOver(out, copy);
    bool keepCopy = false;
    if (error == 0) {
        error = copyOver(source, out);
        keepCopy = error != 0 && copyOver(copy, out) != 0;
    }
    if (!keepCopy) {
        unlinkat(folder, copyName.c_str(), 0);
    }
    close(copy);
    if (error == 0 && fstat(out, &opened) == 0) {
        *written = fileStampOfOpenFile(out, opened);
    }
    close(out);
    return error == 0 ? 0 : writeFailureCode(error);
}

}  // namespace

VqdErrTag deleteTempFile(SaveTemp* temp) {
    VqdErrTag result = 0;
    struct stat named {};
    if (temp->folder.get() < 0 || temp->name.empty()) {
        result = kErrFileNotFound;
    } else if (fstatat(temp->folder.get(), temp->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) !=
               0) {
        result = fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    } else if (named.st_dev != temp->device || named.st_ino != temp->inode) {
        // Another file took the name: not this save's to delete.
        result = kErrAccessDenied;
    } else if (unlinkat(temp->folder.get(), temp->name.c_str(), 0) != 0) {
        result = fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    }
    temp->folder = HeldDescriptor();
    temp->name.clear();
    return result;
}

VqdErrTag makeTempFileName(std::u16string_view targetPath, SaveTemp* temp, int* descriptor) {
    *temp = SaveTemp();
    std::string target;
    if (!toNativePath(targetPath, &target)) {
        return kErrAccessDenied;
    }
    SaveTarget resolved = resolveSaveTarget(target);
    if (!resolved.refusedLink.empty()) {
        return kErrLinkNotFollowed;
    }
    const int folder = resolved.folder.get();
    const char* named = resolved.name.c_str();
    if (folder >= 0 && faccessat(folder, named, F_OK, 0) == 0 &&
        faccessat(folder, named, W_OK, 0) != 0) {
        return writeFailureCode(errno);
    }
    std::string name;
    const int made = folder < 0 ? (errno = resolved.error, -1)
                                : makeTempIn(folder, tempPrefixFor(resolved.name), &name);
    if (made < 0) {
        // Named by its cause: a folder that is gone, or a full disk; any
        // other refusal is a locked destination.
        if (errno == ENOENT || errno == ENOTDIR)
            return kErrLocationGone;
        return writeFailureCode(errno);
    }
    // Held until the file is closed: another save's clean-up leaves it alone.
    flock(made, LOCK_EX);
    const std::string path =
        (std::filesystem::path(resolved.folderPath.empty() ? "." : resolved.folderPath) / name)
            .string();
    struct stat status {};
    if (!fromNativePath(path, &temp->path) || fstat(made, &status) != 0) {
        close(made);
        unlinkat(folder, name.c_str(), 0);
        *temp = SaveTemp();
        return kErrAccessDenied;
    }
    temp->folder = std::move(resolved.folder);
    temp->name = std::move(name);
    temp->targetName = std::move(resolved.name);
    temp->device = status.st_dev;
    temp->inode = status.st_ino;
    *descriptor = made;
    return 0;
}

VqdErrTag openTempWriteStream(StreamRef* out, std::u16string_view targetPath, SaveTemp* temp) {
    int descriptor = -1;
    const VqdErrTag made = makeTempFileName(targetPath, temp, &descriptor);
    if (made != 0) {
        return made;
    }
    std::FILE* file = fdopen(descriptor, "wb");
    if (file == nullptr) {
        const VqdErrTag result = fileCodeForErrno(errno);
        close(descriptor);
        deleteTempFile(temp);
        return result;
    }
    const VqdErrTag adopted = adoptFileStream(file, out);
    if (adopted != 0) {
        deleteTempFile(temp);
    }
    return adopted;
}

VqdErrTag replaceFileKeepAttributes(SaveTemp* temp, SaveStamps* stamps) {
    const int folder = temp->folder.get();
    const std::string& name = temp->targetName;
    if (folder < 0 || temp->name.empty()) {
        return kErrAccessDenied;
    }
    // The new file is held again from here to its rename, as while it was
    // written; another file put under its name meanwhile is not moved in.
    const int descriptor = openat(folder, temp->name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (descriptor < 0) {
        return kErrAccessDenied;
    }
    struct stat source {};
    if (fstat(descriptor, &source) != 0 || source.st_dev != temp->device ||
        source.st_ino != temp->inode) {
        close(descriptor);
        return kErrAccessDenied;
    }
    flock(descriptor, LOCK_EX);
    // Checked and replaced while no other save of it can replace it.
    const TargetLock lock(folder, name);
    const std::optional<struct stat>& current = lock.status();
    VqdErrTag result = lock.held() ? 0 : lock.waitedOut() ? kErrSaveInProgress : kErrAccessDenied;
    struct stat here {};
    const bool folderKnown = fstat(folder, &here) == 0;
    if (!lock.held() && current && S_ISLNK(current->st_mode) && folderKnown &&
        !linkMayBeFollowed(current->st_uid, here.st_uid, here.st_mode, geteuid())) {
        // A link planted in the place since the walk.
        result = kErrLinkNotFollowed;
    }
    if (result == 0 && stamps != nullptr && stamps->expected && current &&
        !fileStandsAs(*stamps->expected, *current, lock.descriptor())) {
        result = kErrChangedMeanwhile;
    }
    const mode_t mode = current ? (current->st_mode & 07777) : newFileMode();
    if (result == 0 && fchmod(descriptor, mode) != 0) {
        result = kErrAccessDenied;
    }
    // Space the file system only claims when the data reaches the disk.
    if (result == 0 && fsync(descriptor) != 0) {
        result = writeFailureCode(errno);
    }
    FileStamp written{};
    bool renamed = false;
    if (result == 0 && current && folderKnown && savesInPlace(*current, here, geteuid())) {
        // A file with other names keeps them all: its bytes are replaced.
        result = overwriteInPlace(folder, name, *current, descriptor, &written);
        if (result == 0) {
            unlinkat(folder, temp->name.c_str(), 0);
        }
    } else if (result == 0) {
        renamed = renameat(folder, temp->name.c_str(), folder, name.c_str()) == 0;
        result = renamed ? 0 : kErrAccessDenied;
        // Taken after the rename, which changes the file's status.
        struct stat status {};
        fstat(descriptor, &status);
        written = fileStampOfOpenFile(descriptor, status);
    }
    close(descriptor);
    if (result != 0) {
        return result;
    }
    temp->name.clear();
    if (renamed) {
        syncFolder(folder);
    }
    if (stamps != nullptr) {
        stamps->written = written;
    }
    removeStaleTemps(folder, name);
    return 0;
}

void letWritesPastTheSizeLimitFail() {
    std::signal(SIGXFSZ, SIG_IGN);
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
