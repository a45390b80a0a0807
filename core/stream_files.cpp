/*
 * Does the stream layer's work on real files: deleting, saving through a temporary file, and
 * moving bytes and positions of an open FILE. A save runs in two stages: openTempWriteStream()
 * creates a file beside the target and hands it out as a stream, and once that is written
 * replaceFileKeepAttributes() renames it over the target. The remaining functions wrap one stdio
 * job each. Failures come back as result codes, 0 meaning success, and output values are set only
 * on success.
 */
#include "core/stream_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <limits>

#include "core/native_path.h"
#include "core/stream_record.h"

namespace trellion {
namespace {

// A bare name such as "a.txt" has no parent, so "." stands in; "/d/a.txt" gives "/d".
std::string folderOf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? std::string(".") : folder;
}

// The permissions a newly created file gets under the process's umask.
mode_t newFileMode() {
    // umask() can only be read by setting it, hence the second call that puts the old mask back.
    // With mask 022 the result is 0666 & ~022 = 0644.
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

bool syncFileWithMode(const std::string& path, mode_t mode) {
    const int descriptor = open(path.c_str(), O_RDWR);
    if (descriptor < 0) {
        return false;
    }
    // The sync follows the mode change so that it covers the new mode as well as the contents.
    const bool synced = fchmod(descriptor, mode) == 0 && fsync(descriptor) == 0;
    // close() stands first in the condition so that it runs even when the step before it failed.
    return close(descriptor) == 0 && synced;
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
    // Replacing a file by rename needs write access to the folder, not to the file, so a read-only
    // target has to be refused here. A target that does not exist yet passes.
    if (access(target.c_str(), F_OK) == 0 && access(target.c_str(), W_OK) != 0) {
        return kErrAccessDenied;
    }
    // The temporary file shares the target's folder because rename() cannot cross file systems.
    std::string name = (std::filesystem::path(folderOf(target)) / "tmpXXXXXX").string();
    // mkstemp() overwrites the X's in place, so from here on name holds the real path, and the
    // file already exists.
    const int made = mkstemp(name.data());
    if (made < 0) {
        return kErrAccessDenied;
    }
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
        // The code is taken before the cleanup, whose own calls may change errno.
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
    mode_t mode = 0;
    struct stat targetStatus {};
    if (stat(target.c_str(), &targetStatus) == 0) {
        // Keeps the permission bits and drops the file type: 0100644 becomes 0644. They must be
        // copied because mkstemp() creates its file readable and writable by the owner only.
        mode = targetStatus.st_mode & 07777;
    } else if (errno == ENOENT) {
        mode = newFileMode();
    } else {
        return kErrAccessDenied;
    }
    // The new file reaches the disk before it takes over the name, so a crash cannot leave the
    // target name on unwritten contents. If the sync fails the rename is not tried and the old
    // target stays as it was.
    if (!syncFileWithMode(newFile, mode) || rename(newFile.c_str(), target.c_str()) != 0) {
        return kErrAccessDenied;
    }
    syncFolder(folderOf(target));
    return 0;
}

VqdErrTag fileSizeBySeek(std::FILE* file, std::uint32_t* out) {
    const off_t start = ftello(file);
    if (start < 0 || fseeko(file, 0, SEEK_END) != 0) {
        return fileCodeForErrno(errno);
    }
    const off_t end = ftello(file);
    // Saved because the seek back may overwrite errno, and that seek has to happen even when
    // ftello() failed.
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
    // Cleared so that a short read is not blamed on an errno left by some earlier call.
    errno = 0;
    if (std::fread(buffer, 1, count, file) != count) {
        // Reaching the end of the file is no errno condition, so it is told apart first. The bytes
        // that were there are already in the buffer.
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
    // A position beyond the end is accepted by fseeko(), so success does not show that data exists
    // there.
    if (fseeko(file, static_cast<off_t>(position), SEEK_SET) != 0) {
        return fileCodeForErrno(errno);
    }
    return 0;
}

}  // namespace trellion
