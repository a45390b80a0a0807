/*
 * Fetches a web address on a worker thread with libcurl and gathers the body in a growing heap
 * buffer. startDownload fills the job before the thread exists; runDownload then sets up and runs
 * the transfer, with receiveBody storing bytes and transferProgress watching for a cancel, and
 * raises the state as its last act. The buffer, status and error have no lock, so pollDownload
 * reads them only after the state has left running and the thread is joined. A job that was polled
 * to its end goes to freeDownload, one given up earlier to cancelDownload.
 */
#include "document/online/download_job.h"

#include <curl/curl.h>

#include <QString>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "core/memory/memory_reserve.h"
#include "document/product_version.h"

namespace trellion {

namespace {

constexpr std::size_t kFirstBufferSize = 4096;
// A transfer that moves less than a byte a second for this long has stalled.
constexpr long kStallSeconds = 60;

// Called before the worker exists, because curl_easy_init would otherwise do the global setup
// itself on whichever thread came first.
void initTransferLibraryOnce() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool mayStandInUrl(unsigned char byte) {
    // The upper bound refuses DEL and all bytes of a multi-byte UTF-8 character. '%' passes both
    // tests, which is why an escape such as %20 is not encoded a second time.
    if (byte <= 0x20 || byte >= 0x7F)
        return false;
    return std::strchr("\"<>\\^`{|}", byte) == nullptr;
}

std::string toUtf8(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size())).toStdString();
}

// Room for `more` bytes past the length: the buffer doubles, up to the limit.
// 0, the code of a body longer than the limit, or 100 when memory ran out.
VqdErrTag makeRoom(DownloadJob* job, std::size_t more) {
    // Written as a subtraction so that a huge `more` cannot wrap the sum. The length grows only
    // after this test has passed, so it never exceeds the limit and the difference cannot wrap
    // either.
    if (more > job->bodyLimit - job->length)
        return kErrDownloadTooLarge;
    const std::size_t needed = job->length + more;
    if (needed <= job->capacity)
        return 0;
    std::size_t capacity = std::max(job->capacity, kFirstBufferSize);
    // From 4096 with 10000 bytes needed this goes to 8192, then 16384. Capping at the limit cannot
    // make the loop endless, since `needed` is known to be within the limit.
    while (capacity < needed)
        capacity = std::min(capacity * 2, job->bodyLimit);
    // Sized by the server: plain heap, never the emergency reserve, and not
    // the reserve's bookkeeping, which belongs to the user-interface thread.
    void* grown = std::realloc(job->buffer, capacity);
    // A failed realloc leaves the old block alone, so job->buffer must keep pointing at it to be
    // freed later.
    if (grown == nullptr)
        return kResultOutOfMemory;
    job->buffer = static_cast<unsigned char*>(grown);
    job->capacity = capacity;
    return 0;
}

// Any return other than `total` makes libcurl end the transfer with a write error. The exact
// reason is stored in job->error first, and runDownload then keeps it.
std::size_t receiveBody(char* bytes, std::size_t size, std::size_t count, void* user) {
    auto* job = static_cast<DownloadJob*>(user);
    const std::size_t total = size * count;
    if (downloadState(job) == kDownloadCancelledState)
        return 0;
    if (const VqdErrTag room = makeRoom(job, total); room != 0) {
        job->error = room;
        return 0;
    }
    // Before the first byte the buffer is still null, which memcpy must not be given even for a
    // length of zero.
    if (total != 0)
        std::memcpy(job->buffer + job->length, bytes, total);
    job->length += total;
    return total;
}

// libcurl calls this also while no data arrives, so a cancel is noticed during a slow connect or a
// stall, when receiveBody is not running. A non-zero answer ends the transfer with
// CURLE_ABORTED_BY_CALLBACK.
int transferProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return downloadState(static_cast<DownloadJob*>(user)) == kDownloadCancelledState ? 1 : 0;
}

}  // namespace

bool restrictToWebProtocols(void* handle) {
    // A library that does not take the setting would allow every scheme it
    // knows (files among them): then nothing is fetched at all.
    return curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https") == CURLE_OK &&
           curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https") == CURLE_OK;
}

namespace {

// False when the transfer cannot be held to web addresses.
bool configure(CURL* handle, DownloadJob* job, const std::string& agent) {
    if (!restrictToWebProtocols(handle))
        return false;
    curl_easy_setopt(handle, CURLOPT_URL, job->url.c_str());
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 10L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, agent.c_str());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(job->connectTimeout));
    // A stall ends in CURLE_OPERATION_TIMEDOUT, as a connect timeout does, so both reach the user
    // as the same result. No total time is set: a slow download that keeps moving may take as long
    // as it needs.
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(handle, CURLOPT_LOW_SPEED_TIME, kStallSeconds);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    // Always fetched afresh, as a reload.
    curl_easy_setopt(handle, CURLOPT_FRESH_CONNECT, 1L);
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, nullptr);
    // Keeps libcurl from using signals for its timeouts, which must not happen in a program with
    // several threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, receiveBody);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, job);
    // Progress reports are off by default; without this 0 transferProgress would not be called.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, transferProgress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, job);
    return true;
}

void runDownload(DownloadJob* job) {
    const std::string agent = downloadAgent();
    CURL* handle = curl_easy_init();
    if (handle == nullptr) {
        job->error = kResultOutOfMemory;
        raiseDownloadState(job, kDownloadFailed);
        return;
    }
    if (!configure(handle, job, agent)) {
        curl_easy_cleanup(handle);
        job->error = kResultUrlInaccessible;
        raiseDownloadState(job, kDownloadFailed);
        return;
    }
    const CURLcode code = curl_easy_perform(handle);
    int next = kDownloadFinished;
    if (code == CURLE_OK) {
        long status = 0;
        // An error page also arrives with CURLE_OK, so the status decides: 204 finishes, 500
        // fails. job->error stays 0 then, and pollDownload chooses the code.
        if (curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status) == CURLE_OK) {
            job->httpStatus = status;
            next = status >= 200 && status <= 299 ? kDownloadFinished : kDownloadFailed;
        }
    } else {
        // An error that is already set came from receiveBody and says more than libcurl's write
        // error.
        if (job->error == 0 && code != CURLE_ABORTED_BY_CALLBACK)
            job->error = downloadErrorCode(code);
        next = kDownloadFailed;
    }
    curl_easy_cleanup(handle);
    raiseDownloadState(job, next);
}

// The thread must be joined or never started, because destroying a joinable std::thread terminates
// the program.
void freeJob(DownloadJob* job) {
    std::free(job->buffer);
    delete job;
}

}  // namespace

std::string downloadAgent() {
    return "VQD_" + std::string(kProductVersion) + "_Linux";
}

std::string canonicalizeUrl(std::u16string_view url) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string bytes = toUtf8(url);
    std::string out;
    out.reserve(bytes.size());
    for (const char c : bytes) {
        // Unsigned, so that the shift below gives an index from 0 to 15. 'ä' is the bytes C3 A4
        // and becomes %C3%A4.
        const auto byte = static_cast<unsigned char>(c);
        if (mayStandInUrl(byte)) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
        }
    }
    return out;
}

VqdErrTag downloadErrorCode(int transferCode) {
    switch (transferCode) {
        case CURLE_OPERATION_TIMEDOUT:
            return kResultServerTimedOut;
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return kResultServerUnavailable;
        case CURLE_COULDNT_CONNECT:
            return kResultNetworkUnavailable;
        default:
            return kResultUrlInaccessible;
    }
}

int downloadState(DownloadJob* job) {
    std::lock_guard guard(job->lock);
    return job->state;
}

int raiseDownloadState(DownloadJob* job, int state) {
    std::lock_guard guard(job->lock);
    // States only rise: a worker that finishes (1) after a cancel (3) leaves 3 in place.
    job->state = std::max(job->state, state);
    return job->state;
}

DownloadJob* startDownload(std::u16string_view url, bool canonicalize,
                           std::int32_t connectTimeoutMs, VqdErrTag* result,
                           std::size_t bodyLimit) {
    *result = kResultOutOfMemory;
    initTransferLibraryOnce();
    auto* job = new (std::nothrow) DownloadJob;
    if (job == nullptr)
        return nullptr;
    try {
        job->url = canonicalize ? canonicalizeUrl(url) : toUtf8(url);
        job->connectTimeout = connectTimeoutMs;
        // A caller can lower the limit but not lift it above kDownloadBodyLimit. It is set before
        // the thread starts, since the worker may read it at once.
        job->bodyLimit = std::min(bodyLimit, kDownloadBodyLimit);
        job->thread = std::thread(runDownload, job);
    } catch (...) {
        // Reached when a string could not be built or no thread could be started, so no worker is
        // using the job.
        freeJob(job);
        return nullptr;
    }
    *result = kResultSuccess;
    return job;
}

// Must not be called again after it answered 1: the thread is joined by then, and a second join
// would throw.
int pollDownload(DownloadJob* job, DownloadOutcome* outcome) {
    const int state = downloadState(job);
    if (state == kDownloadRunning)
        return 0;
    job->thread.join();
    *outcome = DownloadOutcome{.done = true, .httpStatus = job->httpStatus};
    if (state == kDownloadFinished) {
        // The buffer now belongs to the outcome; the null left behind keeps freeJob from freeing
        // it.
        outcome->data = std::exchange(job->buffer, nullptr);
        outcome->capacity = job->capacity;
        outcome->length = job->length;
    } else {
        outcome->error = job->error != 0          ? job->error
                         : job->httpStatus == 404 ? kResultUrlNotFound
                                                  : kResultUrlInaccessible;
        std::free(std::exchange(job->buffer, nullptr));
    }
    return 1;
}

void cancelDownload(DownloadJob* job) {
    raiseDownloadState(job, kDownloadCancelledState);
    // Blocks until the worker's next callback sees the cancel, so the caller can wait a moment
    // here.
    if (job->thread.joinable())
        job->thread.join();
    freeJob(job);
}

void freeDownload(DownloadJob* job) {
    freeJob(job);
}

}  // namespace trellion
