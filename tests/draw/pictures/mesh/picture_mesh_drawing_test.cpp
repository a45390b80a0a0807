// The mesh of a transformed picture drawn on a port: cells filled with their
// colour at the object's opacity, or a back buffer's rendering drawn in their
// place; a back buffer that cannot begin or cannot read its pixels back
// leaves the cells to be filled in the same call; a mesh outside the frame
// draws nothing; a highlighted mesh gets its grid's outline.
#include <gtest/gtest.h>

#include <cmath>

#include "draw/shapes/gobj_draw_scope.h"
#include "draw/pictures/mesh/picture_mesh_drawing.h"
#include "../../draw_test_support.h"
#include "model/sketch/preferences.h"

namespace trellion {
namespace {

// Draws small square meshes through drawPictureOnQuad and reads the canvas to see which route they
// took: cells filled by the painter, a back buffer's rendering, or nothing. The route depends on
// global state, namely the back end chosen in the preferences and the buffer installed for it.
// FakeBackBuffer stands in for a renderer, fails on request and counts its calls. Cells are blue
// and its rendering green, so a pixel tells the two apart. Each test does all its drawing first
// and calls finish() once before it looks at pixels.
constexpr int kCanvas = 320;
constexpr int kSide = 40;
const QRgb kCellColour = qRgb(0, 0, 200);
const QRgb kRendering = qRgb(0, 200, 0);
const QRgb kWhite = qRgb(255, 255, 255);

// 2 × 2 cells over the square at (x, y), each row's corners in the order
// its parity gives.
std::vector<PictureMeshCell> squareMesh(int x, int y) {
    std::vector<PictureMeshCell> cells;
    const int half = kSide / 2;
    for (int r = 0; r < 2; ++r) {
        for (int j = 0; j < 2; ++j) {
            const auto left = static_cast<std::int16_t>(x + j * half);
            const auto top = static_cast<std::int16_t>(y + r * half);
            const auto right = static_cast<std::int16_t>(left + half);
            const auto bottom = static_cast<std::int16_t>(top + half);
            PictureMeshCell cell;
            cell.defined = 1;
            const Point16 tl{left, top}, tr{right, top}, br{right, bottom}, bl{left, bottom};
            const Point16 evenOrder[4] = {tl, tr, br, bl};
            const Point16 oddOrder[4] = {bl, br, tr, tl};
            // Odd rows are listed from the bottom up. For a mesh at (100, 100) the first cell of
            // row 0 starts (100, 100), (120, 100), and the one below it starts (100, 140), (120,
            // 140).
            std::copy_n(r % 2 == 0 ? evenOrder : oddOrder, 4, cell.corners);
            cell.red = static_cast<std::uint8_t>(qRed(kCellColour));
            cell.green = static_cast<std::uint8_t>(qGreen(kCellColour));
            cell.blue = static_cast<std::uint8_t>(qBlue(kCellColour));
            cell.alpha = 0xFF;
            cells.push_back(cell);
        }
    }
    return cells;
}

GObj meshObject(int x, int y, float opacity, std::uint8_t drawFlags = 0) {
    GObj obj{};
    obj.genus = genus::CustomTransformedPictureImage;
    obj.opacity = opacity;
    obj.nextSelected = kUnlinked;
    // The box is set apart from the cells and has to cover the same square, so a test passes the
    // same x and y here and to squareMesh.
    obj.screenBox = {static_cast<std::int16_t>(x), static_cast<std::int16_t>(y),
                     static_cast<std::int16_t>(x + kSide), static_cast<std::int16_t>(y + kSide)};
    setGObjDrawFlags(&obj, drawFlags);
    return obj;
}

// A back buffer whose frame, drawing and read-back can be made to fail; its
// rendering is one colour.
class FakeBackBuffer : public MeshBackBuffer {
  public:
    bool begins = true;
    bool reads = true;
    // Counts calls, refused ones included: a frame that cannot begin still raises began.
    int began = 0;
    int drew = 0;
    int ended = 0;

    bool beginFrame(DrawPort*, const QRect& visible, int) override {
        ++began;
        // Kept for readBack, whose image is exactly as large as the visible part asked for here.
        size_ = visible.size();
        return begins;
    }
    void drawMesh(const PictureMesh&) override { ++drew; }
    bool readBack(QImage* pixels, QRect* source) override {
        // A failed read leaves both outputs untouched.
        if (!reads) {
            return false;
        }
        *pixels = QImage(size_, QImage::Format_ARGB32);
        // The rendering is opaque; the object's opacity is left for the drawing code to apply.
        pixels->fill(kRendering);
        *source = QRect(QPoint(0, 0), size_);
        return true;
    }
    void endFrame() override { ++ended; }

  private:
    QSize size_;
};

QRgb overWhite(QRgb colour, int alpha) {
    // Adding 127 before dividing by 255 rounds to nearest. At alpha 127 a channel of 0 gives (0 +
    // 255·128 + 127) / 255 = 128 and one of 200 gives 228.
    const auto blend = [alpha](int c) { return (c * alpha + 255 * (255 - alpha) + 127) / 255; };
    return qRgb(blend(qRed(colour)), blend(qGreen(colour)), blend(qBlue(colour)));
}

// Two steps a channel absorb differences in rounding. The two colours told apart here, blended at
// half opacity, differ by 100 in green and in blue, so they cannot be confused.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 2 && std::abs(qGreen(a) - qGreen(b)) <= 2 &&
           std::abs(qBlue(a) - qBlue(b)) <= 2;
}

class PictureMeshDrawingTest : public testing::PortOnCanvasTest {
  protected:
    PictureMeshDrawingTest() : PortOnCanvasTest(kCanvas) {}
    void SetUp() override {
        PortOnCanvasTest::SetUp();
        // The whole canvas, so a mesh is outside the frame only where a test narrows it.
        port.frameRect = {0, 0, kCanvas, kCanvas};
    }
    void TearDown() override {
        // The installed buffers are locals of the test body and are gone by now; without this the
        // global slots would keep pointing at them.
        installMeshBackBuffer(kPictureBackEndDirect3D, nullptr);
        installMeshBackBuffer(kPictureBackEndOpenGL, nullptr);
        PortOnCanvasTest::TearDown();
    }
    // The port is closed before its surface is finished, and only then is the image read. Nothing
    // can be drawn on the port after this.
    QImage finish() {
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }
};

TEST_F(PictureMeshDrawingTest, BackBuffersThatFailLeaveTheCellsToThePainter) {
    enum class Buffer { None, FailsToBegin, FailsToRead, Renders };
    struct Case {
        const char* name;
        int backEnd;
        Buffer buffer;
        bool showsRendering;
        int framesEnded;
    };
    // A frame that began must be ended even when its read-back fails, hence 1 there; one that was
    // refused is not ended. In the first case the buffer could render, but back end 0 has no slot
    // for it and it is never installed.
    const Case cases[] = {
        {"painter back end", 0, Buffer::Renders, false, 0},
        {"no renderer installed", kPictureBackEndDirect3D, Buffer::None, false, 0},
        {"frame cannot begin", kPictureBackEndDirect3D, Buffer::FailsToBegin, false, 0},
        {"read-back fails", kPictureBackEndDirect3D, Buffer::FailsToRead, false, 1},
        {"read-back fails", kPictureBackEndOpenGL, Buffer::FailsToRead, false, 1},
        {"renders", kPictureBackEndOpenGL, Buffer::Renders, true, 1},
    };
    constexpr float kOpacity = 0.5f;
    // Sized once up front: the installed pointers lead into this vector, so it must not grow while
    // the cases run.
    std::vector<FakeBackBuffer> buffers(std::size(cases));
    std::vector<QPoint> places;
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        FakeBackBuffer& buffer = buffers[i];
        buffer.begins = c.buffer != Buffer::FailsToBegin;
        buffer.reads = c.buffer != Buffer::FailsToRead;
        // Both slots are emptied so that the buffer of the case before cannot serve this one.
        installMeshBackBuffer(kPictureBackEndDirect3D, nullptr);
        installMeshBackBuffer(kPictureBackEndOpenGL, nullptr);
        if (c.buffer != Buffer::None && c.backEnd != 0) {
            installMeshBackBuffer(c.backEnd, &buffer);
        }
        globalPreferences().pictureBackEnd = c.backEnd;
        // Four meshes to a row, 60 pixels apart, which leaves 20 between squares of 40. Case 5
        // lands at (70, 70).
        const QPoint at(10 + static_cast<int>(i % 4) * 60, 10 + static_cast<int>(i / 4) * 60);
        places.push_back(at);
        const std::vector<PictureMeshCell> cells = squareMesh(at.x(), at.y());
        const GObj object = meshObject(at.x(), at.y(), kOpacity);
        drawPictureOnQuad(&port, &object, {cells.data(), static_cast<int>(cells.size()), 2, 2});
    }
    const QImage sheet = finish();
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(::testing::Message() << c.name << ", back end " << c.backEnd);
        // An opacity of 0.5 is 127.5 of 255; the tolerance of near() covers either way of rounding
        // it.
        const QRgb expected = c.showsRendering ? overWhite(kRendering, 127)
                                               : overWhite(kCellColour, 127);
        // The centres of the top left and the bottom right cell, which takes in one row of each
        // parity.
        for (const QPoint cellCentre : {QPoint(10, 10), QPoint(30, 30)}) {
            EXPECT_PRED2(near, sheet.pixel(places[i] + cellCentre), expected);
        }
        EXPECT_EQ(buffers[i].ended, c.framesEnded);
        // Each frame that began is drawn once and a refused one not at all: the refusing buffer
        // has began 1 and drew 0. A buffer that was never installed has 0 for both.
        EXPECT_EQ(buffers[i].drew, buffers[i].began - (c.buffer == Buffer::FailsToBegin ? 1 : 0));
    }
}

TEST_F(PictureMeshDrawingTest, MeshOutsideTheFrameDrawsNothingWhateverTheBackEnd) {
    // The frame now ends at x = 200, while the mesh spans 240 to 280.
    port.frameRect = {0, 0, 200, kCanvas};
    FakeBackBuffer buffer;
    for (int backEnd : {0, kPictureBackEndDirect3D, kPictureBackEndOpenGL}) {
        SCOPED_TRACE(backEnd);
        installMeshBackBuffer(kPictureBackEndDirect3D, &buffer);
        installMeshBackBuffer(kPictureBackEndOpenGL, &buffer);
        globalPreferences().pictureBackEnd = backEnd;
        // Its cells lie on the canvas, its bounds beyond the frame's right edge.
        const std::vector<PictureMeshCell> cells = squareMesh(240, 100);
        const GObj object = meshObject(240, 100, 1.0f, kDrawHighlighted);
        drawPictureOnQuad(&port, &object, {cells.data(), static_cast<int>(cells.size()), 2, 2});
    }
    // The buffer is not even asked to begin, so the mesh is dropped before a back end comes into
    // play.
    EXPECT_EQ(buffer.began, 0);
    const QImage sheet = finish();
    // Takes in 10 pixels round the mesh, so an outline drawn for the highlight would be found as
    // well as a fill.
    for (int y = 90; y < 150; ++y) {
        for (int x = 230; x < 290; ++x) {
            ASSERT_EQ(sheet.pixel(x, y), kWhite) << x << ", " << y;
        }
    }
}

TEST_F(PictureMeshDrawingTest, HighlightedMeshIsOutlinedAlongItsGrid) {
    const QPoint at(100, 100);
    const std::vector<PictureMeshCell> cells = squareMesh(at.x(), at.y());
    const GObj object = meshObject(at.x(), at.y(), 1.0f, kDrawHighlighted);
    drawPictureOnQuad(&port, &object, {cells.data(), static_cast<int>(cells.size()), 2, 2});
    const QImage sheet = finish();
    const QRgb emphasis = qRgb(250, 5, 5);
    // Top (row 0 at its top), bottom (row 1, stored upside down, at its
    // bottom), left and right edges.
    EXPECT_EQ(sheet.pixel(at + QPoint(25, 0)), emphasis);
    // An offset of 25 lies inside the second cell, clear of the inner grid line at 20, so it is
    // the outer edge that is hit. The outline follows the corner coordinates, so the far edges are
    // at kSide itself and not one pixel before it.
    EXPECT_EQ(sheet.pixel(at + QPoint(25, kSide)), emphasis);
    EXPECT_EQ(sheet.pixel(at + QPoint(0, 25)), emphasis);
    EXPECT_EQ(sheet.pixel(at + QPoint(kSide, 25)), emphasis);
}

}  // namespace
}  // namespace trellion
