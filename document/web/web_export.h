// The web-edition export: a whole document, or its current page, as one JSON
// text for the browser edition. No command starts it yet; these are the entry
// operations a publishing command would call.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/rect16.h"
#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/web/json_writer.h"

namespace trellion {

struct DocumentRecord;
struct GObj;
struct Sketch;

struct ToolEntry {
    std::u16string name;
    int pageIndex = 0;
};

// One export run: the writer, and what the pages and objects share.
struct WebExportContext : JsonWriter {
    std::int32_t objectCounter = 0;
    DocumentRecord* document = nullptr;
    // Pictures go inline as data URLs without a folder.
    std::u16string pictureFolder;
    bool hasPictureFolder = false;
    std::int32_t iterationCounter = 0;
    bool scrollLimited = false;
    Rect16 scrollLimit{};
    bool toolMode = false;
    GObj* assumedCoordSys = nullptr;
    std::int32_t startPage = 1;
    std::int32_t pageCounter = 0;
    bool labelWritten = false;
    std::vector<int> ordinaryPages;
    int preferencesPage = -1;
    std::vector<std::uint8_t> latentVisibility;
    const ToolEntry* currentTool = nullptr;
    // The page or tool page being written.
    Sketch* toolSketch = nullptr;
    // Image-table indexes of the pictures in use, each holding a reference.
    std::vector<int> pictures;
};

// The whole document; pictureFolder empty puts pictures inline.
VqdErrTag exportDocumentJson(StreamRef stream, DocumentRecord* document, std::u16string_view pictureFolder);
// Only the document's current page.
VqdErrTag exportCurrentPageJson(StreamRef stream, DocumentRecord* document,
                                std::u16string_view pictureFolder);
// The common body: `page` is a page index, or -1 for every page.
VqdErrTag exportWebJson(StreamRef stream, DocumentRecord* document, std::u16string_view pictureFolder,
                        int page);
// The export to a file, through a temporary file beside it that replaces the
// target only when the whole text was written.
VqdErrTag exportDocumentJsonToFile(std::u16string_view path, DocumentRecord* document,
                                   std::u16string_view pictureFolder);
// The table of constraint parent roles and their edge types.
VqdErrTag exportConstraintEdgeSchema(StreamRef stream);

}  // namespace trellion
