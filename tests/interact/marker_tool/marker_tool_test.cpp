// The Marker tool under a headless pointer: which directions leave a point,
// what a drag from a vertex or from a crossed straight marks, and that a
// refused straight-mode marker leaves the arrow default alone.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "actions/actions_state.h"
#include "actions/markers/angle_marker_kind.h"
#include "core/math_constants.h"
#include "core/alerts/status_prompt.h"
#include "interact/active_modes.h"
#include "interact/toolbox/current_tool.h"
#include "interact/construction/candidate_list.h"
#include "interact/interact_services.h"
#include "interact/marker_tool/angle_marker_creation.h"
#include "interact/marker_tool/angle_marker_tracker.h"
#include "interact/marker_tool/marker_directions.h"
#include "interact/marker_tool/marker_tool.h"
#include "interact/marker_tool/same_map_images.h"
#include "commands/undo/undo_redo_command.h"
#include "../interact_fixture.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_trackers.h"
#include "mathtext/editor/in_place_edit.h"
#include "actions/pictures/picture_data.h"
#include "actions/pictures/placement/picture_geometry.h"
#include "model/constraints/genus.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/stroke/stroke_recording.h"
#include "support/fake_metrics_port.h"
#include "support/saved_page.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/kinds/kind_data.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"
#include "draw/render/pixel_buffer.h"

namespace trellion::testing {
namespace {

namespace k = constraint;

// The layer a view would lend the open drawing, over the sketch's first
// thousand units.
VQDPixelBuffer& drawingLayer() {
    static VQDPixelBuffer layer;
    return layer;
}

class MarkerToolTest : public InteractTest {
  protected:
    void SetUp() override {
        InteractTest::SetUp();
        drawingLayer() = VQDPixelBuffer{};
        coverPixelBufferRect(-100, -100, 1000, 800, &drawingLayer());
        interactServices().strokeLayer = [] { return &drawingLayer(); };
        ASSERT_TRUE(chooseTool(tool::Marker));
    }
    void TearDown() override {
        interactServices().strokeLayer = nullptr;
        drawingLayer() = VQDPixelBuffer{};
        InteractTest::TearDown();
    }
    // The open drawing becomes its picture, as another tool would make it.
    static void commitDrawing() { endActiveMode(active_mode::MarkerStroke); }
    std::vector<GObj*> drawings() const {
        std::vector<GObj*> out;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            if (o->genus == genus::Drawing) out.push_back(o);
        }
        return out;
    }
    static GObj* point(double x, double y) { return freePointInSketch(x, y); }
    static GObj* line(GObj* a, GObj* b) { return constructInSketch(k::Line, {a, b}); }
    static GObj* segment(GObj* a, GObj* b) { return constructInSketch(k::Segment, {a, b}); }
    std::vector<GObj*> markers() const {
        std::vector<GObj*> out;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            if (o->kind == kind::AngleMarker) {
                out.push_back(o);
            }
        }
        return out;
    }
    int objectCount() const {
        int n = 0;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            ++n;
        }
        return n;
    }
    // Press, a few moves out to the end, release.
    static void drag(DPoint from, DPoint to, int flags = 0) {
        move(int(from.x), int(from.y), flags);
        press(int(from.x), int(from.y), flags);
        for (int step = 1; step <= 4; ++step) {
            const double f = step / 4.0;
            move(int(std::lround(from.x + f * (to.x - from.x))),
                 int(std::lround(from.y + f * (to.y - from.y))), flags);
        }
        release(int(std::lround(to.x)), int(std::lround(to.y)), flags);
    }
    static DPoint polar(DPoint c, double degrees, double r) {
        const double a = degrees * kRadiansPerDegree;
        return {c.x + r * std::cos(a), c.y + r * std::sin(a)};
    }
};

TEST_F(MarkerToolTest, DirectionsLeaveAPointAlongItsStraightsAndPolygonSides) {
    GObj* a = point(100, 100);
    GObj* b = point(200, 100);
    GObj* alone = point(300, 300);
    GObj* end = point(100, 200);
    GObj* other = point(160, 260);
    line(a, b);
    segment(end, other);
    GObj* onLine = constructInSketch(k::Midpoint, {segment(a, b)});
    GObj* p = point(400, 400);
    GObj* q = point(500, 400);
    GObj* r = point(450, 480);
    constructInSketch(k::PolygonFromPoints, {p, q, r});
    const struct {
        const char* name;
        GObj* point;
        std::size_t count;
    } cases[] = {
        {"free point", alone, 0},
        {"a lone segment's end", end, 1},
        {"a point on a line and inside a segment", onLine, 4},
        {"a line's defining point at a segment's end", a, 3},
        {"a polygon's vertex", q, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(directionsAtPoint(c.point).size(), c.count) << c.name;
    }
    bool vertexMode = false;
    EXPECT_FALSE(canStartAngleMarker(at(300, 300), alone, &vertexMode));
    EXPECT_FALSE(canStartAngleMarker(at(100, 200), end, &vertexMode));
    EXPECT_TRUE(canStartAngleMarker(at(150, 100), onLine, &vertexMode));
    EXPECT_TRUE(vertexMode);
}

TEST_F(MarkerToolTest, NeighboursAreFoundAcrossTheHalfTurn) {
    const std::vector<DirectionRecord> directions = {
        {0, nullptr, 0}, {kPi / 2, nullptr, 1}, {-kPi / 2, nullptr, 2}, {3, nullptr, 3}};
    const struct {
        double angle;
        int below;
        int above;
        double belowAngle;
        double aboveAngle;
    } cases[] = {
        {0.5, 0, 1, 0, kPi / 2},
        {0, 2, 0, -kPi / 2, 0},  // a direction at the angle is "at or above"
        {3.1, 3, 2, 3, -kPi / 2 + kTwoPi},
        {-3.1, 3, 2, 3 - kTwoPi, -kPi / 2},
    };
    for (const auto& c : cases) {
        DirectionRecord below;
        DirectionRecord above;
        ASSERT_TRUE(neighbourDirections(directions, c.angle, &below, &above)) << c.angle;
        EXPECT_EQ(below.code, c.below) << c.angle;
        EXPECT_EQ(above.code, c.above) << c.angle;
        EXPECT_NEAR(below.angle, c.belowAngle, 1e-12) << c.angle;
        EXPECT_NEAR(above.angle, c.aboveAngle, 1e-12) << c.angle;
    }
    DirectionRecord below;
    DirectionRecord above;
    EXPECT_FALSE(neighbourDirections({{1, nullptr, 0}}, 0.5, &below, &above));
}

// Two lines through V at 0 and 1 degrees: near the vertex the pointer marks
// the thin angle around it, far out the reflex angle across the wedge.
TEST_F(MarkerToolTest, DragsFromAVertexMarkTheAngleAroundOrAcrossTheSpread) {
    const DPoint v{300, 250};
    const struct {
        const char* name;
        double distance;
        ConstraintId construction;
        double sweepDegrees;
    } cases[] = {
        {"100 px", 100, k::AngleMarker_Simple, -1},
        {"240 px", 240, k::AngleMarker_Reflex, -359},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        GObj* vertex = point(v.x, v.y);
        const DPoint east = polar(v, 0, 150);
        const DPoint tilted = polar(v, 1, 150);
        line(vertex, point(east.x, east.y));
        line(vertex, point(tilted.x, tilted.y));
        const int before = objectCount();
        drag(v, polar(v, 180.5, c.distance));
        const std::vector<GObj*> made = markers();
        ASSERT_EQ(made.size(), 1u);
        GObj* marker = made[0];
        EXPECT_EQ(marker->constraint, c.construction);
        EXPECT_EQ(getAngleMarkerVertex(marker), vertex);
        EXPECT_NEAR(angleMarkerData(marker).sweep * kDegreesPerRadian, c.sweepDegrees, 1e-6);
        EXPECT_EQ(markerToolState().tracker, nullptr);
        EXPECT_GT(objectCount(), before);
        // Start again on an empty sketch, the newest objects first.
        std::vector<GObj*> all;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            all.push_back(o);
        }
        for (auto it = all.rbegin(); it != all.rend(); ++it) {
            destroyGObj(*it, true, true);
        }
    }
}

TEST_F(MarkerToolTest, ARefusedStraightMarkerLeavesTheArrowDefaultAsItWas) {
    // A line crossed by a segment whose end lies 9 px past the crossing: the
    // segment's side has no room for a point more than 10 px out.
    line(point(0, 200), point(400, 200));
    segment(point(200, 100), point(200, 209));
    ASSERT_EQ(actionsState().defaultAngleMarkerArrow, 0);
    const int before = objectCount();
    move(100, 200);
    press(100, 200);
    move(100, 150);
    move(150, 150);
    move(200, 207);
    release(200, 207);
    EXPECT_TRUE(markers().empty());
    EXPECT_EQ(objectCount(), before) << "what was made for the marker is taken back";
    EXPECT_EQ(actionsState().defaultAngleMarkerArrow, 0);
    EXPECT_EQ(markerToolState().state, marker_state::Idle);
}

TEST_F(MarkerToolTest, AStraightMarkerWhereLinesCrossCarriesAnArrow) {
    line(point(0, 200), point(400, 200));
    line(point(200, 0), point(200, 400));
    move(100, 200);
    press(100, 200);
    move(100, 150);
    move(150, 120);
    move(200, 100);
    release(200, 100);
    const std::vector<GObj*> made = markers();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(angleMarkerData(made[0]).showArrow, 1);
    EXPECT_NEAR(std::abs(angleMarkerData(made[0]).sweep), kPi / 2, 1e-12);
    EXPECT_EQ(actionsState().defaultAngleMarkerArrow, 0) << "only this marker took an arrow";
}

// Strokes stay in the open drawing; its commit makes one drawing at the
// top-left of all they cover, and a commit with nothing drawn makes none.
TEST_F(MarkerToolTest, StrokesStayOpenUntilTheCommitMakesOneDrawingAtTheirTopLeft) {
    move(100, 120);
    press(100, 120);
    move(150, 125);
    move(200, 120);
    Rect16 box = strokeBounds(strokeBuffer());
    release(200, 120);
    drag({120, 90}, {180, 100});
    unionRect(box, Rect16{113, 83, 187, 107});
    // A drag from a path draws on in the same drawing.
    segment(point(150, 300), point(250, 300));
    drag({200, 300}, {200, 340});
    unionRect(box, Rect16{193, 293, 207, 347});
    EXPECT_TRUE(drawings().empty()) << "nothing is made before the commit";
    EXPECT_NE(currentActiveModes() & active_mode::MarkerStroke, 0u);
    commitDrawing();
    ASSERT_EQ(drawings().size(), 1u);
    GObj* drawing = drawings()[0];
    EXPECT_EQ(drawing->kind, kind::Picture);
    EXPECT_EQ(pictureData(drawing).corners[0].x, box.left);
    EXPECT_EQ(pictureData(drawing).corners[0].y, box.top);
    EXPECT_EQ(strokeBuffer().count, 0);
    EXPECT_TRUE(rectIsEmpty(strokeRecording().layerDirty));
    EXPECT_EQ(currentActiveModes() & active_mode::MarkerStroke, 0u);

    OnUndoRedo(0);
    EXPECT_TRUE(drawings().empty()) << "one undo takes the two strokes back";
    const int before = objectCount();
    commitDrawing();
    EXPECT_EQ(objectCount(), before) << "committing nothing makes no picture";
}

TEST_F(MarkerToolTest, EndingTheStrokesModeMidStrokeKeepsTheDrawing) {
    move(100, 120);
    press(100, 120);
    move(150, 120);
    move(200, 130);
    EXPECT_NE(currentActiveModes() & active_mode::MarkerStroke, 0u);
    endActiveMode(active_mode::MarkerStroke);
    EXPECT_EQ(currentActiveModes() & active_mode::MarkerStroke, 0u);
    int drawings = 0;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
        drawings += o->genus == genus::Drawing ? 1 : 0;
    }
    EXPECT_EQ(drawings, 1);
    release(200, 130);
    EXPECT_EQ(mode(), kTrackIdle);
}

// Two rays or segments with a shared end give the three points of their
// angle: the point they are both built on, an intersection where their ends
// only coincide, and for images under one map the images of the pre-images'
// points; all as candidates, so that cutting the list takes back what was
// made.
TEST_F(MarkerToolTest, TwoStraightsSharingAnEndGiveTheirAnglesThreePoints) {
    struct Figure {
        GObj* a = nullptr;
        GObj* b = nullptr;
        // Expected first, vertex and second point, or for images their
        // pre-images; a null vertex asks for a new intersection.
        GObj* first = nullptr;
        GObj* vertex = nullptr;
        GObj* second = nullptr;
        bool images = false;
    };
    const struct {
        const char* name;
        std::function<Figure()> build;
        bool found;
        int made;
    } cases[] = {
        {"segments built on one point",
         [] {
             GObj* v = point(100, 100);
             GObj* a = point(200, 100);
             GObj* b = point(100, 200);
             return Figure{segment(v, a), segment(b, v), b, v, a};
         },
         true, 0},
        {"a ray and a segment whose ends only coincide",
         [] {
             GObj* a = point(200, 100);
             GObj* b = point(100, 200);
             GObj* ray = constructInSketch(k::Ray, {point(100, 100), a});
             return Figure{ray, segment(b, point(100, 100)), b, nullptr, a};
         },
         true, 1},
        {"reflections of two segments",
         [] {
             GObj* v = point(100, 100);
             GObj* a = point(200, 100);
             GObj* b = point(100, 200);
             GObj* mirror = line(point(0, 300), point(10, 300));
             return Figure{constructInSketch(k::Reflect, {segment(v, a), mirror}),
                           constructInSketch(k::Reflect, {segment(v, b), mirror}), b, v, a,
                           true};
         },
         true, 3},
        {"segments apart",
         [] {
             return Figure{segment(point(100, 100), point(200, 100)),
                           segment(point(100, 110), point(100, 200))};
         },
         false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sketch* page = newSketch(nullptr);
        setCurrentSketch(page);
        activateFrontSketch();
        std::swap(sketch, page);
        const Figure f = c.build();
        const int before = objectCount();
        ListRef candidates = 0;
        GObj* got[3] = {};
        ASSERT_EQ(angleMarkerFromStraights(f.a, f.b, &candidates, &got[0], &got[1], &got[2]),
                  c.found);
        EXPECT_EQ(objectCount(), before + c.made);
        if (c.found) {
            const GObj* expected[3] = {f.first, f.vertex, f.second};
            for (int i = 0; i < 3; ++i) {
                ASSERT_NE(got[i], nullptr) << i;
                if (expected[i] == nullptr) {
                    EXPECT_EQ(got[i]->constraint, k::Intersection) << i;
                } else if (f.images) {
                    EXPECT_EQ(got[i]->constraint, k::Reflect) << i;
                    EXPECT_EQ(preImageOf(got[i]), expected[i]) << i;
                } else {
                    EXPECT_EQ(got[i], expected[i]) << i;
                }
            }
        }
        truncateCandidateList(&candidates, 0);
        EXPECT_EQ(objectCount(), before);
        std::swap(sketch, page);
        setCurrentSketch(sketch);
        activateFrontSketch();
        freeSketch(page);
    }
}

// A drag from a vertex of a polygon's image takes the sides' ends among the
// images of the polygon's own vertices.
TEST_F(MarkerToolTest, AMarkerOnAPolygonsImageTakesTheImagesOfItsVertices) {
    GObj* mirror = line(point(0, 250), point(10, 250));
    std::vector<GObj*> images;
    std::vector<GObj*> corners;
    for (const DPoint p : {DPoint{100, 100}, DPoint{200, 100}, DPoint{150, 180}}) {
        corners.push_back(point(p.x, p.y));
        images.push_back(constructInSketch(k::Reflect, {corners.back(), mirror}));
    }
    GObj* polygon = constructInSketch(k::PolygonFromPoints, {corners[0], corners[1], corners[2]});
    constructInSketch(k::Reflect, {polygon, mirror});
    const int before = objectCount();
    drag({100, 400}, {140, 370});
    const std::vector<GObj*> made = markers();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(objectCount(), before + 1) << "nothing but the marker is made";
    std::set<GObj*> parents;
    for (GObj* parent : listPointers<GObj>(made[0]->parents)) parents.insert(parent);
    EXPECT_EQ(parents, (std::set<GObj*>{images[0], images[1], images[2]}));
}

// The alpha of the drawing's pixel under a sketch point.
int alphaUnder(GObj* drawing, DPoint at) {
    const DPoint pixel = applyPlacement(*currentPictureInverse(drawing), at);
    const QImage image = imageFromStore(pictureData(drawing).imageIndex)->pixels();
    if (!image.rect().contains(int(pixel.x), int(pixel.y))) return 0;
    return qAlpha(image.pixel(int(pixel.x), int(pixel.y)));
}

// Shift while a drawing is open offers the eraser, which clears its track
// from the open drawing alone: a committed drawing keeps its ink, and
// erasing everything drawn leaves nothing to commit.
TEST_F(MarkerToolTest, AShiftDragErasesInTheOpenDrawingAlone) {
    drag({100, 200}, {300, 200});
    commitDrawing();
    ASSERT_EQ(drawings().size(), 1u);
    GObj* committed = drawings()[0];
    const int committedImage = pictureData(committed).imageIndex;

    // The first move with another key or object under it ends the hover,
    // the next one hovers again.
    const auto rest = [](int x, int y, int flags) {
        move(x, y + 1, flags);
        move(x, y, flags);
    };
    const char16_t* prompt = nullptr;
    rest(200, 230, kShift);
    getStatusPrompt(&prompt);
    EXPECT_EQ(std::u16string(prompt), u"Drag to add freehand drawing") << "no drawing is open";

    drag({100, 230}, {300, 230});
    rest(200, 100, 0);
    rest(200, 100, kShift);
    getStatusPrompt(&prompt);
    EXPECT_EQ(std::u16string(prompt), u"Drag to erase (in this drawing only)");
    drag({200, 200}, {200, 260}, kShift);
    EXPECT_EQ(drawings().size(), 1u) << "erasing makes nothing";
    commitDrawing();
    ASSERT_EQ(drawings().size(), 2u);
    GObj* erased = drawings()[1];
    EXPECT_EQ(alphaUnder(erased, {200, 230}), 0);
    EXPECT_GT(alphaUnder(erased, {120, 230}), 0);
    EXPECT_EQ(pictureData(committed).imageIndex, committedImage) << "in the open drawing only";
    EXPECT_GT(alphaUnder(committed, {200, 200}), 0);

    drag({150, 300}, {160, 300});
    drag({155, 290}, {155, 310}, kShift);
    commitDrawing();
    EXPECT_EQ(drawings().size(), 2u) << "what was all erased again makes no picture";
}

// While a caption is edited, a drag from a vertex makes a marker and puts a
// reference to it into the caption.
TEST_F(MarkerToolTest, ACaptionEditsClickTrackerDragsOutAMarker) {
    FakeMetricsPort port;
    port.install();
    GObj* v = point(300, 250);
    line(v, point(450, 250));
    line(v, point(300, 400));
    GObj* caption = nullptr;
    ASSERT_EQ(createCaption(40, 40, 40, true, &caption), 0);
    TextTracker* tracker = textEditClickTracker(at(300, 250), v, 0, nullptr);
    ASSERT_NE(tracker, nullptr);
    moveTextTracker(tracker, at(330, 280));
    moveTextTracker(tracker, at(360, 310));
    endTextTracker(tracker, at(360, 310), true);
    const std::vector<GObj*> made = markers();
    ASSERT_EQ(made.size(), 1u);
    commitInPlaceEdit();
    runTasksToEnd(*clock);  // the reference's flight into the text
    bool referenced = false;
    for (GObj* parent : listPointers<GObj>(caption->parents)) {
        referenced = referenced || parent == made[0];
    }
    EXPECT_TRUE(referenced);
}

TEST_F(MarkerToolTest, NewTickMarksTakeTheHeadTheArrowHeadCommandChose) {
    GObj* s = segment(point(100, 300), point(300, 300));
    setPathMarkerStyle(2);
    move(200, 300);
    click(200, 300);
    GObj* tick = nullptr;
    for (GObj* child : listPointers<GObj>(s->children)) {
        tick = child->kind == kind::PathMarker ? child : tick;
    }
    ASSERT_NE(tick, nullptr);
    EXPECT_EQ(pathMarkerData(tick).properties.style, 2);
}

// The saved page without its selection record, which an undo or a redo
// changes on purpose.
std::string pageWithoutSelection(Sketch* page) {
    constexpr std::uint32_t kSelectionTag = 9000;
    const std::string bytes = writtenPage(page);
    std::string kept;
    for (std::size_t at = 0; at + 8 <= bytes.size();) {
        const auto* p = reinterpret_cast<const std::uint8_t*>(bytes.data() + at);
        const std::size_t size = 8 + loadU32(p) + loadU32(p) % 2;
        if (loadU32(p + 4) != kSelectionTag) {
            kept.append(bytes, at, size);
        }
        at += size;
    }
    return kept;
}

// Undo, redo and undo again of each gesture leave the saved page as it was
// before the gesture, byte for byte (its selection aside).
TEST_F(MarkerToolTest, UndoRedoUndoOfEachGestureRestoresThePageExactly) {
    const struct {
        const char* name;
        std::function<void()> figure;
        std::function<void()> gesture;
    } cases[] = {
        {"a marker from a vertex",
         [] {
             GObj* v = point(300, 250);
             line(v, point(450, 250));
             line(v, point(300, 400));
         },
         [] { drag({300, 250}, {370, 320}); }},
        {"a marker where lines cross",
         [] {
             line(point(0, 200), point(400, 200));
             line(point(200, 0), point(200, 400));
         },
         [] {
             move(100, 200);
             press(100, 200);
             move(100, 150);
             move(200, 100);
             release(200, 100);
         }},
        {"a tick mark",
         [] { segment(point(100, 300), point(300, 300)); },
         [] {
             move(200, 300);
             click(200, 300);
         }},
        {"a changed tick mark",
         [] {
             GObj* s = segment(point(100, 300), point(300, 300));
             placePathMarker(s, at(200, 300), 0);
         },
         [] {
             move(200, 300);
             click(200, 300);
         }},
        {"a moved tick mark",
         [] {
             GObj* s = segment(point(100, 300), point(300, 300));
             placePathMarker(s, at(200, 300), 0);
         },
         [] { drag({200, 300}, {260, 300}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sketch* page = newSketch(nullptr);
        setCurrentSketch(page);
        activateFrontSketch();
        c.figure();
        const std::string before = pageWithoutSelection(page);
        c.gesture();
        const std::string after = pageWithoutSelection(page);
        EXPECT_NE(after, before);
        OnUndoRedo(0);
        EXPECT_TRUE(pageWithoutSelection(page) == before);
        OnUndoRedo(1);
        EXPECT_TRUE(pageWithoutSelection(page) == after);
        OnUndoRedo(0);
        EXPECT_TRUE(pageWithoutSelection(page) == before);
        setCurrentSketch(sketch);
        activateFrontSketch();
        freeSketch(page);
    }
}

}  // namespace
}  // namespace trellion::testing
