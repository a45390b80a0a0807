// The images an iteration makes of a point, printed through the main
// window: each dot stands on the paper where the screen shows it, moved
// and scaled with the rest of the sketch, and nowhere else.
#include <QApplication>
#include <QAbstractButton>
#include <QTest>

#include <cmath>
#include <cstring>
#include <vector>

#include "compute/iteration/iteration_map.h"
#include "compute/sampling/sampler_data.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/dialog_template.h"
#include "document/printing/print_mode.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell/documents/vqd_app_doc.h"
#include "../dialogs_program_test.h"
#include "printing/pdf_printing.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Sets up a document window and a PDF target. The resolution is a global preference, so it is
// saved first and put back in TearDown.
class IteratePrintWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        savedResolution = globalPreferences().liveResolution;
        globalPreferences().liveResolution = 96;
        window = newDocumentWindow(600, 420);
        // A fatal failure here keeps the test body from running on null pointers. TearDown still
        // runs, which is why the resolution is saved before this point.
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        pdf = dir.filePath(QStringLiteral("images.pdf"));
        // At 96 dpi and 100 % a device pixel of the page is a sketch unit.
        testing::printWholePagesToPdf(pdf, 96);
    }
    void TearDown() override {
        // The runner is global and would otherwise stay in place for later tests.
        setPrintDialogRunner(nullptr);
        globalPreferences().liveResolution = savedResolution;
        ProgramTest::TearDown();
    }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    QString pdf;
    std::int32_t savedResolution = 0;
};

// Callback for forEachIterateRecord, with the vector passed through data. The record is copied out
// of the raw bytes, so their alignment does not matter, and records whose state is 0 are left out.
void collectPoint(const std::byte* at, void* data) {
    SampleRec record;
    std::memcpy(&record, at, sizeof record);
    if (record.state != 0) static_cast<std::vector<DPoint>*>(data)->push_back({record.x, record.y});
}

// Looks at the pixel and its eight neighbours, skipping those outside the image, so that rounding
// by one pixel does no harm. The three channel differences must add up to less than 40: for ink
// (255, 0, 0), the pixel (240, 10, 10) gives 35 and counts, while (235, 10, 10) gives 40 and does
// not.
bool inkedNear(const QImage& image, QPoint at, QRgb ink) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const QPoint p = at + QPoint(dx, dy);
            if (!image.rect().contains(p)) continue;
            const QRgb c = image.pixel(p);
            if (std::abs(qRed(c) - qRed(ink)) + std::abs(qGreen(c) - qGreen(ink)) + std::abs(qBlue(c) - qBlue(ink)) < 40)
                return true;
        }
    return false;
}

TEST_F(IteratePrintWindowTest, EachImageOfAPointIsPrintedWhereTheScreenShowsIt) {
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* c = nullptr;
    {
        CurrentSketchScope scope(sketch);
        a = testing::freePointInSketch(100, 80);
        c = testing::freePointInSketch(420, 300);
        // The midpoint of (100, 80) and (420, 300) is (260, 190). Sending a to b thus halves the
        // distance to c each time, which spreads the images along the segment.
        b = testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {a, c})});
        deselectAll();
        // Only a is selected when the command starts; b is clicked later, while the dialog is
        // open.
        selectGObj(a);
    }
    QApplication::processEvents();
    actOn<CIterateDlg>(menuBarItem(QStringLiteral("&Iterate…")), [&](CIterateDlg* dialog) {
        const DPoint at = pointData(b).location;
        // The click goes through the view's mapping, so it meets b wherever the view shows it.
        const QPoint pixel = sketchPointToViewPoint(view->mapping(), {std::int16_t(at.x), std::int16_t(at.y)});
        QTest::mouseMove(view->viewport(), pixel);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
        QApplication::processEvents();
        QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
    });
    GObj* images = nullptr;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
        if (o->kind == kind::IterateImage) images = o;
    ASSERT_NE(images, nullptr);
    std::vector<DPoint> dots;
    {
        CurrentSketchScope scope(sketch);
        forEachIterateRecord(images, collectPoint, &dots);
    }
    ASSERT_GE(dots.size(), 3u);
    // The object's colour keeps red in the lowest byte, so 0x0000FF becomes qRgb(255, 0, 0).
    const QRgb ink = qRgb(images->color & 0xFF, (images->color >> 8) & 0xFF, (images->color >> 16) & 0xFF);

    {
        CurrentSketchScope scope(sketch);
        // Clears the selection so that no highlighting gets into the screenshot.
        deselectAll();
    }
    view->refresh(true);
    const QImage screen = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // A printer as fine as the screen and one finer: the page is read back
    // at 96 dpi, where a pixel is a sketch unit whatever the printer's own.
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(::testing::Message() << "printed at " << dpi << " dpi");
        testing::printWholePagesToPdf(pdf, dpi);
        menuBarItem(QStringLiteral("&Print…"))->trigger();
        QApplication::processEvents();
        const QImage page = testing::pdfFirstPage(pdf, 96, dir.filePath(QStringLiteral("page")));
        ASSERT_FALSE(page.isNull());
        const Rect16 tile = printPageTile(view->printInfo(), sketch->printBounds, 1);
        // With a tile starting at (0, 0), a dot printed without the page offset would still land
        // in the right place, and the checks below would prove nothing.
        ASSERT_FALSE(tile.left == 0 && tile.top == 0) << "the page is not the sketch's own corner";

        // On a scaled display the grabbed image has more pixels than the widget has units, so
        // screen positions are multiplied by this ratio.
        const double ratio = screen.devicePixelRatio();
        for (const DPoint& dot : dots) {
            // Rounds to whole units; a coordinate of 272.5 becomes 273, and the one-pixel
            // tolerance of inkedNear takes up the difference.
            const Point16 at{std::int16_t(std::lround(dot.x)), std::int16_t(std::lround(dot.y))};
            const QPoint shown = sketchPointToViewPoint(view->mapping(), at);
            EXPECT_TRUE(inkedNear(screen, (QPointF(shown) * ratio).toPoint(), ink))
                << "on screen at " << dot.x << ", " << dot.y;
            // The page begins at the tile's corner: with left 40 and top 30, a dot at (260, 190)
            // is looked for at (220, 160).
            EXPECT_TRUE(inkedNear(page, QPoint(at.x - tile.left, at.y - tile.top), ink))
                << "on the paper at " << dot.x << ", " << dot.y;
        }
        // Nothing of the dots' colour anywhere else on the paper: around every
        // point of the sketch (the images and the three points) and nowhere else.
        std::vector<DPoint> points = dots;
        for (GObj* p : {a, b, c})
            points.push_back(pointData(p).location);
        int stray = 0;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x) {
                if (!inkedNear(page, QPoint(x, y), ink))
                    continue;
                bool near = false;
                // The radius has to cover the dot itself and the pixel that inkedNear adds around
                // it. An inked pixel 5 across and 6 down from a point is about 7.8 away and
                // belongs to it; one 6 across and 6 down is about 8.5 away and counts as stray.
                for (const DPoint& p : points)
                    near = near || std::hypot(p.x - tile.left - x, p.y - tile.top - y) < 8;
                stray += near ? 0 : 1;
            }
        EXPECT_EQ(stray, 0) << "pixels of the dots' colour away from every point";
    }
}

}  // namespace
}  // namespace trellion
