/*
 * Converts paths through the engine's native path functions instead of Qt's own decoding, so that
 * names with stray bytes still lead back to their files.
 */
#include "shell/documents/file_names.h"

#include <string>

#include "core/platform/native_path.h"

namespace trellion {

QString pathFromNative(const QByteArray& bytes) {
    std::u16string path;
    fromNativePath(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())), &path);
    return QString::fromStdU16String(path);
}

QByteArray nativePath(const QString& path) {
    std::string bytes;
    if (!toNativePath(path.toStdU16String(), &bytes)) return {};
    return QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

QString shownName(const QString& path) {
    return QString::fromStdU16String(shownPath(path.toStdU16String()));
}

QString localFileOf(const QUrl& url) {
    if (!url.isLocalFile()) return {};
    // Fully encoded text is plain ASCII, so toLatin1 loses nothing, and "%FF" then decodes to the
    // single byte 0xFF.
    return pathFromNative(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
}

QStringList argumentsFromNative(int argc, char** argv) {
    QStringList arguments;
    for (int i = 1; i < argc; ++i) arguments.append(pathFromNative(QByteArray(argv[i])));
    return arguments;
}

}  // namespace trellion
