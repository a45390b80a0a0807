// A function plot printed through the main window lies on the paper where
// its function puts it, as smooth at the printer's resolution as on the
// screen: it is sampled for the page, not for the window.
#include <QAction>
#include <QApplication>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/plot_sampling.h"
#include "compute/sampling/sampler_data.h"
#include "compute/sampling/sampler_settings.h"
#include "model/kinds/axes/axis_data.h"
#include "core/memory/list_arena.h"
#include "document/printing/print_mode.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "shell/view/sketch_view.h"
#include "../shell_test_support.h"
#include "pdf_printing.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

constexpr int kSketchDpi = 96;
constexpr int kPrinterDpi = 600;

class PrintedPlotWindowTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        savedResolution = globalPreferences().liveResolution;
        globalPreferences().liveResolution = kSketchDpi;
        placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        pdf = dir.filePath(QStringLiteral("plot.pdf"));
        testing::printWholePagesToPdf(pdf, kPrinterDpi);
    }
    void TearDown() override {
        setPrintDialogRunner(nullptr);
        globalPreferences().liveResolution = savedResolution;
        ProgramTest::TearDown();
    }

    PlacedDocument placed;
    QString pdf;
    std::int32_t savedResolution = 0;
};

// The curve's middle in each column of a band of the printed page, against
// the function's own value there: within a pixel and a half of the
// printer's. The screen's samples, moved and scaled, made chords of a few
// pixels visible on paper, and the samples the screen's pixels made
// redundant were left out there, which flattened the sine's tops between
// corners.
TEST_F(PrintedPlotWindowTest, APlotFollowsItsFunctionOnThePaper) {
    Sketch* sketch = placed.sketch;
    sketch->prefs.angleUnit = 0;  // radians
    GObj* plot = nullptr;
    GObj* system = nullptr;
    {
        CurrentSketchScope scope(sketch);
        system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        ASSERT_NE(system, nullptr);
        GObj* function = testing::functionInSketch("1.5*sin(x)");
        ASSERT_NE(function, nullptr);
        SamplerSettings settings;
        settings.sampleCount = 40;
        ListRef parents = 0;
        listAppendPointer(&parents, function);
        listAppendPointer(&parents, system);
        std::int16_t status = 0;
        plot = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true, false, &status);
        ASSERT_NE(plot, nullptr);
        recomputeGObj(plot, nullptr, false);
    }
    const double scale = double(kPrinterDpi) / kSketchDpi;
    // Samples far apart on the screen (the curve's chords), and close, about
    // a pixel apart, where runs of equal pixel steps make the screen's
    // samples redundant.
    struct Case {
        std::int32_t samples;
        double domain;  // from minus it to it
    };
    for (const Case& c : {Case{40, 6}, Case{750, 10}}) {
        SCOPED_TRACE(c.samples);
        {
            CurrentSketchScope scope(sketch);
            samplerData(plot).settings.domainMin = -c.domain;
            samplerData(plot).settings.domainMax = c.domain;
            ASSERT_TRUE(resizeSamplerSamples(plot, c.samples));
            recomputeGObj(plot, nullptr, false);
            ASSERT_TRUE(plot->defined);
        }
        QFile::remove(pdf);
        QAction* print = menuBarItem(QStringLiteral("&Print…"));
        ASSERT_NE(print, nullptr);
        print->trigger();
        QApplication::processEvents();
        const Rect16 tile = printPageTile(placed.view->printInfo(), sketch->printBounds, 1);
        // The plot from -4 to 4, where its function is, in device pixels.
        CurrentSketchScope scope(sketch);
        DPoint left;
        DPoint right;
        ASSERT_TRUE(plotPointAt(plot, -4, left));
        ASSERT_TRUE(plotPointAt(plot, 4, right));
        const auto device = [&](double v, int from) { return (v - from) * scale; };
        const int x0 = int(std::ceil(device(left.x, tile.left)));
        const int x1 = int(std::floor(device(right.x, tile.left)));
        const QRect band(x0, int(device(plot->screenBox.top, tile.top)) - 20, x1 - x0,
                         int((plot->screenBox.bottom - plot->screenBox.top) * scale) + 40);
        const QImage page = testing::pdfFirstPage(pdf, kPrinterDpi, dir.filePath(QStringLiteral("band")), band);
        ASSERT_EQ(page.size(), band.size());
        const QColor ink = QColor::fromRgb(plot->color & 0xFF, (plot->color >> 8) & 0xFF, (plot->color >> 16) & 0xFF);
        ASSERT_LT(ink.green(), 128) << "the ink is told from the paper by its green";
        // How much of a pixel the ink covers, blended over the white paper:
        // a pixel of another blend (a grid line, a tick) weighs nothing.
        const auto inkWeight = [&](QRgb pixel) {
            const double cover = (255.0 - qGreen(pixel)) / (255.0 - ink.green());
            const auto off = [&](int seen, int inked) { return std::abs(seen - (255 - cover * (255 - inked))); };
            return cover > 0.05 && off(qRed(pixel), ink.red()) + off(qBlue(pixel), ink.blue()) < 30 ? std::min(cover, 1.0) : 0.0;
        };
        // The system's origin point sits on the curve: its columns are left out.
        const double originX = device(coordSysData(system).origin.x, tile.left) - band.x();
        const auto expectedRow = [&](double column, DPoint& at) {
            const double sketchX = (band.x() + column) / scale + tile.left;
            if (!plotPointAt(plot, (sketchX - left.x) / (right.x - left.x) * 8 - 4, at)) return false;
            at.y = device(at.y, tile.top) - band.y();
            return true;
        };
        double worst = 0;
        int measured = 0;
        for (int column = 0; column < page.width(); ++column) {
            DPoint at;
            DPoint before;
            DPoint after;
            if (std::abs(column + 0.5 - originX) < 60 || !expectedRow(column + 0.5, at) ||
                !expectedRow(column - 0.5, before) || !expectedRow(column + 1.5, after))
                continue;
            const double expected = at.y;
            double sum = 0;
            double weight = 0;
            for (int row = std::max(0, int(expected) - 30); row < std::min(page.height(), int(expected) + 30); ++row) {
                const double w = inkWeight(page.pixel(column, row));
                sum += w * (row + 0.5);
                weight += w;
            }
            if (weight == 0) continue;
            // Across the curve, not down the column: steep, a column's
            // middle is far below or above the nearest point of the curve.
            const double slope = (after.y - before.y) / 2;
            worst = std::max(worst, std::abs(sum / weight - expected) / std::sqrt(1 + slope * slope));
            ++measured;
        }
        EXPECT_GT(measured, page.width() * 9 / 10) << "the curve is on the paper where its function is";
        EXPECT_LT(worst, 1.5) << "device pixels from the function";
    }
}

// The minus signs drawn as bars (the axes' tick labels, a function's
// definition) are in the printed page's text too, where they stand: a
// reader of the PDF finds "-2" and "- 1", not "2" and " 1".
TEST_F(PrintedPlotWindowTest, TheMinusSignsAreInThePrintedText) {
    {
        CurrentSketchScope scope(placed.sketch);
        ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
        ASSERT_NE(testing::functionInSketch("~2*x-1"), nullptr);
    }
    QAction* print = menuBarItem(QStringLiteral("&Print…"));
    ASSERT_NE(print, nullptr);
    print->trigger();
    QApplication::processEvents();
    const QString text =
        QString::fromStdString(testing::runTool({"pdftotext", pdf.toStdString(), "-"}).output);
    // The minus as pdftotext reads it; a hyphen typed in a number too.
    QString read = text;
    read.replace(QChar(0x2212), u'-').replace(QChar(0x2013), u'-');
    const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = read.split(space, Qt::SkipEmptyParts);
    const QRegularExpression negative(QStringLiteral("^-\\d+$"));
    const auto negativeLabels = std::count_if(words.begin(), words.end(), [&](const QString& word) {
        return negative.match(word).hasMatch();
    });
    EXPECT_GE(negativeLabels, 4) << text.toStdString();
    EXPECT_TRUE(read.remove(space).contains(QStringLiteral("f(x)=(-2)∙x-1"))) << text.toStdString();
}

}  // namespace
}  // namespace trellion
