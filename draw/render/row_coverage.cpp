/*
 * Records a drawing without painting it, as a list of operations with the pixel runs they may
 * touch, and compares two such records to find what may differ. A painter on the device drives the
 * engine: state arrives through the base class, then a draw call opens an operation with begun(),
 * mixes its geometry into the key and adds runs in device pixels. take() hands the list over and
 * leaves the engine empty for the next drawing. addChangedRuns pairs two lists by position, so the
 * result stays small when both drawings paint the same objects in the same order.
 */
#include "draw/render/row_coverage.h"

#include <QPainter>
#include <QPixmap>
#include <QTextItem>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

#include "draw/port/segment_clip.h"
#include "draw/render/shape_following_engine.h"

namespace trellion {

namespace {

// The pixels beyond a shape's outline that anti-aliasing, the end-pixel
// rules and the rasteriser's own flattening may still touch.
constexpr double kOutlineReach = 1.5;

// The result depends on the order of the values, so the same numbers mixed in another order give
// another key. A zero still changes the hash, because a constant is added to it first. Overflow
// wraps, as unsigned arithmetic does.
std::uint64_t mixedIn(std::uint64_t hash, std::uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash * 0xBF58476D1CE4E5B9ull;
}

// Hashes the exact bits, so the smallest change of a coordinate makes a new key. An enum or an int
// would fit both overloads equally well, which is why callers cast those to std::uint64_t.
std::uint64_t mixedIn(std::uint64_t hash, double value) {
    std::uint64_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    std::memcpy(&bits, &value, sizeof bits);
    return mixedIn(hash, bits);
}

// A coordinate as a whole pixel, kept within a little of the image.
int pixelWithin(double v, int size) {
    // Written as a negation so that NaN ends here too and does not reach the cast below. With the
    // upper limit it keeps the value within int range: for a size of 100, 250.0 becomes 102.
    if (!(v > -2.0)) {
        return -2;
    }
    if (v > size + 2.0) {
        return size + 2;
    }
    // floor rather than a plain cast, which would round -0.5 up to pixel 0 instead of down to -1.
    return static_cast<int>(std::floor(v));
}

// Pixels where the runs of exactly one of two row-ordered lists lie.
void addEitherButNotBoth(const std::vector<RowPiece>& a, const std::vector<RowPiece>& b,
                         RowRunsBuilder& into) {
    // One end of a run: +1 where it starts and -1 where it stops, counted apart for the two lists.
    struct Edge {
        int x;
        int a;
        int b;
    };
    std::vector<Edge> edges;
    std::size_t i = 0;
    std::size_t j = 0;
    while (i < a.size() || j < b.size()) {
        // The smaller of the two next rows, so a row found in both lists is handled in one pass.
        // This relies on both lists being ordered by row.
        const int y = j == b.size() || (i < a.size() && a[i].y < b[j].y) ? a[i].y : b[j].y;
        edges.clear();
        for (; i < a.size() && a[i].y == y; ++i) {
            edges.push_back({a[i].left, 1, 0});
            edges.push_back({a[i].right, -1, 0});
        }
        for (; j < b.size() && b[j].y == y; ++j) {
            edges.push_back({b[j].left, 0, 1});
            edges.push_back({b[j].right, 0, -1});
        }
        // Sorting by x alone is enough, since the edges at one x are summed together before the
        // state is looked at.
        std::sort(edges.begin(), edges.end(), [](const Edge& l, const Edge& r) { return l.x < r.x; });
        int inA = 0;
        int inB = 0;
        int from = 0;
        bool either = false;
        for (std::size_t k = 0; k < edges.size();) {
            const int x = edges[k].x;
            // Takes in the edges at this x as a whole, so a run ending at 4 and another of the
            // same list starting at 4 leave no gap or empty run.
            for (; k < edges.size() && edges[k].x == x; ++k) {
                inA += edges[k].a;
                inB += edges[k].b;
            }
            // For a = [2, 6) and b = [4, 9): at 2 only a is open, so a run starts; at 4 both are,
            // which adds [2, 4); at 6 only b is left, and at 9 nothing, which adds [6, 9). The
            // counts are back at zero after a row's last edge, so no run stays open.
            const bool now = (inA > 0) != (inB > 0);
            if (now && !either) {
                from = x;
            } else if (!now && either) {
                into.add(y, from, x);
            }
            either = now;
        }
    }
}

void addAll(const std::vector<RowPiece>& pieces, RowRunsBuilder& into) {
    for (const RowPiece& piece : pieces) {
        into.add(piece.y, piece.left, piece.right);
    }
}

}  // namespace

// An operation added in the middle shifts the later ones against their partners, and those then
// count as changed: the result grows but still covers the difference. Where one list is longer,
// its surplus operations are added whole.
void addChangedRuns(const RowCoverage& before, const RowCoverage& after, RowRunsBuilder& into) {
    const std::size_t count = std::max(before.operations.size(), after.operations.size());
    for (std::size_t i = 0; i < count; ++i) {
        const CoveredOperation* a = i < before.operations.size() ? &before.operations[i] : nullptr;
        const CoveredOperation* b = i < after.operations.size() ? &after.operations[i] : nullptr;
        // The shape key starts from the paint key, so equal shapes mean equal paint as well.
        if (a != nullptr && b != nullptr && a->shape == b->shape) {
            continue;
        }
        // Pixels held by both fills get the same paint both times and can be left out. A square
        // whose inside moves from [10, 50) to [13, 53) adds [10, 13) and [50, 53) of that row,
        // besides the edges of both.
        if (a != nullptr && b != nullptr && a->paint == b->paint && a->exactInside &&
            b->exactInside) {
            // The same solid fill moved: near either outline, and where one
            // holds a pixel wholly and the other does not.
            addAll(a->edges, into);
            addAll(b->edges, into);
            addEitherButNotBoth(a->inside, b->inside, into);
            continue;
        }
        // The paint differs, a fill is not exact or one side has no such operation, so all that
        // either touched is added.
        for (const CoveredOperation* one : {a, b}) {
            if (one != nullptr) {
                addAll(one->edges, into);
                addAll(one->inside, into);
            }
        }
    }
}

// Pen, brush and transform come from the base class, so an operation is keyed with the state in
// force when it is drawn.
class RowCoverageEngine : public ShapeFollowingEngine {
  public:
    explicit RowCoverageEngine(QSize size) : size_(size) {}

    // The size goes along even when nothing was painted, which keeps "painted nothing" apart from
    // the empty() record that has no size.
    RowCoverage take() {
        RowCoverage taken;
        taken.size = size_;
        taken.operations = std::move(operations_);
        // A moved-from vector is valid but its content is unspecified; clearing makes the next
        // drawing start from nothing.
        operations_.clear();
        return taken;
    }

    void drawPoints(const QPointF* points, int count) override {
        // All points of one call form one operation, so their number and order are part of its
        // key.
        CoveredOperation& op = begun();
        const double reach = penReach();
        for (int i = 0; i < count; ++i) {
            const QPointF at = transform_.map(points[i]);
            op.shape = mixedIn(mixedIn(op.shape, at.x()), at.y());
            addBox(op, QRectF(at, at).adjusted(-reach, -reach, reach, reach));
        }
    }

    void drawPixmap(const QRectF& r, const QPixmap& pixmap, const QRectF&) override {
        // The cache key stands for the pixels: an image that was altered gets another one, and its
        // box is then redrawn even where it has not moved.
        recordBox(r, static_cast<std::uint64_t>(pixmap.cacheKey()));
    }
    void drawImage(const QRectF& r, const QImage& image, const QRectF&,
                   Qt::ImageConversionFlags) override {
        recordBox(r, static_cast<std::uint64_t>(image.cacheKey()));
    }
    void drawTiledPixmap(const QRectF& r, const QPixmap& pixmap, const QPointF&) override {
        recordBox(r, static_cast<std::uint64_t>(pixmap.cacheKey()));
    }

    void drawTextItem(const QPointF& p, const QTextItem& item) override {
        CoveredOperation& op = begun();
        // Position, text and font go into the key, the box into the edges. exactInside stays
        // false, so a changed text redraws the whole box.
        op.shape = mixedIn(mixedIn(op.shape, p.x()), p.y());
        op.shape = mixedIn(op.shape, static_cast<std::uint64_t>(qHash(item.text())));
        op.shape = mixedIn(op.shape, static_cast<std::uint64_t>(qHash(item.font().key())));
        // Glyphs may lean or overhang their advance by about their height.
        const double ascent = item.ascent();
        // Mapped first and widened afterwards, so the margin is in device pixels whatever the
        // scale. The box runs from one ascent above the baseline to the descent below it.
        addBox(op, transform_
                       .mapRect(QRectF(p.x() - ascent, p.y() - ascent, item.width() + 2 * ascent,
                                       ascent + item.descent()))
                       .adjusted(-kOutlineReach, -kOutlineReach, kOutlineReach, kOutlineReach));
    }

  private:
    double penReach() const {
        if (pen_.style() == Qt::NoPen) {
            return kOutlineReach;
        }
        double width = pen_.widthF();
        if (!pen_.isCosmetic()) {
            // The determinant is the factor by which areas grow, so its root is the mean scale of
            // lengths. A cosmetic pen is already measured in device pixels.
            width *= std::sqrt(std::fabs(transform_.determinant()));
        }
        // Half the width, as far as a mitred join reaches beyond it.
        const double half = std::max(width, 1.0) / 2;
        // A pen 4 wide at scale 2 with a miter limit of 2 has a width of 8 and a half of 4, and so
        // reaches 4 x 2 + 1.5 = 9.5 pixels.
        const double join = pen_.joinStyle() == Qt::MiterJoin || pen_.joinStyle() == Qt::SvgMiterJoin
                                ? std::max(pen_.miterLimit(), 1.0)
                                : 1.0;
        return half * join + kOutlineReach;
    }

    // A new operation, keyed by the paint it is drawn with and where.
    CoveredOperation& begun() {
        // The reference returned points into this vector and holds until the next operation is
        // added, so a draw call must finish with it first.
        operations_.emplace_back();
        CoveredOperation& op = operations_.back();
        // Without a pen the colour counts as 0, so changing the colour of an unused pen does not
        // change the key.
        std::uint64_t paint = mixedIn(0, static_cast<std::uint64_t>(
                                             pen_.style() == Qt::NoPen ? 0 : pen_.color().rgba64()));
        paint = mixedIn(paint, pen_.widthF());
        paint = mixedIn(paint, static_cast<std::uint64_t>(pen_.style()) |
                                   static_cast<std::uint64_t>(pen_.capStyle()) << 8 |
                                   static_cast<std::uint64_t>(pen_.joinStyle()) << 16 |
                                   static_cast<std::uint64_t>(pen_.isCosmetic()) << 24);
        paint = mixedIn(paint, static_cast<std::uint64_t>(brush_.color().rgba64()));
        paint = mixedIn(paint, static_cast<std::uint64_t>(brush_.style()));
        paint = mixedIn(paint, static_cast<std::uint64_t>(composition_));
        paint = mixedIn(paint, opacity_);
        op.paint = paint;
        // The transform belongs to the shape and not to the paint: a fill that was merely moved
        // keeps its paint key, which addChangedRuns needs to compare insides.
        std::uint64_t shape = paint;
        for (const double m : {transform_.m11(), transform_.m12(), transform_.m21(),
                               transform_.m22(), transform_.dx(), transform_.dy()}) {
            shape = mixedIn(shape, m);
        }
        if (QPainter* p = painter(); p != nullptr && p->hasClipping()) {
            // What a clip cuts is not followed: the operation counts whole.
            const QRectF clip = p->clipBoundingRect();
            shape = mixedIn(mixedIn(mixedIn(mixedIn(shape, clip.left()), clip.top()), clip.right()),
                            clip.bottom());
            // followShape reads this when it decides whether the fill's inside may count as exact.
            clipped_ = true;
        } else {
            clipped_ = false;
        }
        op.shape = shape;
        return op;
    }

    void recordBox(const QRectF& r, std::uint64_t content) {
        CoveredOperation& op = begun();
        const QRectF box = transform_.mapRect(r);
        // Content and mapped corners both enter the key, so either a new picture or a new place
        // counts as a change.
        op.shape = mixedIn(op.shape, content);
        for (const double v : {box.left(), box.top(), box.right(), box.bottom()}) {
            op.shape = mixedIn(op.shape, v);
        }
        addBox(op, box.adjusted(-1, -1, 1, 1));
    }

    void addBox(CoveredOperation& op, const QRectF& box) {
        // Rows are held to the image, while columns may lie slightly beyond it, as far as
        // pixelWithin allows. A box wholly above the image gets bottom -2 and adds nothing.
        const int top = std::max(pixelWithin(box.top(), size_.height()), 0);
        const int bottom = std::min(pixelWithin(box.bottom(), size_.height()), size_.height() - 1);
        const int left = pixelWithin(box.left(), size_.width());
        // One past the last pixel touched: a box from 10.2 to 14.7 gives [10, 15), pixels 10 to
        // 14.
        const int right = pixelWithin(box.right(), size_.width()) + 1;
        // Starts at the first row of the band that holds `top`, since one piece stands for
        // kRunRows rows.
        for (int y = top - top % kRunRows; y <= bottom; y += kRunRows) {
            op.edges.push_back({y, left, right});
        }
    }

    // The pixels within `reach` of the segment from `a` to `b`, row by row.
    void addSegment(CoveredOperation& op, QPointF a, QPointF b, double reach) {
        // The clip rectangle is wider than the image by more than the reach, so a segment running
        // just outside, whose stroke still enters the image, is not lost. A reach of 1.5 gives a
        // margin of 4.
        const int margin = static_cast<int>(std::ceil(reach)) + 2;
        const DeviceRect bounds{-margin, -margin, size_.width() + margin, size_.height() + margin};
        PointD p{a.x(), a.y()};
        PointD q{b.x(), b.y()};
        if (!clipSegmentToRect(bounds, &p, &q)) {
            return;
        }
        // With p as the upper end, dy is not negative and t grows downwards in the band
        // calculation.
        if (p.y > q.y) {
            std::swap(p, q);
        }
        const int top = std::max(static_cast<int>(std::floor(p.y - reach)), 0);
        const int bottom = std::min(static_cast<int>(std::floor(q.y + reach)), size_.height() - 1);
        const double dy = q.y - p.y;
        // A band of rows at a time, as the runs keep them.
        for (int y = top - top % kRunRows; y <= bottom; y += kRunRows) {
            // A level segment keeps its full width for the bands it reaches, and is spared the
            // division by zero.
            double x0 = p.x;
            double x1 = q.x;
            if (dy > 0) {
                // Where the segment lies within `reach` rows of the band.
                const double t0 = std::clamp((y - reach - p.y) / dy, 0.0, 1.0);
                // If kRunRows were 4, a segment from (0, 0) to (100, 100) with reach 2 would give
                // the band at row 40 t from 0.38 to 0.46, so x from 38 to 46, and with the reach
                // added the piece [36, 49).
                const double t1 = std::clamp((y + kRunRows + reach - p.y) / dy, 0.0, 1.0);
                x0 = p.x + (q.x - p.x) * t0;
                x1 = p.x + (q.x - p.x) * t1;
            }
            // A segment leaning to the left comes out with its ends reversed.
            if (x0 > x1) {
                std::swap(x0, x1);
            }
            op.edges.push_back({y, pixelWithin(x0 - reach, size_.width()),
                                pixelWithin(x1 + reach, size_.width()) + 1});
        }
    }

    void addOutline(CoveredOperation& op, const QList<QPolygonF>& polygons, double reach,
                    bool closed) {
        for (const QPolygonF& polygon : polygons) {
            for (qsizetype i = 1; i < polygon.size(); ++i) {
                addSegment(op, polygon[i - 1], polygon[i], reach);
            }
            // A fill closes an open subpath, so its last edge is followed too. A lone point
            // becomes a segment of no length, which still marks the pixels within reach; an empty
            // polygon fails both tests, so back() is not called on it.
            if ((closed && polygon.size() > 1) || polygon.size() == 1) {
                addSegment(op, polygon.back(), polygon.front(), reach);
            }
        }
    }

    // The pixels whose centres the polygons' fill holds, row by row.
    void addInside(CoveredOperation& op, const QList<QPolygonF>& polygons, Qt::FillRule rule) {
        const int height = size_.height();
        // The row lists are kept from call to call to reuse their memory. They must be empty on
        // entry, which the clear at the end of each row sees to.
        if (crossings_.size() < static_cast<std::size_t>(height)) {
            crossings_.resize(static_cast<std::size_t>(height));
        }
        int first = height;
        int last = -1;
        for (const QPolygonF& polygon : polygons) {
            const qsizetype n = polygon.size();
            for (qsizetype i = 0; i < n; ++i) {
                const QPointF& p = polygon[i];
                const QPointF& q = polygon[(i + 1) % n];
                // A level edge passes no row centre, and its slope would divide by zero.
                if (p.y() == q.y()) {
                    continue;
                }
                const double low = std::min(p.y(), q.y());
                const double high = std::max(p.y(), q.y());
                // Rows whose centre y + 0.5 lies in [low, high).
                const double from = std::max(std::ceil(low - 0.5), 0.0);
                // An edge from 2.5 to 5.2 gives rows 2 to 4, with centres 2.5, 3.5 and 4.5. As the
                // upper end counts and the lower does not, a vertex shared by two edges is not
                // counted twice. The limits are applied before the cast to int.
                const double to = std::min(std::ceil(high - 0.5), static_cast<double>(height));
                if (!(from < to)) {
                    continue;
                }
                const int direction = q.y() > p.y() ? 1 : -1;
                const double slope = (q.x() - p.x()) / (q.y() - p.y());
                for (int y = static_cast<int>(from); y < static_cast<int>(to); ++y) {
                    const double x = p.x() + (y + 0.5 - p.y()) * slope;
                    crossings_[static_cast<std::size_t>(y)].push_back({x, direction});
                }
                first = std::min(first, static_cast<int>(from));
                last = std::max(last, static_cast<int>(to) - 1);
            }
        }
        for (int y = first; y <= last; ++y) {
            std::vector<Crossing>& row = crossings_[static_cast<std::size_t>(y)];
            std::sort(row.begin(), row.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            for (std::size_t k = 0; k + 1 < row.size(); ++k) {
                winding += row[k].direction;
                // Under the odd-even rule the spans alternate, starting inside; otherwise a span
                // is inside while the directions passed so far do not cancel out.
                const bool in = rule == Qt::OddEvenFill ? (k % 2) == 0 : winding != 0;
                if (!in) {
                    continue;
                }
                // Pixels whose centres x + 0.5 lie in [row[k].x, row[k + 1].x).
                const int left = pixelWithin(std::ceil(row[k].x - 0.5), size_.width());
                // Crossings at 3.2 and 7.5 give [3, 7): the centres 3.5 to 6.5 lie inside, while
                // 7.5 falls on the excluded end.
                const int right = pixelWithin(std::ceil(row[k + 1].x - 0.5), size_.width());
                if (left < right) {
                    // Pieces are added by row and then from left to right, the order
                    // addEitherButNotBoth requires. Pixels cut by the outline may be among them;
                    // the edges hold those as well.
                    op.inside.push_back({y, left, right});
                }
            }
            row.clear();
        }
    }

    void followShape(const QPainterPath& path, bool stroked, bool filled) override {
        // Opened before the test for an empty path, so a shape that paints nothing keeps its place
        // and later operations still meet their partners.
        CoveredOperation& op = begun();
        if (path.isEmpty() || (!stroked && !filled)) {
            return;
        }
        op.shape = mixedIn(op.shape, static_cast<std::uint64_t>(path.fillRule()) |
                                         static_cast<std::uint64_t>(stroked) << 4 |
                                         static_cast<std::uint64_t>(filled) << 5);
        // The points are hashed in the painter's coordinates; the transform is in the key already.
        for (int i = 0; i < path.elementCount(); ++i) {
            const QPainterPath::Element& element = path.elementAt(i);
            op.shape = mixedIn(mixedIn(mixedIn(op.shape, static_cast<std::uint64_t>(element.type)),
                                       element.x),
                               element.y);
        }
        // Flattened in device pixels, so the outline and the inside below work on the same
        // polygons.
        const QList<QPolygonF> polygons = path.toSubpathPolygons(transform_);
        addOutline(op, polygons, stroked ? penReach() : kOutlineReach, filled);
        if (!filled) {
            return;
        }
        const Qt::BrushStyle style = brush_.style();
        if (style == Qt::TexturePattern ||
            (style >= Qt::LinearGradientPattern && style <= Qt::ConicalGradientPattern)) {
            // A brush that moves with the shape may change every pixel it fills.
            addBox(op, transform_.map(path).boundingRect().adjusted(-kOutlineReach, -kOutlineReach,
                                                                    kOutlineReach, kOutlineReach));
            return;
        }
        addInside(op, polygons, path.fillRule());
        // A clipped fill keeps its runs but is not exact, so any change to it redraws all of them.
        op.exactInside = !clipped_;
    }

    struct Crossing {
        double x;
        int direction;
    };

    QSize size_;
    std::vector<CoveredOperation> operations_;
    std::vector<std::vector<Crossing>> crossings_;
    bool clipped_ = false;
};

// The engine takes its size from measures_, which is declared before it and therefore built first.
RowCoverageDevice::RowCoverageDevice(const QPaintDevice& like)
    : measures_(like),
      engine_(std::make_unique<RowCoverageEngine>(measures_.size)) {}

// Defined here because the header knows the engine only by name, and unique_ptr needs the whole
// type to delete it.
RowCoverageDevice::~RowCoverageDevice() = default;

QPaintEngine* RowCoverageDevice::paintEngine() const {
    return engine_.get();
}

RowCoverage RowCoverageDevice::take() {
    return engine_->take();
}

int RowCoverageDevice::metric(PaintDeviceMetric metric) const {
    // Measures without an answer fall through to Qt's own defaults.
    if (const std::optional<int> answer = measures_.answer(metric)) {
        return *answer;
    }
    return QPaintDevice::metric(metric);
}

}  // namespace trellion
