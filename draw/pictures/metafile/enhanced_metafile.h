// Enhanced metafiles: their records checked before any player sees them, and
// the drawing the player makes of them.
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "draw/pictures/metafile/metafile_format.h"
#include "draw/pictures/metafile/metafile_picture.h"

namespace trellion::metafile {

// The enhanced metafile at `data` when its records hold together.
std::optional<Metafile> readEnhanced(const std::uint8_t* data, std::size_t size);

// The copy of an enhanced metafile's records that the player is given: its
// hatched brushes, wide pens and bitmaps' colour tables put as the player
// draws them right, and text by glyph numbers left out. Fills that stand for
// hatched brushes are added to `hatches`.
std::vector<std::uint8_t> playableEnhancedBytes(const std::vector<std::uint8_t>& bytes,
                                                HatchFills* hatches);

// The player's drawing of `size` bytes made by playableEnhancedBytes, which
// must be followed by kPlayerSlack bytes it may read.
QByteArray playEnhanced(std::uint8_t* bytes, std::size_t size);

// The enhanced metafile as a drawing; the fills that stand for hatched
// brushes are handed back in `hatches`.
QByteArray enhancedDrawing(const Metafile& metafile, HatchFills* hatches);

}  // namespace trellion::metafile
