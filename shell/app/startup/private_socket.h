// Where the hand-over socket may live and who is at its other end. A name in
// a folder others may write (the temporary folder) can be taken by another
// account first, which would then be sent the paths of the user's documents
// and could keep the program from starting: the socket lives in a folder
// only the user may make names in, and each end checks the other's account.
#pragma once

#include <QString>

#include <sys/types.h>
#include <optional>

namespace trellion {

// Whether `folder` is a folder (not a link to one) of `user`'s that nobody
// else may enter or write: mode 0700.
bool isPrivateFolder(const QString& folder, uid_t user);

// The folder for the user's sockets: `runtimeFolder` when it is private,
// else "trellion-<uid>" in `tempFolder`, made private when missing. Empty
// when neither is private (a folder another account made first is passed
// over).
QString privateSocketFolder(const QString& runtimeFolder, const QString& tempFolder, uid_t user);
// The same for this process: the session's runtime folder
// ($XDG_RUNTIME_DIR), else the temporary folder.
QString privateSocketFolder();

// The account at the other end of a connected local socket; none when the
// system does not say.
std::optional<uid_t> peerUser(qintptr descriptor);

}  // namespace trellion
