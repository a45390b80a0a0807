// The calculator's expression line drawn on a QPainter in DejaVu Sans: a
// wrapped row with a value box, a selection and an error tail, compared with
// the reference image in tests/draw/reference; probes check the rules the
// picture carries (the insets, the line height, the caret's column).
#include <gtest/gtest.h>

#include <QPainter>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "draw/text/calc_expression_painter.h"
#include "../draw_test_support.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/value_box_node.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "../reference_image.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr std::uint32_t kDialogGrey = 0x00E0E0E0;

class CalcExpressionRenderTest : public testing::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        CalcEditorServices services;
        services.measureToken = measureCalcToken;
        services.dialogColor = [] { return kDialogGrey; };
        setCalcEditorServices(services);
    }
    void TearDown() override {
        abandonCalcEdit();
        setCalcEditorServices({});
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        DrawTest::TearDown();
    }
    QImage render() {
        QImage image(180, 64, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        QtCalcPainter calcPainter(painter);
        drawCalcExpression(calcPainter);
        painter.end();
        return image;
    }
    Sketch* sketch = nullptr;
};

TEST_F(CalcExpressionRenderTest, MatchesTheReferenceImage) {
    std::vector<ExprToken> row = {2,  kOpAdd, functionToken(kFnSqrt), referenceToken(0),
                                  kTokenCloseParen, kOpMultiply, kTokenPi, kOpSubtract, 1, 7,
                                  kOpDivide, kTokenE, kTokenCloseParen, kOpAdd, 4};
    // Any object serves: only its label is drawn.
    GObj* length = testing::freePointInSketch(10, 10);
    setUserLabel(length, u"AB", false);
    std::vector<GObj*> references{length};
    CalcEditStart start;
    start.row = {kFormPlainCalculation, static_cast<std::int32_t>(row.size()), row.data()};
    start.references = &references;
    ASSERT_TRUE(beginCalcEdit(start));
    setCalcTextArea({10, 6, 170, 58});
    setCalcSelection(8, 10);  // the literal 17
    const QImage picture = render();
    testing::expectMatchesReference(picture, "calc_expression");

    // The area takes the dialog's colour; the first token starts 2 pixels in.
    EXPECT_EQ(picture.pixel(11, 7), qRgb(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(calcCellRect(0).left, 12);
    EXPECT_EQ(calcCellRect(0).top, 8);
    EXPECT_GE(calcLineCount(), 2);
    const QFontMetrics metrics(calcExpressionFont(false));
    // The row holds a reference: its value box adds room above and below.
    EXPECT_EQ(calcLineHeight(),
              std::max(12, metrics.ascent() + metrics.descent() + 2 * kValueBoxPadY + 2));
}

TEST_F(CalcExpressionRenderTest, TheCaretIsOnePixelAtTheBoundary) {
    std::vector<ExprToken> row = {2, kOpAdd, 3};
    CalcEditStart start;
    start.row = {kFormPlainCalculation, 3, row.data()};
    ASSERT_TRUE(beginCalcEdit(start));
    setCalcTextArea({0, 0, 180, 40});
    setCalcSelection(1, 1);
    blinkCalcCaret(timeNow());
    ASSERT_TRUE(calcCaretShown());
    const QImage picture = render();
    const CalcRect caret = calcCaretRect();
    EXPECT_EQ(caret.left, calcCellRect(1).left);
    EXPECT_EQ(picture.pixel(caret.left, caret.top + 1), qRgb(0, 0, 0));
    EXPECT_EQ(picture.pixel(caret.left + 1, caret.top + 1), qRgb(0xE0, 0xE0, 0xE0));
}

}  // namespace
}  // namespace trellion
