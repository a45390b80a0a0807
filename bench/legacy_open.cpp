// Opening a little-endian document of the older formats with 10,000 objects,
// built here byte by byte from the format's layout: 5,000 free points and
// 5,000 segments, each joining a point to the one before it. Goal: under
// 150 ms per open.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "bench/bench_engine.h"
#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"

namespace {

using namespace trellion;

void put16(std::string& s, std::size_t at, std::uint16_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>(v >> 8);
}

std::string record(std::uint8_t kind, std::uint8_t construction, std::uint16_t genus,
                   std::uint16_t parents) {
    std::string r(116, '\0');
    put16(r, 0, genus);     // genusCode
    put16(r, 16, parents);  // parentCount
    put16(r, 26, 12);       // text size
    r[28] = static_cast<char>(kind);
    r[29] = 5;  // colour index
    r[30] = static_cast<char>(construction);
    r[34] = 2;  // line style
    return r;
}

std::string legacyFile(int points) {
    std::string header(322, '\0');
    const std::uint32_t count = static_cast<std::uint32_t>(2 * points);
    std::memcpy(header.data(), &count, 4);  // objectCount (this machine is little-endian)
    put16(header, 4, 11);                   // version
    put16(header, 8, 326);                  // headerSize
    put16(header, 14, 800);                 // window width
    put16(header, 16, 600);                 // window height
    std::string file = "VQDk" + header;
    for (int i = 0; i < points; ++i) {
        file += record(1, 0, 3, 0);  // a free point
        const float xy[2] = {static_cast<float>(i % 700), static_cast<float>(i / 700 * 10)};
        file.append(reinterpret_cast<const char*>(xy), 8);
        file.append(4, '\0');  // label offset
    }
    for (int i = 1; i <= points; ++i) {
        file += record(2, 2, 10, 2);  // a segment
        file.append(29, '\0');        // three doubles, label offset, a byte
        file += '\2';                 // line type: segment
        std::string parents(4, '\0');
        put16(parents, 0, static_cast<std::uint16_t>(i));
        put16(parents, 2, static_cast<std::uint16_t>(i == 1 ? 2 : i - 1));
        file += parents;
    }
    file.append(6, '\0');  // trailer: the end tag
    return file;
}

void openLegacyDocument(benchmark::State& state) {
    const bench::BenchEngine engine;
    const std::string bytes = legacyFile(5000);
    for (auto _ : state) {
        StreamRef ref = 0;
        newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(bytes.size()), bytes.data(), 1);
        std::u16string message;
        DocumentRecord* document = nullptr;
        bool asCopy = false;
        const VqdErrTag code =
            openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false);
        freeStream(ref);
        if (document == nullptr || document->pages.empty() || code != 1) {
            state.SkipWithError(("the document opened with " + std::to_string(code)).c_str());
            break;
        }
        state.PauseTiming();
        freeDocument(document);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(openLegacyDocument)->Unit(benchmark::kMillisecond);

}  // namespace
