// Feeds arbitrary bytes to the metafile reader and its players, as documents
// (records 8000, 8001 and 1300), the clipboard and dropped files hand them
// over: what the reader accepts lies within the input and ends at its end
// record, its size follows from its header, and playing it gives a bitmap of
// exactly the size asked for (or none), never a crash or a hang.
#include <QGuiApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "draw/pictures/images/memory_image.h"
#include "draw/pictures/metafile/metafile_picture.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

void startGuiOnce() {
    static int argc = 1;
    static char name[] = "fuzz_metafile_reader";
    static char* argv[] = {name, nullptr};
    if (QGuiApplication::instance() == nullptr) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
        }
        static QGuiApplication* application = new QGuiApplication(argc, argv);
        (void)application;
    }
}

// Small pictures: the players' work, not the painting of large bitmaps, is
// what the search is after.
constexpr int kLargestFuzzSide = 160;

}  // namespace

// Text in a metafile reaches the system's font configuration, which keeps
// what it loads until the process ends (as the tests' suppressions say).
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig\n";
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > kLargestFuzzInput) {
        return 0;
    }
    startGuiOnce();
    const std::uint8_t route = data[0];
    const std::uint8_t* bytes = data + 1;
    const std::size_t length = size - 1;
    if ((route & 1) != 0) {
        // The road of dropped files and pasted bytes: sniffed, then read.
        std::unique_ptr<MemoryImage> image = memoryImageFromBytes(bytes, length, true, 0);
        if (image != nullptr && metafileKindOf(bytes, length) != MetafileKind::None &&
            (image->width() > kMetafileMostSide || image->height() > kMetafileMostSide)) {
            std::abort();
        }
        return 0;
    }
    const std::optional<Metafile> metafile = readMetafile(bytes, length);
    if (!metafile.has_value()) {
        return 0;
    }
    if (metafile->bytes.size() > length || metafile->kind != metafileKindOf(bytes, length) ||
        !std::equal(metafile->bytes.begin(), metafile->bytes.end(), bytes)) {
        std::abort();
    }
    int width = 0;
    int height = 0;
    if (scaleEmfHeader(&height, &width, *metafile, 96, false) && (width < 1 || height < 1)) {
        std::abort();
    }
    const int w = 1 + (route >> 1) % kLargestFuzzSide;
    const int h = 1 + (route >> 3) % kLargestFuzzSide;
    std::unique_ptr<MemoryImage> image = memoryImageFromEmfSized(*metafile, w, h);
    if (image != nullptr &&
        (image->width() != w || image->height() != h || image->encoded() != metafile->bytes)) {
        std::abort();
    }
    return 0;
}
