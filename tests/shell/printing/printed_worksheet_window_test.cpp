// A squared worksheet printed through the main window and read back from the
// paper: the axes' numbers keep their signs and stand beside their ticks, and
// a length the sketch measures is that long on the page, at a screen's
// resolution and at a printer's.
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QImage>
#include <QRegularExpression>

#include <cmath>
#include <vector>

#include "model/constraints/constraint.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "document/printing/print_mode.h"
#include "shell/frames/child_frame.h"
#include "shell/view/sketch_view.h"
#include "../shell_test_support.h"
#include "pdf_printing.h"
#include "support/run_tool.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr double kCentimetresPerInch = 2.54;

class PrintedWorksheetWindowTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        pdf = dir.filePath(QStringLiteral("worksheet.pdf"));
    }
    void TearDown() override {
        setPrintDialogRunner(nullptr);
        ProgramTest::TearDown();
    }
    QString pdfText() const {
        return QString::fromStdString(testing::runTool({"pdftotext", pdf.toStdString(), "-"}).output);
    }
    // Where the sketch point lands on the printed first page, in device pixels.
    QPointF onPage(DPoint p, int dpi) const {
        const Rect16 tile = printPageTile(placed.view->printInfo(), placed.sketch->printBounds, 1);
        const double scale = dpi / double(globalPreferences().liveResolution);
        return {(p.x - tile.left) * scale, (p.y - tile.top) * scale};
    }

    PlacedDocument placed;
    QString pdf;
};

// The middle of the red ink (a point's disc) within `radius` of `near`.
QPointF redMiddle(const QImage& page, QPointF near, int radius) {
    double sx = 0;
    double sy = 0;
    int n = 0;
    for (int y = std::max(0, int(near.y()) - radius); y < std::min(page.height(), int(near.y()) + radius); ++y) {
        for (int x = std::max(0, int(near.x()) - radius); x < std::min(page.width(), int(near.x()) + radius); ++x) {
            const QRgb p = page.pixel(x, y);
            if (qRed(p) > 160 && qGreen(p) < 100 && qBlue(p) < 100) {
                sx += x + 0.5;
                sy += y + 0.5;
                ++n;
            }
        }
    }
    return n > 0 ? QPointF(sx / n, sy / n) : QPointF(-1e6, -1e6);
}

double centimetres(QPointF a, QPointF b, int dpi) {
    return std::hypot(a.x() - b.x(), a.y() - b.y()) / dpi * kCentimetresPerInch;
}

// Graph > Show Grid and a segment with its length measured, printed at Print's
// scale 100 %: the grid's unit is a centimetre on the paper and the segment
// as long as its measure says, at a screen's resolution and a printer's.
TEST_F(PrintedWorksheetWindowTest, AMeasuredLengthPrintsThatLong) {
    choose(QStringLiteral("Show &Grid"));
    GObj* system = nullptr;
    GObj* ends[2] = {nullptr, nullptr};
    {
        CurrentSketchScope scope(placed.sketch);
        system = markSlotObject(kMarkCoordSys);
        ASSERT_NE(system, nullptr);
        const DPoint origin = coordSysData(system).origin;
        // Above the axis, clear of the grid's own points.
        ends[0] = testing::freePointInSketch(origin.x - 100, origin.y - 120);
        ends[1] = testing::freePointInSketch(origin.x + 136, origin.y - 120);
        GObj* side = testing::constructInSketch(constraint::Segment, {ends[0], ends[1]});
        ASSERT_NE(testing::constructInSketch(constraint::MeasurementLength, {side}), nullptr);
    }
    ASSERT_EQ(placed.sketch->prefs.lengthUnit, 1) << "lengths in centimetres";
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        testing::printWholePagesToPdf(pdf, dpi);
        choose(QStringLiteral("&Print…"));
        // The measure as the page's text gives it.
        const QRegularExpressionMatch said =
            QRegularExpression(QStringLiteral("=\\s*([0-9]+\\.[0-9]+)\\s*cm")).match(pdfText());
        ASSERT_TRUE(said.hasMatch()) << pdfText().toStdString();
        const double measured = said.captured(1).toDouble();
        const QImage page = testing::pdfFirstPage(pdf, dpi, dir.filePath(QStringLiteral("page")));
        ASSERT_FALSE(page.isNull());
        const int reach = dpi / 12;  // a sixth of an inch across
        CurrentSketchScope scope(placed.sketch);
        const QPointF a = redMiddle(page, onPage(pointData(ends[0]).location, dpi), reach);
        const QPointF b = redMiddle(page, onPage(pointData(ends[1]).location, dpi), reach);
        EXPECT_NEAR(centimetres(a, b, dpi), measured, 0.03) << "the printed segment against its measure";
        // The grid's origin and unit point lie one centimetre apart.
        const CoordSysData& grid = coordSysData(system);
        const QPointF origin = redMiddle(page, onPage(grid.origin, dpi), reach);
        const QPointF unit = redMiddle(page, onPage({grid.origin.x + grid.xUnit, grid.origin.y}, dpi), reach);
        EXPECT_NEAR(centimetres(origin, unit, dpi), 1.0, 0.02) << "the printed grid's unit";
    }
}

// A number of the page's text layer, its box in device pixels; `negative`
// when the text begins with a minus sign.
struct PrintedWord {
    QString text;
    QRectF box;
    bool negative = false;
};

std::vector<PrintedWord> printedNumbers(const QString& pdf, int dpi) {
    const QString html = QString::fromStdString(testing::runTool({"pdftotext", "-bbox", pdf.toStdString(), "-"}).output);
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PrintedWord> words;
    const double toDevice = dpi / 72.0;  // the text's boxes are in points
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        QString text = m.captured(5);
        const bool negative = text.startsWith(QChar(0x2212));
        bool number = false;
        text.mid(negative ? 1 : 0).toUInt(&number);
        if (!number) continue;
        words.push_back(
            {text,
             QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * toDevice,
                    QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * toDevice),
             negative});
    }
    return words;
}

// Whether a row of the strip holds a dark bar at least `length` long.
bool darkBarIn(const QImage& page, const QRect& strip, int length) {
    for (int y = std::max(0, strip.top()); y <= std::min(page.height() - 1, strip.bottom()); ++y) {
        int run = 0;
        for (int x = std::max(0, strip.left()); x <= std::min(page.width() - 1, strip.right()); ++x) {
            run = qGray(page.pixel(x, y)) < 110 ? run + 1 : 0;
            if (run >= length) return true;
        }
    }
    return false;
}

// The window is drawn while the print dialog is up, as it is for a user:
// its axes' numbers are laid out for the screen between the page count
// and the pages.
QWidget* windowBehindTheDialog = nullptr;
bool drawTheWindowThenPrint(QPrinter&, int, QWidget*) {
    if (windowBehindTheDialog != nullptr) windowBehindTheDialog->grab();
    testing::spinEventLoopUntil([] { return false; }, 300);
    return true;
}

// Graph > Show Grid printed: each axis's numbers stand beside its ticks as on
// the screen, the numbers left of and below the origin with their minus
// signs, read from the page's text and the ink beside it, at a screen's
// resolution and a printer's.
TEST_F(PrintedWorksheetWindowTest, TheAxesNumbersKeepTheirSignsAndStandBesideTheirTicks) {
    choose(QStringLiteral("Show &Grid"));
    DPoint sketchOrigin;
    {
        CurrentSketchScope scope(placed.sketch);
        GObj* system = markSlotObject(kMarkCoordSys);
        ASSERT_NE(system, nullptr);
        sketchOrigin = coordSysData(system).origin;
    }
    windowBehindTheDialog = placed.window;
    for (const int dpi : {96, 300}) {
        SCOPED_TRACE(dpi);
        testing::printWholePagesToPdf(pdf, dpi);
        setPrintDialogRunner(drawTheWindowThenPrint);
        choose(QStringLiteral("&Print…"));
        const QImage page = testing::pdfFirstPage(pdf, dpi, dir.filePath(QStringLiteral("page")));
        ASSERT_FALSE(page.isNull());
        page.save(QDir::current().filePath(QStringLiteral("printed_axes_%1.png").arg(dpi)), "PNG");
        const QPointF origin = onPage(sketchOrigin, dpi);
        int below = 0;
        int left = 0;
        for (const PrintedWord& w : printedNumbers(pdf, dpi)) {
            const QRectF& b = w.box;
            const double h = b.height();
            const bool onVertical = b.right() < origin.x() + h && std::abs(b.center().x() - origin.x()) < 3 * h;
            const bool onHorizontal = b.top() > origin.y() - h && std::abs(b.center().y() - origin.y()) < 3 * h;
            if (onVertical == onHorizontal) continue;  // the origin's corner, or no axis's
            SCOPED_TRACE(w.text.toStdString());
            // Clear of the axis line and the tick across it.
            if (onVertical) {
                EXPECT_LT(b.right(), origin.x() - h / 4) << "a number on its tick";
            } else {
                EXPECT_GT(b.top(), origin.y() + h / 4) << "a number on its tick";
            }
            const bool negative = onVertical ? b.center().y() > origin.y() : b.center().x() < origin.x();
            EXPECT_EQ(w.negative, negative) << "the text's minus sign";
            if (!negative) continue;
            ++(onVertical ? below : left);
            // The minus: a bar of ink at the word's start, in less room
            // than the minus takes, clear of the digits.
            const QRect sign(int(b.left()), int(b.top()), int(h * 0.45), int(h));
            EXPECT_TRUE(darkBarIn(page, sign, int(h / 5)))
                << "no minus before " << w.text.toStdString();
        }
        EXPECT_GE(below, 2) << "numbers below the origin";
        EXPECT_GE(left, 2) << "numbers left of the origin";
    }
    windowBehindTheDialog = nullptr;
}

}  // namespace
}  // namespace trellion
