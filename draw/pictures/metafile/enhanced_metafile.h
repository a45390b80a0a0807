// Enhanced metafiles: their records checked before any player sees them, and
// the drawing the player makes of them.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "draw/pictures/metafile/metafile_format.h"
#include "draw/pictures/metafile/metafile_picture.h"

namespace trellion::metafile {

// The enhanced metafile at `data` when its records hold together.
std::optional<Metafile> readEnhanced(const std::uint8_t* data, std::size_t size);

// The enhanced metafile as a drawing; the fills that stand for hatched
// brushes are handed back in `hatches`.
QByteArray enhancedDrawing(const Metafile& metafile, HatchFills* hatches);

}  // namespace trellion::metafile
