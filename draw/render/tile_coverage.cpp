/*
 * Marks, without painting, which square tiles of an image a drawing touches, so that two drawings
 * can be compared tile by tile. A painter on the device drives the engine, which sets a flag on
 * tiles near outlines, text and images and mixes a style key into a hash for tiles whose centre
 * lies in a solid fill. TileMarks::differing sets the tiles that may have changed, and
 * tileRectangles joins such tiles into pixel rectangles. The keys count operations from the last
 * clear, so comparable drawings must each start on cleared marks.
 */
#include "draw/render/tile_coverage.h"

#include <QPainter>
#include <QPixmap>
#include <QRgba64>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <optional>
#include <utility>

#include "draw/port/segment_clip.h"
#include "draw/render/shape_following_engine.h"

namespace trellion {

namespace {

// The pixels beyond a shape's outline that anti-aliasing, the end-pixel
// rules and the rasteriser's own flattening may still touch.
constexpr double kEdgeReach = 2.0;

// Depends on order: two fills mixed in the other way round give a tile another hash, as they may
// look different on the screen.
std::uint64_t mixed(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xBF58476D1CE4E5B9ull;
}

// The exact bits and not a rounded value, so any change of width or opacity changes the key.
std::uint64_t bitsOf(double value) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return bits;
}

}  // namespace

TileGrid TileGrid::over(QSize image, int size) {
    TileGrid grid;
    grid.size = size;
    // Rounded up, so a partial tile at the edge counts: 900 pixels in tiles of 64 make 963 / 64 =
    // 15 columns. A negative width counts as 0 and gives none; the tile size must be above 0.
    grid.columns = (std::max(image.width(), 0) + size - 1) / size;
    grid.rows = (std::max(image.height(), 0) + size - 1) / size;
    return grid;
}

void TileMarks::reset(const TileGrid& over) {
    grid = over;
    // A hash of 0 in `inside` stands for a tile that no fill has been mixed into.
    crossed.assign(static_cast<std::size_t>(grid.count()), 0);
    inside.assign(static_cast<std::size_t>(grid.count()), 0);
}

void TileMarks::differing(const TileMarks& a, const TileMarks& b, std::vector<std::uint8_t>& into) {
    // Stops at the shortest of the three lists, so lists of different grids are not read past
    // their ends.
    const std::size_t count = std::min({a.crossed.size(), b.crossed.size(), into.size()});
    for (std::size_t i = 0; i < count; ++i) {
        // A tile crossed in either drawing counts as changed even if both crossed it alike,
        // because the flag does not say what was drawn there. An uncrossed tile changes only when
        // its fills do. Results are or-ed in, so several comparisons can gather in one list.
        into[i] |= static_cast<std::uint8_t>(a.crossed[i] | b.crossed[i] |
                                             (a.inside[i] != b.inside[i] ? 1 : 0));
    }
}

std::vector<QRect> tileRectangles(const TileGrid& grid, const std::vector<std::uint8_t>& tiles,
                                  int gap) {
    // Columns of one stretch of tiles and the index of its rectangle. An index stays good while
    // `rects` grows, where a pointer would not.
    struct Run {
        int first;
        int last;
        std::size_t rect;
    };
    std::vector<QRect> rects;
    std::vector<Run> above;
    std::vector<Run> here;
    for (int row = 0; row < grid.rows; ++row) {
        here.clear();
        // `tiles` must hold an entry for each tile of the grid, row after row.
        const std::uint8_t* line = tiles.data() + static_cast<std::size_t>(row) * grid.columns;
        int column = 0;
        while (column < grid.columns) {
            if (!line[column]) {
                ++column;
                continue;
            }
            int last = column;
            // The limit moves along with `last`, so up to `gap` unmarked tiles are bridged at a
            // time. With a gap of 1, the row 1 0 1 0 0 1 gives the runs 0 to 2 and 5 to 5.
            for (int next = column + 1; next < grid.columns && next <= last + gap + 1; ++next) {
                if (line[next]) {
                    last = next;
                }
            }
            Run run{column, last, rects.size()};
            // Grows a rectangle downwards only when the run above has the same first and last
            // column. Runs that differ start a new one, so the rectangles do not overlap.
            const auto same = std::find_if(above.begin(), above.end(), [&](const Run& r) {
                return r.first == run.first && r.last == run.last;
            });
            if (same != above.end()) {
                run.rect = same->rect;
                rects[run.rect].setBottom(rects[run.rect].bottom() + grid.size);
            } else {
                // Made of whole tiles, so at the right and bottom it may reach past the image.
                rects.push_back(QRect(column * grid.size, row * grid.size,
                                      (last - column + 1) * grid.size, grid.size));
            }
            here.push_back(run);
            column = last + 1;
        }
        // This row becomes the one above. A row without marks leaves that list empty, so
        // rectangles are not joined across it.
        std::swap(above, here);
    }
    return rects;
}

class TileCoverageEngine : public ShapeFollowingEngine {
  public:
    TileCoverageEngine(QSize size, int tileSize)
        : size_(size), tileSize_(tileSize) {
        // Gives the marks their grid before anything is drawn; the sizes it needs are already set.
        clear();
    }

    void clear() {
        marks_.reset(TileGrid::over(size_, tileSize_));
        // Counting starts over so that the same drawing made again gets the same keys.
        operations_ = 0;
    }
    const TileMarks& marks() const { return marks_; }
    TileMarks take() {
        // Clearing after the move gives the engine lists of full size again, which the marking
        // methods write to without checking.
        TileMarks taken = std::move(marks_);
        clear();
        return taken;
    }

    void drawPoints(const QPointF* points, int count) override {
        const double reach = penReach();
        for (int i = 0; i < count; ++i) {
            const QPointF at = transform_.map(points[i]);
            markBox(QRectF(at, at).adjusted(-reach, -reach, reach, reach));
        }
    }

    // The picture itself is not keyed: its tiles are crossed, and crossed tiles count as changed
    // whatever they show.
    void drawPixmap(const QRectF& r, const QPixmap&, const QRectF&) override { markRect(r); }
    void drawImage(const QRectF& r, const QImage&, const QRectF&,
                   Qt::ImageConversionFlags) override {
        markRect(r);
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap&, const QPointF&) override { markRect(r); }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        // Glyphs may lean or overhang their advance by about their height.
        const double ascent = item.ascent();
        // Overhang to the left and right is allowed for by one ascent each, so the box is wider
        // than the text by two.
        markRect(QRectF(p.x() - ascent, p.y() - ascent, item.width() + 2 * ascent,
                        ascent + item.descent())
                     .adjusted(-kEdgeReach, -kEdgeReach, kEdgeReach, kEdgeReach));
    }

  private:
    double penReach() const {
        if (pen_.style() == Qt::NoPen) {
            return kEdgeReach;
        }
        double width = std::max(pen_.widthF(), 1.0);
        if (!pen_.isCosmetic()) {
            width *= std::sqrt(std::fabs(transform_.determinant()));
        }
        // Half the width, and as much again for mitred joins and square caps.
        return width + kEdgeReach;
    }

    std::uint64_t styleKey() {
        // The number of the operation is part of the key, so a fill that changes its place in the
        // painting order changes its tiles. Its position on the image is not: a fill that moves
        // leaves the same hash on tiles it holds before and after, and only tiles it gains, loses
        // or crosses count as changed.
        std::uint64_t key = mixed(0, static_cast<std::uint64_t>(++operations_));
        key = mixed(key, pen_.style() == Qt::NoPen ? 0 : qRgba64(pen_.color().rgba64()));
        key = mixed(key, bitsOf(pen_.widthF()));
        key = mixed(key, static_cast<std::uint64_t>(pen_.style()));
        key = mixed(key, qRgba64(brush_.color().rgba64()));
        key = mixed(key, static_cast<std::uint64_t>(brush_.style()));
        key = mixed(key, static_cast<std::uint64_t>(composition_));
        return mixed(key, bitsOf(opacity_));
    }

    // Within this class the name hides Qt's free function qRgba64.
    static std::uint64_t qRgba64(QRgba64 colour) { return static_cast<std::uint64_t>(colour); }

    void markRect(const QRectF& r) {
        // Boxes take a number too, so adding or removing one changes the keys of the fills drawn
        // after it.
        ++operations_;
        markBox(transform_.mapRect(r).adjusted(-1, -1, 1, 1));
    }

    void markBox(const QRectF& box) {
        const TileGrid& grid = marks_.grid;
        // Tested before the clamping below, which would otherwise pull a box outside the image
        // onto the tiles along its border.
        if (box.right() < 0 || box.bottom() < 0 || box.left() >= grid.columns * grid.size ||
            box.top() >= grid.rows * grid.size) {
            return;
        }
        // In tiles of 64, the coordinate 130 lies in tile 2. Boxes partly outside are held to the
        // first and last tile, which keeps the writes within the row.
        const auto tileOf = [&](double v, int last) {
            return std::clamp(static_cast<int>(std::floor(v / grid.size)), 0, last);
        };
        const int c0 = tileOf(box.left(), grid.columns - 1);
        const int c1 = tileOf(box.right(), grid.columns - 1);
        const int r0 = tileOf(box.top(), grid.rows - 1);
        const int r1 = tileOf(box.bottom(), grid.rows - 1);
        for (int row = r0; row <= r1; ++row) {
            std::uint8_t* line =
                marks_.crossed.data() + static_cast<std::size_t>(row) * grid.columns;
            std::fill(line + c0, line + c1 + 1, std::uint8_t{1});
        }
    }

    void markSegment(QPointF a, QPointF b, double reach) {
        const TileGrid& grid = marks_.grid;
        // Segments this far outside the grid are still followed, since their reach may enter it.
        const int margin = static_cast<int>(std::ceil(reach));
        // Most segments are the short chords of a flattened curve, well
        // inside: one box, with no clipping to do.
        const double dx = b.x() - a.x();
        const double dy = b.y() - a.y();
        const double width = grid.columns * grid.size + margin;
        const double height = grid.rows * grid.size + margin;
        // In tiles of 64, a chord of 30 by 40 has a squared length of 2500 against 4096 and takes
        // this way. The other tests hold both ends near the grid, so the clipping can be left out.
        if (dx * dx + dy * dy <= static_cast<double>(grid.size) * grid.size && a.x() > -margin &&
            a.y() > -margin && b.x() > -margin && b.y() > -margin && a.x() < width &&
            b.x() < width && a.y() < height && b.y() < height) {
            markBox(
                QRectF(QPointF(std::min(a.x(), b.x()) - reach, std::min(a.y(), b.y()) - reach),
                       QPointF(std::max(a.x(), b.x()) + reach, std::max(a.y(), b.y()) + reach)));
            return;
        }
        const DeviceRect bounds{-margin, -margin, grid.columns * grid.size + margin,
                                grid.rows * grid.size + margin};
        PointD p{a.x(), a.y()};
        PointD q{b.x(), b.y()};
        // Cutting first keeps the number of pieces in proportion to the grid, however far the
        // segment runs.
        if (!clipSegmentToRect(bounds, &p, &q)) {
            return;
        }
        a = QPointF(p.x, p.y);
        b = QPointF(q.x, q.y);
        // In pieces no longer than a tile, each marking the box around it.
        const double length = std::hypot(b.x() - a.x(), b.y() - a.y());
        // A single box around a long diagonal would mark the whole square it spans. A length of
        // 200 in tiles of 64 gives 4 pieces of 50, whose boxes stay close to the line. A segment
        // of no length still makes one piece.
        const int pieces = std::max(1, static_cast<int>(std::ceil(length / grid.size)));
        QPointF from = a;
        for (int i = 1; i <= pieces; ++i) {
            // The last piece ends on b itself, so rounding cannot leave the end short.
            const QPointF to = i == pieces ? b : a + (b - a) * (static_cast<double>(i) / pieces);
            // Normalized because a piece may run up or to the left, and widening a rectangle of
            // negative size would shrink it.
            markBox(QRectF(from, to).normalized().adjusted(-reach, -reach, reach, reach));
            from = to;
        }
    }

    void markOutline(const QList<QPolygonF>& polygons, double reach, bool closed) {
        for (const QPolygonF& polygon : polygons) {
            for (qsizetype i = 1; i < polygon.size(); ++i) {
                markSegment(polygon[i - 1], polygon[i], reach);
            }
            // The closing edge is followed for fills and clips, which are bounded there even when
            // the path was left open.
            if (closed && polygon.size() > 1) {
                markSegment(polygon.back(), polygon.front(), reach);
            }
            if (polygon.size() == 1) {
                markSegment(polygon[0], polygon[0], reach);
            }
        }
    }

    // Adds `key` to the tiles whose centres the polygons' fill holds (and
    // the clip, when there is one).
    void markInside(const QList<QPolygonF>& polygons, Qt::FillRule rule, std::uint64_t key,
                    const QPainterPath* clip) {
        const TileGrid& grid = marks_.grid;
        struct Crossing {
            double x;
            int direction;
        };
        std::vector<Crossing> crossings;
        for (int row = 0; row < grid.rows; ++row) {
            // One sample a tile is enough: a tile the outline passes through is marked as crossed
            // anyway, and any other lies wholly inside or outside.
            const double y = (row + 0.5) * grid.size;
            crossings.clear();
            for (const QPolygonF& polygon : polygons) {
                const qsizetype n = polygon.size();
                for (qsizetype i = 0; i < n; ++i) {
                    const QPointF& p = polygon[i];
                    const QPointF& q = polygon[(i + 1) % n];
                    // An end exactly on the line counts as above it. With vertices at 10, 32 and
                    // 50 and the line at 32, only the edge from 32 to 50 crosses, so the vertex
                    // counts once. Level edges do not pass the test, so the division is not by
                    // zero.
                    if ((p.y() <= y) != (q.y() <= y)) {
                        const double x = p.x() + (y - p.y()) * (q.x() - p.x()) / (q.y() - p.y());
                        crossings.push_back({x, q.y() > p.y() ? 1 : -1});
                    }
                }
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            for (std::size_t k = 0; k + 1 < crossings.size(); ++k) {
                winding += crossings[k].direction;
                const bool in = rule == Qt::OddEvenFill ? (k % 2) == 0 : winding != 0;
                if (!in) {
                    continue;
                }
                const double first = std::ceil(crossings[k].x / grid.size - 0.5);
                // In tiles of 64, crossings at 100 and 300 give tiles 2 to 4, with centres at 160,
                // 224 and 288. When no centre lies between them, last falls below first and the
                // loop does not run.
                const double last = std::floor(crossings[k + 1].x / grid.size - 0.5);
                const int c0 = static_cast<int>(std::max(first, 0.0));
                const int c1 = static_cast<int>(std::min(last, grid.columns - 1.0));
                for (int column = c0; column <= c1; ++column) {
                    const QPointF centre((column + 0.5) * grid.size, y);
                    // The clip's outline is marked as crossed by followShape, so here too the
                    // centre speaks for the whole tile.
                    if (clip != nullptr && !clip->contains(centre)) {
                        continue;
                    }
                    std::uint64_t& hash =
                        marks_.inside[static_cast<std::size_t>(row) * grid.columns + column];
                    // Mixed into what is there, so the hash stands for the series of fills over
                    // this tile in painting order.
                    hash = mixed(hash, key);
                }
            }
        }
    }

    void followShape(const QPainterPath& path, bool stroked, bool filled) override {
        // Taken before the early return, so a shape that is empty in one drawing still uses up a
        // number and the fills after it keep their keys.
        const std::uint64_t key = styleKey();
        if (path.isEmpty() || (!stroked && !filled)) {
            return;
        }
        const QList<QPolygonF> polygons = path.toSubpathPolygons(transform_);
        std::optional<QPainterPath> clip;
        if (QPainter* p = painter(); p != nullptr && p->hasClipping()) {
            // A shape cut by a clip changes along the clip's edge too. A clip
            // holding the whole device cuts nothing: its edge, often the
            // view's border, is not marked for every shape. (A path holds no
            // rectangle whose edges lie on its own: the device's is taken a
            // hair smaller.)
            constexpr double kHair = 1.0 / 64;
            // The painter gives its clip in its own coordinates; mapping it puts it in device
            // pixels, like the polygons.
            clip = transform_.map(p->clipPath());
            if (clip->contains(
                    QRectF(QPointF(0, 0), QSizeF(size_)).adjusted(kHair, kHair, -kHair, -kHair))) {
                // Without a clip path, markInside also saves the test of each tile centre.
                clip.reset();
            } else {
                markOutline(clip->toSubpathPolygons(), kEdgeReach, true);
            }
        }
        markOutline(polygons, stroked ? penReach() : kEdgeReach, filled);
        if (!filled) {
            return;
        }
        const Qt::BrushStyle style = brush_.style();
        if (style == Qt::TexturePattern ||
            (style >= Qt::LinearGradientPattern && style <= Qt::ConicalGradientPattern)) {
            // A brush that moves with the shape may change every pixel it fills.
            markBox(transform_.map(path).boundingRect().adjusted(-kEdgeReach, -kEdgeReach,
                                                                 kEdgeReach, kEdgeReach));
            return;
        }
        markInside(polygons, path.fillRule(), key, clip ? &*clip : nullptr);
    }

    QSize size_;
    int tileSize_;
    TileMarks marks_;
    // Shapes and boxes numbered since the last clear.
    int operations_ = 0;
};

// The marks cover the size measured from `like`, so two devices made from equal sizes and tile
// sizes have grids that can be compared.
TileCoverageDevice::TileCoverageDevice(const QPaintDevice& like, int tileSize)
    : measures_(like),
      engine_(std::make_unique<TileCoverageEngine>(measures_.size, tileSize)) {}

// Kept out of the header, where the engine is an incomplete type that unique_ptr could not delete.
TileCoverageDevice::~TileCoverageDevice() = default;

QPaintEngine* TileCoverageDevice::paintEngine() const {
    return engine_.get();
}

void TileCoverageDevice::clear() {
    engine_->clear();
}

const TileMarks& TileCoverageDevice::marks() const {
    // A view of the engine's own marks, which further painting, clear() and takeMarks() change;
    // takeMarks() is the way to keep them.
    return engine_->marks();
}

TileMarks TileCoverageDevice::takeMarks() {
    return engine_->take();
}

int TileCoverageDevice::metric(PaintDeviceMetric metric) const {
    // Asks the recorded measures first, so a painter lays its drawing out as on the device this
    // one was made like.
    if (const std::optional<int> answer = measures_.answer(metric)) {
        return *answer;
    }
    return QPaintDevice::metric(metric);
}

}  // namespace trellion
