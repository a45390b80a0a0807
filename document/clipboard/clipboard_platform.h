// The system clipboard as the engine reaches it: the shell fills these at
// start-up over QClipboard; a test fills them with its own. A null entry
// answers "no".
#pragma once

#include <QByteArray>
#include <memory>
#include <optional>
#include <string>

class QMimeData;

namespace trellion {

struct ClipboardPlatform {
    // Empties the clipboard and puts the data there, with the text (UTF-8)
    // in its wide and 8-bit forms after the other formats. True when the
    // clipboard took it.
    bool (*place)(std::unique_ptr<QMimeData> data, const std::string* text) = nullptr;
    // The bytes of a format on the clipboard; none when it is not there.
    std::optional<QByteArray> (*read)(const char* format) = nullptr;
};

ClipboardPlatform& clipboardPlatform();

}  // namespace trellion
