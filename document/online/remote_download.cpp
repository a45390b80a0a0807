/*
 * Keeps the calling thread waiting until a download ends and hands back its body as a memory
 * stream. downloadRemoteDocument starts the job, then loops over the progress step, a poll, a
 * short sleep and the engine's due tasks. A job that ended is freed after its poll and one the
 * user gave up is cancelled, so either way out of the loop releases it once.
 */
#include "document/online/remote_download.h"

#include <chrono>
#include <cstdlib>
#include <thread>

#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "core/tasks/task_list.h"
#include "document/online/download_job.h"

namespace trellion {

namespace {

DownloadWaitServices waitServices{};

// Ties the progress to a scope, so it ends on each return path. Copying is barred because two
// copies would end the same progress twice.
class ProgressPeriod {
  public:
    ProgressPeriod() {
        if (waitServices.beginProgress)
            progress_ = waitServices.beginProgress(kProgressDownloading);
    }
    ~ProgressPeriod() {
        if (waitServices.endProgress)
            waitServices.endProgress(progress_);
    }
    ProgressPeriod(const ProgressPeriod&) = delete;
    ProgressPeriod& operator=(const ProgressPeriod&) = delete;
    bool step() {
        return waitServices.stepProgress == nullptr || waitServices.stepProgress(progress_);
    }

  private:
    void* progress_ = nullptr;
};

VqdErrTag streamOfOutcome(const DownloadOutcome& outcome, StreamRef* out) {
    if (outcome.length == 0) {
        std::free(outcome.data);
        // A body of no bytes is still a body: the reader says what it lacks.
        void* empty = allocWithReserve(1, 0);
        if (empty == nullptr) return kResultOutOfMemory;
        const VqdErrTag result = openMemoryStreamOn(empty, out, 0);
        if (result != 0) freeWithReserve(empty);
        return result;
    }
    // The limit keeps the length within the stream's 32-bit sizes.
    return openMemoryStreamOn(outcome.data, out, static_cast<std::uint32_t>(outcome.length));
}

}  // namespace

void setDownloadWaitServices(const DownloadWaitServices& services) {
    waitServices = services;
}

const DownloadWaitServices& downloadWaitServices() {
    return waitServices;
}
TRELLION_HOOK_TABLE(DownloadWaitServices, downloadWaitServices())

VqdErrTag downloadRemoteDocument(std::u16string_view url, StreamRef* out) {
    static_assert(kDownloadBodyLimit <= UINT32_MAX);
    *out = 0;
    ProgressPeriod progress;
    VqdErrTag result = kResultSuccess;
    DownloadJob* job = startDownload(url, true, kDownloadConnectTimeoutMs, &result);
    if (job == nullptr)
        return result;
    while (progress.step()) {
        DownloadOutcome outcome;
        if (pollDownload(job, &outcome) != 0) {
            // The outcome already owns the body, so the job can go before the stream is built.
            freeDownload(job);
            if (outcome.error != 0)
                return outcome.error;
            return streamOfOutcome(outcome, out);
        }
        // Sets the pace of the loop: a finished download or a cancel may go unnoticed for about
        // 100 ms, plus the time the due tasks take.
        std::this_thread::sleep_for(std::chrono::milliseconds(kDownloadPollMs));
        if (runDueTasks() != 0 && waitServices.refreshViews)
            waitServices.refreshViews();
    }
    cancelDownload(job);
    return kResultCancelled;
}

}  // namespace trellion
