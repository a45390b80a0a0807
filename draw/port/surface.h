// One image being painted and the one painter every user of it shares.
//
// The painting library allows a single active painter per image, while the
// immediate-mode layer (device contexts) and the anti-aliased layer
// (graphics) both draw on the same surface. Each of them keeps its own state
// and applies it before it draws; the surface remembers whose state is in
// the painter, so going back and forth only costs when something changed.
#pragma once

#include <QImage>
#include <QPainter>
#include <cstdint>
#include <memory>

#include "draw/port/anti_aliased/translucent_fill_tile.h"
#include "draw/spans/span_fill.h"

namespace trellion {

class PainterState {
  public:
    PainterState() { stateChanged(); }
    virtual ~PainterState() = default;
    virtual void applyTo(QPainter& painter, int variant) const = 0;

  protected:
    // Every change takes a number never used before, so that a state object
    // made at the address of a deleted one is never mistaken for it.
    void stateChanged();

  private:
    friend class Surface;
    std::uint64_t generation_ = 0;
};

class Surface {
  public:
    explicit Surface(QImage* image) : image_(image), device_(image) {}
    // Painting on a device that is no image, such as one that measures.
    explicit Surface(QPaintDevice* device) : device_(device) {}
    // Painting through a painter that stays the caller's: one that must
    // outlive a page, such as a printer's between its pages. Finishing only
    // forgets the state in force; the caller ends the painter.
    explicit Surface(QPainter* shared) : device_(shared->device()), shared_(shared) {}
    ~Surface() { finish(); }
    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;

    // Null when the surface paints on another device.
    QImage* image() const { return image_; }
    // What it paints on; null once forgotten.
    QPaintDevice* device() const { return device_; }
    // The painter with `state` in force; null when the image cannot be
    // painted. Fills kept as spans are blended first, unless the caller is
    // about to fill by spans itself (`forSpans`): the painter only tells it
    // the state.
    QPainter* painterFor(const PainterState& state, int variant = 0, bool forSpans = false);
    // Fills by spans are kept till the painter is next wanted, the surface
    // finished, or this is turned off (draw/spans/span_fill.h).
    void setSpansDeferred(bool on);
    void flushSpans();
    // Where translucent solid fills are rasterised before they are blended on.
    TranslucentFillTile& translucentFillTile();
    // Where translucent solid fills are rasterised into spans blended on.
    SpanFill& spanFill();
    // Ends the painter; the next draw begins it again.
    void finish();
    // For an image about to be freed: ends the painter and draws no more.
    void forgetImage() {
        finish();
        image_ = nullptr;
        device_ = nullptr;
        shared_ = nullptr;
    }

  private:
    QImage* image_ = nullptr;
    QPaintDevice* device_ = nullptr;
    QPainter* shared_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    std::unique_ptr<TranslucentFillTile> translucentFillTile_;
    std::unique_ptr<SpanFill> spanFill_;
    const PainterState* appliedState_ = nullptr;
    std::uint64_t appliedGeneration_ = 0;
    int appliedVariant_ = 0;
};

using SurfaceRef = std::shared_ptr<Surface>;

}  // namespace trellion
