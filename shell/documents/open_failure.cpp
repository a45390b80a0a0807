#include "shell/documents/open_failure.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>

#include "core/alerts/alert_table.h"
#include "core/text/string_groups.h"
#include "shell/documents/file_names.h"
#include "shell/documents/shell_texts.h"

namespace trellion {

namespace {

// Where a link leads, as it says it (empty when `native` is no link).
QString linkTarget(const QByteArray& native) {
    struct stat link{};
    if (::lstat(native.constData(), &link) != 0 || !S_ISLNK(link.st_mode)) return {};
    QByteArray target(4096, '\0');
    const ssize_t length = ::readlink(native.constData(), target.data(), static_cast<std::size_t>(target.size()));
    if (length <= 0) return {};
    target.truncate(length);
    return shownName(pathFromNative(target));
}

// Why a file of no kind a document can be is refused, or empty. Only the
// file's status is read: opening a pipe or a device might wait or act.
QString kindCause(const struct stat& status, const QString& named) {
    if (S_ISDIR(status.st_mode)) return shell_texts::kOpenIsFolder.arg(named);
    if (S_ISFIFO(status.st_mode)) return shell_texts::kOpenIsPipe.arg(named);
    if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode)) return shell_texts::kOpenIsDevice.arg(named);
    if (S_ISSOCK(status.st_mode)) return shell_texts::kOpenIsSocket.arg(named);
    if (!S_ISREG(status.st_mode)) return shell_texts::kOpenNotRead.arg(named);
    // Positions in a document's stream are 32-bit.
    if (static_cast<std::uintmax_t>(status.st_size) > std::numeric_limits<std::uint32_t>::max())
        return shell_texts::kOpenTooLarge.arg(named);
    return {};
}

// The cause the system gives when the file's status cannot be had.
QString missingCause(int error, const QString& shown, const QString& target, const QString& named) {
    switch (error) {
        case ENOENT:
            return target.isEmpty() ? shell_texts::kOpenNoSuchFile.arg(named)
                                    : shell_texts::kOpenLinkToNothing.arg(shown, target);
        case ENOTDIR: return shell_texts::kOpenPathNotFolder.arg(named);
        case EACCES: return shell_texts::kOpenFolderClosed.arg(named);
        // Where the link leads says nothing here: it leads back to itself.
        case ELOOP: return shell_texts::kOpenLinkLoop.arg(shell_texts::kPlainFile.arg(shown));
        case ENAMETOOLONG: return shell_texts::kOpenNameTooLong.arg(named);
        default: return shell_texts::kOpenSystemFailure.arg(named, QString::fromLocal8Bit(std::strerror(error)));
    }
}

// The cause of a regular file's refusal, by the code of the open.
QString openCause(VqdErrTag code, const QByteArray& native, const QString& named) {
    if (code == kErrAccessDenied) return shell_texts::kOpenNotReadable.arg(named);
    if (code == kErrTooManyOpenFiles) return shell_texts::kOpenTooManyOpen.arg(named);
    // Any other refusal: the system's own words for it, when it says them
    // again (a regular file: opening it neither waits nor acts).
    const int descriptor = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0) return shell_texts::kOpenSystemFailure.arg(named, QString::fromLocal8Bit(std::strerror(errno)));
    ::close(descriptor);
    return shell_texts::kOpenNotRead.arg(named);
}

}  // namespace

QString namedFile(const QString& path) {
    const QString shown = shownName(path);
    const QString target = linkTarget(nativePath(path));
    return target.isEmpty() ? shell_texts::kPlainFile.arg(shown)
                            : shell_texts::kLinkedFile.arg(shown, target);
}

QString openFailureMessage(const QString& path, VqdErrTag code) {
    const QByteArray native = nativePath(path);
    const QString shown = shownName(path);
    const QString target = linkTarget(native);
    const QString named = namedFile(path);
    QString cause;
    struct stat status{};
    if (::stat(native.constData(), &status) != 0)
        cause = missingCause(errno, shown, target, named);
    else if (cause = kindCause(status, named); cause.isEmpty())
        cause = openCause(code, native, named);
    return shell_texts::kOpenFailure.arg(shell_texts::kFailedToOpen, cause);
}

QString readFailureMessage(const QString& path, VqdErrTag code) {
    const std::u16string_view text = groupStringView(kAlertTextGroup, alertRowOrGeneric(code).message);
    const QString reason = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    return shell_texts::kOpenFailure.arg(shell_texts::kFailedToOpen,
                                         shell_texts::kReadFailure.arg(namedFile(path), reason));
}

}  // namespace trellion
