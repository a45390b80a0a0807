// The formatted-text button, object window and number-or-object field in a
// dialog over the main window, and the formatted-text menu opened and
// grabbed: sizes, placement, shrinking, references and the look of both
// against their references (fonts pinned by the fixture: DejaVu Sans).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <algorithm>
#include <cmath>
#include <utility>

#include "../button_page_fixture.h"
#include "core/styles/font_lookup.h"
#include "dialogs/controls/image_port.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/reference_highlight.h"
#include "interact/picking/object_pick.h"
#include "model/objects/hidden_state.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/controls/mfs_object_window.h"
#include "dialogs/controls/number_or_object_field.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/model_services.h"
#include "support/image_compare.h"
#include "support/sketch_building.h"

namespace trellion {
namespace {

using testing::freePointInSketch;

// Parses markup and puts the tree in normal form, as the controls are given it in most of these
// tests. A parse result up to the tolerated level passes; a worse one fails the test but does not
// stop it. Returns null when the parser made no tree.
MfsNode* treeOf(std::u16string_view markup) {
    MfsNode* tree = nullptr;
    EXPECT_LE(parseMfsMarkup(nullptr, &tree, markup), kMfsParseTolerated);
    return tree != nullptr ? normalizeMfsTree(tree, nullptr) : nullptr;
}

// Parsed as written: pieces stay apart for the references.
MfsNode* rawTreeOf(std::u16string_view markup) {
    MfsNode* tree = nullptr;
    EXPECT_LE(parseMfsMarkup(nullptr, &tree, markup), kMfsParseTolerated);
    return tree;
}

// A text followed by a fraction, so that the height comes from more than a single line of letters.
constexpr char16_t kFraction[] = u"<H<T'x = '></<T'1'><T'2'>>>";
// Must stay wider than the 152 pixels inside a button of 160 even after two steps of shrinking, or
// the overflow case below no longer tests anything.
constexpr char16_t kLong[] = u"<T'a caption far too wide for this button'>";

// Gives the tests an open dialog over the main window and a font id for their buttons. Buttons are
// children of the dialog, so deleting it in TearDown removes those a test has left.
class MfsControlsTest : public testing::ButtonPageTest {
  protected:
    void SetUp() override {
        ButtonPageTest::SetUp();
        dialog = new QDialog(main.get());
        dialog->setGeometry(100, 100, 400, 300);
        dialog->show();
        // Font ids count from 1 here, so a lookup that yields -1 becomes 0 and is stopped by the
        // assertion.
        fontId = findFontByFace(u"Tahoma") + 1;
        ASSERT_GT(fontId, 0);
    }
    void TearDown() override {
        // The highlight callback outlives a single test and may refer to a test's local variables,
        // so it is cleared here, where it also runs after a failed assertion. The dialog is
        // deleted next, before the base class takes down the main window that is its parent.
        setMfsReferenceHighlight(nullptr);
        delete dialog;
        ButtonPageTest::TearDown();
    }
    // A button at the rectangle, in the pinned face at 16.
    CMfsButton* button(int frameStyle, QRect rect, const char16_t* markup, int alignment,
                       bool wrap = false) {
        auto* made = new CMfsButton(frameStyle, dialog);
        made->setGeometry(rect);
        made->setFontAndSize(fontId, 16);
        made->setAlignment(alignment);
        made->setWrap(wrap);
        made->setText(markup != nullptr ? treeOf(markup) : nullptr);
        made->show();
        return made;
    }
    QDialog* dialog = nullptr;
    int fontId = 0;
};

TEST_F(MfsControlsTest, PreferredSizeIsTheTextBoxPlusEight) {
    CMfsButton* empty = button(0, {0, 0, 100, 40}, nullptr, kMfsAlignCentre);
    // Without text only the margins remain, 4 pixels on each side, which makes 8 by 8.
    EXPECT_EQ(empty->getPreferredSize(), QSize(8, 8));
    CMfsButton* fraction = button(0, {0, 0, 200, 60}, kFraction, kMfsAlignCentre);
    const QSize preferred = fraction->getPreferredSize();
    MfsNode* tree = fraction->text();
    EXPECT_EQ(preferred, QSize(tree->width + tree->overhang + 8, tree->ascent + tree->descent + 8));
    // The object window is never smaller than the control it replaced.
    auto* control = new QLineEdit(dialog);
    control->setGeometry(10, 10, 150, 30);
    // This window has no text either, yet it asks for 150 by 30 and not 8 by 8, because the size
    // of the control it replaces is its lower limit.
    CMFSGObjWnd window(control, nullptr, kObjectWindowName, 0);
    EXPECT_EQ(window.getPreferredSize(), QSize(150, 30));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 150, 30));
}

TEST_F(MfsControlsTest, TextIsPlacedByAlignmentAndShrunkAtMostTwice) {
    // Expected number of shrinking steps for a text and an alignment. Level 0 is the first layout
    // at full size; level 2 means the text was laid out three times and is used as it then is,
    // whether it fits or not.
    struct Case {
        const char16_t* markup;
        int alignment;
        int scriptLevel;
        const char* what;
    };
    const Case cases[] = {
        {kFraction, kMfsAlignLeft, 0, "left"},
        {kFraction, kMfsAlignCentre, 0, "centred"},
        {kFraction, kMfsAlignRight, 0, "right"},
        {kLong, kMfsAlignCentre, 2, "too wide: three layouts, then drawn at the left"},
    };
    for (const Case& c : cases) {
        CMfsButton* made = button(0, {0, 0, 160, 64}, c.markup, c.alignment);
        // Rendering comes first because the script level, the origin and the sizes in the tree are
        // read as this call leaves them.
        made->renderItem();
        const MfsNode* tree = made->text();
        const int textWidth = tree->width + tree->overhang;
        const int textHeight = tree->ascent + tree->descent;
        EXPECT_EQ(made->lastScriptLevel(), c.scriptLevel) << c.what;
        // The button is 160 by 64 with margins of 4, so 152 by 56 is left for the text. A text 100
        // wide starts at 4 when left, at 4 + 26 = 30 when centred and at 56 when right. One that
        // is wider than 152 stays at 4 even if it is to be centred, so its beginning remains
        // visible.
        int x = 4;
        if (c.alignment == kMfsAlignCentre && textWidth <= 152) x = 4 + (152 - textWidth) / 2;
        if (c.alignment == kMfsAlignRight) x = 156 - textWidth;
        EXPECT_EQ(made->textOrigin().x, x) << c.what;
        // The origin is on the baseline, not at the top of the text. With a height of 30 and an
        // ascent of 20 it is 4 + 13 + 20 = 37.
        EXPECT_EQ(made->textOrigin().y, 4 + (56 - textHeight) / 2 + tree->ascent) << c.what;
        delete made;
    }
}

TEST_F(MfsControlsTest, ButtonsLookLikeTheirReference) {
    // One sheet holds three renderings: two buttons side by side at the top, with a gap of 10
    // pixels, and the object window from row 70.
    QImage sheet(420, 150, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter painter(&sheet);
    CMfsButton* plain = button(0, {0, 0, 200, 60}, kFraction, kMfsAlignLeft);
    painter.drawImage(0, 0, plain->renderItem());
    CMfsButton* shrunk = button(1, {0, 0, 200, 40}, kLong, kMfsAlignCentre);
    painter.drawImage(210, 0, shrunk->renderItem());
    // The object window's look with the focus: light red and the band.
    auto* control = new QLineEdit(dialog);
    control->setGeometry(0, 70, 200, 60);
    auto* window = new CMFSGObjWnd(control, nullptr, kObjectWindowName, 2);
    window->setText(treeOf(u"<H<T'AB'><T' + '><+<T'c'><T'2'>>>"));
    window->show();
    // A widget has the focus only while its window is active, so the test waits for that.
    // Otherwise the rendering would lack the focus band.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    window->setFocus();
    ASSERT_TRUE(window->hasFocus());
    painter.drawImage(0, 70, window->renderItem());
    // The painter has to let go of the sheet before it is saved and compared.
    painter.end();
    sheet.save(QDir::current().filePath("mfs_buttons.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/dialogs/reference/mfs_buttons.png", sheet);
    ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/mfs_buttons.png";
    EXPECT_LE(testing::differingPixels(sheet, expected, 8), 20)
        << "compare mfs_buttons.png in the test's working directory with the reference";
    // The band: the text width + 4, 3 pixels in, in the highlight colour.
    const QImage focused = window->renderItem();
    const QColor highlight(0, 120, 215);
    // The rendering is 60 rows high, so a band 3 pixels in covers rows 3 to 56, and row 2 is still
    // background. Column 100 is the middle of the window.
    EXPECT_EQ(focused.pixelColor(100, 3), highlight);
    EXPECT_EQ(focused.pixelColor(100, 56), highlight);
    EXPECT_NE(focused.pixelColor(100, 2), highlight);
    EXPECT_EQ(focused.pixelColor(2, 30), QColor(255, 208, 208));
    // ... behind the text, w + 4 wide and centred.
    const MfsNode* shown = window->text();
    const int band = shown->width + shown->overhang + 4;
    int bandLeft = -1;
    int bandWidth = 0;
    // Row 3 is the top row of the band. The scan notes the first highlighted column and counts the
    // highlighted ones; for a text 60 wide the band is 64 wide and starts at (200 - 64) / 2 = 68.
    for (int x = 0; x < focused.width(); ++x) {
        if (focused.pixelColor(x, 3) != highlight) continue;
        if (bandLeft < 0) bandLeft = x;
        ++bandWidth;
    }
    EXPECT_EQ(bandWidth, band);
    EXPECT_EQ(bandLeft, (focused.width() - band) / 2);
}

// The window is given the address of a slot, not an object. It looks at the slot again on refresh,
// which returns false while the slot is empty and true once there is an object to show, and
// clearObject writes null back through the same address. The slot is declared before the window so
// that it outlives it.
TEST_F(MfsControlsTest, ObjectWindowShowsTheObjectInItsSlot) {
    GObj* held = nullptr;
    auto* control = new QLineEdit(dialog);
    control->setGeometry(10, 10, 150, 30);
    CMFSGObjWnd window(control, &held, kObjectWindowName, 0);
    EXPECT_TRUE(window.hasBrush());
    EXPECT_EQ(window.backgroundColor(), makeColorRef(255, 208, 208));
    EXPECT_FALSE(window.refresh());
    EXPECT_EQ(window.text(), nullptr);
    held = freePointInSketch(10, 10);
    EXPECT_TRUE(window.refresh());
    EXPECT_NE(window.text(), nullptr);
    window.clearObject();
    EXPECT_EQ(held, nullptr);
    EXPECT_EQ(window.text(), nullptr);

    // Its text is drawn in font 1 at size 13: as a button set so.
    window.setText(treeOf(u"<T'AB'>"));
    // The plain button has the same rectangle, text, centring and wrapping, so the font and size
    // are what the comparison depends on. The second comparison, at size 16, proves that a wrong
    // size would be noticed.
    CMfsButton* same = button(0, window.geometry(), u"<T'AB'>", kMfsAlignCentre, true);
    same->setFontAndSize(1, 13);
    EXPECT_EQ(window.renderItem(), same->renderItem());
    same->setFontAndSize(1, 16);
    EXPECT_NE(window.renderItem(), same->renderItem());
}

// The pointer over the widget, with the left button held or not.
void moveTo(QWidget* widget, QPoint at, bool down = false) {
    // The event is sent directly and handled before this returns, so the caller can check the
    // effect on its next line. The held button appears in the button state only, since a move is
    // not caused by a button.
    QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(widget->mapToGlobal(at)),
                     Qt::NoButton, down ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

// Keeps the clicked references in order, so a test can check both how many clicks arrived and
// which object each one names.
class RecordingActor : public CHyperMfsLinkActor {
  public:
    void referenceClicked(LiveRegion* reference) override { clicked.push_back(reference); }
    std::vector<LiveRegion*> clicked;
};

// Follows one reference through hovering, a press that is dragged away, a full click and the
// fallback to the model's highlight. The text is a row of two pieces, of which only the second is
// a reference, so the same button offers a point on the link and one off it.
TEST_F(MfsControlsTest, ReferencesHighlightTheirObjectAndClick) {
    CMfsButton* made = button(0, {0, 0, 300, 50}, nullptr, kMfsAlignLeft);
    // An empty reference list disables the button.
    made->setTextWithRefs(treeOf(u"<T'nothing'>"), nullptr);
    EXPECT_FALSE(made->isEnabled());

    const GObj* object = freePointInSketch(20, 20);
    MfsNode* row = rawTreeOf(u"<H<T'through '><T'here'>>");
    // The second piece of the row is the link. It exists as a node of its own because the tree was
    // not normalised.
    MfsNode* piece = row->firstChild->nextSibling;
    LiveRegion* regions = nullptr;
    // Adds a region for that piece to the list headed by regions and ties it to the object. The
    // button gets text and list together.
    ASSERT_NE(addLiveRegion(&regions, &piece, false, kRegionOtherObject, object), nullptr);
    RecordingActor actor;
    made->setLinkActor(&actor);
    made->setTextWithRefs(row, regions);
    EXPECT_TRUE(made->isEnabled());
    std::vector<std::pair<const GObj*, bool>> highlights;
    setMfsReferenceHighlight(
        [&](const GObj* obj, bool on) { highlights.emplace_back(obj, on); });
    // Places the text, so that the origin and the row's width used for the two points below are
    // known.
    made->renderItem();
    const Point16 origin = made->textOrigin();
    // Five pixels before the end of the row and three above the baseline is inside the last word;
    // three pixels after the start is inside the first.
    const QPoint onLink(origin.x + row->width - 5, origin.y - 3);
    const QPoint offLink(origin.x + 3, origin.y - 3);
    ASSERT_NE(made->hitTestRef(onLink), nullptr);
    EXPECT_EQ(made->hitTestRef(offLink), nullptr);

    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    moveTo(made, offLink);
    EXPECT_TRUE(highlights.empty());
    moveTo(made, onLink);
    // Entering the link reports the object once, switched on. Moving over the plain text before
    // that reported nothing.
    ASSERT_EQ(highlights.size(), 1u);
    EXPECT_EQ(highlights[0], std::make_pair(object, true));
    // Pressed on the link, released off it: no click.
    QTest::mousePress(made, Qt::LeftButton, {}, onLink);
    // The move has the button held, as in a real drag off the link. Coming back after the release
    // must not complete the abandoned click.
    moveTo(made, offLink, true);
    QTest::mouseRelease(made, Qt::LeftButton, {}, offLink);
    moveTo(made, onLink);
    EXPECT_TRUE(actor.clicked.empty());
    QTest::mousePress(made, Qt::LeftButton, {}, onLink);
    QTest::mouseRelease(made, Qt::LeftButton, {}, onLink);
    ASSERT_EQ(actor.clicked.size(), 1u);
    EXPECT_EQ(actor.clicked[0]->object, object);
    // The pointer is still on the link, but the click has switched the highlight off.
    EXPECT_EQ(highlights.back(), std::make_pair(object, false));

    // Without a highlight of its own the model's highlighted object is used.
    setMfsReferenceHighlight(nullptr);
    // Static so that the lambda below can use it without a capture. It keeps its contents if the
    // test is repeated in one process, hence the clear.
    static std::vector<std::pair<const GObj*, bool>> modelHighlights;
    modelHighlights.clear();
    const auto saved = modelServices().setHighlightedObject;
    modelServices().setHighlightedObject = [](GObj* obj, bool on) { modelHighlights.emplace_back(obj, on); };
    // The first move only leaves the link, where the click has already ended the highlight, so
    // nothing is reported for it. Entering and leaving then give exactly two entries.
    moveTo(made, offLink);
    moveTo(made, onLink);
    moveTo(made, offLink);
    // Put back before the assertions, so that a failing one cannot leave the test's function in
    // the shared services.
    modelServices().setHighlightedObject = saved;
    ASSERT_EQ(modelHighlights.size(), 2u);
    EXPECT_EQ(modelHighlights[0], std::make_pair(object, true));
    EXPECT_EQ(modelHighlights[1], std::make_pair(object, false));
}

// The program's seam: a hovered reference makes its object the sketch's
// highlighted one, so a hidden object shows until the pointer leaves.
TEST_F(MfsControlsTest, AHoveredReferenceHighlightsAHiddenObjectUntilThePointerLeaves) {
    GObj* object = freePointInSketch(20, 20);
    setGObjHidden(object, kHiddenByUser, false);
    CMfsButton* made = button(0, {0, 0, 300, 50}, nullptr, kMfsAlignLeft);
    MfsNode* row = rawTreeOf(u"<H<T'through '><T'here'>>");
    MfsNode* piece = row->firstChild->nextSibling;
    LiveRegion* regions = nullptr;
    ASSERT_NE(addLiveRegion(&regions, &piece, false, kRegionOtherObject, object), nullptr);
    RecordingActor actor;
    made->setLinkActor(&actor);
    made->setTextWithRefs(row, regions);
    // Installs the program's own function in place of a recording one, so the test sees the effect
    // on the sketch and not just the call.
    setMfsReferenceHighlight(highlightReferencedObject);
    made->renderItem();
    const Point16 origin = made->textOrigin();
    const QPoint onLink(origin.x + row->width - 5, origin.y - 3);
    const QPoint offLink(origin.x + 3, origin.y - 3);
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    moveTo(made, offLink);
    moveTo(made, onLink);
    EXPECT_EQ(highlightedObject(), object);
    // Highlighting changes the object's hidden state itself, so the reason for hiding has to be
    // restored when the pointer leaves, as checked below.
    EXPECT_EQ(object->hidden, kShown) << "a hidden object shows while highlighted";
    moveTo(made, offLink);
    EXPECT_EQ(highlightedObject(), nullptr);
    EXPECT_EQ(object->hidden, kHiddenByUser);
}

// A field whose value holds an object shows the object window in place of the edit. The first
// typed character drops the object and brings the edit back, holding that character if it can
// begin a number and nothing otherwise. The earlier number, 2.5, must not reappear in the text.
TEST_F(MfsControlsTest, TypingIntoAFieldThatShowsAnObjectStartsANumber) {
    struct Case {
        char typed;
        const char* text;
    };
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    for (const Case& c : {Case{'7', "7"}, Case{'k', ""}}) {
        // Declared ahead of the field, which works on this value through its address and sets the
        // object to null in it.
        NumberOrObjectValue value{2.5, freePointInSketch(10, 10)};
        auto* edit = new SmartEdit(dialog);
        edit->setGeometry(10, 10, 120, 24);
        auto* control = new QLineEdit(dialog);
        control->setGeometry(10, 10, 120, 24);
        NumberOrObjectField field(edit, control, &value);
        field.show();
        EXPECT_EQ(field.activeControl(), field.objectWindow());
        EXPECT_TRUE(edit->isHidden());
        EXPECT_TRUE(field.isValid());
        field.typeChar(QChar(c.typed));
        EXPECT_EQ(value.object, nullptr) << c.typed;
        EXPECT_EQ(field.activeControl(), edit);
        EXPECT_FALSE(edit->isHidden());
        EXPECT_TRUE(field.objectWindow()->isHidden());
        EXPECT_EQ(edit->text().toStdString(), c.text);
        // The cursor stands after the typed character, so that further typing continues the
        // number.
        EXPECT_EQ(edit->cursorPosition(), edit->text().size());
        // The edit is light red while it has the focus, white otherwise.
        ASSERT_TRUE(edit->hasFocus());
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 208, 208));
        // Another widget that accepts the focus is needed to take it away from the edit and bring
        // back the white background.
        QWidget other(dialog);
        other.setFocusPolicy(Qt::StrongFocus);
        other.show();
        other.setFocus();
        EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(Qt::white));
    }
}

// The rows and height of the ink (darker than mid grey) between two device
// columns; {-1, -1} when there is none.
std::pair<int, int> inkBottomAndHeight(const QImage& image, int fromColumn, int toColumn) {
    // Rows are read from the top, so the first dark pixel fixes the top and the last one the
    // bottom. Ink in rows 10 to 29 gives {29, 20}. The column range excludes its end and is cut to
    // the image.
    int top = -1;
    int bottom = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = std::max(0, fromColumn); x < std::min(image.width(), toColumn); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                if (top < 0) top = y;
                bottom = y;
            }
    return {bottom, top < 0 ? -1 : bottom - top + 1};
}

// A description's "△ABC": the triangle is a shape drawn on the port's
// anti-aliased layer, the letters are text. On a screen of 1.25 or 2 device
// pixels a pixel both must take the ratio, so that the triangle stands on
// the letters' baseline at the size it has unscaled.
TEST_F(MfsControlsTest, ATriangleSymbolStandsOnTheTextsBaselineAtEveryRatio) {
    // Size, left edge and baseline are in drawing units. Multiplied by the ratio they give device
    // pixels, in which the image is measured.
    constexpr int kSize = 24;
    constexpr int kLeft = 10;
    constexpr int kBaseline = 34;
    int unscaledHeight = 0;
    // The ratio 1.0 must come first, because its triangle height is the measure for the others.
    for (const double ratio : {1.0, 1.25, 2.0}) {
        MfsNode* tree = treeOf(u"<H<!102><T'H'>>");
        ASSERT_NE(tree, nullptr);
        QImage image = screenImage(QSize(80, 48), ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        {
            // The port lives in a block of its own so that it has finished with the image before
            // the pixels are read.
            ImagePort port(&image, ratio);
            DrawContext context;
            context.port = port.port();
            context.opacity = 1.0f;
            context.style.font = static_cast<std::int16_t>(fontId);
            context.style.size = kSize;
            layoutMfsTree(context, tree);
            context.originX = kLeft;
            context.originY = kBaseline;
            drawMfsTree(context, tree, nullptr);
        }
        freeMfsTree(tree);
        // The triangle is taken to fill one font size from the left edge, so the letter starts at
        // unit 34. That is device column 34, 43 or 68 for the three ratios, rounded up so that no
        // part of the triangle counts as letter.
        const int split = static_cast<int>(std::ceil((kLeft + kSize) * ratio));
        const auto [triangleBottom, triangleHeight] =
            inkBottomAndHeight(image, static_cast<int>(kLeft * ratio), split);
        const auto [letterBottom, letterHeight] = inkBottomAndHeight(image, split, image.width());
        ASSERT_GT(triangleHeight, 0) << ratio;
        ASSERT_GT(letterHeight, 0) << ratio;
        // The letter ends on the baseline; the triangle's base line lies a
        // pixel of the drawing's own above it.
        EXPECT_EQ(letterBottom, static_cast<int>(std::ceil(kBaseline * ratio)) - 1) << ratio;
        EXPECT_NEAR(triangleBottom, letterBottom, ratio + 1) << ratio;
        if (ratio == 1.0) unscaledHeight = triangleHeight;
        // The allowance grows with the ratio, from 2 device pixels at 1.0 to 3 at 2.0, as one
        // drawing unit and one pixel of rounding.
        EXPECT_NEAR(triangleHeight, unscaledHeight * ratio, ratio + 1) << ratio;
    }
}

// Holds the trees given to a menu and frees them after the test body, when the local menu is
// already gone. A tree passed through keep must not be freed elsewhere.
class MfsMenuTest : public MfsControlsTest {
  protected:
    void TearDown() override {
        for (MfsNode* tree : trees) freeMfsTree(tree);
        MfsControlsTest::TearDown();
    }
    MfsNode* keep(MfsNode* tree) {
        trees.push_back(tree);
        return tree;
    }
    std::vector<MfsNode*> trees;
};

TEST_F(MfsMenuTest, ItemsAreMeasuredAndDrawnFromTheirTrees) {
    CMfsMenu menu(dialog);
    QAction* label = menu.appendMfsItem(keep(treeOf(u"<T'AB'>")), 1);
    QAction* fraction = menu.appendMfsItem(keep(treeOf(u"</<T'1'><T'2'>>")), 2);
    QAction* greyed = menu.appendMfsItem(keep(treeOf(u"<T'CD'>")), 3);
    QAction* plain = menu.addAction("plain");
    // Checked and disabled together, so that one item shows both the mark and the text in grey.
    greyed->setChecked(true);
    greyed->setEnabled(false);
    EXPECT_EQ(CMfsMenu::treeOf(plain), nullptr);

    const QSize labelSize = CMfsMenu::measureMfsItem(CMfsMenu::treeOf(label));
    const MfsNode* ab = CMfsMenu::treeOf(label);
    // The width is the check column, the text and 4 more pixels; the height is the text's and 6
    // more. The tree's sizes are read after the item has been measured.
    EXPECT_EQ(labelSize, QSize(kMenuCheckWidth + ab->width + 4, ab->ascent + ab->descent + 6));
    EXPECT_GT(CMfsMenu::measureMfsItem(CMfsMenu::treeOf(fraction)).height(), labelSize.height());

    menu.popup(QPoint(200, 200));
    // popup returns at once, so the test waits for the menu to be on screen before it uses the
    // geometry and the picture.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));
    EXPECT_EQ(menu.actionGeometry(label).height(), labelSize.height());
    EXPECT_GT(menu.actionGeometry(fraction).height(), labelSize.height());
    menu.setActiveAction(label);
    const QImage shot = menu.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    shot.save(QDir::current().filePath("mfs_menu.png"), "PNG");

    // The selected item is filled with the highlight; the greyed checked one
    // shows mark and text in grey and nothing darker.
    const QRect selected = menu.actionGeometry(label);
    const QColor highlight = menu.palette().color(QPalette::Highlight);
    EXPECT_EQ(shot.pixelColor(selected.left() + 1, selected.top() + 1), highlight);
    const QRect grey = menu.actionGeometry(greyed);
    int greyPixels = 0;
    int darker = 0;
    // Counts pixels of exactly the grey and those clearly darker. Blended edges on the light
    // background are lighter than the grey, so a darker pixel would mean that mark or text was
    // drawn in the normal colour.
    for (int y = grey.top(); y <= grey.bottom(); ++y) {
        for (int x = grey.left(); x <= grey.right(); ++x) {
            const QColor c = shot.pixelColor(x, y);
            if (c == QColor(kMenuGrayText)) ++greyPixels;
            if (c.value() < QColor(kMenuGrayText).value() - 8) ++darker;
        }
    }
    EXPECT_GT(greyPixels, 10);
    EXPECT_EQ(darker, 0);
    // The check mark sits in the column at (2, 4) of the item.
    int markPixels = 0;
    for (int y = grey.top() + 4; y < grey.top() + 4 + kMenuCheckWidth; ++y)
        for (int x = grey.left() + 2; x < grey.left() + kMenuCheckWidth; ++x)
            markPixels += shot.pixelColor(x, y) == QColor(kMenuGrayText) ? 1 : 0;
    EXPECT_GT(markPixels, 5);
    // The text sits on the baseline top + ascent + 1, from the check column + 3.
    const MfsNode* cd = CMfsMenu::treeOf(greyed);
    int lowest = -1;
    int leftmost = grey.right();
    // The scan starts right of the check column to leave the mark out. It finds the lowest row and
    // the leftmost column of pure grey, which belong to the text.
    for (int y = grey.top(); y <= grey.bottom(); ++y) {
        for (int x = grey.left() + kMenuCheckWidth; x <= grey.right(); ++x) {
            if (shot.pixelColor(x, y) != QColor(kMenuGrayText)) continue;
            lowest = y;
            leftmost = std::min(leftmost, x);
        }
    }
    // The baseline itself is the row below the letters, which is why 1 is taken off again. With
    // the item's top at 40 and an ascent of 12 the baseline is 53 and the lowest ink is in row 52.
    EXPECT_EQ(lowest, grey.top() + cd->ascent + 1 - 1) << "the stems end on the baseline";
    EXPECT_GE(leftmost, grey.left() + kMenuCheckWidth + 3);
    EXPECT_LE(leftmost, grey.left() + kMenuCheckWidth + 3 + 2) << "C's side bearing";
    const QImage expected = testing::referenceImage("tests/dialogs/reference/mfs_menu.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/mfs_menu.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
        << "compare mfs_menu.png in the test's working directory with the reference";
    menu.close();
}

}  // namespace
}  // namespace trellion
