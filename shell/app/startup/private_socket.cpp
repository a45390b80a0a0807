#include "shell/app/startup/private_socket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>

namespace trellion {

namespace {

// An absolute path with no "." or ".." and no trailing slash; empty for a
// relative one.
QString cleanAbsolute(const QString& path) {
    if (path.isEmpty() || !path.startsWith(u'/'))
        return {};
    return QDir::cleanPath(path);
}

// Whether the group is the user's alone: a group of the user's own with no
// other member (each account's own group, as systems make them by default).
bool groupIsTheUsers(gid_t gid, uid_t user) {
    const passwd* account = ::getpwuid(user);
    if (account == nullptr || account->pw_gid != gid)
        return false;
    const struct group* entry = ::getgrgid(gid);
    return entry != nullptr && (entry->gr_mem == nullptr || entry->gr_mem[0] == nullptr);
}

// Whether nobody but `user` can make or change names in `folder`: it and
// every folder above it belong to the user or to the system, `folder` is
// writable by nobody else, and one above only where names are kept by their
// owners (the sticky bit, as on the temporary folder).
bool onlyTheUserMakesNames(const QString& folder, uid_t user) {
    QString at = folder;
    bool first = true;
    for (;;) {
        struct stat status {};
        if (::stat(QFile::encodeName(at).constData(), &status) != 0 || !S_ISDIR(status.st_mode))
            return false;
        if (status.st_uid != user && status.st_uid != 0)
            return false;
        const bool othersWrite =
            (status.st_mode & 002) != 0 ||
            ((status.st_mode & 020) != 0 && !groupIsTheUsers(status.st_gid, user));
        if (first ? (othersWrite || status.st_uid != user)
                  : (othersWrite && (status.st_mode & S_ISVTX) == 0))
            return false;
        if (at == QStringLiteral("/"))
            return true;
        at = QFileInfo(at).path();
        first = false;
    }
}

// Makes `folder` and the folders above it that are missing, private.
void makePath(const QString& folder) {
    const QString above = QFileInfo(folder).path();
    if (above != folder && !QFileInfo::exists(above))
        makePath(above);
    ::mkdir(QFile::encodeName(folder).constData(), 0700);
}

// The part of the host's name a folder name may hold.
QString hostPart() {
    char host[256] = {};
    if (::gethostname(host, sizeof host - 1) != 0)
        return QStringLiteral("local");
    QString kept;
    for (const char* c = host; *c != '\0' && kept.size() < 24; ++c) {
        const bool plain = (*c >= 'a' && *c <= 'z') || (*c >= 'A' && *c <= 'Z') ||
                           (*c >= '0' && *c <= '9') || *c == '-' || *c == '_' || *c == '.';
        kept.append(plain ? QChar::fromLatin1(*c) : QChar(u'_'));
    }
    return kept.isEmpty() ? QStringLiteral("local") : kept;
}

}  // namespace

QString ownSocketFolderName() {
    return QStringLiteral("trellion-") + hostPart();
}

bool isPrivateFolder(const QString& folder, uid_t user) {
    const QString clean = cleanAbsolute(folder);
    if (clean.isEmpty())
        return false;
    struct stat status {};
    // lstat: a link, even to a private folder of the user's, is another's to change.
    return ::lstat(QFile::encodeName(clean).constData(), &status) == 0 && S_ISDIR(status.st_mode) &&
           status.st_uid == user && (status.st_mode & 07777) == 0700;
}

QString privateSocketFolder(const QString& runtimeFolder, const QString& cacheFolder, uid_t user) {
    if (isPrivateFolder(runtimeFolder, user))
        return cleanAbsolute(runtimeFolder);
    const QString cache = cleanAbsolute(cacheFolder);
    if (cache.isEmpty())
        return {};
    if (!QFileInfo::exists(cache))
        makePath(cache);
    if (!onlyTheUserMakesNames(cache, user))
        return {};
    const QString own = cache + u'/' + ownSocketFolderName();
    const QByteArray name = QFile::encodeName(own);
    // Made with no access for others from the start. One there already is
    // the user's (nobody else makes names here): a mode left open by an
    // older build or by hand is closed, through the folder itself and never
    // through a link.
    if (::mkdir(name.constData(), 0700) != 0 && errno != EEXIST)
        return {};
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct stat status {};
    const bool ours = ::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode) &&
                      status.st_uid == user &&
                      ((status.st_mode & 07777) == 0700 || ::fchmod(fd, 0700) == 0);
    ::close(fd);
    return ours && isPrivateFolder(own, user) ? own : QString();
}

QString privateSocketFolder() {
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    if (cache.isEmpty() || !cache.startsWith(u'/'))
        cache = QDir::homePath() + QStringLiteral("/.cache");
    return privateSocketFolder(qEnvironmentVariable("XDG_RUNTIME_DIR"), cache, ::getuid());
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
