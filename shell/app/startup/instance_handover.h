// The message a second start of the program sends to the running one: the
// absolute paths of the documents to open. A magic word, a count and the
// paths as length-prefixed UTF-8, little-endian. The reader checks every
// length against what arrived and takes only absolute paths.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace trellion {

inline constexpr char kHandOverMagic[] = "VQD5OPEN";
inline constexpr int kHandOverMaxPaths = 1024;
inline constexpr int kHandOverMaxPathBytes = 4096;
// The running copy's answer to a whole message, and the new start's
// confirmation that it has not given up waiting for it.
inline constexpr char kHandOverAcknowledged = 'A';
inline constexpr char kHandOverConfirmed = 'C';

QByteArray encodeHandOver(const QStringList& paths);
// The paths, or nothing when the bytes are not a whole, sound message.
std::optional<QStringList> decodeHandOver(const QByteArray& bytes);

// The name of the running program's local server, one per user and display
// (a copy on another display, or in another session, runs its own):
// `display` is the display's or session's name, kept to letters, digits and
// ".-_" (others become "_"), a long one shortened to a digest.
QString instanceServerName(uint userId, const QString& display);
// For this process (the Wayland display, else the X display, else the login
// session), as a path in the user's private socket folder; empty when the
// user has none, and the program then runs on its own.
QString instanceServerName();

}  // namespace trellion
