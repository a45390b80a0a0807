// One HTTP download on a thread of its own. The worker alone owns the
// transfer handle: it opens, runs and closes it. The user-interface thread
// only reads and raises the job's state under the job's lock; a cancel
// raises it to 3, which the worker's progress callback sees and answers by
// ending the transfer, and then joins the thread. So no handle is ever
// closed twice or used after it was closed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

inline constexpr std::int32_t kDownloadConnectTimeoutMs = 5000;
// The largest body a download keeps; a longer one fails with 415.
inline constexpr std::size_t kDownloadBodyLimit = 256u << 20;

enum DownloadState : int {
    kDownloadRunning = 0,
    kDownloadFinished = 1,
    kDownloadFailed = 2,
    kDownloadCancelledState = 3,
};

struct DownloadJob {
    std::string url;  // UTF-8, canonicalised when asked
    std::int32_t connectTimeout = kDownloadConnectTimeoutMs;
    std::size_t bodyLimit = kDownloadBodyLimit;
    std::mutex lock;  // guards state
    std::thread thread;
    int state = kDownloadRunning;
    // Written by the worker alone; read after the worker was joined.
    unsigned char* buffer = nullptr;
    std::size_t capacity = 0;
    std::size_t length = 0;
    long httpStatus = 0;
    VqdErrTag error = 0;
};

struct DownloadOutcome {
    bool done = false;
    unsigned char* data = nullptr;  // the caller's (freeWithReserve)
    std::size_t capacity = 0;
    std::size_t length = 0;
    long httpStatus = 0;
    VqdErrTag error = 0;
};

// The agent string every request sends.
std::string downloadAgent();
// Holds a transfer handle (the library's easy handle) to http and https, on
// redirects too; false when the library does not take the setting, and then
// a download must not start.
bool restrictToWebProtocols(void* handle);
// Percent-encodes what may not stand in an address (controls, blanks,
// quotes, angle brackets, backslash, braces, bar, caret, back quote and
// every byte of a non-ASCII character in UTF-8); escapes already there stay.
std::string canonicalizeUrl(std::u16string_view url);
// The result code of a failed transfer (the transfer library's code).
VqdErrTag downloadErrorCode(int transferCode);

DownloadJob* startDownload(std::u16string_view url, bool canonicalize,
                           std::int32_t connectTimeoutMs, VqdErrTag* result,
                           std::size_t bodyLimit = kDownloadBodyLimit);
// 0 while running; 1 when over, the thread joined and `outcome` filled.
int pollDownload(DownloadJob* job, DownloadOutcome* outcome);
// Asks the worker to stop, joins it and frees the job.
void cancelDownload(DownloadJob* job);
// Frees a job whose poll answered 1.
void freeDownload(DownloadJob* job);
// Raises the state to `state` unless it is higher already; the state in force.
int raiseDownloadState(DownloadJob* job, int state);
int downloadState(DownloadJob* job);

}  // namespace trellion
