// The pictures of a web export: the images the pages show, listed once each,
// written as PNG either inline as data URLs or as files of a picture folder.
#pragma once

#include <cstdint>
#include <vector>

#include "core/result_codes.h"

namespace trellion {

struct Sketch;
struct WebExportContext;

// Lists the images of the sketch's free and point-placed pictures (one more
// reference each) that are not listed yet.
VqdErrTag collectWebPictures(WebExportContext& context, Sketch* sketch);
// Drops the references and empties the list.
void releaseWebPictures(WebExportContext& context);
// One element of "pictures": its size and "src".
VqdErrTag writeWebPicture(WebExportContext& context, int position);

// The image's bytes as PNG: its own encoded bytes when they are PNG, else
// its pixels encoded; empty when neither can be had.
std::vector<std::uint8_t> webPicturePng(int imageIndex);

}  // namespace trellion
