// Downloading a 32 MB body from a server on this machine, through the wait
// the program runs (a poll every 100 ms), into the memory stream the
// document reader gets.
#include <benchmark/benchmark.h>

#include <string>

#include "bench/bench_engine.h"
#include "core/streams/stream.h"
#include "document/online/remote_download.h"
#include "support/test_http_server.h"

namespace {

using namespace trellion;

void BM_DownloadLocalBody(benchmark::State& state) {
    bench::BenchEngine engine;
    testing::TestHttpServer server;
    server.route("/large.vqd",
                 {200, std::string(static_cast<std::size_t>(state.range(0)) << 20, 'd')});
    const std::u16string url = server.wideUrl("/large.vqd");
    for (auto _ : state) {
        StreamRef stream = 0;
        if (downloadRemoteDocument(url, &stream) != 0)
            state.SkipWithError("not downloaded");
        freeStream(stream);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * (state.range(0) << 20));
}
BENCHMARK(BM_DownloadLocalBody)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
