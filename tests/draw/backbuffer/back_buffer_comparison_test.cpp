// Meshes drawn through each back buffer against the port's own drawing. The
// back buffers shade each strip between neighbouring cells' colours while
// the port fills each cell flat, and only the port smooths its edges, so the
// pictures are compared byte by byte with a tolerance on the pixels at least
// one pixel inside the mesh, a cap on the edge pixels that differ more, and
// nothing at all outside. The software buffer's pictures are the references.
#include <gtest/gtest.h>

#include <QPainter>
#include <QPolygon>

#include <cstdlib>
#include <thread>

#include "draw/backbuffer/back_buffer_renderers.h"
#include "draw/backbuffer/gl_back_buffer.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "draw/backbuffer/software_back_buffer.h"
#include "../draw_test_support.h"
#include "../fixture_meshes.h"
#include "model/constraints/genus.h"
#include "model/sketch/preferences.h"
#include "../reference_image.h"

namespace trellion {
namespace {

// Three columns or rows of 130 take 390 pixels, so a three by three sheet fits in 400 by 400.
constexpr int kCanvas = 400;
// It also serves as the row height and the size of each crop and mask, so a fixture must stay
// within 130 by 130 pixels of its origin or it would spill into its neighbour's crop.
constexpr int kSpacing = 130;  // between the three back ends' copies
constexpr int kPainter = 0;
// The order fixes the columns of the sheet: drawRow puts entry i at x = 130 * i, and the
// comparison test crops the painter, software and OpenGL pictures from those places.
const int kBackEnds[] = {kPainter, kPictureBackEndDirect3D, kPictureBackEndOpenGL};
const QRgb kWhite = qRgb(255, 255, 255);

using testing::CellColour;
using testing::FixtureMesh;

FixtureMesh oneColour(QPointF at) {
    return testing::fixtureMesh(
        10, 10, testing::bilinear(at, {0, 0}, {100, 12}, {88, 104}, {6, 80}), [](int, int) {
            return CellColour{30, 120, 200, 255};
        });
}

// One step of j changes red by 4 and one step of r changes green by 3, so blending between
// neighbouring cells stays within the tolerance of 6 this fixture is given.
FixtureMesh gradient(QPointF at) {
    return testing::fixtureMesh(
        12, 12, testing::bilinear(at, {4, 0}, {108, 6}, {100, 96}, {0, 108}), [](int r, int j) {
            return CellColour{static_cast<std::uint8_t>(100 + 4 * j),
                              static_cast<std::uint8_t>(60 + 3 * r), 150, 255};
        });
}

// The right third of the picture folds back over the middle.
FixtureMesh folded(QPointF at) {
    return testing::fixtureMesh(
        8, 9,
        [at](double u, double v) {
            // x rises to 0.6 and then runs back: u = 0.3 and u = 0.9 both give 0.3. The 10 * u
            // term in the next line sets the returning layer 6 pixels lower at that place, so the
            // layers overlap without coinciding.
            const double x = u < 0.6 ? u : 1.2 - u;
            return at + QPointF(20 + 130 * x, 8 + 90 * v + 10 * u);
        },
        [](int r, int j) {
            return CellColour{static_cast<std::uint8_t>(40 + 20 * j),
                              static_cast<std::uint8_t>(200 - 15 * r), 90, 255};
        });
}

GObj meshObject(const FixtureMesh& mesh) {
    GObj obj{};
    obj.genus = genus::CustomTransformedPictureImage;
    obj.opacity = 1.0f;
    obj.nextSelected = kUnlinked;
    const QRect b = mesh.bounds();
    // QRect::right() and bottom() name the last pixel inside, so one is added to make the box's
    // far edges exclusive: a left of 0 and a width of 100 give 99, stored as 100.
    obj.screenBox = {static_cast<std::int16_t>(b.left()), static_cast<std::int16_t>(b.top()),
                     static_cast<std::int16_t>(b.right() + 1),
                     static_cast<std::int16_t>(b.bottom() + 1)};
    return obj;
}

// The pixels the cells cover (filled without smoothing), grown or shrunk
// by one pixel.
QImage coverage(const FixtureMesh& mesh, QPoint shift) {
    QImage mask(kSpacing, kSpacing, QImage::Format_Grayscale8);
    mask.fill(0);
    QPainter painter(&mask);
    // An outline would widen every cell beyond its fill and make the mask too large.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    // Moves the fixture's row to the mask's origin; with a shift of (0, 130), a corner at y = 140
    // lands at y = 10.
    painter.translate(-shift);
    for (const PictureMeshCell& cell : mesh.cells) {
        QPolygon quad;
        for (const Point16& p : cell.corners) {
            quad << QPoint(p.x, p.y);
        }
        painter.drawPolygon(quad);
    }
    return mask;
}

// Looks at the 3 by 3 block around each pixel: growing sets the pixel if any of the nine is set,
// shrinking keeps it only if all are. A solid run 100 pixels wide becomes 102 or 98. Reads come
// from the untouched mask and writes go to a copy, otherwise one pixel's result would spread into
// the next.
QImage morph(const QImage& mask, bool grow) {
    QImage out = mask;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x) {
            bool any = false, all = true;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const QPoint p(x + dx, y + dy);
                    // Neighbours beyond the border count as unset, so shrinking also clears pixels
                    // on the mask's rim. The bounds test must come first, as pixel() needs a valid
                    // position.
                    const bool on = mask.rect().contains(p) && qGray(mask.pixel(p)) != 0;
                    any = any || on;
                    all = all && on;
                }
            }
            out.setPixel(x, y, (grow ? any : all) ? 0xFFFFFFFFu : 0xFF000000u);
        }
    }
    return out;
}

bool on(const QImage& mask, int x, int y) {
    return qGray(mask.pixel(x, y)) != 0;
}

// Takes the worst single channel, not the sum: (10, 20, 30) against (12, 15, 30) gives 5.
int channelDifference(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                     std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
}

struct Comparison {
    int insideWorst = 0;  // the largest channel difference inside
    int edgeOverTolerance = 0;
    int edgePixels = 0;
    // A pixel marked in both pictures counts twice, but callers only expect zero.
    int outsideMarked = 0;  // pixels drawn beyond the grown coverage
};

// Sorts each pixel into one of three zones: inside, the edge band between the shrunk and the grown
// mask, or outside. The inside mask is tested first because the grown one contains it too. The
// tolerance applies to edge pixels only; for the inside the caller checks insideWorst itself. All
// four images must have the same size.
Comparison compare(const QImage& a, const QImage& b, const QImage& inside, const QImage& grown,
                   int tolerance) {
    Comparison c;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const int d = channelDifference(a.pixel(x, y), b.pixel(x, y));
            if (on(inside, x, y)) {
                c.insideWorst = std::max(c.insideWorst, d);
            } else if (on(grown, x, y)) {
                ++c.edgePixels;
                c.edgeOverTolerance += d > tolerance ? 1 : 0;
            } else {
                c.outsideMarked +=
                    (a.pixel(x, y) != kWhite ? 1 : 0) + (b.pixel(x, y) != kWhite ? 1 : 0);
            }
        }
    }
    return c;
}

class BackBufferComparisonTest : public testing::PortOnCanvasTest {
  protected:
    BackBufferComparisonTest() : PortOnCanvasTest(kCanvas) {}
    void SetUp() override {
        PortOnCanvasTest::SetUp();
        port.frameRect = {0, 0, kCanvas, kCanvas};
        // Mesa reads this when a context is made, so it is set before createBackBuffers.
        qputenv("LIBGL_ALWAYS_SOFTWARE", "1");
        forgetGLAttempt();
        forgetD3dAttempt();
        createBackBuffers();
        // A fatal failure in SetUp skips the test body, so the tests can rely on both buffers,
        // while TearDown still runs.
        ASSERT_TRUE(glHasContext())
            << "no OpenGL context: run the tests under scripts/test, which starts a display";
        ASSERT_EQ(d3dAvailable(), 1);
    }
    void TearDown() override {
        // The faults and the preference are global, so they are put back here to keep one test
        // from affecting the next.
        softwareDeviceFaults() = {};
        releaseBackBuffers();
        forgetGLAttempt();
        forgetD3dAttempt();
        globalPreferences().pictureBackEnd = 1;
        PortOnCanvasTest::TearDown();
    }
    // The mesh drawn by each back end, side by side in one row of the canvas.
    void drawRow(const std::function<FixtureMesh(QPointF)>& make, int y) {
        for (int i = 0; i < 3; ++i) {
            // drawPictureOnQuad is not told the back end, so the preference must be set before
            // each call.
            globalPreferences().pictureBackEnd = kBackEnds[i];
            const FixtureMesh mesh = make(QPointF(kSpacing * i, y));
            const GObj object = meshObject(mesh);
            drawPictureOnQuad(&port, &object, mesh.mesh());
            EXPECT_FALSE(glContextIsCurrent());
        }
    }
    // Call it once, after the last draw: the port's graphics are closed and the surface finished
    // before the image is read.
    QImage finish() {
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(BackBufferComparisonTest, BackBuffersMatchThePortsDrawing) {
    struct Fixture {
        const char* name;
        std::function<FixtureMesh(QPointF)> make;
        int tolerance;  // software or OpenGL against the port; -1: not compared
        // Percent of the edge pixels that may differ more: the port smooths
        // its edges (about a quarter to a third of them differ), the back
        // buffers do not.
        int edgeCap;
    };
    const Fixture fixtures[] = {
        {"back_buffer_one_colour", oneColour, 2, 40},
        {"back_buffer_gradient", gradient, 6, 40},
        {"back_buffer_folded", folded, -1, 0},
    };
    for (std::size_t f = 0; f < std::size(fixtures); ++f) {
        drawRow(fixtures[f].make, static_cast<int>(f) * kSpacing);
    }
    const QImage sheet = finish();
    for (std::size_t f = 0; f < std::size(fixtures); ++f) {
        const Fixture& fixture = fixtures[f];
        SCOPED_TRACE(fixture.name);
        const int y = static_cast<int>(f) * kSpacing;
        const QImage painter = sheet.copy(0, y, kSpacing, kSpacing);
        const QImage software = sheet.copy(kSpacing, y, kSpacing, kSpacing);
        const QImage gl = sheet.copy(2 * kSpacing, y, kSpacing, kSpacing);
        // The mask is built from the painter's column only. It serves the other two crops as well,
        // because their copies are shifted by whole multiples of 130 pixels.
        const QImage covered = coverage(fixture.make(QPointF(0, y)), QPoint(0, y));
        const QImage inside = morph(covered, false);
        const QImage grown = morph(covered, true);

        testing::expectMatchesReference(software, fixture.name);
        const Comparison glSoftware = compare(gl, software, inside, grown, 2);
        EXPECT_LE(glSoftware.insideWorst, 2) << "OpenGL against software";
        // Both fill pixel centres with the same edge rule.
        EXPECT_LE(glSoftware.edgeOverTolerance * 100, glSoftware.edgePixels * 2)
            << glSoftware.edgeOverTolerance << " of " << glSoftware.edgePixels << " edge pixels";
        EXPECT_EQ(glSoftware.outsideMarked, 0);
        // The folded mesh is still held to its reference and to agreement between the two back
        // buffers; only the comparison with the port is left out.
        if (fixture.tolerance < 0) {
            continue;
        }
        for (const auto& [name, picture] :
             {std::pair{"software", &software}, std::pair{"OpenGL", &gl}}) {
            const Comparison c = compare(*picture, painter, inside, grown, fixture.tolerance);
            EXPECT_LE(c.insideWorst, fixture.tolerance) << name;
            // Multiplying instead of dividing keeps the percentage exact and copes with zero edge
            // pixels. With a cap of 40, 800 edge pixels allow 320 over the tolerance.
            EXPECT_LE(c.edgeOverTolerance * 100, c.edgePixels * fixture.edgeCap)
                << name << ": " << c.edgeOverTolerance << " of " << c.edgePixels << " edge pixels";
            EXPECT_EQ(c.outsideMarked, 0) << name;
        }
    }
}

TEST_F(BackBufferComparisonTest, SoftwareFramesThatFailShowThePortsDrawingInstead) {
    struct Case {
        const char* name;
        SoftwareDeviceFaults faults;
    };
    const Case cases[] = {
        {"read-back copy fails after the frame began", {.failRenderTargetCopy = true}},
        {"read-back surface cannot be locked", {.failLock = true}},
        {"device lost", {.cooperativeLevel = kDeviceLost}},
    };
    globalPreferences().pictureBackEnd = kPictureBackEndDirect3D;
    // A first frame makes the device, so that a lost one has something to lose.
    const FixtureMesh first = oneColour({0, 0});
    const GObj firstObject = meshObject(first);
    drawPictureOnQuad(&port, &firstObject, first.mesh());
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        // Replaces the whole set of faults, so each case runs with its own fault and none from the
        // case before.
        softwareDeviceFaults() = cases[i].faults;
        const FixtureMesh mesh = oneColour(QPointF(kSpacing * static_cast<int>(i), kSpacing));
        const GObj object = meshObject(mesh);
        drawPictureOnQuad(&port, &object, mesh.mesh());
    }
    softwareDeviceFaults() = {};
    const QImage sheet = finish();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The point (50, 50) lies well inside the mesh, away from smoothed edges, and the mesh has
        // one opaque colour, so an exact match is expected. White here would mean that the failed
        // frame left nothing drawn.
        EXPECT_EQ(sheet.pixel(kSpacing * static_cast<int>(i) + 50, kSpacing + 50),
                  qRgb(30, 120, 200));
    }
    // Nothing was left locked: the next frame reads back.
    const std::uint32_t* pixels = nullptr;
    int width = 0, height = 0, pitch = 0;
    ASSERT_EQ(BeginD3dBackBufferFrame(kCanvas, 40, kCanvas, {0, 0, 10, 10}), 1);
    EXPECT_EQ(ReadD3dBackBuffer(&pixels, &width, &height, &pitch), 1);
    unlockD3dBackBuffer();
}

TEST_F(BackBufferComparisonTest, FramesBeginOnlyOnTheThreadThatMadeTheBuffers) {
    for (int backEnd : {kPictureBackEndDirect3D, kPictureBackEndOpenGL}) {
        SCOPED_TRACE(backEnd);
        MeshBackBuffer* buffer = meshBackBuffer(backEnd);
        ASSERT_NE(buffer, nullptr);
        // Starts as true so that only a refusal by beginFrame can satisfy the check below. The
        // join comes before the read, so the two threads never touch it at once.
        bool began = true;
        std::thread worker([&] { began = buffer->beginFrame(&port, QRect(0, 0, 20, 20), 4); });
        worker.join();
        EXPECT_FALSE(began);
        // The same arguments succeed on the thread that made the buffers, which shows that the
        // thread was the reason for the refusal.
        ASSERT_TRUE(buffer->beginFrame(&port, QRect(0, 0, 20, 20), 4));
        buffer->endFrame();
    }
}

TEST_F(BackBufferComparisonTest, UndefinedOrOutsideMeshesDrawNothingWhateverTheBackEnd) {
    // The frame ends at 200 while the canvas goes on to 400, so a mesh wrongly drawn at y = 220
    // would still leave visible pixels.
    port.frameRect = {0, 0, kCanvas, 200};
    FixtureMesh undefinedCells = oneColour({20, 20});
    for (PictureMeshCell& cell : undefinedCells.cells) {
        cell.defined = 0;
    }
    // Built from a mesh with the same geometry, so its box lies within the frame and only the
    // undefined cells can be why nothing is drawn.
    GObj undefinedObject = meshObject(oneColour({20, 20}));
    // Its cells lie on the canvas, its bounds below the frame.
    const FixtureMesh outside = oneColour({20, 220});
    const GObj outsideObject = meshObject(outside);
    for (int backEnd : kBackEnds) {
        globalPreferences().pictureBackEnd = backEnd;
        drawPictureOnQuad(&port, &undefinedObject, undefinedCells.mesh());
        drawPictureOnQuad(&port, &outsideObject, outside.mesh());
        EXPECT_FALSE(glContextIsCurrent());
    }
    const QImage sheet = finish();
    for (int y = 0; y < kCanvas; ++y) {
        for (int x = 0; x < kCanvas; ++x) {
            // Stops at the first stray pixel instead of reporting up to 160,000 of them.
            ASSERT_EQ(sheet.pixel(x, y), kWhite) << x << ", " << y;
        }
    }
}

}  // namespace
}  // namespace trellion
