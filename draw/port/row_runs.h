// Runs of pixels of an image, row by row: the pixels a drag tick redraws.
//
// A tick keeps the view's pixels wherever nothing changed and redraws only
// the runs: our own blending of fills and pictures reads them directly.
#pragma once

#include <QRect>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace trellion {

struct PixelRun {
    int left;
    int right;  // past the last pixel
};

// Rows are taken kRunRows at a time: every row of such a band has the same
// runs. Fewer, taller runs cost less to gather and to walk than a run a
// row, for a few more pixels drawn along slanted outlines.
inline constexpr int kRunRows = 4;

// The runs of each band of rows of an image, sorted and apart, in one
// array: band b's are runs[firsts[b]] to runs[firsts[b + 1]] - 1.
class RowRuns {
  public:
    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return runs_.empty(); }
    const PixelRun* rowBegin(int y) const { return runs_.data() + firsts_[static_cast<std::size_t>(y / kRunRows)]; }
    const PixelRun* rowEnd(int y) const { return runs_.data() + firsts_[static_cast<std::size_t>(y / kRunRows) + 1]; }
    // The pixels the runs hold, and the rectangle around them.
    std::int64_t pixels() const { return pixels_; }
    QRect bounds() const { return bounds_; }
    // Calls `visit(top, rows, left, right)` for each run of each band within
    // `area`, cut to it.
    template <typename Visit>
    void forEachBandIn(const QRect& area, Visit&& visit) const {
        int y = std::max(area.top(), 0);
        const int bottom = std::min(area.bottom(), height_ - 1);
        while (y <= bottom) {
            const int rows = std::min(kRunRows - y % kRunRows, bottom + 1 - y);
            for (const PixelRun* run = rowBegin(y); run != rowEnd(y); ++run) {
                const int left = std::max(run->left, area.left());
                const int right = std::min(run->right, area.right() + 1);
                if (left < right) {
                    visit(y, rows, left, right);
                }
            }
            y += rows;
        }
    }
    // Calls `visit(y, left, right)` for each run within `area`, cut to it.
    template <typename Visit>
    void forEachIn(const QRect& area, Visit&& visit) const {
        const int top = std::max(area.top(), 0);
        const int bottom = std::min(area.bottom(), height_ - 1);
        for (int y = top; y <= bottom; ++y) {
            for (const PixelRun* run = rowBegin(y); run != rowEnd(y); ++run) {
                const int left = std::max(run->left, area.left());
                const int right = std::min(run->right, area.right() + 1);
                if (left < right) {
                    visit(y, left, right);
                }
            }
        }
    }

  private:
    friend class RowRunsBuilder;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint32_t> firsts_;
    std::vector<PixelRun> runs_;
    std::int64_t pixels_ = 0;
    QRect bounds_;
};

// Gathers runs in any order, row by row, and makes them sorted and apart
// (runs that overlap, touch or lie a few pixels apart become one). The
// bands' storage is kept from one making to the next.
class RowRunsBuilder {
  public:
    void begin(int width, int height);
    // Pixels `left` to `right` - 1 of row `y` (and so of its band), cut to
    // the image.
    void add(int y, int left, int right) {
        if (y < 0 || y >= height_) {
            return;
        }
        left = std::max(left, 0);
        right = std::min(right, width_);
        if (left < right) {
            rows_[static_cast<std::size_t>(y / kRunRows)].push_back({left, right});
        }
    }
    void make(RowRuns& into);

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<std::vector<PixelRun>> rows_;
};

}  // namespace trellion
