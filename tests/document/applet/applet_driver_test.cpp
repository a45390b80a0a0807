// The walk over a page's objects: line numbers, objects left out with what
// depends on them, and which looks are written.
#include <gtest/gtest.h>

#include "actions/buttons/button_kind.h"
#include "actions/entries/animation_entry.h"
#include "core/result_codes.h"
#include "model/geometry/packed_real.h"
#include "applet_fixture.h"
#include "document/applet/construction_line.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/update/selection.h"
#include "stand_in_object.h"

namespace trellion {
namespace {

using testing::AppletPageTest;
using testing::constructInSketch;
using testing::freePointInSketch;
using testing::StandInObject;

GObj* actionButton(std::int32_t type, std::initializer_list<GObj*> targets) {
    ListRef parents = 0;
    for (GObj* target : targets) listAppendPointer(&parents, target);
    GObj* made = createActionButton(type, parents, 0, nullptr, false);
    EXPECT_NE(made, nullptr);
    return made;
}

// Follows the page's object list, so the result comes in list order whatever order the objects
// were selected in. The expected lists below are written in that order.
std::vector<GObj*> selected(Sketch* page) {
    std::vector<GObj*> objects;
    for (GObj* obj = page->firstObject; obj != nullptr; obj = obj->next) {
        if (isSelectedGObj(*obj)) objects.push_back(obj);
    }
    return objects;
}

TEST_F(AppletPageTest, LinesAreNumberedInConstructionOrderAndParentsByTheirLines) {
    GObj* a = freePointInSketch(100, 80);
    GObj* b = freePointInSketch(300, 200);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    VqdErrTag result = 0;
    const std::string text = constructionOf(exportPage(u"Sketch.vqd", &result));
    EXPECT_EQ(result, kResultAppletWritten);
    EXPECT_NE(text.find("{1} Point(100,80)"), std::string::npos) << text;
    EXPECT_NE(text.find("{3} Segment(2,1)"), std::string::npos) << text;
    // Each object carries its line + 1, and later stamps start above them all.
    EXPECT_EQ(a->visitStamp, 2);
    EXPECT_EQ(b->visitStamp, 3);
    EXPECT_EQ(segment->visitStamp, 4);
    // Three lines give the stamps 2, 3 and 4, and the page's own stamp ends at the highest of
    // them.
    EXPECT_EQ(page->visitStamp, 4);
}

TEST_F(AppletPageTest, ObjectsLeftOutTakeTheirDependentsAndEndSelected) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 50);
    GObj* c = freePointInSketch(300, 100);
    GObj* arc = constructInSketch(constraint::Arc3Points, {a, b, c});
    GObj* onArc = constructInSketch(constraint::PointOnPath, {arc});
    // The same three points in reverse order. The check further down makes sure this is a separate
    // object, since otherwise hiding it would hide arc as well.
    GObj* hiddenArc = constructInSketch(constraint::Arc3Points, {c, b, a});
    hiddenArc->hidden = kHiddenByUser;
    GObj* segment = constructInSketch(constraint::Segment, {a, c});
    ASSERT_NE(hiddenArc, arc);
    // Point a is exported, so finding it still selected at the end would show that the old
    // selection was kept.
    selectGObj(a);
    VqdErrTag result = 0;
    const std::string text = constructionOf(exportPage(u"Sketch.vqd", &result));
    EXPECT_EQ(result, kResultAppletLeftOut);
    EXPECT_EQ(text.find("Point on object"), std::string::npos) << text;
    EXPECT_NE(text.find("{4} Segment(3,1)"), std::string::npos) << text;
    EXPECT_EQ(onArc->visitStamp, kAppletNotExported);
    EXPECT_EQ(segment->visitStamp, 5);
    // The selection is replaced by the shown objects left out.
    EXPECT_EQ(selected(page), (std::vector<GObj*>{arc, onArc}));
}

TEST_F(AppletPageTest, AnAnimateButtonOfOtherTargetsIsLeftOutWithWhatIsBuiltOnIt) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 100);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    GObj* onSegment = constructInSketch(constraint::PointOnPath, {segment});
    GObj* centre = freePointInSketch(300, 300);
    GObj* rim = freePointInSketch(350, 300);
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
    GObj* onCircle = constructInSketch(constraint::PointOnPath, {circle});
    GObj* good = actionButton(2, {onSegment, onCircle});
    // The second target is a free point, which lies on no path, so there is no path line to write
    // for it.
    GObj* bad = actionButton(2, {onSegment, a});
    ASSERT_NE(good, nullptr);
    ASSERT_NE(bad, nullptr);
    // A button that hides the left-out one depends on it.
    GObj* builtOnBad = actionButton(0, {bad});
    // The second target runs once, back and forth, slower than one.
    AnimationEntry entry = animationEntryAt(good->constructionData, 1);
    entry.flags |= kEntryOnce;
    setEntryDirection(&entry, kEntryBackAndForth);
    entry.speed = encodePackedReal(0.5);
    setAnimationEntryAt(good->constructionData, 1, entry);
    VqdErrTag result = 0;
    const std::string text = constructionOf(exportPage(u"Sketch.vqd", &result));
    EXPECT_EQ(result, kResultAppletLeftOut);
    // Each target's line and its path's; the speeds (at least 1); the
    // once-only bits; whether the applet runs it as the program does.
    EXPECT_NE(text.find("{9} AnimateButton("), std::string::npos) << text;
    EXPECT_NE(text.find(")(4,3,8,7)(3,1)(0,1)(1,0)["), std::string::npos) << text;
    EXPECT_EQ(bad->visitStamp, kAppletNotExported);
    EXPECT_EQ(builtOnBad->visitStamp, kAppletNotExported);
    EXPECT_EQ(selected(page), (std::vector<GObj*>{bad, builtOnBad}));
}

TEST_F(AppletPageTest, ALocusNeedsAPointForDriverAndPathsTheAppletKnows) {
    StandInObject point(constraint::Free, kind::Point);
    StandInObject segment(constraint::Segment, kind::Straight);
    StandInObject circle(constraint::CircleFromTwoPoints, kind::Circle);
    StandInObject value(constraint::Free, kind::Expression);
    StandInObject arc(constraint::Arc3Points, kind::Arc);
    struct Case {
        GObj* traced;
        GObj* path;
        GObj* driver;
        bool exportable;
    };
    // Each refused case differs from an accepted one in a single part: a value as driver, an arc
    // as path, or a circle as the traced object.
    const Case cases[] = {
        {point.obj(), circle.obj(), point.obj(), true},
        {segment.obj(), segment.obj(), point.obj(), true},
        {point.obj(), circle.obj(), value.obj(), false},
        {point.obj(), arc.obj(), point.obj(), false},
        {circle.obj(), circle.obj(), point.obj(), false},
    };
    // Both kinds of sampler take their parents in the order traced, path, driver and must give the
    // same answers, which makes ten checks.
    for (ConstraintId locusKind : {constraint::GeomLocus, constraint::CustomTransformedPath}) {
        for (const Case& c : cases) {
            StandInObject locus(locusKind, kind::Sampler, {c.traced, c.path, c.driver});
            EXPECT_EQ(isAppletExportable(locus.obj()), c.exportable);
        }
    }
}

TEST_F(AppletPageTest, AFreePointThatCannotBeSelectedIsFixed) {
    freePointInSketch(10, 10)->selectable = 0;
    freePointInSketch(20, 20);
    const std::string text = construction();
    EXPECT_NE(text.find("{1} FixedPoint(10,10)"), std::string::npos) << text;
    EXPECT_NE(text.find("{2} Point(20,20)"), std::string::npos) << text;
}

TEST_F(AppletPageTest, AHiddenPointShownByAButtonKeepsItsLooks) {
    GObj* shown = freePointInSketch(100, 100);
    GObj* plain = freePointInSketch(200, 100);
    // Both points get the same label, size and hidden state, so the button made below is the one
    // difference that can explain different output.
    for (GObj* point : {shown, plain}) {
        setUserLabel(point, u"P", false);
        showObjectLabel(point, true, nullptr, false);
        point->pointSize = kLargePoint;
        point->hidden = kHiddenByUser;
    }
    actionButton(1, {shown});
    const std::string text = construction();
    EXPECT_NE(text.find("{1} Point(100,100)[label('P'),hidden,large];"), std::string::npos) << text;
    // No button shows this point, so its label and size are dropped and the hidden mark alone is
    // written.
    EXPECT_NE(text.find("{2} Point(200,100)[hidden];"), std::string::npos) << text;
}

}  // namespace
}  // namespace trellion
