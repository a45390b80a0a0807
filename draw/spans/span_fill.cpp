#include "draw/spans/span_fill.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "draw/port/anti_aliased/premultiplied_byte_mul.h"
#include "draw/port/anti_aliased/translucent_fill_tile.h"
#include "draw/spans/span_pages.h"

namespace trellion {

namespace {

// Device pixels beyond which a point is left to the painter: the rasteriser
// refuses outlines much farther out, and what a view shows is far inside.
constexpr double kFarthestPixel = 200000.0;

// One rasteriser per thread: a library instance is not to be shared by
// threads drawing at once (bands on the worker pool).
class ThreadRasteriser {
  public:
    ThreadRasteriser() {
        if (FT_Init_FreeType(&library_) != 0) {
            library_ = nullptr;
        }
    }
    ~ThreadRasteriser() {
        if (library_ != nullptr) {
            FT_Done_FreeType(library_);
        }
    }
    ThreadRasteriser(const ThreadRasteriser&) = delete;
    ThreadRasteriser& operator=(const ThreadRasteriser&) = delete;
    FT_Library library() const { return library_; }

  private:
    FT_Library library_ = nullptr;
};

FT_Library threadLibrary() {
    thread_local ThreadRasteriser rasteriser;
    return rasteriser.library();
}

}  // namespace

// Up to `capacity` plain items in pages of their own (draw/spans/span_pages.h):
// touched only as far as used, and given back whole when it goes. Taken from
// the heap, the stores of the bands on the worker pool left each worker's
// arena holding the pages of its largest one after every pass (some 45 MB
// resident at rest after a view of 10,000 objects was drawn).
template <typename T>
class SpanPageStore {
    static_assert(std::is_trivially_copyable_v<T>);

  public:
    explicit SpanPageStore(std::size_t capacity)
        : items_(static_cast<T*>(takeSpanPages(capacity * sizeof(T)))),
          bytes_(capacity * sizeof(T)),
          capacity_(capacity) {}
    ~SpanPageStore() { giveBackSpanPages(items_, bytes_); }
    SpanPageStore(const SpanPageStore&) = delete;
    SpanPageStore& operator=(const SpanPageStore&) = delete;

    bool usable() const { return items_ != nullptr; }
    std::size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }
    bool full() const { return size_ >= capacity_; }
    void clear() { size_ = 0; }
    // Room for `count` items, each to be written before it is read.
    void resize(std::size_t count) { size_ = std::min(count, capacity_); }
    void push_back(const T& item) { items_[size_++] = item; }
    T& operator[](std::size_t i) { return items_[i]; }
    const T* begin() const { return items_; }
    const T* end() const { return items_ + size_; }

  private:
    T* items_ = nullptr;
    std::size_t bytes_ = 0;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

// Spans kept for a flush, in the order they came, each with its row and the
// fill's colour already taken times its coverage.
struct SpanFill::Deferred {
    struct Span {
        int y;
        int x;
        int count;
        std::uint32_t source;
    };
    // A span sorted into its row.
    struct RowSpan {
        int x;
        int count;
        std::uint32_t source;
    };
    // Past so many waiting spans (16 bytes each) they are blended at once:
    // a whole view at scale 2 makes about ten million.
    static constexpr std::size_t kMostWaiting = std::size_t{1} << 19;
    // Fewer are blended as they came: sorting them costs more than the
    // rows they would keep in the cache.
    static constexpr std::size_t kSortedFrom = 256;

    uchar* bits = nullptr;
    qsizetype bytesPerLine = 0;
    int height = 0;
    int top = 0;
    int bottom = -1;
    // The columns the waiting spans reach, past the last.
    int left = 0;
    int right = 0;
    SpanPageStore<Span> spans{kMostWaiting};
    SpanPageStore<RowSpan> sorted{kMostWaiting};
    std::vector<std::uint32_t> firsts;

    void flush();
    void add(int y, int x, int count, std::uint32_t source) {
        if (top > bottom) {
            top = y;
            bottom = y;
            left = x;
            right = x + count;
        } else {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
            left = std::min(left, x);
            right = std::max(right, x + count);
        }
        spans.push_back({y, x, count, source});
        if (spans.full()) {
            flush();
        }
    }
};

namespace {

// `color` taken times `coverage`, as a span of it is blended.
inline std::uint32_t spanSource(std::uint32_t color, int coverage) {
    return coverage >= 255 ? color : premultipliedByteMul(color, static_cast<std::uint32_t>(coverage));
}

// `source` over `count` pixels, `rest` being 255 less its alpha: four at a
// time, then one by one.
void blendOverSse2(std::uint32_t* target, int count, std::uint32_t source, std::uint32_t rest) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i low = _mm_set1_epi32(0x00FF00FF);
    const __m128i half = _mm_set1_epi16(0x0080);
    const __m128i factor = _mm_set1_epi16(static_cast<short>(rest));
    const __m128i add = _mm_set1_epi32(static_cast<int>(source));
    for (; x + 4 <= count; x += 4) {
        auto* at = reinterpret_cast<__m128i*>(target + x);
        const __m128i d = _mm_loadu_si128(at);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), factor);
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, low), factor);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_andnot_si128(low, _mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half));
        _mm_storeu_si128(at, _mm_add_epi32(_mm_or_si128(ag, rb), add));
    }
#endif
    for (; x < count; ++x) {
        target[x] = source + premultipliedByteMul(target[x], rest);
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define TRELLION_SPAN_AVX2 1
// Eight at a time on processors that have the wider registers.
__attribute__((target("avx2"))) void blendOverAvx2(std::uint32_t* target, int count,
                                                   std::uint32_t source, std::uint32_t rest) {
    const __m256i low = _mm256_set1_epi32(0x00FF00FF);
    const __m256i half = _mm256_set1_epi16(0x0080);
    const __m256i factor = _mm256_set1_epi16(static_cast<short>(rest));
    const __m256i add = _mm256_set1_epi32(static_cast<int>(source));
    int x = 0;
    for (; x + 8 <= count; x += 8) {
        auto* at = reinterpret_cast<__m256i*>(target + x);
        const __m256i d = _mm256_loadu_si256(at);
        __m256i ag = _mm256_mullo_epi16(_mm256_srli_epi16(d, 8), factor);
        __m256i rb = _mm256_mullo_epi16(_mm256_and_si256(d, low), factor);
        rb = _mm256_srli_epi16(
            _mm256_add_epi16(_mm256_add_epi16(rb, _mm256_srli_epi16(rb, 8)), half), 8);
        ag = _mm256_andnot_si256(
            low, _mm256_add_epi16(_mm256_add_epi16(ag, _mm256_srli_epi16(ag, 8)), half));
        _mm256_storeu_si256(at, _mm256_add_epi32(_mm256_or_si256(ag, rb), add));
    }
    blendOverSse2(target + x, count - x, source, rest);
}
#endif

// `source` (a colour already times its coverage) over `count` pixels. Most
// spans are the one or two pixels of an anti-aliased edge: those are blended
// in place, without a call.
inline void blendSource(std::uint32_t* target, int count, std::uint32_t source) {
    if ((source >> 24) == 255) {
        std::fill(target, target + count, source);
        return;
    }
    const std::uint32_t rest = 255 - (source >> 24);
    if (count < 4) {
        for (int x = 0; x < count; ++x) {
            target[x] = source + premultipliedByteMul(target[x], rest);
        }
        return;
    }
#if defined(TRELLION_SPAN_AVX2)
    static const bool wide = __builtin_cpu_supports("avx2") != 0;
    if (wide && count >= 8) {
        blendOverAvx2(target, count, source, rest);
        return;
    }
#endif
    blendOverSse2(target, count, source, rest);
}

// Where the spans of one fill go.
struct SpanTarget {
    uchar* bits;
    qsizetype bytesPerLine;
    int left;
    int top;
    int right;  // past the last column
    int bottom;  // past the last row
    std::uint32_t color;
    const FillTileMask* mask;
    // Null, or where the spans wait for a flush.
    SpanFill::Deferred* deferred;

    void put(std::uint32_t* row, int y, int x, int count, int coverage) const {
        if (deferred == nullptr) {
            blendSource(row + x, count, spanSource(color, coverage));
            return;
        }
        deferred->add(y, x, count, spanSource(color, coverage));
    }
};

void blendSpans(int y, int count, const FT_Span* spans, void* user) {
    const auto& to = *static_cast<const SpanTarget*>(user);
    if (y < to.top || y >= to.bottom) {
        return;
    }
    auto* row = reinterpret_cast<std::uint32_t*>(to.bits + y * to.bytesPerLine);
    for (int i = 0; i < count; ++i) {
        const FT_Span& span = spans[i];
        // The rasteriser hands on runs it found covered nothing (the hole of
        // a ring filled even-odd): blending them would leave every pixel.
        if (span.coverage == 0) {
            continue;
        }
        int left = std::max<int>(span.x, to.left);
        const int right = std::min<int>(span.x + span.len, to.right);
        if (to.mask == nullptr) {
            if (left < right) {
                to.put(row, y, left, right - left, span.coverage);
            }
            continue;
        }
        if (const RowRuns* runs = to.mask->runs()) {
            // Only within the runs of the row.
            const PixelRun* end = runs->rowEnd(y);
            const PixelRun* run = std::lower_bound(
                runs->rowBegin(y), end, left,
                [](const PixelRun& r, int x) { return r.right <= x; });
            for (; run != end && run->left < right; ++run) {
                const int from = std::max(left, run->left);
                const int until = std::min(right, run->right);
                if (from < until) {
                    to.put(row, y, from, until - from, span.coverage);
                }
            }
            continue;
        }
        // Under a mask, only in its marked tiles.
        const int size = to.mask->tileSize();
        while (left < right) {
            const int end = std::min(right, (left / size + 1) * size);
            if (to.mask->marked(left / size, y / size)) {
                to.put(row, y, left, end - left, span.coverage);
            }
            left = end;
        }
    }
}

}  // namespace

struct SpanFill::Outline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;

    void close() {
        if (points.empty()) {
            return;
        }
        const auto end = static_cast<short>(points.size() - 1);
        const short start = contours.empty() ? 0 : static_cast<short>(contours.back() + 1);
        // A lone point encloses nothing.
        if (end == start) {
            points.pop_back();
            tags.pop_back();
            return;
        }
        if (contours.empty() || contours.back() != end) {
            contours.push_back(end);
        }
    }
};

SpanFill::SpanFill() : outline_(std::make_unique<Outline>()) {}
SpanFill::~SpanFill() = default;

void SpanFill::setDeferring(bool on) {
    if (!on) {
        flush();
        // The store's pages go back at the pass's end: nothing is kept at rest.
        deferred_.reset();
    }
    deferring_ = on;
}

void SpanFill::flush() {
    if (deferred_) {
        deferred_->flush();
    }
}

void SpanFill::Deferred::flush() {
    if (spans.empty()) {
        top = 0;
        bottom = -1;
        return;
    }
    const auto rowOf = [this](int y) {
        return reinterpret_cast<std::uint32_t*>(bits + static_cast<qsizetype>(y) * bytesPerLine);
    };
    if (spans.size() < kSortedFrom) {
        for (const Span& span : spans) {
            blendSource(rowOf(span.y) + span.x, span.count, span.source);
        }
    } else {
        // Sorted into their rows, keeping their order within each, and
        // blended row by row: a row stays in the processor's cache while
        // every fill over it is blended.
        const auto rows = static_cast<std::size_t>(bottom - top + 1);
        firsts.assign(rows + 1, 0);
        for (const Span& span : spans) {
            ++firsts[static_cast<std::size_t>(span.y - top) + 1];
        }
        for (std::size_t row = 1; row <= rows; ++row) {
            firsts[row] += firsts[row - 1];
        }
        sorted.resize(spans.size());
        for (const Span& span : spans) {
            sorted[firsts[static_cast<std::size_t>(span.y - top)]++] = {span.x, span.count,
                                                                        span.source};
        }
        // Each row's first is now the next row's: its spans end there.
        std::uint32_t from = 0;
        for (std::size_t row = 0; row < rows; ++row) {
            std::uint32_t* pixels = rowOf(top + static_cast<int>(row));
            // The spans of a row come in the order of their fills, not along
            // it: the row after next is fetched meanwhile, as a stream.
            if (row + 2 < rows) {
                const std::uint32_t* ahead = rowOf(top + static_cast<int>(row) + 2);
                for (int x = left; x < right; x += 16) {
                    __builtin_prefetch(ahead + x, 1);
                }
            }
            const std::uint32_t until = firsts[row];
            for (; from < until; ++from) {
                const RowSpan& span = sorted[from];
                blendSource(pixels + span.x, span.count, span.source);
            }
        }
    }
    spans.clear();
    top = 0;
    bottom = -1;
}

void blendSolidSpan(std::uint32_t* target, int count, std::uint32_t color, int coverage) {
    if (coverage > 0) {
        blendSource(target, count, spanSource(color, coverage));
    }
}

bool SpanFill::makeOutline(const QPainterPath& path, const QTransform& transform) {
    Outline& out = *outline_;
    out.points.clear();
    out.tags.clear();
    out.contours.clear();
    const int count = path.elementCount();
    if (count >= std::numeric_limits<short>::max()) {
        return false;
    }
    bool near = true;
    const auto add = [&](const QPainterPath::Element& element, char tag) {
        const QPointF p = transform.map(QPointF(element.x, element.y));
        if (!(std::fabs(p.x()) < kFarthestPixel && std::fabs(p.y()) < kFarthestPixel)) {
            near = false;
            return;
        }
        // 26.6 fixed point; the rows stay as the image's, top down.
        out.points.push_back(FT_Vector{std::lround(p.x() * 64), std::lround(p.y() * 64)});
        out.tags.push_back(tag);
    };
    for (int i = 0; i < count && near; ++i) {
        const QPainterPath::Element& element = path.elementAt(i);
        switch (element.type) {
            case QPainterPath::MoveToElement:
                out.close();
                add(element, FT_CURVE_TAG_ON);
                break;
            case QPainterPath::LineToElement:
                add(element, FT_CURVE_TAG_ON);
                break;
            case QPainterPath::CurveToElement:
                // Two control points, then the end point.
                if (i + 2 >= count) {
                    return false;
                }
                add(element, FT_CURVE_TAG_CUBIC);
                add(path.elementAt(i + 1), FT_CURVE_TAG_CUBIC);
                add(path.elementAt(i + 2), FT_CURVE_TAG_ON);
                i += 2;
                break;
            case QPainterPath::CurveToDataElement:
                return false;
        }
    }
    out.close();
    return near;
}

bool SpanFill::fill(QImage& image, const QPainterPath& path, const QTransform& transform,
                    std::uint32_t color, const QRect& clip, const FillTileMask* mask) {
    if (image.format() != QImage::Format_ARGB32_Premultiplied) {
        return false;
    }
    const QRect drawn = clip & image.rect();
    if (drawn.isEmpty() || path.isEmpty() || (color >> 24) == 0) {
        return true;
    }
    FT_Library library = threadLibrary();
    if (library == nullptr || !makeOutline(path, transform)) {
        return false;
    }
    Outline& out = *outline_;
    if (out.contours.empty()) {
        return true;
    }
    FT_Outline outline{};
    outline.n_points = static_cast<short>(out.points.size());
    outline.n_contours = static_cast<short>(out.contours.size());
    outline.points = out.points.data();
    outline.tags = out.tags.data();
    outline.contours = out.contours.data();
    outline.flags = path.fillRule() == Qt::OddEvenFill ? FT_OUTLINE_EVEN_ODD_FILL : FT_OUTLINE_NONE;
    // The pixels as the image's painter writes them, not a detached copy.
    uchar* bits = const_cast<uchar*>(image.constBits());
    Deferred* deferred = nullptr;
    if (deferring_) {
        if (!deferred_) {
            deferred_ = std::make_unique<Deferred>();
        }
    }
    if (deferring_ && deferred_->spans.usable() && deferred_->sorted.usable()) {
        // Spans kept for another image are blended there first.
        if (deferred_->bits != bits || deferred_->bytesPerLine != image.bytesPerLine() ||
            deferred_->height != image.height()) {
            deferred_->flush();
            deferred_->bits = bits;
            deferred_->bytesPerLine = image.bytesPerLine();
            deferred_->height = image.height();
        }
        deferred = deferred_.get();
    }
    SpanTarget target{bits,
                      image.bytesPerLine(),
                      drawn.left(),
                      drawn.top(),
                      drawn.right() + 1,
                      drawn.bottom() + 1,
                      color,
                      mask,
                      deferred};
    FT_Raster_Params params{};
    params.source = &outline;
    params.flags = FT_RASTER_FLAG_AA | FT_RASTER_FLAG_DIRECT | FT_RASTER_FLAG_CLIP;
    params.gray_spans = blendSpans;
    params.user = &target;
    params.clip_box = FT_BBox{drawn.left(), drawn.top(), drawn.right() + 1, drawn.bottom() + 1};
    return FT_Outline_Render(library, &outline, &params) == 0;
}

}  // namespace trellion
