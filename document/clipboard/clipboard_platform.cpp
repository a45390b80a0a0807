/*
 * Keeps the one table that callers both read and refill through the returned reference.
 */
#include "document/clipboard/clipboard_platform.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
ClipboardPlatform platform;
}  // namespace

ClipboardPlatform& clipboardPlatform() {
    return platform;
}
TRELLION_HOOK_TABLE(ClipboardPlatform, clipboardPlatform())

}  // namespace trellion
