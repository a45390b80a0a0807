// The Parameter and Iteration pages of the Properties sheet through the
// program's window. A parameter's animation settings, with its change
// continuous or in jumps, are stored on OK and left alone by Cancel. An
// iteration's depth, display and random placement apply at once, and
// Cancel gives back what the iteration had, seed included.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTest>
#include <QTimer>

#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"
#include "core/memory/list_arena.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/properties/iteration_page.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "../dialogs_program_test.h"
#include "interact/interact_services.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/paths/random_generator.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/update/propagation.h"
#include "../property_sheet_support.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Gives an empty string when the control is missing or is no label, so a wrong id shows up as a
// text mismatch in the caller's comparison, not as a crash here.
QString labelText(QWidget* page, int id) {
    auto* label = qobject_cast<QLabel*>(dialogControl(page, id));
    return label != nullptr ? label->text() : QString();
}

// These are looked up on the sheet itself, while the numeric ids in the tests are looked up on the
// active page.
constexpr int kOk = 1;
constexpr int kCancel = 2;

// Each test gets a new document and works in one rhythm: whenSheet is given what to do with the
// sheet, then open() brings it up. The callback fills locals of the test by reference, and they
// are checked once open() has returned.
class ParameterIterationPagesTest : public testing::DialogsProgramTest {
  protected:
    // A failed assertion here keeps the test body from running, so the tests use the sketch
    // without checking it for null.
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        sketch = placed.sketch;
    }
    // Call whenSheet first: the tests read what its callback captured straight after this returns.
    void open(GObj* obj) {
        CurrentSketchScope scope(sketch);
        interactServices().openProperties(obj, 0);
    }
    static void press(CPropDlg* sheet, int id) {
        QTest::mouseClick(qobject_cast<QAbstractButton*>(dialogControl(sheet, id)), Qt::LeftButton);
    }

    Sketch* sketch = nullptr;
};

// One parameter goes through both rounds, so the order matters: Cancel comes first and must leave
// the settings untouched, then OK stores them. With OK first, the Cancel row would be compared
// with values that had already been replaced.
TEST_F(ParameterIterationPagesTest, AParametersAnimationIsStoredOnOkWithItsChangeMode) {
    GObj* parameter = nullptr;
    {
        CurrentSketchScope scope(sketch);
        parameter = newParameterFromValue(2.0);
        ASSERT_NE(parameter, nullptr);
    }
    const ParameterAnimation before = getParameterAnimation(parameter);
    // clickBox toggles, so both rounds rely on starting from a continuous change: one click on
    // 1267 then means jumps.
    ASSERT_FALSE(before.discrete);
    // The button to press and the settings expected afterwards. Both rows type the same numbers;
    // the Cancel row expects the settings read before any sheet opened.
    struct Case {
        int button;
        bool discrete;
        double low, high, change, seconds, key;
    } cases[] = {
        {kCancel, false, before.minimum, before.maximum, before.step, before.speed, before.keyboardStep},
        {kOk, true, -5, 7, 3, 2, 0.5},
    };
    for (const Case& c : cases) {
        QStringList tabs;
        QStringList units;
        whenSheet(frame, [&](CPropDlg* sheet) {
            tabs = tabTexts(sheet);
            clickTab(sheet, "Parameter");
            QWidget* page = sheet->activePage();
            // Read on both sides of the click, since the wording has to follow the box while the
            // sheet is still open: "units per" becomes "units each", whichever button ends the
            // round.
            units << labelText(page, 1308);
            clickBox(page, 1267);
            units << labelText(page, 1308);
            // The five numbers all differ, so a value stored in the wrong setting fails the checks
            // below: -5 and 7 are the limits, 3 the change, 2 the speed and 0.5 the keyboard step.
            typeInto(page, 1253, "-5");
            typeInto(page, 1254, "7");
            typeInto(page, 1307, "3");
            typeInto(page, 1257, "2");
            typeInto(page, 1258, "0.5");
            press(sheet, c.button);
        });
        open(parameter);
        EXPECT_TRUE(tabs.contains("Parameter")) << tabs.join(u',').toStdString();
        EXPECT_EQ(units, (QStringList{"units per", "units each"}));
        const ParameterAnimation now = getParameterAnimation(parameter);
        EXPECT_EQ(now.discrete, c.discrete);
        EXPECT_DOUBLE_EQ(now.minimum, c.low);
        EXPECT_DOUBLE_EQ(now.maximum, c.high);
        EXPECT_DOUBLE_EQ(now.step, c.change);
        EXPECT_DOUBLE_EQ(now.speed, c.seconds);
        EXPECT_DOUBLE_EQ(now.keyboardStep, c.key);
        EXPECT_EQ(now.direction, before.direction) << "the direction is kept";
    }
    // Reopened, the page shows the jumps.
    QString units;
    bool discretely = false;
    whenSheet(frame, [&](CPropDlg* sheet) {
        clickTab(sheet, "Parameter");
        units = labelText(sheet->activePage(), 1308);
        discretely = qobject_cast<QAbstractButton*>(dialogControl(sheet->activePage(), 1267))->isChecked();
        press(sheet, kCancel);
    });
    open(parameter);
    EXPECT_TRUE(discretely);
    EXPECT_EQ(units, "units each");
}

// The images of all levels count together: with m maps, depth d makes m + m^2 + ... + m^d of them.
// Three maps reach 9840 at depth 8, so a limit of 9839 allows only 7. Two maps would make 2097150
// images at depth 20, far below their limit, and there the cap of 20 decides. The result is 1 even
// where the first level is already too large, as with 200 maps and a limit of 100.
TEST(IterationDepthMaximumTest, SeveralMapsStopWhereTheImagesWouldPassTheLimit) {
    const struct {
        std::int32_t maps, limit, deepest;
    } cases[] = {
        {1, 10000, 10000},  // one map: the limit itself
        {0, 500, 500},
        {3, 10000, 8},      // 3 + 9 + ... + 3^8 = 9840
        {3, 9840, 8},
        {3, 9839, 7},
        {2, 100000000, 20}, // never beyond 20
        {200, 100, 1},      // not even two levels fit
    };
    for (const auto& c : cases)
        EXPECT_EQ(deepestIterationDepth(c.maps, c.limit), c.deepest)
            << c.maps << " maps, limit " << c.limit;
}

// An iteration moving a point on a circle: depth, final-only display and
// random placement apply at once; "Randomize Now" draws the seed from two
// draws of the shared generator.
TEST_F(ParameterIterationPagesTest, TheIterationPageAppliesAtOnceAndCancelGivesEverythingBack) {
    GObj* map = nullptr;
    GObj* image = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(200, 200);
        GObj* rim = testing::freePointInSketch(260, 200);
        GObj* circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {a, rim});
        GObj* onCircle = testing::constructInSketch(constraint::PointOnPath, {circle});
        GObj* m = testing::constructInSketch(constraint::Midpoint,
                                             {testing::constructInSketch(constraint::Segment, {a, onCircle})});
        GObj* pairs[] = {a, onCircle};
        map = makeIteration(1, 1, pairs, nullptr, 6, IterationOptions{});
        ASSERT_NE(map, nullptr);
        recomputeDependents(map);
        // The map can have several image children; the one wanted is the image of the midpoint,
        // known by its first parent.
        for (GObj* child : listPointers<GObj>(map->children))
            if (isIterateImage(child) && listPointer<GObj>(child->parents, 0) == m) image = child;
        ASSERT_NE(image, nullptr);
    }
    // A copy, taken before any sheet opens. mapRecord gives access to the live record, which the
    // page changes while it is open.
    const MapRecord at = mapRecord(map);
    ASSERT_EQ(at.depth, 6);
    ASSERT_EQ(at.finalOnly, 0);
    ASSERT_EQ(at.randomize, 0);
    ASSERT_NE(at.savedPositions, nullptr) << "the iteration moves a point on a path";
    // Cancel goes first because the second round needs the starting state again: the boxes are
    // toggled, and 1297 must be disabled once more when the page opens.
    for (const int button : {kCancel, kOk}) {
        SCOPED_TRACE(button);
        MapRecord live{};
        // Both start as the opposite of what is expected, so a callback that never ran fails the
        // test.
        bool randomizeEnabled[2] = {true, false};
        std::uint32_t expectedSeed = 0;
        whenSheet(frame, [&](CPropDlg* sheet) {
            clickTab(sheet, "Iteration");
            QWidget* page = sheet->activePage();
            randomizeEnabled[0] = dialogControl(page, 1297)->isEnabled();
            typeInto(page, 1281, "3");
            clickBox(page, 1267);
            clickBox(page, 1295);
            randomizeEnabled[1] = dialogControl(page, 1297)->isEnabled();
            // A rehearsal of the click: the two draws give the expected seed, the first in the
            // high 16 bits (draws of 2 and 5 would give 131077). Seeding again with 4321 makes the
            // button take the same two draws; without it the click would go on with the third and
            // fourth.
            setRandomSeed(4321);
            const auto d1 = static_cast<std::uint32_t>(nextRandom());
            const auto d2 = static_cast<std::uint32_t>(nextRandom());
            expectedSeed = d1 * 65536u + d2;
            setRandomSeed(4321);
            clickBox(page, 1297);
            // Copied before the button is pressed, which proves that the changes apply without OK.
            live = mapRecord(map);
            press(sheet, button);
        });
        open(image);
        EXPECT_FALSE(randomizeEnabled[0]) << "same places: nothing to randomize";
        EXPECT_TRUE(randomizeEnabled[1]);
        EXPECT_EQ(live.depth, 3);
        EXPECT_EQ(live.finalOnly, 1);
        EXPECT_EQ(live.randomize, 1);
        EXPECT_EQ(static_cast<std::uint32_t>(live.seed), expectedSeed);
        const MapRecord after = mapRecord(map);
        const bool kept = button == kOk;
        EXPECT_EQ(after.depth, kept ? 3 : at.depth);
        EXPECT_EQ(after.finalOnly, kept ? 1 : at.finalOnly);
        EXPECT_EQ(after.randomize, kept ? 1 : at.randomize);
        EXPECT_EQ(after.seed, kept ? live.seed : at.seed);
        // After Cancel the images must be back at 6 levels too, not just the record; after OK they
        // stand at 3.
        EXPECT_EQ(iterateImageRecord(image).written, after.depth) << "the images follow the depth";
    }
    // A seed of 0 stands for none: Cancel draws one.
    mapRecord(map).seed = 0;
    whenSheet(frame, [&](CPropDlg* sheet) { press(sheet, kCancel); });
    open(image);
    EXPECT_NE(mapRecord(map).seed, 0);
}

// Only an iteration by a fixed depth lets the page change it; the depth of
// one ruled by a parameter is shown disabled.
TEST_F(ParameterIterationPagesTest, ADepthRuledByAParameterIsShownDisabled) {
    GObj* map = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(100, 100);
        GObj* b = testing::freePointInSketch(300, 100);
        GObj* m = testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {a, b})});
        GObj* depth = newParameterFromValue(4.0);
        GObj* pairs[] = {a, m};
        // Here a parameter is passed for the depth, its value agreeing with the 4 beside it; the
        // iteration of the previous test passes null and is ruled by its number alone.
        map = makeIteration(1, 1, pairs, depth, 4, IterationOptions{});
        ASSERT_NE(map, nullptr);
        recomputeDependents(map);
    }
    QStringList tabs;
    bool enabled = true;
    bool placementShown = true;
    whenSheet(frame, [&](CPropDlg* sheet) {
        tabs = tabTexts(sheet);
        clickTab(sheet, "Iteration");
        enabled = dialogControl(sheet->activePage(), 1281)->isEnabled();
        // Visibility counts only with the page in front, hence the tab click before it. The
        // control is hidden here, whereas an iteration with a point on a path shows it, at first
        // disabled.
        placementShown = dialogControl(sheet->activePage(), 1297)->isVisible();
        press(sheet, kCancel);
    });
    // Opened on the iteration itself; the previous test reaches the same page from one of its
    // images.
    open(map);
    EXPECT_TRUE(tabs.contains("Iteration")) << tabs.join(u',').toStdString();
    EXPECT_FALSE(enabled);
    EXPECT_FALSE(placementShown) << "no points on paths";
}

}  // namespace
}  // namespace trellion
