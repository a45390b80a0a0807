// The trace layers' per-tick work: fading a view-sized layer and scrolling it.
#include <benchmark/benchmark.h>

#include "draw/render/pixel_buffer.h"

namespace {

using trellion::VQDPixelBuffer;

VQDPixelBuffer viewSizedLayer() {
    VQDPixelBuffer buffer;
    trellion::coverPixelBufferRect(0, 0, 1600, 1000, &buffer);
    std::uint8_t* bytes = buffer.bitmap->pixels();
    // A stride of 7 over 4-byte pixels reaches every channel in turn: bytes 0, 7, 14 and 21 are
    // channels 0, 3, 2 and 1.
    for (int i = 0; i < 1600 * 1000 * 4; i += 7) {
        bytes[i] = static_cast<std::uint8_t>(i);
    }
    // The bytes were written directly, so the dirty rectangle is grown by hand to cover them.
    trellion::growPixelBufferDirtyRect(0, 0, 1600, 1000, &buffer);
    return buffer;
}

void BM_FadeViewSizedLayer(benchmark::State& state) {
    VQDPixelBuffer buffer = viewSizedLayer();
    for (auto _ : state) {
        trellion::fadePixelBufferRect(&buffer, 0.9375f);
        benchmark::DoNotOptimize(buffer.bitmap->pixels());
    }
}
BENCHMARK(BM_FadeViewSizedLayer);

void BM_ScrollViewSizedLayer(benchmark::State& state) {
    VQDPixelBuffer buffer = viewSizedLayer();
    int direction = 1;
    for (auto _ : state) {
        // Alternates between (3, 2) and (-3, -2), so the content swings in place and does not
        // drift off the layer.
        trellion::scrollPixelBuffer(&buffer, 3 * direction, 2 * direction);
        direction = -direction;
        benchmark::DoNotOptimize(buffer.bitmap->pixels());
    }
}
BENCHMARK(BM_ScrollViewSizedLayer);

}  // namespace
