/*
 * Turns runs gathered in any order into the compact table that RowRuns reads. begin sizes and
 * empties the bands, add (in the header) fills them, and make sorts and merges them band by band,
 * noting where each band starts, the pixel total and the bounds. make also empties the bands, so a
 * second make without new runs gives an empty result.
 */
#include "draw/port/row_runs.h"

#include <algorithm>

namespace trellion {

namespace {

// Runs this close in a band are drawn as one: the gap costs less than a
// run more to walk.
constexpr int kBridgedGap = 8;

// Rounds up, so a part band counts: 10 rows make 3 bands.
int bandsOf(int height) {
    return (height + kRunRows - 1) / kRunRows;
}

}  // namespace

void RowRunsBuilder::begin(int width, int height) {
    width_ = std::max(width, 0);
    height_ = std::max(height, 0);
    const int bands = bandsOf(height_);
    // Grows but does not shrink, so a smaller image later reuses the storage.
    if (rows_.size() < static_cast<std::size_t>(bands)) {
        rows_.resize(static_cast<std::size_t>(bands));
    }
    for (int b = 0; b < bands; ++b) {
        rows_[static_cast<std::size_t>(b)].clear();
    }
}

void RowRunsBuilder::make(RowRuns& into) {
    into.width_ = width_;
    into.height_ = height_;
    const int bands = bandsOf(height_);
    // One entry more than there are bands, so the last band has an end too; an empty band starts
    // where the next one does.
    into.firsts_.assign(static_cast<std::size_t>(bands) + 1, 0);
    into.runs_.clear();
    into.pixels_ = 0;
    int left = width_;
    int right = 0;
    int top = -1;
    int bottom = -1;
    for (int b = 0; b < bands; ++b) {
        std::vector<PixelRun>& row = rows_[static_cast<std::size_t>(b)];
        const std::size_t first = into.runs_.size();
        into.firsts_[static_cast<std::size_t>(b)] = static_cast<std::uint32_t>(first);
        if (row.empty()) {
            continue;
        }
        std::sort(row.begin(), row.end(),
                  [](const PixelRun& l, const PixelRun& r) { return l.left < r.left; });
        PixelRun current = row.front();
        for (std::size_t i = 1; i < row.size(); ++i) {
            // With a run ending at 20, one starting at 28 joins it and one at 29 stays apart. The
            // max below keeps the longer end when a run lies inside the current one.
            if (row[i].left <= current.right + kBridgedGap) {
                current.right = std::max(current.right, row[i].right);
                continue;
            }
            into.runs_.push_back(current);
            current = row[i];
        }
        into.runs_.push_back(current);
        row.clear();
        const int y = b * kRunRows;
        // The last band may be short: at height 10, band 2 starts at row 8 and has 2 rows.
        const int rows = std::min(kRunRows, height_ - y);
        if (top < 0) {
            top = y;
        }
        bottom = y + rows - 1;
        left = std::min(left, into.runs_[first].left);
        right = std::max(right, into.runs_.back().right);
        for (std::size_t i = first; i < into.runs_.size(); ++i) {
            into.pixels_ += static_cast<std::int64_t>(into.runs_[i].right - into.runs_[i].left) * rows;
        }
    }
    into.firsts_[static_cast<std::size_t>(bands)] = static_cast<std::uint32_t>(into.runs_.size());
    // QRect corners are inclusive while a run's right is past its last pixel, hence the 1 taken
    // off.
    into.bounds_ = top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right - 1, bottom));
}

}  // namespace trellion
