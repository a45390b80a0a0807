// Opening damaged files of 64 MiB and 1 GiB from disk, as File > Open does:
// a page whose begin record claims nearly the whole file, and random bytes
// after a valid signature. Both are refused; the time to refuse and the
// memory the open took beyond what the process held before (peak_MiB, from
// the kernel's high-water mark, reset before each open) are what is
// measured. A refusal reads what it must and no more: it does not grow with
// what a damaged record claims, and the memory stays within a small multiple
// of the file's size.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_building.h"

namespace {

using namespace trellion;

constexpr std::uint32_t kPageBeginTag = 1000;

std::string le32(std::uint32_t v) {
    std::string out(4, '\0');
    for (int i = 0; i < 4; ++i) {
        out[static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
    }
    return out;
}

std::uint32_t u32At(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8 |
                                      static_cast<unsigned char>(bytes[at + 2]) << 16 |
                                      static_cast<unsigned char>(bytes[at + 3]) << 24);
}

// A saved document of one page with a few objects.
std::string smallDocument() {
    DocumentRecord* document = nullptr;
    newDocument(&document, nullptr);
    Sketch* page = nullptr;
    addNewPage(document, &page, nullptr, false);
    {
        CurrentSketchScope scope(page);
        GObj* a = testing::freePointInSketch(10, 20);
        GObj* b = testing::freePointInSketch(110, 40);
        testing::buildInSketch(constraint::Segment, {a, b});
    }
    StreamRef ref = 0;
    newMemoryStream(0, &ref, 1);
    writeDocument(document, ref, kSaveFormatCurrent);
    freeDocument(document);
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    std::string bytes(static_cast<const char*>(data), length);
    freeWithReserve(data);
    return bytes;
}

// Where the page's begin record starts: the records after the signature.
std::size_t pageBeginOffset(const std::string& bytes) {
    std::size_t at = 4;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = u32At(bytes, at);
        if (u32At(bytes, at + 4) == kPageBeginTag) {
            return at;
        }
        at += 8 + length + length % 2;
    }
    return std::string::npos;
}

enum class Damage { PageClaimsTheFile, RandomAfterSignature };

// The damaged file of `bytes` bytes, written once per size and kind.
std::string damagedFile(Damage damage, std::uint64_t bytes) {
    const std::string path = "/tmp/trellion_bench_damaged_" + std::to_string(getpid()) + "_" +
                             std::to_string(static_cast<int>(damage)) + "_" +
                             std::to_string(bytes) + ".vqd";
    if (access(path.c_str(), R_OK) == 0) {
        return path;
    }
    const std::string document = smallDocument();
    std::string head;
    if (damage == Damage::PageClaimsTheFile) {
        const std::size_t at = pageBeginOffset(document);
        head = document.substr(0, at) + le32(static_cast<std::uint32_t>(bytes - at - 8)) +
               le32(kPageBeginTag);
    } else {
        head = document.substr(0, 4);
    }
    std::ofstream out(path, std::ios::binary);
    out.write(head.data(), static_cast<std::streamsize>(head.size()));
    std::vector<char> block(1 << 20);
    std::uint64_t state = 0x9E3779B97F4A7C15ull;
    for (std::uint64_t written = head.size(); written < bytes;) {
        for (char& c : block) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            c = static_cast<char>(state);
        }
        const std::uint64_t n = std::min<std::uint64_t>(block.size(), bytes - written);
        out.write(block.data(), static_cast<std::streamsize>(n));
        written += n;
    }
    return path;
}

long statusKiB(const char* field) {
    std::ifstream in("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(field) + ":";
    while (std::getline(in, line)) {
        if (line.rfind(prefix, 0) == 0) {
            return std::stol(line.substr(prefix.size()));
        }
    }
    return 0;
}

void resetPeakMemory() {
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
}

void openDamaged(benchmark::State& state) {
    const bench::BenchEngine engine;
    const auto damage = static_cast<Damage>(state.range(0));
    const std::uint64_t bytes = static_cast<std::uint64_t>(state.range(1)) << 20;
    const std::string path = damagedFile(damage, bytes);
    const std::u16string path16(path.begin(), path.end());
    double peak = 0;
    VqdErrTag code = 0;
    for (auto _ : state) {
        state.PauseTiming();
        resetPeakMemory();
        const long before = statusKiB("VmRSS");
        state.ResumeTiming();
        std::u16string message;
        DocumentRecord* document = nullptr;
        bool asCopy = false;
        code = openDocumentFromPath(path16, &message, &document, &asCopy, nullptr);
        state.PauseTiming();
        if (document != nullptr) {
            freeDocument(document);
        }
        setCurrentSketch(nullptr);
        peak = std::max(peak, static_cast<double>(statusKiB("VmHWM") - before) / 1024.0);
        state.ResumeTiming();
    }
    if (!isErrorCode(code)) {
        state.SkipWithError("the damaged file opened");
    }
    state.counters["code"] = code;
    state.counters["peak_MiB"] = peak;
    state.counters["file_MiB"] = static_cast<double>(state.range(1));
}

void removeFiles() {
    for (const int damage : {0, 1}) {
        for (const std::uint64_t mib : {64u, 1024u}) {
            const std::string path = "/tmp/trellion_bench_damaged_" + std::to_string(getpid()) + "_" +
                                     std::to_string(damage) + "_" + std::to_string(mib << 20) + ".vqd";
            std::remove(path.c_str());
        }
    }
}

[[maybe_unused]] const int kCleanUp = std::atexit(removeFiles);

BENCHMARK(openDamaged)
    ->ArgNames({"damage", "MiB"})
    ->ArgsProduct({{static_cast<int>(Damage::PageClaimsTheFile), static_cast<int>(Damage::RandomAfterSignature)},
                   {64, 1024}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace
