/*
 * Runs downloads against an HTTP server on this machine and checks what they give: a stream with
 * the body, or a result code and no stream. Some tests make the single call that returns when the
 * transfer is over; the one on body growth drives a job itself by starting, polling and freeing
 * it. The wait services are a shared setting, so the test that installs its own relies on TearDown
 * to clear them. Further tests check address encoding, the mapping of transfer codes and the job
 * state without any transfer of their own or next to one.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "core/memory/memory_reserve.h"
#include "document/files/document_file.h"
#include "document/online/collection_index.h"
#include "document/online/download_job.h"
#include "document/online/remote_download.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"
#include "support/test_http_server.h"

namespace trellion::testing {
namespace {

// Waits for a condition that a healthy transfer from this machine's own
// server meets at once; the bound only turns a hang into a failure.
template <typename Condition>
bool eventually(Condition condition) {
    // A steady clock keeps the bound right even if the system time is changed during the wait.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class DownloadTest : public EngineTest {
  protected:
    void TearDown() override {
        // Clears the callbacks a test installed, so that they do not act on the downloads of later
        // tests.
        setDownloadWaitServices({});
        EngineTest::TearDown();
    }
    // The whole body, or the result code.
    VqdErrTag download(std::u16string_view url, std::string* body) {
        StreamRef stream = 0;
        const VqdErrTag result = downloadRemoteDocument(url, &stream);
        if (result != 0) {
            // On failure the caller gets no stream to free, and body keeps its old content.
            EXPECT_EQ(stream, 0);
            return result;
        }
        std::uint32_t size = 0;
        EXPECT_EQ(streamSize(stream, &size), 0);
        body->resize(size);
        if (size != 0) {
            EXPECT_EQ(streamRead(body->data(), stream, size), 0);
        }
        // Reading one byte past the reported size must hit the end, which proves that the size is
        // not too small.
        if (size != 0) {
            unsigned char more = 0;
            EXPECT_EQ(streamRead(&more, stream, 1), kErrEndOfData);
        }
        freeStream(stream);
        return result;
    }
    // gtest builds a new fixture object for each test, so routes and recorded requests do not
    // carry over.
    TestHttpServer server;
};

TEST_F(DownloadTest, AnswersOfTheServerBecomeStreamsOrCodes) {
    const std::string page(4096, 'x');
    server.route("/page.vqd", {200, page});
    server.route("/empty.vqd", {200, ""});
    server.route("/missing.vqd", {404, "gone"});
    server.route("/broken.vqd", {500, "oops"});
    struct Case {
        const char* path;
        VqdErrTag result;
        std::string body;
    };
    // The results are the engine's codes, not HTTP statuses: status 404 gives 408, and status 500
    // gives 404. A path without a route ends like a missing page.
    for (const Case& c :
         {Case{"/page.vqd", 0, page}, Case{"/empty.vqd", 0, ""}, Case{"/missing.vqd", 408, ""},
          Case{"/broken.vqd", 404, ""}, Case{"/unrouted", 408, ""}}) {
        SCOPED_TRACE(c.path);
        // Filled beforehand, so the empty page passes only if the download really clears it.
        std::string body = "unread";
        EXPECT_EQ(download(server.wideUrl(c.path), &body), c.result);
        if (c.result == 0) {
            EXPECT_EQ(body, c.body);
        }
    }
    EXPECT_EQ(server.lastAgent(), "VQD_5.0_Linux");
}

TEST_F(DownloadTest, AnEmptyBodyIsAnEmptyStreamThatReadersTurnDown) {
    server.route("/empty", {200, ""});
    StreamRef stream = 0;
    ASSERT_EQ(downloadRemoteDocument(server.wideUrl("/empty"), &stream), 0);
    // A stream that exists but holds nothing is what tells an empty body from a failed download.
    ASSERT_NE(stream, 0);
    CollectionIndex* collection = nullptr;
    EXPECT_EQ(readCollectionIndex(&collection, stream, server.wideUrl("/empty")), kResultNotAnIndex);
    freeStream(stream);
    // The first stream has been read and freed, so the second reader gets a fresh one.
    ASSERT_EQ(downloadRemoteDocument(server.wideUrl("/empty"), &stream), 0);
    std::u16string message;
    DocumentRecord* document = nullptr;
    bool asCopy = false;
    EXPECT_EQ(openDocumentFromStream(&message, &document, stream, &asCopy, nullptr, false), 38);
    EXPECT_EQ(document, nullptr);
    freeStream(stream);
}

TEST_F(DownloadTest, OnlyWebAddressesAreFetchedAndAClosedPortIsNoNetwork) {
    std::string body;
    const std::string closed = "http://127.0.0.1:" + std::to_string(closedLocalPort()) + "/x.vqd";
    // The address is plain ASCII, so widening it character by character is exact.
    EXPECT_EQ(download(std::u16string(closed.begin(), closed.end()), &body),
              kResultNetworkUnavailable);
    // Local files and other protocols are never read, whatever a link says.
    EXPECT_EQ(download(u"file:///etc/hostname", &body), kResultUrlInaccessible);
    // Swaps the leading "http" for "ftp" but keeps the host and port of a server that is
    // listening, so the empty request list below shows that no request was made.
    EXPECT_EQ(download(server.wideUrl("/x").replace(0, 4, u"ftp"), &body), kResultUrlInaccessible);
    EXPECT_TRUE(server.requestLines().empty());
}

// The protocol setting is checked, not assumed: this library takes it, and a
// handle held by it refuses a file address on its own.
TEST_F(DownloadTest, TheProtocolSettingIsTakenAndHoldsTheHandle) {
    CURL* handle = curl_easy_init();
    ASSERT_NE(handle, nullptr);
    // The restriction has to be on the handle before the transfer is performed.
    ASSERT_TRUE(restrictToWebProtocols(handle));
    curl_easy_setopt(handle, CURLOPT_URL, "file:///etc/hostname");
    EXPECT_EQ(curl_easy_perform(handle), CURLE_UNSUPPORTED_PROTOCOL);
    curl_easy_cleanup(handle);
}

TEST_F(DownloadTest, TransferCodesMapToDownloadProblems) {
    struct Case {
        int transfer;
        VqdErrTag result;
    };
    // A timeout, a failed name lookup and a failed connection have codes of their own.
    // Certificate, receive and protocol failures share 404, the code that a server error also
    // gives.
    for (const Case& c :
         {Case{CURLE_OPERATION_TIMEDOUT, 409}, Case{CURLE_COULDNT_RESOLVE_HOST, 407},
          Case{CURLE_COULDNT_RESOLVE_PROXY, 407}, Case{CURLE_COULDNT_CONNECT, 406},
          Case{CURLE_SSL_CACERT_BADFILE, 404}, Case{CURLE_PEER_FAILED_VERIFICATION, 404},
          Case{CURLE_RECV_ERROR, 404}, Case{CURLE_UNSUPPORTED_PROTOCOL, 404}}) {
        EXPECT_EQ(downloadErrorCode(c.transfer), c.result) << c.transfer;
    }
}

TEST_F(DownloadTest, AddressesAreCanonicalisedByPercentEncoding) {
    // The space becomes %20, the accented letter its two UTF-8 bytes C3 A9, and the quotes %22.
    // The %41 already there is neither decoded to A nor encoded again to %2541.
    EXPECT_EQ(canonicalizeUrl(u"http://h/a b/\u00e9%41?q=\"x\"#f"),
              "http://h/a%20b/%C3%A9%41?q=%22x%22#f");
    // The route is stored in encoded form, so a body arrives only if the request carried %20
    // rather than a bare space.
    server.route("/a%20b.vqd", {200, "spaced"});
    std::string body;
    EXPECT_EQ(download(server.wideUrl("/a b.vqd"), &body), 0);
    EXPECT_EQ(body, "spaced");
}

TEST_F(DownloadTest, TheBodyGrowsByDoublingUpToItsLimit) {
    server.route("/big", {200, std::string(100000, 'b')});
    // Returns nothing because ASSERT_EQ needs a void function; a failed assertion leaves this
    // lambda, not the test.
    const auto fetch = [&](std::size_t limit, DownloadOutcome* outcome) {
        *outcome = {};
        VqdErrTag started = 0;
        DownloadJob* job =
            startDownload(server.wideUrl("/big"), true, kDownloadConnectTimeoutMs, &started, limit);
        ASSERT_EQ(started, 0);
        // A poll gives nonzero once the job has ended, and the outcome is then filled in.
        if (!eventually([&] { return pollDownload(job, outcome) != 0; })) {
            ADD_FAILURE() << "the download never ended";
            // A job that is still running is cancelled, not merely freed, because its worker is
            // still active.
            cancelDownload(job);
            return;
        }
        // Freeing the job leaves the body alone: the data in the outcome belongs to the caller,
        // who frees it with freeWithReserve.
        freeDownload(job);
    };
    DownloadOutcome outcome;
    fetch(kDownloadBodyLimit, &outcome);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.length, 100000u);
    // 131072 is the first power of two that holds 100000 bytes, as 65536 is too small.
    EXPECT_EQ(outcome.capacity, 131072u);
    freeWithReserve(outcome.data);
    // The limit equals the body's length, which is still accepted, and it caps the capacity at
    // 100000 instead of 131072.
    fetch(100000, &outcome);
    EXPECT_EQ(outcome.error, 0);
    EXPECT_EQ(outcome.capacity, 100000u);
    freeWithReserve(outcome.data);
    // A body longer than the limit is named as such, not as a lack of memory.
    fetch(99999, &outcome);
    EXPECT_EQ(outcome.error, kErrDownloadTooLarge);
    // One byte over the limit fails, and nothing is left for the caller to free.
    EXPECT_EQ(outcome.data, nullptr);
}

// Holds the counters as statics so that the callbacks, lambdas without captures, can reach them.
// They outlast the test, which therefore resets them before it starts.
struct CancelAfterSteps {
    static int& steps() {
        static int count = 0;
        return count;
    }
    static bool& ended() {
        static bool done = false;
        return done;
    }
};

TEST_F(DownloadTest, CancelMidBodyEndsTheWorkerBeforeReturningAndSaysNothing) {
    server.route("/slow.vqd", {200, std::string(5000, 's'), 1 << 20});
    CancelAfterSteps::steps() = 0;
    CancelAfterSteps::ended() = false;
    // Steps one to three return true and the fourth returns false, which cancels the transfer.
    // Progress begun with another text gets a null handle and would be refused at its first step.
    setDownloadWaitServices({
        .beginProgress = [](int text) -> void* {
            return text == kProgressDownloading ? &CancelAfterSteps::steps() : nullptr;
        },
        .stepProgress =
            [](void* progress) { return progress != nullptr && ++CancelAfterSteps::steps() < 4; },
        .endProgress = [](void*) { CancelAfterSteps::ended() = true; },
        .refreshViews = nullptr,
    });
    // Set up before the download, so that an alert raised by the cancellation would be recorded.
    RecordingAlertPresenter alerts;
    StreamRef stream = 0;
    EXPECT_EQ(downloadRemoteDocument(server.wideUrl("/slow.vqd"), &stream), kResultCancelled);
    EXPECT_EQ(stream, 0);
    EXPECT_TRUE(CancelAfterSteps::ended());
    EXPECT_TRUE(alerts.alerts.empty());
    // The worker closed its connection before the call returned.
    EXPECT_TRUE(eventually([&] { return server.hungUpClients() != 0; }));
    // The wait above accepts any nonzero count; this pins it to one closed connection.
    EXPECT_EQ(server.hungUpClients(), 1);
}

TEST_F(DownloadTest, ACancelledStateIsNeverLowered) {
    DownloadJob job;
    // The call returns the state in force afterwards, not the one asked for. A worker that
    // finishes after a cancellation therefore learns that it was cancelled and cannot overwrite
    // it.
    EXPECT_EQ(raiseDownloadState(&job, kDownloadCancelledState), kDownloadCancelledState);
    EXPECT_EQ(raiseDownloadState(&job, kDownloadFinished), kDownloadCancelledState);
    EXPECT_EQ(downloadState(&job), kDownloadCancelledState);
}

}  // namespace
}  // namespace trellion::testing
