// The Translate, Rotate, Dilate and Reflect commands with a scripted dialog:
// the construction type the options and marks choose, the stored angle, the
// alerts and the question that stop a transformation, reused images, marks
// clicked while the dialog is open, and what the preview leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "commands/transform/transform_build.h"
#include "commands/transform/transform_command.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "core/alerts/alert_presenter.h"
#include "core/math_constants.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/transform/transform_extra.h"
#include "model/objects/queries/description_sources.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"
#include "../undo_test_support.h"

namespace trellion::testing {
namespace {

using namespace transform_record;

// Stands in for the dialog the commands open. Each call is counted and its kind and help topic
// kept for the test to check, then the script edits the command's options in place through the
// reference and its result becomes the dialog's answer.
class ScriptedTransformDialog final : public TransformDialogs {
  public:
    int runTransform(int kind, TransformOptions& options, int helpTopic) override {
        ++runs;
        lastKind = kind;
        lastHelp = helpTopic;
        // Without a script the dialog answers 2, which these tests use for cancelling; 1 accepts.
        return script ? script(options) : 2;
    }
    // Stays set after a command has finished, until the next call of run replaces it.
    std::function<int(TransformOptions&)> script;
    int runs = 0;
    int lastKind = -1;
    int lastHelp = -1;
};

// Reads the expected words from string group 9, so a test names only the item number and does not
// repeat the text.
std::u16string alertMessage(int item) {
    return std::u16string(groupStringView(9, item));
}

// The fixture gives each test three free points: a lies 100 to the right of centre, and b lies 200
// to the right of centre and 100 below it. Several expected values rest on this layout, so moving
// a point changes them.
class TransformCommandTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        // The command layer gets a pointer to a member of this fixture, so TearDown has to take it
        // back before the fixture is destroyed.
        setTransformDialogs(&dialog);
        // Scripts enter angles in the page's unit, so a 30 written into the options means 30
        // degrees unless a test changes this preference.
        sketch->prefs.angleUnit = kDegrees;
        a = freePointInSketch(200, 100);
        centre = freePointInSketch(100, 100);
        b = freePointInSketch(300, 200);
    }
    void TearDown() override {
        setTransformDialogs(nullptr);
        UndoTest::TearDown();
    }
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
    }
    // Walks the page's own linked list of selected objects. After a command that made or found
    // images, this is how the tests get hold of them.
    std::vector<GObj*> selection() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) out.push_back(obj);
        return out;
    }
    static void clearMarks() {
        // Clears the slots below kMarkCoordSys and leaves that slot itself alone.
        for (int slot = 0; slot < kMarkCoordSys; ++slot) clearMark(slot);
    }
    TransformOptions& options() const { return sketch->transformOptions; }
    // The middle parent, centre, is the vertex of the measured angle.
    GObj* angleMeasure() const { return constructInSketch(constraint::MeasurementAngle, {a, centre, b}); }
    // Runs a dialog command whose dialog sets the options and answers.
    void run(int type, const std::function<void(TransformOptions&)>& set, int answer = 1) {
        // Both values are copied because the script outlives this call. What the caller's own
        // lambda captured by reference is not copied, so it must still exist whenever the dialog
        // runs.
        dialog.script = [set, answer](TransformOptions& o) {
            set(o);
            return answer;
        };
        transformCommand(type);
    }

    ScriptedTransformDialog dialog;
    // Entries pile up over a test, so loops clear the list before each case to count only that
    // case's alerts.
    RecordingAlertPresenter alerts;
    GObj* a = nullptr;
    GObj* centre = nullptr;
    GObj* b = nullptr;
};

// Calls chooseTransformConstraint directly, with no dialog and no image made, so the table checks
// the choice alone.
TEST_F(TransformCommandTest, TheConstructionTypeFollowsTheOptionsAndTheValidMarks) {
    GObj* s1 = constructInSketch(constraint::Segment, {a, centre});
    GObj* s2 = constructInSketch(constraint::Segment, {b, centre});
    GObj* measure = angleMeasure();
    struct Case {
        const char* what;
        // Pairs of an option's index and the integer to put there; marks below pairs a slot with
        // the object to mark in it.
        std::vector<std::pair<int, std::int32_t>> records;
        std::vector<std::pair<int, GObj*>> marks;
        std::int32_t type;
    };
    // Transformation is left at its default for translations, and is 1 for rotation and 2 for
    // dilation. When an option says marked but nothing is marked, rotation and dilation fall back
    // to their fixed types, while a polar translation gives the three-point angle type instead.
    const std::vector<Case> cases = {
        {"rectangular, X marked, Y fixed", {{TranslateBy, 1}, {FirstDistanceMarked, 1}}, {}, constraint::TranslateMeasureXFixY},
        {"rectangular, both fixed", {{TranslateBy, 1}}, {}, constraint::TranslateFixXFixY},
        {"marked vector", {{TranslateBy, 2}}, {}, constraint::TranslateVector},
        {"polar, fixed", {}, {}, constraint::TranslateFixDistFixAngle},
        {"polar, marked distance", {{FirstDistanceMarked, 1}}, {}, constraint::TranslateMeasureDistFixAngle},
        {"polar, angle by measurement", {{PolarAngleMarked, 1}}, {{12, measure}}, constraint::TranslateFixDistMeasureAngle},
        {"polar, angle marked but no mark", {{PolarAngleMarked, 1}}, {}, constraint::TranslateFixDist3PtAngle},
        {"rotate, fixed", {{Transformation, 1}}, {}, constraint::Rotate},
        {"rotate by slot 12", {{Transformation, 1}, {RotationMarked, 1}}, {{12, measure}}, constraint::RotateMeasureAngle},
        {"rotate by three points", {{Transformation, 1}, {RotationMarked, 1}}, {{6, a}, {7, centre}, {8, b}}, constraint::Rotate3},
        {"rotate marked, nothing marked", {{Transformation, 1}, {RotationMarked, 1}}, {}, constraint::Rotate},
        {"dilate, fixed", {{Transformation, 2}}, {}, constraint::DilateFixFactor},
        {"dilate by two segments", {{Transformation, 2}, {RatioMarked, 1}}, {{16, s1}, {17, s2}}, constraint::Dilate2SegRatio},
        {"dilate by three points", {{Transformation, 2}, {RatioMarked, 1}}, {{19, a}, {20, centre}, {21, b}}, constraint::Dilate3PtRatio},
        {"dilate marked, nothing marked", {{Transformation, 2}, {RatioMarked, 1}}, {}, constraint::DilateFixFactor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A mark left by the case before could satisfy a marked option and change the type chosen,
        // so each case starts with these slots empty.
        clearMarks();
        TransformOptions o = defaultTransformOptions(100);
        for (const auto& [record, value] : c.records) o[static_cast<std::size_t>(record)].integer = value;
        for (const auto& [slot, obj] : c.marks) ASSERT_TRUE(setMark(slot, obj, false));
        // Marking sets the options' "marked" words; the case's own words win.
        for (const auto& [record, value] : c.records) o[static_cast<std::size_t>(record)].integer = value;
        EXPECT_EQ(chooseTransformConstraint(o), c.type);
    }
}

TEST_F(TransformCommandTest, ARotationStoresSineCosineTheEnteredAngleAndItsUnitAndUndoesByteForByte) {
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    select({a});
    // Taken after marking and selecting, so the later comparison covers only what the command
    // itself changes.
    const std::string before = savedPage();
    run(1, [](TransformOptions& o) {
        EXPECT_DOUBLE_EQ(o[RotationAngle].real, 90.0) << "the dialog sees degrees";
        o[RotationAngle].real = 30;
    });
    // Kind 1 is rotation, the same number that was passed to transformCommand.
    EXPECT_EQ(dialog.lastKind, 1);
    EXPECT_EQ(dialog.lastHelp, 3);
    const std::vector<GObj*> images = selection();
    ASSERT_EQ(images.size(), 1u);
    GObj* image = images[0];
    EXPECT_EQ(image->constraint, constraint::Rotate);
    // The image left after accepting is a final object, not one of the previews made while the
    // dialog was open.
    EXPECT_EQ(image->preview, 0);
    const double theta = 30 * 0.017453292519943334;
    // For 30 degrees the four values are -0.5, about 0.866, 30 and the unit. The sine is stored
    // negated, and the angle is kept as entered beside the sine and cosine.
    const double stored[] = {-std::sin(theta), std::cos(theta), 30, kDegrees};
    for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(transformExtraValue(image->constructionData, i), stored[i]) << i;
    // Counter-clockwise on the screen, whose y grows downwards.
    EXPECT_NEAR(pointData(image).location.x, 100 + 100 * std::cos(theta), 1e-9);
    EXPECT_NEAR(pointData(image).location.y, 100 - 100 * std::sin(theta), 1e-9);
    EXPECT_DOUBLE_EQ(options()[RotationAngle].real, 30 * kRadiansPerDegree) << "stored in radians again";

    const std::string after = savedPage();
    // An argument of 1 undoes and 0 redoes, and a result of 0 means success. The second undo shows
    // that the record still works after it has been replayed in both directions.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedPage(), before);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(savedPage(), after);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(savedPage(), before);
}

TEST_F(TransformCommandTest, AlertsStopATransformationAndMakeNothing) {
    GObj* line = constructInSketch(constraint::Line, {centre, b});
    struct Case {
        const char* what;
        int type;
        // Runs after the centre has been marked and the options reset, so it only has to add what
        // its own case needs.
        std::function<void()> arrange;
        std::function<void(TransformOptions&)> set;
        int message;
    };
    const std::vector<Case> cases = {
        {"rotation by zero", 1, [&] { select({a}); }, [](TransformOptions& o) { o[RotationAngle].real = 0; }, 55},
        {"only the centre selected", 1, [&] { select({centre}); }, [](TransformOptions&) {}, 73},
        {"zero numerator", 2, [&] { select({a}); }, [](TransformOptions& o) { o[Numerator].real = 0; }, 57},
        {"zero denominator", 2, [&] { select({a}); }, [](TransformOptions& o) { o[Denominator].real = 0; }, 58},
        {"reflecting the mirror only", 3,
         [&] {
             // ASSERT_TRUE in a lambda leaves only the lambda. The test body would go on after a
             // failure here, though the test is still reported as failed.
             ASSERT_TRUE(setMark(kMarkMirror, line, false));
             select({line});
         },
         {}, 75},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMarks();
        // The cases enter zeros into the options, and the page keeps its options between commands.
        // Resetting them stops a zero from one case from raising the alert of the next.
        options() = defaultTransformOptions(100);
        ASSERT_TRUE(setMark(kMarkCentre, centre, false));
        c.arrange();
        alerts.alerts.clear();
        const std::string before = savedPage();
        // The reflection case has an empty function, which would throw if run wrapped it and the
        // dialog called it, so that command is started directly.
        if (c.set) {
            run(c.type, c.set);
        } else {
            transformCommand(c.type);
        }
        ASSERT_EQ(alerts.alerts.size(), 1u);
        EXPECT_EQ(alerts.alerts[0].message, alertMessage(c.message));
        // An unchanged page shows that the alert came without any image being left behind.
        EXPECT_EQ(savedPage(), before);
    }
}

// The fixture's page holds only three points and no mirror is marked, so there is no straight
// object the command could use.
TEST_F(TransformCommandTest, ReflectWithoutAnyStraightObjectAsksForAMirror) {
    select({a});
    transformCommand(3);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, alertMessage(44));
    EXPECT_EQ(alerts.alerts[0].title, std::u16string(u"Reflect"));
}

TEST_F(TransformCommandTest, AnAngleWhoseFirstTwoPointsAlmostMeetAsksWhetherToBuildAnyway) {
    // The distances are 0.01 in x and 0.01 in y, so the square is 0.0001 + 0.0001 = 0.0002 and the
    // two points are about 0.014 apart.
    GObj* near = freePointInSketch(300.01, 200.01);  // 0.0002 squared from b
    // No has to come before Yes. The check at the end of the loop looks at the last object of the
    // page, and a Rotate3 image built by the Yes case would still be there when the No case was
    // checked.
    for (const int answer : {kAlertButtonNo, kAlertButtonYes}) {
        SCOPED_TRACE(answer);
        clearMarks();
        ASSERT_TRUE(setMark(kMarkCentre, centre, false));
        // Slots 6, 7 and 8 hold the three points of the marked angle in order, so b and near are
        // neighbours in it and one arm has almost no length.
        for (const auto& [slot, obj] : {std::pair{6, a}, std::pair{7, b}, std::pair{8, near}})
            ASSERT_TRUE(setMark(slot, obj, false));
        select({a});
        alerts.questions.clear();
        alerts.questionAnswer = answer;
        run(1, [](TransformOptions& o) { o[RotationMarked].integer = 1; });
        ASSERT_EQ(alerts.questions.size(), 1u);
        EXPECT_EQ(alerts.questions[0].title, std::u16string(u"Undefined Angle"));
        // The image is made undefined, so it is not selected.
        EXPECT_EQ(sketch->lastObject->constraint == constraint::Rotate3, answer == kAlertButtonYes);
    }
}

// Each command names its step after what it made, whatever the
// transformation: the same selection gives the same name.
TEST_F(TransformCommandTest, TheUndoStepIsNamedAfterTheImages) {
    GObj* p = freePointInSketch(400, 300);
    GObj* q = freePointInSketch(500, 300);
    GObj* r = freePointInSketch(450, 380);
    // The polygon is built on p, q and r, and all four objects are selected together below. Each
    // transformation is therefore expected to give four images.
    GObj* interior = constructInSketch(constraint::PolygonFromPoints, {p, q, r});
    GObj* mirror = constructInSketch(constraint::Line, {centre, b});
    struct Case {
        const char* what;
        int type;
        std::function<void()> mark;
    };
    const std::vector<Case> cases = {
        {"translate by a marked vector", 0,
         [&] {
             // No option has to be set for this case: marking the vector already switches the
             // translation to it.
             ASSERT_TRUE(setMark(3, b, false));
             ASSERT_TRUE(setMark(kMarkVectorEnd, a, false));
         }},
        {"rotate by a marked angle", 1,
         [&] {
             ASSERT_TRUE(setMark(kMarkCentre, centre, false));
             ASSERT_TRUE(setMark(kMarkAngleMeasure, angleMeasure(), false));
         }},
        {"dilate by a marked ratio", 2,
         [&] {
             ASSERT_TRUE(setMark(kMarkCentre, centre, false));
             for (const auto& [slot, obj] : {std::pair{19, a}, std::pair{20, centre}, std::pair{21, b}})
                 ASSERT_TRUE(setMark(slot, obj, false));
         }},
        {"reflect in a marked mirror", 3, [&] { ASSERT_TRUE(setMark(kMarkMirror, mirror, false)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMarks();
        options() = defaultTransformOptions(100);
        c.mark();
        select({interior, p, q, r});
        if (c.type == 3) {
            transformCommand(c.type);
        } else {
            run(c.type, [](TransformOptions& o) {
                // Both words are set for each of the dialog commands, so one script serves them
                // all; a rotation goes by the first and a dilation by the second.
                o[RotationMarked].integer = 1;
                o[RatioMarked].integer = 1;
            });
        }
        std::vector<std::int32_t> kinds;
        for (GObj* image : selection()) {
            EXPECT_NE(image, interior);
            kinds.push_back(image->kind);
        }
        // The order of the selected images is not part of what is tested, so the kinds are sorted
        // before comparing. The expected list relies on the number for Point being lower than that
        // for Polygon.
        std::sort(kinds.begin(), kinds.end());
        EXPECT_EQ(kinds, (std::vector<std::int32_t>{kind::Point, kind::Point, kind::Point, kind::Polygon}))
            << "one polygon and three points";
        const UndoRowState undo = evalUndoRedoRow(0, false);
        EXPECT_EQ(formatUndoMenuText(sketch, undo.text, 0), u"&Undo Construct Geometric Objects");
        // Takes the images away again so that the next case starts from a page without them.
        ASSERT_EQ(replayUndoRecord(1), 0);
    }
}

TEST_F(TransformCommandTest, TheVectorsStartIsTranslatedOntoItsEndAndTheCentreOntoItself) {
    ASSERT_TRUE(setMark(3, b, false));
    ASSERT_TRUE(setMark(kMarkVectorEnd, a, false));
    // Marking the vector changed this option by itself, which is why the script below can leave
    // the options as they are.
    ASSERT_EQ(options()[TranslateBy].integer, kTranslateMarkedVector);
    select({a});
    const std::string before = savedPage();
    run(0, [](TransformOptions&) {});
    // The vector runs from a to b, which is (100, 100), so the image of a falls exactly on b. The
    // command selects the existing point and does not build a second one there.
    EXPECT_EQ(selection(), std::vector<GObj*>{b});
    EXPECT_EQ(savedPage(), before) << "nothing new";

    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    // The centre is a fixed point of the dilation, so of the two images expected only that of a is
    // new. It comes first in the selection although the centre was selected first.
    select({centre, a});
    run(2, [](TransformOptions&) {});
    const std::vector<GObj*> images = selection();
    ASSERT_EQ(images.size(), 2u);
    EXPECT_EQ(images[1], centre);
    EXPECT_EQ(images[0]->constraint, constraint::DilateFixFactor);
}

TEST_F(TransformCommandTest, TwentyPreviewsThenCancelLeaveThePageTheUndoListAndTheSelection) {
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    select({a, b});
    const std::string before = writtenPage();
    // Keeps the record's address, not just a count, so that a step replaced by another one would
    // also be noticed.
    UndoRecord* current = currentUndoRecord(sketch);
    const std::uint32_t count = sketch->changeCount;
    const std::vector<GObj*> selected = selection();
    run(
        1,
        [&](TransformOptions& o) {
            EXPECT_TRUE(transformPreviewState().imagesExist) << "the first preview is made at once";
            for (int i = 1; i <= 20; ++i) {
                // Runs from 5 to 100 degrees, so each preview differs from the one before and has
                // to replace it.
                o[RotationAngle].real = 5.0 * i;
                transformPreview(o);
                EXPECT_TRUE(transformPreviewState().imagesExist);
                EXPECT_EQ(sketch->firstSelected, selected.front()) << "a preview keeps the selection";
            }
        },
        2);
    EXPECT_EQ(writtenPage(), before);
    EXPECT_EQ(currentUndoRecord(sketch), current);
    // Previews are taken away through undo, and this checks that doing so leaves nothing for the
    // user to redo.
    EXPECT_EQ(redoUndoRecord(sketch), nullptr);
    EXPECT_EQ(sketch->changeCount, count);
    EXPECT_EQ(selection(), selected);
}

TEST_F(TransformCommandTest, PreviewImagesAreRefusedAsMarksAndAClickedAngleTurnsTheRotationMarked) {
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    GObj* measure = angleMeasure();
    select({a});
    run(1, [&](TransformOptions& o) {
        // The first preview is made before the script runs, so the newest object of the page is
        // already a preview image here.
        GObj* preview = sketch->lastObject;
        ASSERT_EQ(preview->preview, 1);
        // An answer of 0 refuses the object; any other value means that it can be marked.
        EXPECT_EQ(transformPickAccept(o, preview), 0);
        EXPECT_EQ(transformPickAccept(o, centre), 0) << "already the centre";
        EXPECT_EQ(transformPickAccept(o, measure), 57);
        EXPECT_EQ(markTransformObject(o, measure), 1);
        EXPECT_EQ(o[RotationMarked].integer, 1);
        // Marking while the dialog is open also rebuilds the preview, so the newest object already
        // uses the measured angle before the dialog is accepted.
        EXPECT_EQ(sketch->lastObject->constraint, constraint::RotateMeasureAngle);
    });
    ASSERT_EQ(selection().size(), 1u);
    EXPECT_EQ(selection()[0]->constraint, constraint::RotateMeasureAngle);
}

// What a description reads of an image's stored constants: rotation by 30
// degrees, translation by 2 cm, dilation by 1/2 (as 50 per cent).
TEST_F(TransformCommandTest, DescriptionsReadTheStoredConstants) {
    // Makes the 2 entered as a distance mean centimetres, and the description is expected to give
    // the same 2 back.
    sketch->prefs.lengthUnit = kCentimetres;
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    struct Case {
        const char* what;
        int type;
        std::function<void(TransformOptions&)> set;
        // Selects which stored value dataValue reads: here 4 and 5 give one rotation angle in
        // degrees and in radians, 1 the distance and 8 the ratio as a percentage.
        int number;
        double value;
        DescriptionValueKind kind;
    };
    const std::vector<Case> cases = {
        {"rotation by 30 degrees", 1, [](TransformOptions& o) { o[RotationAngle].real = 30; }, 4, 30,
         DescriptionValueKind::Angle},
        {"its angle in radians", 1, [](TransformOptions& o) { o[RotationAngle].real = 30; }, 5, 30 * kRadiansPerDegree,
         DescriptionValueKind::Plain},
        {"translation by 2 cm", 0,
         [](TransformOptions& o) {
             // The distance is meant as a polar one, so the kind of translation is set explicitly
             // and does not depend on what the page's options hold.
             o[TranslateBy].integer = kTranslatePolar;
             o[FirstDistance].real = 2;
         },
         1, 2, DescriptionValueKind::Distance},
        {"dilation by 1/2", 2,
         [](TransformOptions& o) {
             o[Numerator].real = 1;
             o[Denominator].real = 2;
         },
         8, 50, DescriptionValueKind::Plain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        select({a});
        run(c.type, c.set);
        // If the command had stopped, a would still be selected and the constants would be read
        // from a point that has none.
        ASSERT_NE(sketch->firstSelected, a);
        // Starts as Plain, so Angle and Distance can only appear if dataValue writes them through
        // the pointer.
        DescriptionValueKind kind = DescriptionValueKind::Plain;
        EXPECT_NEAR(descriptionSource()->dataValue(sketch->firstSelected, c.number, &kind), c.value, 1e-12);
        EXPECT_EQ(kind, c.kind);
    }
}

// In a page that labels new points every image point a transformation makes
// shows its label, by fixed values or by marks, and only new points do: a
// reused centre keeps its own hidden label.
TEST_F(TransformCommandTest, ImagePointsShowTheirLabelsWhenThePageLabelsNewPoints) {
    GObj* mirror = constructInSketch(constraint::Line, {centre, b});
    GObj* measure = angleMeasure();
    struct Case {
        const char* what;
        int command;
        std::vector<std::pair<int, GObj*>> marks;
        std::vector<std::pair<int, std::int32_t>> records;
        std::int32_t type;
    };
    const std::vector<Case> cases = {
        {"translate by a fixed distance and angle",
         0,
         {},
         {},
         constraint::TranslateFixDistFixAngle},
        {"translate by a marked vector",
         0,
         {{3, b}, {kMarkVectorEnd, centre}},
         {},
         constraint::TranslateVector},
        {"rotate by a fixed angle", 1, {{kMarkCentre, centre}}, {}, constraint::Rotate},
        {"rotate by a marked angle",
         1,
         {{kMarkCentre, centre}, {kMarkAngleMeasure, measure}},
         {{RotationMarked, 1}},
         constraint::RotateMeasureAngle},
        {"dilate by a fixed ratio", 2, {{kMarkCentre, centre}}, {}, constraint::DilateFixFactor},
        {"dilate by a marked ratio",
         2,
         {{kMarkCentre, centre}, {19, a}, {20, centre}, {21, b}},
         {{RatioMarked, 1}},
         constraint::Dilate3PtRatio},
        {"reflect", 3, {{kMarkMirror, mirror}}, {}, constraint::Reflect},
    };
    // Set after the fixture's points were made, so those keep their hidden labels; the check on
    // the reused centre depends on this.
    sketch->prefs.labelNewPoints = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clearMarks();
        for (const auto& [slot, obj] : c.marks)
            ASSERT_TRUE(setMark(slot, obj, false));
        // A new source point for each case keeps its image from being one that an earlier case
        // already made.
        GObj* point = freePointInSketch(150, 160);
        select({point});
        run(c.command, [&](TransformOptions& o) {
            for (const auto& [record, value] : c.records)
                o[static_cast<std::size_t>(record)].integer = value;
        });
        const std::vector<GObj*> images = selection();
        ASSERT_EQ(images.size(), 1u);
        EXPECT_EQ(images[0]->constraint, c.type);
        EXPECT_TRUE(images[0]->defined);
        EXPECT_TRUE(isObjectLabelShown(images[0]));
    }
    // The centre maps onto itself: no new point, its label stays hidden.
    clearMarks();
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    select({centre});
    run(1, [](TransformOptions&) {});
    EXPECT_EQ(selection(), std::vector<GObj*>{centre});
    EXPECT_FALSE(isObjectLabelShown(centre));
    // Without the preference an image shows no label.
    sketch->prefs.labelNewPoints = 0;
    select({a});
    run(1, [](TransformOptions&) {});
    ASSERT_EQ(selection().size(), 1u);
    EXPECT_FALSE(isObjectLabelShown(selection().front()));
}

// A second image made through a dialog is named after the first, A'': its
// previews, named while the dialog is open, take the same name and no
// letter of the page's.
TEST_F(TransformCommandTest, ASecondImageOfAPointIsNamedAfterTheFirst) {
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    select({a});
    run(2, [](TransformOptions&) {});
    GObj* dilated = selection().front();
    ASSERT_EQ(dilated->constraint, constraint::DilateFixFactor);
    EXPECT_EQ(std::u16string(getObjectLabel(dilated, label_origin::Derived)), u"A'");
    select({a});
    // A copy, taken after the first image was named, so the comparison at the end covers just the
    // previews and the second image.
    const LabelCounter points = sketch->labelCounters[1];
    run(1, [&](TransformOptions& o) {
        for (int i = 1; i <= 3; ++i) {
            o[RotationAngle].real = 10.0 * i;
            transformPreview(o);
            GObj* preview = sketch->lastObject;
            ASSERT_EQ(preview->preview, 1);
            // Each preview gets the same name because the one before it has been taken away and no
            // longer counts as an image of a.
            EXPECT_EQ(std::u16string(getObjectLabel(preview, label_origin::Derived)), u"A''");
        }
    });
    GObj* rotated = selection().front();
    ASSERT_EQ(rotated->constraint, constraint::Rotate);
    EXPECT_EQ(std::u16string(getObjectLabel(rotated, label_origin::Derived)), u"A''");
    // Making the second image must not rename the first one.
    EXPECT_EQ(std::u16string(labelText(dilated->label)), u"A'");
    EXPECT_EQ(sketch->labelCounters[1].position, points.position) << "the previews took no letter";
    EXPECT_EQ(sketch->labelCounters[1].round, points.round);
}

// A preview that lands on an image the page already holds finds that image
// rather than making one: the image stays an ordinary object, to be clicked
// and counted among the images made before the next, whether the dialog then
// makes another image or is cancelled.
TEST_F(TransformCommandTest, APreviewMeetingAnImageAlreadyMadeLeavesItAnOrdinaryObject) {
    ASSERT_TRUE(setMark(kMarkCentre, centre, false));
    select({a});
    run(1, [](TransformOptions& o) { o[RotationAngle].real = 30.0; });
    GObj* first = selection().front();
    ASSERT_EQ(first->constraint, constraint::Rotate);
    // Cancelling comes first, so the accepted run starts from a page that holds only the first
    // image. The accepted run has to be last because its image is read from the selection after
    // the loop.
    for (const int answer : {2, 1}) {
        SCOPED_TRACE(answer == 1 ? "a second image made" : "cancelled");
        select({a});
        // Nothing new may follow this object while the preview falls on the image at 30 degrees.
        GObj* const lastBefore = sketch->lastObject;
        run(
            1,
            [&](TransformOptions& o) {
                o[RotationAngle].real = 30.0;
                transformPreview(o);
                EXPECT_EQ(sketch->lastObject, lastBefore) << "the preview found the image made before";
                // Moving on to 60 degrees takes the earlier preview away. That one was an image
                // already in the page, so it has to survive the step unharmed.
                o[RotationAngle].real = 60.0;
                transformPreview(o);
            },
            answer);
        EXPECT_EQ(first->preview, 0);
        EXPECT_NE(transformPickAccept(options(), first), 0) << "the image can be marked as a centre";
        EXPECT_EQ(std::u16string(getObjectLabel(first, label_origin::Derived)), u"A'");
    }
    GObj* second = selection().front();
    ASSERT_NE(second, first);
    EXPECT_EQ(std::u16string(getObjectLabel(second, label_origin::Derived)), u"A''");
}

// An undo list shorter than the preview remembered ends the undoing.
TEST_F(TransformCommandTest, TakingAPreviewAwayStopsWhenNothingIsLeftToUndo) {
    TransformPreviewState& state = transformPreviewState();
    // The state is filled in by hand as if a preview existed. Its change count is 5 beyond the
    // page's own, a value that undoing can never reach, so the loop has to end when the records
    // run out.
    state = {{a}, true, sketch->changeCount + 5, 22};
    TransformOptions o = defaultTransformOptions(100);
    transformPreview(o);
    EXPECT_FALSE(state.imagesExist);
    // The test selects nothing itself; a is selected because the remembered state lists it.
    EXPECT_EQ(selection(), std::vector<GObj*>{a});
    // This is the shared state and not a copy, so it is emptied to keep a pointer to this page's
    // point from reaching a later test.
    state = {};
}

TEST_F(TransformCommandTest, UnitsConvertForTheDialogAndBack) {
    TransformOptions o = defaultTransformOptions(100);
    sketch->prefs.lengthUnit = kPixels;
    // True converts for the dialog and false converts back; the last argument is the kind of
    // transformation, 0 for the polar angle here and 1 for the rotation angle below. The default
    // of half pi becomes 90.
    convertTransformUnits(o, true, 0);
    EXPECT_DOUBLE_EQ(o[PolarAngle].real, kHalfPi * 57.295779513082195);
    EXPECT_DOUBLE_EQ(o[FirstDistance].real, 100) << "pixels stay";
    convertTransformUnits(o, false, 0);
    // Written with both factors, as the round trip multiplies twice; the comparison allows for the
    // small rounding this leaves.
    EXPECT_DOUBLE_EQ(o[PolarAngle].real, kHalfPi * 57.295779513082195 * 0.017453292519943334);
    sketch->prefs.angleUnit = kRadians;
    convertTransformUnits(o, true, 1);
    // With radians as the page's unit the angle passes through unscaled, so the dialog sees half
    // pi itself.
    EXPECT_DOUBLE_EQ(o[RotationAngle].real, kHalfPi);
}

}  // namespace
}  // namespace trellion::testing
