#include "draw/port/anti_aliased/translucent_fill_tile.h"

#include <algorithm>
#include <cstdint>

#include "draw/port/anti_aliased/premultiplied_blend.h"

namespace trellion {

namespace {

// The rows of the tile, and so of the bands a tall shape is drawn in.
constexpr int kBandRows = 64;

// Solid colours blended over a premultiplied image: the fills whose
// arithmetic the tile reproduces.
bool takesFillOf(const QPainter& target, const QBrush& brush) {
    const int alpha = brush.color().alpha();
    const QPaintDevice* device = target.device();
    return brush.style() == Qt::SolidPattern && alpha > 0 &&
           target.compositionMode() == QPainter::CompositionMode_SourceOver &&
           target.opacity() == 1.0 && !target.viewTransformEnabled() &&
           target.transform().type() <= QTransform::TxShear && device != nullptr &&
           device->devType() == QInternal::Image &&
           static_cast<const QImage*>(device)->format() == QImage::Format_ARGB32_Premultiplied;
}

thread_local const FillTileMask* activeMask = nullptr;
const std::vector<std::uint8_t> noMarks;

}  // namespace

FillTileMask::FillTileMask(const std::vector<std::uint8_t>& marks, int columns, int tileSize)
    : marks_(marks), columns_(columns), tileSize_(tileSize), previous_(activeMask) {
    activeMask = this;
}

FillTileMask::FillTileMask(const RowRuns& runs)
    : marks_(noMarks), runs_(&runs), columns_(0), tileSize_(1), previous_(activeMask) {
    activeMask = this;
}

FillTileMask::~FillTileMask() {
    activeMask = previous_;
}

const FillTileMask* FillTileMask::active() {
    return activeMask;
}

bool FillTileMask::marked(int column, int row) const {
    const auto at = static_cast<std::size_t>(row) * static_cast<std::size_t>(columns_) +
                    static_cast<std::size_t>(column);
    return column >= 0 && column < columns_ && row >= 0 && at < marks_.size() && marks_[at] != 0;
}

bool FillTileMask::meets(const QRect& area) const {
    if (runs_ != nullptr) {
        bool met = false;
        runs_->forEachIn(area, [&](int, int, int) { met = true; });
        return met;
    }
    for (int row = area.top() / tileSize_; row <= area.bottom() / tileSize_; ++row) {
        for (int column = area.left() / tileSize_; column <= area.right() / tileSize_; ++column) {
            if (marked(column, row)) {
                return true;
            }
        }
    }
    return false;
}

bool TranslucentFillTile::reserve(int width) {
    if (image_.width() >= width) {
        return true;
    }
    if (painter_.isActive()) {
        painter_.end();
    }
    image_ = QImage(width, kBandRows, QImage::Format_ARGB32_Premultiplied);
    if (image_.isNull()) {
        return false;
    }
    image_.fill(Qt::transparent);
    tileBits_ = image_.bits();
    if (!painter_.begin(&image_)) {
        image_ = QImage();
        return false;
    }
    painter_.setCompositionMode(QPainter::CompositionMode_Source);
    return true;
}

bool TranslucentFillTile::fill(QPainter& target, const QPainterPath& path, const QBrush& brush,
                               const QRect* deviceClip) {
    if (!takesFillOf(target, brush)) {
        return false;
    }
    const QTransform transform = target.transform();
    // Whole pixels around everything the shape can touch, anti-aliased edges
    // included, that the target shows; cut to the image before it is made
    // whole, as a shape can reach far beyond the range of whole pixels.
    const QRect shown = (transform.mapRect(path.controlPointRect()).adjusted(-1, -1, 1, 1) &
                         QRectF(0, 0, target.device()->width(), target.device()->height()))
                            .toAlignedRect();
    QRect drawn = shown;
    if (deviceClip != nullptr) {
        drawn &= *deviceClip;
    }
    if (drawn.isEmpty()) {
        return true;
    }
    // An opaque fill stays on the calling thread anyway: the tile pays only
    // where the clip leaves the rasteriser much less of the shape to sweep
    // (a band, a scroll strip, a small redraw).
    if (brush.color().alpha() == 255 &&
        2 * static_cast<qint64>(drawn.width()) * drawn.height() >
            static_cast<qint64>(shown.width()) * shown.height()) {
        return false;
    }
    if (!reserve(drawn.width())) {
        return false;
    }
    painter_.setRenderHint(QPainter::Antialiasing, target.testRenderHint(QPainter::Antialiasing));
    // The target's pixels as its painter writes them, not a detached copy.
    auto* targetImage = static_cast<QImage*>(target.device());
    auto* targetBits = const_cast<uchar*>(targetImage->constBits());
    const qsizetype targetLine = targetImage->bytesPerLine();
    const FillTileMask* mask = activeMask;
    if (mask != nullptr && mask->runs() != nullptr) {
        return false;
    }
    // Band by band: the rasteriser works only within the image it paints, so
    // a shape much larger than what is drawn costs no more than its band.
    for (int top = drawn.top(); top <= drawn.bottom(); top += kBandRows) {
        const QRect band(0, 0, drawn.width(), std::min(kBandRows, drawn.bottom() + 1 - top));
        if (mask != nullptr && !mask->meets(band.translated(drawn.left(), top))) {
            continue;
        }
        painter_.resetTransform();
        painter_.setClipRect(band);
        // Moved by whole pixels, the shape's coverage of each pixel is unchanged.
        painter_.setTransform(transform * QTransform::fromTranslate(-drawn.left(), -top));
        painter_.fillPath(path, brush);
        painter_.resetTransform();
        // Laid over the target's pixels row by row with the library's own
        // blending arithmetic (the target's clip is at most `drawn`), and
        // cleared in the same sweep for the next band; under a mask, tile by
        // tile along the row, laid where the mask lets it, only cleared
        // elsewhere.
        for (int row = 0; row < band.height(); ++row) {
            auto* from = reinterpret_cast<std::uint32_t*>(tileBits_ + row * image_.bytesPerLine());
            auto* to = reinterpret_cast<std::uint32_t*>(targetBits + (top + row) * targetLine) +
                       drawn.left();
            if (mask == nullptr) {
                blendPremultipliedRowAndClear(from, to, band.width());
                continue;
            }
            const int size = mask->tileSize();
            const int tileRow = (top + row) / size;
            for (int x = 0; x < band.width();) {
                const int column = (drawn.left() + x) / size;
                const int end = std::min(band.width(), (column + 1) * size - drawn.left());
                if (mask->marked(column, tileRow)) {
                    blendPremultipliedRowAndClear(from + x, to + x, end - x);
                } else {
                    std::fill(from + x, from + end, 0u);
                }
                x = end;
            }
        }
    }
    return true;
}

}  // namespace trellion
