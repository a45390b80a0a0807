// Writing 10,000 chunk records to a file and reading them back, through the
// stream library and with plain fwrite/fread of the same bytes.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "core/memory/memory_reserve.h"
#include "core/records/chunk_record.h"
#include "core/streams/stream.h"
#include "document/engine_startup.h"

namespace {

constexpr int kRecords = 10000;

// Bodies of 1 to 64 bytes, half of them odd so that they take a pad byte.
std::vector<std::string> recordBodies() {
    std::vector<std::string> bodies;
    for (int i = 0; i < kRecords; ++i) {
        // Since 37 and 64 share no factor, the lengths pass through all of 1 to 64 in every 64
        // records: 1 for i = 0, 38 for i = 1, 11 for i = 2. An even i gives an odd length, hence a
        // pad byte for exactly half the records.
        bodies.emplace_back(static_cast<std::size_t>(1 + (i * 37) % 64),
                            static_cast<char>('a' + i % 26));
    }
    return bodies;
}

std::string benchFile() {
    // The process id keeps two runs at the same time apart. Both benchmarks of one process share
    // this path, and each removes the file when it ends.
    return (std::filesystem::temp_directory_path() / ("trellion-bench-" + std::to_string(getpid())))
        .string();
}

void chunkRecordsThroughStreams(benchmark::State& state) {
    trellion::bench::startBenchEngine();
    const std::vector<std::string> bodies = recordBodies();
    const std::string path = benchFile();
    // The stream library takes a UTF-16 path; the narrow one is kept for std::remove.
    const std::u16string widePath = std::filesystem::path(path).u16string();
    for (auto _ : state) {
        trellion::StreamRef out = 0;
        trellion::openWriteFileStream(&out, widePath);
        for (int i = 0; i < kRecords; ++i) {
            trellion::streamWriteChunk(out, static_cast<std::uint32_t>(bodies[i].size()),
                                       static_cast<std::uint32_t>(i), bodies[i].data());
        }
        // A nonzero result from the close is reported as a failed write, so the file is closed
        // before it is opened for reading.
        if (trellion::closeFileStream(nullptr, out) != 0) {
            state.SkipWithError("write failed");
        }
        trellion::StreamRef in = 0;
        trellion::openReadFileStream(widePath, &in);
        std::size_t total = 0;
        for (int i = 0; i < kRecords; ++i) {
            std::uint32_t length = 0, tag = 0;
            const unsigned char* body = nullptr;
            if (trellion::streamReadChunk(in, &length, &tag, &body) != 0) {
                state.SkipWithError("read failed");
                // Leaves the record loop but not the iteration, so the input stream is still
                // closed below.
                break;
            }
            // Reading body[0] needs a body of at least one byte, which recordBodies guarantees.
            // The sum makes the result depend on the data read, so the work cannot be optimised
            // away.
            total += length + body[0];
        }
        benchmark::DoNotOptimize(total);
        trellion::closeFileStream(nullptr, in);
    }
    std::remove(path.c_str());
    trellion::bench::stopBenchEngine();
    state.SetItemsProcessed(state.iterations() * kRecords);
}

void sameBytesThroughStdio(benchmark::State& state) {
    const std::vector<std::string> bodies = recordBodies();
    const std::string path = benchFile();
    // The longest body is 64 bytes and stays 64 when padded, so with these records the buffer
    // never grows inside the timed loop.
    std::vector<unsigned char> scratch(64);
    for (auto _ : state) {
        std::FILE* out = std::fopen(path.c_str(), "wb");
        for (int i = 0; i < kRecords; ++i) {
            const auto length = static_cast<std::uint32_t>(bodies[i].size());
            const auto tag = static_cast<std::uint32_t>(i);
            // Length, then tag, each as four bytes with the lowest first, whatever the byte order
            // of the machine. Record 1 has length 38 and tag 1, giving 38 0 0 0 1 0 0 0.
            const unsigned char header[8] = {
                static_cast<unsigned char>(length),       static_cast<unsigned char>(length >> 8),
                static_cast<unsigned char>(length >> 16), static_cast<unsigned char>(length >> 24),
                static_cast<unsigned char>(tag),          static_cast<unsigned char>(tag >> 8),
                static_cast<unsigned char>(tag >> 16),    static_cast<unsigned char>(tag >> 24)};
            std::fwrite(header, 1, 8, out);
            std::fwrite(bodies[i].data(), 1, length, out);
            // The pad byte keeps the next header at an even offset. It is not counted in the
            // stored length, so the reader has to work it out again.
            if (length % 2 != 0) {
                std::fputc(0, out);
            }
        }
        std::fclose(out);
        std::FILE* in = std::fopen(path.c_str(), "rb");
        std::size_t total = 0;
        for (int i = 0; i < kRecords; ++i) {
            unsigned char header[8];
            if (std::fread(header, 1, 8, in) != 8) {
                state.SkipWithError("read failed");
                break;
            }
            // The top byte is cast before its shift, because a promoted int shifted by 24 would
            // run into the sign bit for values of 128 and up.
            const std::uint32_t length = header[0] | header[1] << 8 | header[2] << 16 |
                                         static_cast<std::uint32_t>(header[3]) << 24;
            // Rounds up to even so that the read also takes the pad byte: 11 becomes 12, while 38
            // stays 38. Without it the next header would be read one byte early.
            const std::uint32_t padded = (length + 1) & ~1u;
            if (scratch.size() < padded) {
                scratch.resize(padded);
            }
            std::fread(scratch.data(), 1, padded, in);
            total += length + scratch[0];
        }
        benchmark::DoNotOptimize(total);
        std::fclose(in);
    }
    std::remove(path.c_str());
    // One item is a record both written and read back, as in the stream benchmark, so the two
    // rates compare directly.
    state.SetItemsProcessed(state.iterations() * kRecords);
}

}  // namespace

BENCHMARK(chunkRecordsThroughStreams)->Unit(benchmark::kMicrosecond);
BENCHMARK(sameBytesThroughStdio)->Unit(benchmark::kMicrosecond);
