// A transformed picture's mesh of 50,000 cells over a 1000 × 800 frame,
// drawn through each of the three paths: the port's own drawing (argument
// 0), the software back buffer (1) and OpenGL (2, which needs a display;
// Mesa's software renderer when LIBGL_ALWAYS_SOFTWARE=1). Each frame renders
// the mesh off screen, reads it back and draws it into the view. Goal: the
// software back buffer under 20 ms a frame, and no frame over twice the
// median (single frames, wall and processor time; the first, which makes the
// device, among them).
#include <benchmark/benchmark.h>

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "bench/bench_engine.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"

#include <QImage>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <memory>
#include <vector>

#include "bench/gui_application.h"
#include "draw/backbuffer/back_buffer_renderers.h"
#include "draw/port/immediate_mode/device_context.h"
#include "draw/port/draw_port.h"
#include "draw/fixture_meshes.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"

namespace {

using namespace trellion;

double threadCpuMs() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1e3 + static_cast<double>(now.tv_nsec) / 1e6;
}

constexpr int kWidth = 1000;
constexpr int kHeight = 800;
constexpr int kCols = 250;
constexpr int kRows = 200;

void BM_MeshThroughBackEnd(benchmark::State& state) {
    const int backEnd = static_cast<int>(state.range(0));
    bench::ensureGuiApplication();
    bench::BenchEngine engine;
    createBackBuffers();
    if ((backEnd == kPictureBackEndOpenGL && !glHasContext()) ||
        (backEnd == kPictureBackEndDirect3D && d3dAvailable() != 1)) {
        releaseBackBuffers();
        state.SkipWithError("the back buffer cannot be made here (OpenGL needs a display)");
        return;
    }
    QImage canvas(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::white);
    auto dc = std::make_unique<DeviceContext>(std::make_shared<Surface>(&canvas));
    DrawPort port;
    port.targetDC = port.memoryDC = port.deviceContext = dc.get();
    port.bufferExtent = port.frameRect = port.pageRect = {0, 0, kWidth, kHeight};

    // A gently warped grid with a gradient over it.
    const testing::FixtureMesh mesh = testing::fixtureMesh(
        kRows, kCols,
        [](double u, double v) {
            return QPointF(2 + 995 * u + 6 * std::sin(6 * v), 2 + 795 * v + 5 * std::sin(5 * u));
        },
        [](int r, int j) {
            return testing::CellColour{static_cast<std::uint8_t>(j), static_cast<std::uint8_t>(r),
                                       static_cast<std::uint8_t>(255 - j / 2), 255};
        });
    GObj object{};
    object.genus = genus::CustomTransformedPictureImage;
    object.opacity = 1.0f;
    object.nextSelected = kUnlinked;
    object.screenBox = {0, 0, kWidth, kHeight};
    globalPreferences().pictureBackEnd = backEnd;
    std::vector<double> frames;
    std::vector<double> cpuFrames;
    for (auto _ : state) {
        const double startCpu = threadCpuMs();
        const auto start = std::chrono::steady_clock::now();
        drawPictureOnQuad(&port, &object, mesh.mesh());
        closePortGraphics(&port);
        dc->surface()->finish();
        benchmark::DoNotOptimize(canvas.constBits());
        const std::chrono::duration<double, std::milli> frame = std::chrono::steady_clock::now() - start;
        frames.push_back(frame.count());
        cpuFrames.push_back(threadCpuMs() - startCpu);
    }
    // The first frame makes the device and its buffers; the others reuse them.
    const auto report = [&state](std::vector<double> times, const char* first, const char* median,
                                 const char* slowest) {
        if (times.empty()) {
            return;
        }
        state.counters[first] = times.front();
        std::sort(times.begin(), times.end());
        state.counters[median] = times[times.size() / 2];
        state.counters[slowest] = times.back();
    };
    report(frames, "firstMs", "medianMs", "slowestMs");
    report(cpuFrames, "firstCpuMs", "medianCpuMs", "slowestCpuMs");
    globalPreferences().pictureBackEnd = kPictureBackEndDirect3D;
    releaseBackBuffers();
}
BENCHMARK(BM_MeshThroughBackEnd)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
