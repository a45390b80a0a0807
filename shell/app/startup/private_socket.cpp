#include "shell/app/startup/private_socket.h"

#include <QDir>
#include <QFile>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace trellion {

bool isPrivateFolder(const QString& folder, uid_t user) {
    if (folder.isEmpty() || !folder.startsWith(u'/'))
        return false;
    struct stat status {};
    // lstat: a link, even to a private folder of the user's, is another's to change.
    return ::lstat(QFile::encodeName(folder).constData(), &status) == 0 &&
           S_ISDIR(status.st_mode) && status.st_uid == user && (status.st_mode & 07777) == 0700;
}

QString privateSocketFolder(const QString& runtimeFolder, const QString& tempFolder, uid_t user) {
    if (isPrivateFolder(runtimeFolder, user))
        return QDir::cleanPath(runtimeFolder);
    if (tempFolder.isEmpty())
        return {};
    const QString own = QDir::cleanPath(tempFolder) + QStringLiteral("/trellion-%1").arg(user);
    // Made with no access for others from the start. An existing one is
    // taken only when it is private already: one another account made first
    // is passed over.
    if (::mkdir(QFile::encodeName(own).constData(), 0700) != 0 && errno != EEXIST)
        return {};
    return isPrivateFolder(own, user) ? own : QString();
}

QString privateSocketFolder() {
    return privateSocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), QDir::tempPath(),
                               ::getuid());
}

std::optional<uid_t> peerUser(qintptr descriptor) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (descriptor < 0 ||
        ::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials,
                     &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

}  // namespace trellion
