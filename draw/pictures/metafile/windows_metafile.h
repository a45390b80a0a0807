// Windows metafiles (with or without the placeable header): their records
// checked before any player sees them, and their painting, run by run where
// a file clips or hatches.
#pragma once

#include <QImage>
#include <QRectF>

#include <cstddef>
#include <cstdint>
#include <optional>

#include "draw/pictures/metafile/metafile_format.h"
#include "draw/pictures/metafile/metafile_picture.h"

namespace trellion::metafile {

// The Windows metafile at `data` when its records hold together.
std::optional<Metafile> readWindows(const std::uint8_t* data, std::size_t size);

// Paints a Windows metafile into the bitmap; false when it cannot be read.
bool paintWindowsMetafile(const Metafile& metafile, QImage& onto, const QRectF& target);

}  // namespace trellion::metafile
