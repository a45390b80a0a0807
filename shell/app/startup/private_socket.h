// Where the hand-over socket may live and who is at its other end. A name in
// a folder others may write (the temporary folder) can be taken by another
// account first, which would then be sent the paths of the user's documents,
// could keep the program from starting or switch the hand-over off: the
// socket lives in a folder only the user may make names in, and each end
// checks the other's account.
#pragma once

#include <QString>

#include <sys/types.h>
#include <optional>

namespace trellion {

// Whether `folder` (an absolute path, judged once cleaned: a trailing slash
// follows no link) is a folder, not a link to one, of `user`'s that nobody
// else may enter or write: mode 0700.
bool isPrivateFolder(const QString& folder, uid_t user);

// The folder for the user's sockets: `runtimeFolder` when it is private;
// else "trellion-<host>" in `cacheFolder` (the user's cache folder under the
// home), made when missing and made private again when the user's own one
// is open to others. Empty when neither will do: the cache folder is not the
// user's alone (others may make names in it or in a folder above it), or the
// name there is another's, a link or not a folder.
QString privateSocketFolder(const QString& runtimeFolder, const QString& cacheFolder, uid_t user);
// The name of that folder in the cache folder: "trellion-" and this host's
// name (a home may be shared by machines; a socket serves one).
QString ownSocketFolderName();
// The same for this process: the session's runtime folder
// ($XDG_RUNTIME_DIR), else the user's cache folder ($XDG_CACHE_HOME or
// ~/.cache).
QString privateSocketFolder();

// The account at the other end of a connected local socket; none when the
// system does not say.
std::optional<uid_t> peerUser(qintptr descriptor);

}  // namespace trellion
