// A transformed picture's mesh of 50,000 cells over a 1000 × 800 frame,
// drawn through each of the three paths: the port's own drawing (argument
// 0), the software back buffer (1) and OpenGL (2, which needs a display;
// Mesa's software renderer when LIBGL_ALWAYS_SOFTWARE=1). Each frame renders
// the mesh off screen, reads it back and draws it into the view. Goal: the
// software back buffer under 20 ms a frame.
#include <benchmark/benchmark.h>

// The model's headers before Qt's, whose keyword macros they must not meet.
#include "bench/bench_engine.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"

#include <QImage>

#include <cmath>
#include <memory>

#include "bench/gui_application.h"
#include "draw/backbuffer/back_buffer_renderers.h"
#include "draw/port/device_context.h"
#include "draw/port/draw_port.h"
#include "draw/fixture_meshes.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"

namespace {

using namespace trellion;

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
    for (auto _ : state) {
        drawPictureOnQuad(&port, &object, mesh.mesh());
        closePortGraphics(&port);
        dc->surface()->finish();
        benchmark::DoNotOptimize(canvas.constBits());
    }
    globalPreferences().pictureBackEnd = kPictureBackEndDirect3D;
    releaseBackBuffers();
}
BENCHMARK(BM_MeshThroughBackEnd)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace
