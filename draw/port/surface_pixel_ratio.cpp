#include "draw/port/surface_pixel_ratio.h"

#include <array>
#include <atomic>

namespace trellion {

namespace {

// A view's image and, while it draws, its bands (one a worker) and drag
// pictures: a few dozen at most, read from every band's thread.
constexpr int kSlots = 64;

struct Slot {
    std::atomic<const Surface*> surface{nullptr};
    std::atomic<double> ratio{1.0};
};

std::array<Slot, kSlots> slots;
std::atomic<int> inUse{0};

}  // namespace

SurfacePixelRatio::SurfacePixelRatio(const Surface* surface, double ratio) {
    if (surface == nullptr || !(ratio > 0) || ratio == 1.0) {
        return;
    }
    // Nobody asks about the surface before its scope is made: the slot's
    // ratio may follow the surface into it.
    for (int i = 0; i < kSlots; ++i) {
        Slot& slot = slots[static_cast<std::size_t>(i)];
        const Surface* empty = nullptr;
        if (slot.surface.compare_exchange_strong(empty, surface, std::memory_order_acq_rel)) {
            slot.ratio.store(ratio, std::memory_order_release);
            slot_ = i;
            inUse.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
    }
}

SurfacePixelRatio::~SurfacePixelRatio() {
    if (slot_ >= 0) {
        inUse.fetch_sub(1, std::memory_order_acq_rel);
        slots[static_cast<std::size_t>(slot_)].surface.store(nullptr, std::memory_order_release);
    }
}

double surfacePixelRatio(const Surface* surface) {
    if (surface == nullptr || inUse.load(std::memory_order_acquire) == 0) {
        return 1.0;
    }
    for (const Slot& slot : slots) {
        if (slot.surface.load(std::memory_order_acquire) == surface) {
            return slot.ratio.load(std::memory_order_acquire);
        }
    }
    return 1.0;
}

}  // namespace trellion
