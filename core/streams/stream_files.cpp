#include "core/streams/stream_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// `prefix` and six random letters or digits.
std::string randomName(const std::string& prefix) {
    static constexpr char kCharacters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[kTempRandomLength] = {};
    if (getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        std::random_device device;
        for (unsigned char& byte : random) {
            byte = static_cast<unsigned char>(device());
        }
    }
    std::string name = prefix;
    for (const unsigned char byte : random) {
        name += kCharacters[byte % (sizeof kCharacters - 1)];
    }
    return name;
}

// Makes a new file named `prefix` and six random letters or digits in the
// open folder `folder`, for this user alone: its descriptor, or -1 with errno
// set.
int makeTempIn(int folder, const std::string& prefix, std::string* name) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = randomName(prefix);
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

SaveStepWatch& stepWatch() {
    static SaveStepWatch watch;
    return watch;
}

void reached(SaveStep step, const SaveTemp& temp) {
    if (stepWatch()) {
        stepWatch()(step, temp);
    }
}

// Makes a hidden folder named `prefix` and six random letters or digits in
// the open folder `folder`, for this user alone, and opens it: its
// descriptor, or -1 with errno set. What is opened under the name must be a
// folder of this user's; when another user put something else under the
// name between its making and its opening, another name is made, and
// `*taken` tells that every try was taken so.
int makeStageIn(int folder, const std::string& prefix, std::string* name, bool* taken,
                const SaveTemp& temp) {
    *taken = false;
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate = randomName(prefix);
        if (mkdirat(folder, candidate.c_str(), 0700) != 0) {
            if (errno == EEXIST) {
                continue;
            }
            return -1;
        }
        reached(SaveStep::stageMade, temp);
        const int made =
            openat(folder, candidate.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (made >= 0 && fstat(made, &status) == 0 && S_ISDIR(status.st_mode) &&
            status.st_uid == geteuid() && fchmod(made, 0700) == 0) {
            *name = std::move(candidate);
            return made;
        }
        if (made >= 0) {
            close(made);
        }
        *taken = true;
    }
    errno = *taken ? EBUSY : EEXIST;
    return -1;
}

// Removes the empty hidden folder a temporary lay in, while its name still
// stands for it.
void removeStage(SaveTemp* temp) {
    struct stat held {};
    struct stat named {};
    if (temp->stage.get() >= 0 && !temp->stageName.empty() &&
        fstat(temp->stage.get(), &held) == 0 &&
        fstatat(temp->folder.get(), temp->stageName.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
        unlinkat(temp->folder.get(), temp->stageName.c_str(), AT_REMOVEDIR);
    }
    temp->stage = HeldDescriptor();
    temp->stageName.clear();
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
    std::vector<std::string> stages;
    while (const dirent* entry = readdir(directory)) {
        if (std::strncmp(entry->d_name, prefix.c_str(), prefix.size()) == 0 &&
            isTempRandomPart(entry->d_name + prefix.size())) {
            if (entry->d_type == DT_DIR) {
                stages.emplace_back(entry->d_name);
            } else {
                removeIfStale(folderDescriptor, entry->d_name, now);
            }
        }
    }
    // A hidden folder of this user's that a save made for its temporary: the
    // stale temporaries in it, and the folder itself once it is as old.
    for (const std::string& stageName : stages) {
        const int stage = openat(folderDescriptor, stageName.c_str(),
                                 O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        struct stat status {};
        if (stage < 0) {
            continue;
        }
        if (fstat(stage, &status) == 0 && status.st_uid == geteuid() &&
            (status.st_mode & 07777) == 0700) {
            const bool staleStage = now - status.st_mtime > kStaleTempSeconds;
            removeStaleTemps(stage, name);
            if (staleStage) {
                unlinkat(folderDescriptor, stageName.c_str(), AT_REMOVEDIR);
            }
        }
        close(stage);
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
// length and syncs it to the disk. 0, or the errno of the failure. Each
// block written is a step of `temp`'s save.
int copyOver(int from, int to, const SaveTemp& temp) {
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
            reached(SaveStep::inPlaceWrite, temp);
            const ssize_t put =
                pwrite(to, buffer.data() + done, static_cast<std::size_t>(got - done), at + done);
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
                           int source, const SaveTemp& temp, struct stat* after) {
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
    int error = copyOver(out, copy, temp);
    // The copy bears the old bytes' own time, so that it tells when they
    // were saved and the new ones count as the newer.
    const struct timespec times[2] = {held.st_atim, held.st_mtim};
    futimens(copy, times);
    bool keepCopy = false;
    if (error == 0) {
        error = copyOver(source, out, temp);
        keepCopy = error != 0 && copyOver(copy, out, temp) != 0;
    }
    if (!keepCopy) {
        unlinkat(folder, copyName.c_str(), 0);
    }
    close(copy);
    if (error == 0 && fstat(out, after) != 0) {
        error = errno;
    }
    close(out);
    return error == 0 ? 0 : writeFailureCode(error);
}

}  // namespace

SaveTemp::SaveTemp(SaveTemp&& other) noexcept
    : folder(std::move(other.folder)),
      stage(std::move(other.stage)),
      stageName(std::move(other.stageName)),
      name(std::exchange(other.name, {})),
      targetName(std::move(other.targetName)),
      device(other.device),
      inode(other.inode),
      writtenDigest(other.writtenDigest),
      path(std::move(other.path)) {}

SaveTemp& SaveTemp::operator=(SaveTemp&& other) noexcept {
    if (this != &other) {
        if (!name.empty()) {
            deleteTempFile(this);
        }
        folder = std::move(other.folder);
        stage = std::move(other.stage);
        stageName = std::move(other.stageName);
        name = std::exchange(other.name, {});
        targetName = std::move(other.targetName);
        device = other.device;
        inode = other.inode;
        writtenDigest = other.writtenDigest;
        path = std::move(other.path);
    }
    return *this;
}

SaveTemp::~SaveTemp() {
    if (!name.empty()) {
        deleteTempFile(this);
    }
}

void setSaveStepWatch(SaveStepWatch watch) {
    stepWatch() = std::move(watch);
}

VqdErrTag deleteTempFile(SaveTemp* temp) {
    VqdErrTag result = 0;
    struct stat named {};
    if (temp->home() < 0 || temp->name.empty()) {
        result = kErrFileNotFound;
    } else if (fstatat(temp->home(), temp->name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0) {
        result = fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    } else if (named.st_dev != temp->device || named.st_ino != temp->inode) {
        // Another file took the name: not this save's to delete.
        result = kErrAccessDenied;
    } else if (unlinkat(temp->home(), temp->name.c_str(), 0) != 0) {
        result = fileCodeForErrno(errno, ErrnoContext::openingOrDeleting);
    }
    removeStage(temp);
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
    // Where anyone else may write the folder, the temporary is made in a
    // hidden folder of the user's own inside it.
    HeldDescriptor stage;
    std::string stageName;
    struct stat here {};
    if (folder >= 0 && fstat(folder, &here) == 0 &&
        othersMayWrite(here.st_uid, here.st_mode, geteuid())) {
        bool taken = false;
        stage = HeldDescriptor(
            makeStageIn(folder, tempPrefixFor(resolved.name), &stageName, &taken, *temp));
        if (stage.get() < 0) {
            if (taken) {
                return kErrTempChanged;
            }
            return errno == ENOENT || errno == ENOTDIR ? kErrLocationGone : writeFailureCode(errno);
        }
    }
    const int home = stage.get() >= 0 ? stage.get() : folder;
    std::string name;
    const int made = folder < 0 ? (errno = resolved.error, -1)
                                : makeTempIn(home, tempPrefixFor(resolved.name), &name);
    if (made < 0) {
        // Named by its cause: a folder that is gone, or a full disk; any
        // other refusal is a locked destination.
        const int error = errno;
        if (stage.get() >= 0) {
            unlinkat(folder, stageName.c_str(), AT_REMOVEDIR);
        }
        if (error == ENOENT || error == ENOTDIR)
            return kErrLocationGone;
        return writeFailureCode(error);
    }
    // Held until the file is closed: another save's clean-up leaves it alone.
    flock(made, LOCK_EX);
    const std::string path =
        (std::filesystem::path(resolved.folderPath.empty() ? "." : resolved.folderPath) /
         (stageName.empty() ? name : stageName + "/" + name))
            .string();
    struct stat status {};
    if (!fromNativePath(path, &temp->path) || fstat(made, &status) != 0) {
        close(made);
        unlinkat(home, name.c_str(), 0);
        if (stage.get() >= 0) {
            unlinkat(folder, stageName.c_str(), AT_REMOVEDIR);
        }
        *temp = SaveTemp();
        return kErrAccessDenied;
    }
    temp->folder = std::move(resolved.folder);
    temp->stage = std::move(stage);
    temp->stageName = std::move(stageName);
    temp->name = std::move(name);
    temp->targetName = std::move(resolved.name);
    temp->device = status.st_dev;
    temp->inode = status.st_ino;
    *descriptor = made;
    reached(SaveStep::tempMade, *temp);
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
    const HeldDescriptor held(
        openat(temp->home(), temp->name.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC));
    const int descriptor = held.get();
    struct stat source {};
    if (descriptor < 0 || fstat(descriptor, &source) != 0 || source.st_dev != temp->device ||
        source.st_ino != temp->inode) {
        return kErrTempChanged;
    }
    reached(SaveStep::tempReopened, *temp);
    flock(descriptor, LOCK_EX);
    // Checked and replaced while no other save of it can replace it.
    const TargetLock lock(folder, name);
    reached(SaveStep::targetLocked, *temp);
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
    if (result == 0) {
        reached(SaveStep::tempSynced, *temp);
    }
    bool renamed = false;
    // How the file now under the target's name stands.
    struct stat status {};
    if (result == 0 && current && folderKnown && savesInPlace(*current, here, geteuid())) {
        // A file with other names keeps them all: its bytes are replaced.
        result = overwriteInPlace(folder, name, *current, descriptor, *temp, &status);
        if (result == 0) {
            unlinkat(temp->home(), temp->name.c_str(), 0);
        }
    } else if (result == 0) {
        reached(SaveStep::beforeMove, *temp);
        // From the saver's own hidden folder where others may write this
        // one: nobody else can have put another file under the name moved.
        renamed = renameat(temp->home(), temp->name.c_str(), folder, name.c_str()) == 0;
        result = !renamed ? kErrAccessDenied : fstat(descriptor, &status) == 0 ? 0 : kErrOtherFile;
    }
    if (result != 0) {
        return result;
    }
    temp->name.clear();
    removeStage(temp);
    if (renamed) {
        syncFolder(folder);
    }
    // What stands under the name must be the file written.
    struct stat named {};
    if (fstatat(folder, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 ||
        named.st_dev != status.st_dev || named.st_ino != status.st_ino) {
        return kErrTempChanged;
    }
    if (stamps != nullptr) {
        FileStamp written = fileStampOfStatus(status);
        if (temp->writtenDigest && temp->writtenDigest->first == written.size) {
            written.digest = temp->writtenDigest->second;
        } else {
            written.digest = digestOfFile(descriptor);
        }
        stamps->written = written;
    }
    removeStaleTemps(folder, name);
    return 0;
}

std::vector<SavedCopy> savedCopiesOf(std::u16string_view path) {
    std::vector<SavedCopy> copies;
    std::string native;
    if (!toNativePath(path, &native)) {
        return copies;
    }
    const SaveTarget resolved = resolveSaveTarget(native);
    const int folder = resolved.folder.get();
    struct stat file {};
    if (folder < 0 || fstatat(folder, resolved.name.c_str(), &file, 0) != 0) {
        return copies;
    }
    const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    DIR* directory = listing < 0 ? nullptr : fdopendir(listing);
    if (directory == nullptr) {
        if (listing >= 0) {
            close(listing);
        }
        return copies;
    }
    // The file's names in this folder: its own, and those of its other links.
    std::vector<std::string> names{resolved.name};
    std::vector<std::string> entries;
    while (const dirent* entry = readdir(directory)) {
        entries.emplace_back(entry->d_name);
        struct stat other {};
        if (file.st_nlink > 1 && entry->d_name[0] != '.' && entry->d_name != resolved.name &&
            fstatat(folder, entry->d_name, &other, AT_SYMLINK_NOFOLLOW) == 0 &&
            other.st_dev == file.st_dev && other.st_ino == file.st_ino) {
            names.emplace_back(entry->d_name);
        }
    }
    closedir(directory);
    const std::string shownFolder = resolved.folderPath.empty() ? "." : resolved.folderPath;
    for (const std::string& entry : entries) {
        for (const std::string& name : names) {
            const std::string prefix = tempPrefixFor(name);
            struct stat status {};
            if (entry.compare(0, prefix.size(), prefix) != 0 ||
                !isTempRandomPart(entry.c_str() + prefix.size()) ||
                fstatat(folder, entry.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
                !S_ISREG(status.st_mode) || status.st_uid != geteuid() ||
                (status.st_dev == file.st_dev && status.st_ino == file.st_ino)) {
                continue;
            }
            SavedCopy copy;
            copy.modifiedSeconds = status.st_mtime;
            copy.modifiedNs = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1000000000LL +
                              status.st_mtim.tv_nsec;
            if (fromNativePath((std::filesystem::path(shownFolder) / entry).string(), &copy.path)) {
                copies.push_back(std::move(copy));
            }
            break;
        }
    }
    std::sort(copies.begin(), copies.end(),
              [](const SavedCopy& a, const SavedCopy& b) { return a.modifiedNs > b.modifiedNs; });
    return copies;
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
