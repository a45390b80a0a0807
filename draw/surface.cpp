/*
 * Lends out one QPainter per surface and avoids reapplying a state the painter already carries.
 * painterFor begins the painter on first use and applies the state only when the object, its
 * generation or the variant differs from the last one. finish ends the painter, and the next
 * request begins a new one.
 */
#include "draw/surface.h"

#include "draw/drawing_state.h"

namespace trellion {

void PainterState::stateChanged() {
    // One shared counter numbers the states, so two changed states differ even when one takes over
    // the other's address.
    generation_ = ++drawingState().lastPainterGeneration;
}

QPainter* Surface::painterFor(const PainterState& state, int variant) {
    if (image_ == nullptr || image_->isNull()) {
        return nullptr;
    }
    if (!painter_) {
        painter_ = std::make_unique<QPainter>();
        if (!painter_->begin(image_)) {
            painter_.reset();
            return nullptr;
        }
        // A new painter starts with default settings, so this forces applyTo below.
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

TranslucentFillTile& Surface::translucentFillTile() {
    if (!translucentFillTile_) {
        translucentFillTile_ = std::make_unique<TranslucentFillTile>();
    }
    return *translucentFillTile_;
}

void Surface::finish() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
    appliedState_ = nullptr;
}

}  // namespace trellion
