/*
 * Packs document paths into a byte message, unpacks such a message, and names the socket of a
 * running copy by user and display. The message is the magic, a count, then each path as its
 * length and bytes, with the numbers as 32-bit little-endian. The encoder leaves out paths that do
 * not fit the limits, while the decoder refuses the whole message when its structure is wrong.
 */
#include "shell/app/startup/instance_handover.h"

#include <QCryptographicHash>
#include <QtEndian>
#include <cstring>
#include <unistd.h>

#include "shell/app/startup/private_socket.h"
#include "shell/documents/file_names.h"

namespace trellion {

namespace {

constexpr int kMagicBytes = sizeof(kHandOverMagic) - 1;

void appendU32(QByteArray& out, quint32 value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
}

bool readU32(const QByteArray& in, qsizetype& at, quint32* value) {
    // The position moves only after a full read, so a short message leaves it where it was.
    if (in.size() - at < 4) return false;
    *value = qFromLittleEndian<quint32>(in.constData() + at);
    at += 4;
    return true;
}

}  // namespace

QByteArray encodeHandOver(const QStringList& paths) {
    QByteArray out(kHandOverMagic, kMagicBytes);
    const qsizetype count = std::min<qsizetype>(paths.size(), kHandOverMaxPaths);
    QByteArray encoded;
    quint32 kept = 0;
    for (qsizetype i = 0; i < count; ++i) {
        // The system's bytes of the name, so that a name that is not UTF-8
        // reaches the running copy as the same file.
        const QByteArray native = nativePath(paths[i]);
        if (native.isEmpty() || native.size() > kHandOverMaxPathBytes) continue;
        appendU32(encoded, static_cast<quint32>(native.size()));
        encoded.append(native);
        ++kept;
    }
    // The count is written after the loop because skipped paths must not be in it: three paths
    // with one empty give 2.
    appendU32(out, kept);
    out.append(encoded);
    return out;
}

std::optional<QStringList> decodeHandOver(const QByteArray& bytes) {
    if (bytes.size() < kMagicBytes || std::memcmp(bytes.constData(), kHandOverMagic, kMagicBytes) != 0)
        return std::nullopt;
    qsizetype at = kMagicBytes;
    quint32 count = 0;
    if (!readU32(bytes, at, &count) || count > kHandOverMaxPaths) return std::nullopt;
    QStringList paths;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        // The length is compared with the bytes that remain before any are copied. Zero is
        // refused, as the encoder writes no empty path.
        if (!readU32(bytes, at, &length) || length == 0 || length > kHandOverMaxPathBytes ||
            bytes.size() - at < static_cast<qsizetype>(length))
            return std::nullopt;
        const QString path = pathFromNative(QByteArray(bytes.constData() + at, static_cast<qsizetype>(length)));
        at += length;
        // A relative path or one with a zero character is skipped alone; the paths after it are
        // still read.
        if (path.startsWith(u'/') && !path.contains(QChar(0))) paths.append(path);
    }
    if (at != bytes.size()) return std::nullopt;
    return paths;
}

QString instanceServerName(uint userId, const QString& display) {
    QString kept;
    for (const QChar c : display) {
        const bool plain = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
                           c == u'.' || c == u'-' || c == u'_';
        // For user 1000 the display ":0" becomes "_0", which gives "VQD5MainWin-1000-_0".
        kept.append(plain ? c : QChar(u'_'));
    }
    // Socket paths are short: a long name (a path to a Wayland socket) becomes a digest.
    constexpr int kLongestDisplayPart = 40;
    // The digest is made from the display as given, so long names that differ only in replaced
    // characters still get different digests.
    if (kept.size() > kLongestDisplayPart)
        kept = QString::fromLatin1(QCryptographicHash::hash(display.toUtf8(), QCryptographicHash::Sha1).toHex().left(16));
    return QStringLiteral("VQD5MainWin-%1-%2").arg(userId).arg(kept);
}

QString instanceServerName() {
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty()) display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty()) display = QStringLiteral("session-") + qEnvironmentVariable("XDG_SESSION_ID");
    const QString folder = privateSocketFolder();
    if (folder.isEmpty()) return {};
    return folder + u'/' + instanceServerName(getuid(), display);
}

}  // namespace trellion
