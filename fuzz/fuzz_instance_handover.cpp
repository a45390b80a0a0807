// Feeds arbitrary bytes to the reader of the message a second start of the
// program sends: every count and length must be checked, and what it accepts
// must encode back to the same paths.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shell/app/startup/instance_handover.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > (1u << 20)) return 0;
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QStringList> paths = decodeHandOver(bytes);
    if (!paths) return 0;
    for (const QString& path : *paths)
        if (!path.startsWith(u'/')) std::abort();
    const std::optional<QStringList> again = decodeHandOver(encodeHandOver(*paths));
    if (!again || *again != *paths) std::abort();
    return 0;
}
