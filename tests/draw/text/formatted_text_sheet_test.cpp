// A sheet of formatted text drawn through the port in DejaVu Sans, compared
// with the reference image kept in tests/draw/reference. Set
// TRELLION_UPDATE_REFERENCE=1 to write a new reference after a deliberate
// change; the rendered sheet is also left in the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>

#include "draw/text/font_list.h"
#include "../draw_test_support.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_lines.h"
#include "mathtext/tree/mfs_tree.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::FixedFontSource;

struct Placed {
    int x;
    int y;
    const char16_t* markup;
    std::int32_t wrapWidth = 0;
};

void drawSheet(DrawPort& port) {
    DrawContext context;
    context.port = &port;
    context.style = MfsTextStyle{1, 16, 1, 1, 1, 1, 1, 1, 1, 1, 0};
    const Placed sheet[] = {
        // Nested fractions and two script levels.
        {10, 45, u"<H<T'x='></<T'1'></<T'a'><H<T'b'><T'+1'>>>><T' + '><+<T'e'><+<T'x'><T'2'>>>>"},
        {200, 45, u"<H<-<T'a'><T'n'>><T' = '><R<H<T'b'><+<T' '><T'2'>><T' - '><T'4c'>>>>"},
        // Bracket modes: glyphs, stretched glyphs, bars; a radical of a fraction.
        {10, 125,
         u"<H<(<T'a+b'>><[</<T'1'><T'2'>>><{</<T'x'><T'y'>>><|<T'-3'>><R</<T'1'><T'2'>>>>"},
        // Symbols 256 to 259 and font symbols.
        {10, 180, u"<H<!100><T' '><!101><T' '><!102><T' '><!103><T'5'><T' '><!70><!A3><!B1><!A5>>"},
        // The five over-marks, italic and colour.
        {10, 225,
         u"<H<SO2<T'AB'>><T' '><SO3<T'AB'>><T' '><SO4<T'AB'>><T' '><SO5<T'AB'>><T' '><SO6<T'x'>>>"},
        {200, 225, u"<H<SS2<T'italic'>><T' '><SR100G1L1<T'red'>><T' '><SW2L81<T'bold'>>>"},
        // Wrapped and aligned lines.
        {10, 265, u"<VC<T'wrapped text in a narrow box'><T'centred'>>", 90},
        {200, 265, u"<VR<T'right'><T'aligned'><T'lines'>>"},
    };
    for (const Placed& placed : sheet) {
        MfsNode* tree = nullptr;
        const std::u16string_view markup(placed.markup);
        ASSERT_LE(parseMfsMarkup(nullptr, &tree, markup), kMfsParseTolerated)
            << std::string(markup.begin(), markup.end());
        tree = normalizeMfsTree(tree, nullptr);
        if (placed.wrapWidth != 0) {
            ensureMfsLines(&tree, 1, placed.wrapWidth);
        }
        context.originX = static_cast<std::int16_t>(placed.x);
        context.originY = static_cast<std::int16_t>(placed.y);
        drawMfsTree(context, tree, nullptr);
        freeMfsTree(tree);
    }
}

QImage renderSheet() {
    testing::TestCanvas canvas(360, 360);
    DrawPort port;
    openPortOnDC(&port, canvas.dc.get());
    port.pageRect = {-1000, -1000, 1000, 1000};
    port.backgroundColor = makeColorRef(255, 255, 255);
    drawSheet(port);
    closePortGraphics(&port);
    canvas.surface->finish();
    return canvas.image.convertToFormat(QImage::Format_ARGB32);
}

class FormattedTextSheetTest : public testing::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        source.faces = {{u"Tahoma"}, {u"Symbol"}};
        startFontList(&source);
    }
    FixedFontSource source;
};

TEST_F(FormattedTextSheetTest, MatchesTheReferenceImage) {
    const QImage sheet = renderSheet();
    sheet.save(QDir::current().filePath("formatted_text_sheet.png"), "PNG");
    const char* sourceDir = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const QString reference =
        QString::fromUtf8(sourceDir) + "/tests/draw/reference/formatted_text_sheet.png";
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(sheet.save(reference, "PNG"));
    }
    QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "missing " << reference.toStdString();
    EXPECT_LE(testing::differingPixels(sheet, expected, 8), 16)
        << "compare formatted_text_sheet.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion
