// A squared worksheet printed through the main window and read back from the
// paper: the axes' numbers keep their signs and stand beside their ticks, at
// a screen's resolution and at a printer's.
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
#include "shell/view/sketch_view.h"
#include "../shell_test_support.h"
#include "pdf_printing.h"
#include "support/run_tool.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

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
    void choose(const QString& item) {
        QAction* action = testing::menuItemStartingWith(frame, item);
        ASSERT_NE(action, nullptr) << item.toStdString();
        ASSERT_TRUE(action->isEnabled()) << item.toStdString();
        action->trigger();
        QApplication::processEvents();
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

// A number of the page's text layer, its box in device pixels.
struct PrintedWord {
    QString text;
    QRectF box;
};

std::vector<PrintedWord> printedNumbers(const QString& pdf, int dpi) {
    const QString html = QString::fromStdString(testing::runTool({"pdftotext", "-bbox", pdf.toStdString(), "-"}).output);
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>"));
    std::vector<PrintedWord> words;
    const double toDevice = dpi / 72.0;  // the text's boxes are in points
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        bool number = false;
        m.captured(5).toInt(&number);
        if (!number) continue;
        words.push_back({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) * toDevice,
                                               QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()) * toDevice)});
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
            if (!negative) continue;
            ++(onVertical ? below : left);
            // The minus: a bar of ink just before the digits.
            const QRect before(int(b.left() - h), int(b.top()), int(h), int(h));
            EXPECT_TRUE(darkBarIn(page, before, int(h / 5))) << "no minus before " << w.text.toStdString();
        }
        EXPECT_GE(below, 2) << "numbers below the origin";
        EXPECT_GE(left, 2) << "numbers left of the origin";
    }
    windowBehindTheDialog = nullptr;
}

}  // namespace
}  // namespace trellion
