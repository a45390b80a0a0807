// Waiting for a download on the user-interface thread: the busy progress
// with Cancel, the engine's due tasks between polls, and the received body
// as a memory stream.
#pragma once

#include <string_view>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

// Progress text "Downloading…" (string group 19).
inline constexpr int kProgressDownloading = 5;
inline constexpr int kDownloadPollMs = 100;

// What the wait asks of the shell; empty entries do nothing (a wait
// without them cannot be cancelled).
struct DownloadWaitServices {
    // A busy progress that offers Cancel; its handle.
    void* (*beginProgress)(int text);
    // false once the user cancelled.
    bool (*stepProgress)(void* progress);
    void (*endProgress)(void* progress);
    // The views are redrawn after engine tasks ran during the wait.
    void (*refreshViews)();
};
void setDownloadWaitServices(const DownloadWaitServices& services);
const DownloadWaitServices& downloadWaitServices();

// 0 with a memory stream of the body (empty for a body of no bytes), 105
// when cancelled, else the download's error.
VqdErrTag downloadRemoteDocument(std::u16string_view url, StreamRef* out);

}  // namespace trellion
