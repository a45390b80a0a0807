// File names between Qt's strings and the system's bytes. Qt turns bytes
// that are no UTF-8 into U+FFFD and cannot find such a file again, so the
// shell keeps the engine's form of a path (core/platform/native_path.h: a
// stray byte as a lone surrogate) and reaches the file through these.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QUrl>

namespace trellion {

// The system's bytes as a path, every byte kept.
QString pathFromNative(const QByteArray& bytes);
// The system's bytes of a path (empty when it holds a zero).
QByteArray nativePath(const QString& path);
// A path or name as the user sees it: stray bytes shown as U+FFFD.
QString shownName(const QString& path);
// The local file a file URL names, every byte of its percent-encoded path
// kept (Qt's own reading reads them as UTF-8).
QString localFileOf(const QUrl& url);
// The program's arguments after the first, with the bytes of file names kept.
QStringList argumentsFromNative(int argc, char** argv);

}  // namespace trellion
