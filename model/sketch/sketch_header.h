// The 36-byte header that documents store at the start of every page and
// custom tool: the sketch's window, page id, grid snap, units and trace fade.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct RecordTransfer;
struct Sketch;

inline constexpr std::size_t kSketchHeaderSize = 36;

// The document's default window size: the first sketch read in format 1
// fixes it; later formats store only the top-left corner of each window.
struct DocumentWindowSize {
    std::int16_t width = 0;
    std::int16_t height = 0;
};

struct SketchHeaderContext {
    DocumentWindowSize* documentWindow = nullptr;  // null for a sketch without a document
    std::uint32_t objectCount = 0;                 // written; set from the record when read
};

// The element routine: reads the header into the sketch or writes it from
// the sketch, by the transfer's mode. Format 1 (the first format word) stores
// the window's bottom-right corner where later formats store the page id and
// the grid word.
int readSketchHeaderFields(RecordTransfer& transfer, Sketch& sketch, SketchHeaderContext& context);

// Checks the length first: a shorter record is error 40, a longer one gives
// warning 4.
int transferSketchHeader(RecordTransfer& transfer, Sketch& sketch, SketchHeaderContext& context);

}  // namespace trellion
