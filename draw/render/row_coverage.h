// Which pixels of a view a drawing may touch, row by row, read from the
// shapes it paints rather than from their pixels: the runs a drag tick
// redraws.
//
// Each painting operation is kept with the runs near its outline ("edges":
// strokes, the anti-aliased edges of fills, text and images as boxes) and,
// for a solid fill, the runs wholly inside it. Between two drawings of the
// same objects, operation by operation in order, a pixel may change only
// where an operation differs: near either's edges, or inside one fill but
// not the other; an operation drawn alike changes nothing. Every run is
// conservative: it holds each pixel the operation may touch.
#pragma once

#include <QPaintDevice>
#include <QSize>
#include <cstdint>
#include <memory>
#include <vector>

#include "draw/port/row_runs.h"
#include "draw/render/followed_device_measures.h"

namespace trellion {

// A run of pixels of one row.
struct RowPiece {
    int y;
    int left;
    int right;  // past the last pixel
};

struct CoveredOperation {
    // The operation whole (shape, place, pen, brush), and its paint alone.
    std::uint64_t shape = 0;
    std::uint64_t paint = 0;
    // Whether `inside` holds the pixels wholly inside a solid fill; when
    // not, everything the operation touches is in `edges`.
    bool exactInside = false;
    std::vector<RowPiece> edges;
    // Row by row, left to right.
    std::vector<RowPiece> inside;
};

struct RowCoverage {
    QSize size;
    std::vector<CoveredOperation> operations;
    bool empty() const { return size.isEmpty(); }
};

// Adds to `into` the pixels that may differ between a drawing recorded as
// `before` and one recorded as `after` (of the same size).
void addChangedRuns(const RowCoverage& before, const RowCoverage& after, RowRunsBuilder& into);

class RowCoverageEngine;

// A paint device as large as the view's image, with its resolution, that
// records what is painted on it.
class RowCoverageDevice : public QPaintDevice {
  public:
    // `like` gives the size and resolution: text is laid out as on it.
    explicit RowCoverageDevice(const QPaintDevice& like);
    ~RowCoverageDevice() override;
    RowCoverageDevice(const RowCoverageDevice&) = delete;
    RowCoverageDevice& operator=(const RowCoverageDevice&) = delete;

    QPaintEngine* paintEngine() const override;
    // What was painted since the last take; starts over.
    RowCoverage take();

  protected:
    int metric(PaintDeviceMetric metric) const override;

  private:
    FollowedDeviceMeasures measures_;
    std::unique_ptr<RowCoverageEngine> engine_;
};

}  // namespace trellion
