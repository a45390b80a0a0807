// The message for a document file that cannot be opened: it names the file
// and the cause the disk gives (missing, a folder, a pipe or device, no
// permission, too large), since a start with several files cannot tell
// the user otherwise which one failed.
#pragma once

#include <QString>

#include "core/result_codes.h"

namespace trellion {

// `code` is the failure of opening `path` for reading.
QString openFailureMessage(const QString& path, VqdErrTag code);

// `code` is the failure of reading the document `path` (damaged, not a
// document, another version): the file named over the code's own message.
QString readFailureMessage(const QString& path, VqdErrTag code);

// The file as a message names it: quoted, and where it leads when it is a link.
QString namedFile(const QString& path);

}  // namespace trellion
