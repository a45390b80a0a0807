/*
 * Lets several drawing states share one painter per surface. painterFor blends any waiting spans,
 * begins the surface's own painter on first use or takes the caller's, and applies the given state
 * only if it differs from the one last applied. finish undoes this, and the next draw starts
 * afresh.
 */
#include "draw/port/surface.h"

#include <atomic>

namespace trellion {

namespace {
// Painters may outlive a stop and start of the drawing module, and bands of
// one view change states on several threads: one counter that never repeats.
std::atomic<std::uint64_t> lastGeneration{0};
}  // namespace

void PainterState::stateChanged() {
    // fetch_add returns the old value, so the first number is 1 and 0 stays free as the surface's
    // initial value.
    generation_ = lastGeneration.fetch_add(1, std::memory_order_relaxed) + 1;
}

QPainter* Surface::painterFor(const PainterState& state, int variant, bool forSpans) {
    // Waiting spans were asked for earlier than the coming draw, so they must reach the surface
    // first to keep the drawing order.
    if (!forSpans) {
        flushSpans();
    }
    if (device_ == nullptr || (image_ != nullptr && image_->isNull())) {
        return nullptr;
    }
    if (shared_ != nullptr) {
        // The caller begins and ends a shared painter, so an inactive one is refused, not begun
        // here.
        if (!shared_->isActive()) {
            return nullptr;
        }
        // The address alone is not enough: the same object may have changed since, or be wanted in
        // another variant.
        if (appliedState_ != &state || appliedGeneration_ != state.generation_ ||
            appliedVariant_ != variant) {
            state.applyTo(*shared_, variant);
            appliedState_ = &state;
            appliedGeneration_ = state.generation_;
            appliedVariant_ = variant;
        }
        return shared_;
    }
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(device_)) {
            painter_.reset();
            return nullptr;
        }
        // A freshly begun painter has Qt's defaults, so whatever was recorded as applied no longer
        // holds.
        appliedState_ = nullptr;
    }
    if (appliedState_ != &state || appliedGeneration_ != state.generation_ ||
        appliedVariant_ != variant) {
        state.applyTo(*painter_, variant);
        appliedState_ = &state;
        appliedGeneration_ = state.generation_;
        appliedVariant_ = variant;
    }
    return painter_.get();
}

SpanFill& Surface::spanFill() {
    if (!spanFill_) {
        spanFill_ = std::make_unique<SpanFill>();
    }
    return *spanFill_;
}

TranslucentFillTile& Surface::translucentFillTile() {
    if (!translucentFillTile_) {
        translucentFillTile_ = std::make_unique<TranslucentFillTile>();
    }
    return *translucentFillTile_;
}

void Surface::setSpansDeferred(bool on) {
    // Turning deferral off does not create a SpanFill just to tell it so.
    if (on || spanFill_) {
        spanFill().setDeferring(on);
    }
}

void Surface::flushSpans() {
    if (spanFill_) {
        spanFill_->flush();
    }
}

void Surface::finish() {
    flushSpans();
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    // Cleared for a shared painter too, so the next draw applies its state again.
    appliedState_ = nullptr;
}

}  // namespace trellion
