// Shared playback: the players' vector drawings painted into the picture's
// bitmap, with clip paths and hatched fills the painter itself passes over.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSize>

#include "draw/pictures/metafile/metafile_format.h"
#include "draw/pictures/metafile/metafile_picture.h"

namespace trellion::metafile {

// Where the drawing falls in the picture's rectangle of `size`: an enhanced
// metafile's drawing covers its bounds, which lie somewhere in its frame.
QRectF drawingTarget(const Metafile& metafile, QSize size);

// Paints the drawing whole into `onto`; false when it cannot be read.
bool paintDrawing(const QByteArray& drawing, QImage& onto, const QRectF& target);

// Paints the drawing run by run under its clip paths, hatching the fills of
// hatched brushes; false when it has neither (or too many runs), for the
// caller to paint it whole.
bool paintRunsOfDrawing(const QByteArray& drawing, const HatchFills& hatches, QImage& onto,
                        const QRectF& target);

// A clear layer of the picture's size; null when there is no memory for it.
QImage clearLayer(QSize size);

// Keeps of `layer` only what `mask` covers.
void cutOut(QImage& layer, const QImage& mask);

// The hatch over the whole picture, kept where `shape` is painted.
void paintHatch(const Hatch& hatch, const QImage& shape, QImage& onto);

// Drawings with more clipped runs than this are painted whole, unclipped.
inline constexpr int kMostClipRuns = 64;

}  // namespace trellion::metafile
