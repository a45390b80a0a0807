#include "document/clipboard/clipboard_platform.h"

namespace trellion {

namespace {
ClipboardPlatform platform;
}  // namespace

ClipboardPlatform& clipboardPlatform() {
    return platform;
}

}  // namespace trellion
