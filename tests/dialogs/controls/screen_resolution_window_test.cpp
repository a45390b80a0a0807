// Every text and picture the program draws itself is drawn at the screen's
// resolution: on a screen of 1.25, 1.5 or 2 device pixels a pixel (the
// ctest entries dialogs_scaled_*) the pictures behind the About box, the
// Rotate dialog's "About Center" line, a formatted-text menu and the colour
// swatches have that many pixels and say so, rather than being drawn at 1
// and blown up, which blurs them. At 1 the same tests hold trivially.
#include <gtest/gtest.h>

// Before Qt, whose keyword macros clash with its field names.
#include "model/transform/transform_extra.h"

#include <QApplication>
#include <QImage>
#include <QScreen>
#include <cmath>

#include "../dialogs_program_test.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/transforms/transform_dialogs.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "shell/app/startup/splash_window.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell/menus/color_swatch.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

double screenRatio() {
    return QGuiApplication::primaryScreen()->devicePixelRatio();
}

int devicePixels(int pixels, double ratio) {
    return static_cast<int>(std::ceil(pixels * ratio - 1e-9));
}

// The picture covers `logical` pixels with a device pixel of its own for
// each of the screen's, within the rounding of a fractional ratio.
void expectScreenResolution(const QImage& image, QSize logical, const char* what) {
    const double ratio = screenRatio();
    EXPECT_DOUBLE_EQ(image.devicePixelRatio(), ratio) << what;
    EXPECT_NEAR(image.width(), logical.width() * ratio, 1.0) << what;
    EXPECT_NEAR(image.height(), logical.height() * ratio, 1.0) << what;
}

class ScreenResolutionTest : public testing::DialogsProgramTest {
  protected:
    void TearDown() override {
        closeSplash();
        ProgramTest::TearDown();
    }
};

TEST_F(ScreenResolutionTest, TheAboutBoxIsDrawnAtTheScreensResolution) {
    QAction* about = menuBarItem(QStringLiteral("&About Trellion…"));
    ASSERT_NE(about, nullptr);
    about->trigger();
    CSplashWnd* splash = openSplashWindow();
    ASSERT_NE(splash, nullptr);
    expectScreenResolution(splash->composed(), splash->size(), "the About box");
    // The credits are drawn at the screen's resolution, not only the
    // picture: one more scroll step draws them again, as sharp.
    splash->scrollStep();
    expectScreenResolution(splash->composed(), splash->size(), "the About box after a scroll step");
}

TEST_F(ScreenResolutionTest, TheRotateDialogsCentreLineIsDrawnAtTheScreensResolution) {
    CChildFrame* window = newDocumentWindow(600, 420);
    ASSERT_NE(window, nullptr);
    Sketch* sketch = window->document()->sketch();
    {
        CurrentSketchScope scope(sketch);
        GObj* centre = testing::freePointInSketch(150, 150);
        GObj* p = testing::freePointInSketch(250, 150);
        ASSERT_TRUE(setMark(kMarkCentre, centre, false));
        deselectAll();
        selectGObj(p);
    }
    QApplication::processEvents();
    bool drawn = false;
    actOn<CTransformDlg>(menuBarItem(QStringLiteral("&Rotate…")), [&](CTransformDlg* dialog) {
        auto* line = dynamic_cast<CMfsButton*>(
            dialogControl(dialog, transform_dialog_id::CentreDescription));
        ASSERT_NE(line, nullptr);
        ASSERT_NE(line->text(), nullptr);
        EXPECT_DOUBLE_EQ(line->devicePixelRatioF(), screenRatio());
        expectScreenResolution(line->renderItem(), line->size(), "About Center");
        drawn = true;
    });
    EXPECT_TRUE(drawn);
}

// A menu of formatted items draws each item's text on a picture of its own.
// At 2 a picture drawn at 1 and doubled is made of 2 by 2 blocks of one
// colour; drawn at the screen's resolution its letters' edges split them.
TEST_F(ScreenResolutionTest, AFormattedTextMenuAndTheColourSwatchesAreDrawnAtTheScreensResolution) {
    CMfsMenu menu;
    MfsNode* tree = nullptr;
    MfsParseOptions options;
    ASSERT_LE(parseMfsMarkup(&options, &tree, u"<T'm AB + Width of Parallelogram'>"),
              kMfsParseTolerated);
    ASSERT_NE(tree, nullptr);
    QAction* item = menu.appendMfsItem(tree, 1);
    menu.adjustSize();
    const QImage shot = menu.grab().toImage().convertToFormat(QImage::Format_RGB32);
    freeMfsTree(tree);
    const double ratio = screenRatio();
    EXPECT_DOUBLE_EQ(shot.devicePixelRatio(), ratio);
    if (ratio == 2) {
        // The item's text, right of the check column: the menu's frame,
        // drawn at 2 anyway, is left out.
        const QRect text = menu.actionGeometry(item).adjusted(kMenuCheckWidth, 1, -1, -1);
        ASSERT_FALSE(text.isEmpty());
        int split = 0;
        for (int y = 2 * text.top(); y + 1 < 2 * (text.bottom() + 1); y += 2)
            for (int x = 2 * text.left(); x + 1 < 2 * (text.right() + 1); x += 2) {
                const QRgb corner = shot.pixel(x, y);
                if (shot.pixel(x + 1, y) != corner || shot.pixel(x, y + 1) != corner ||
                    shot.pixel(x + 1, y + 1) != corner)
                    ++split;
            }
        EXPECT_GT(split, 20) << "the item's text is made of doubled pixels";
    }

    // The swatch of a colour menu item has a form for the screen's ratio:
    // the icon need not scale another one to it.
    const QList<QSize> sizes = colorSwatchIcon(0x0000FF).availableSizes();
    const QSize wanted(devicePixels(kSwatchWidth, ratio), devicePixels(kSwatchHeight, ratio));
    EXPECT_TRUE(sizes.contains(wanted))
        << "no swatch of " << wanted.width() << " by " << wanted.height();
}

}  // namespace
}  // namespace trellion
