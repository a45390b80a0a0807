/*
 * Makes objects from a constraint and a list of parents and checks what comes back and what it is
 * linked into. A construction asked for again has to return the object already in the sketch, with
 * a status that tells found, found reversed, shown again and new apart. The tests reach this
 * search through the construction helper or newGObjOfConstraint, while newGObjFromTemplate with
 * reuse at 0 makes an object without searching. Further tests follow a made object through its
 * parents' child lists, the sketch's chain, the layer rings, the hidden count and the undo
 * records. Answers that come from model service hooks are installed before the construction that
 * asks for them.
 */
#include "model/creation/create_gobj.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "construction_support.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/constraints/parent_roles.h"
#include "model/creation/make_batch.h"
#include "model/model_services.h"
#include "model/creation/object_chain.h"
#include "model/update/selection.h"
#include "model/objects/queries/used_dependents.h"

namespace trellion::testing {
namespace {

using CreateGObjTest = ConstructionTest;

TEST_F(CreateGObjTest, DuplicateSearchReportsEveryStatus) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* c = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ab});
    GObj* line = construct(constraint::Line, {b, c});
    // The last argument is false, so hiding leaves no undo record.
    setGObjHidden(line, kHiddenByUser, false);
    GObj* ac = construct(constraint::Segment, {a, c});
    GObj* hiddenMid = construct(constraint::Midpoint, {ac});
    setGObjHidden(hiddenMid, kHiddenByUser, false);

    struct Case {
        const char* what;
        ConstraintId constraint;
        std::vector<GObj*> parents;
        GObj* expected;
        // The status is a set of flags: a hidden object that is found gives how it was found
        // together with kShownByCreation.
        std::int16_t status;
    };
    const Case cases[] = {
        {"same midpoint again", constraint::Midpoint, {ab}, mid, kFoundExisting},
        {"segment BA", constraint::Segment, {b, a}, ab, kFoundReversed},
        {"hidden line CB shown", constraint::Line, {c, b}, line, kFoundReversed | kShownByCreation},
        {"hidden midpoint shown",
         constraint::Midpoint,
         {ac},
         hiddenMid,
         kFoundExisting | kShownByCreation},
        {"intersection of segments sharing B",
         constraint::Intersection,
         {ab, line},
         b,
         kFoundExisting},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ListRef parents = 0;
        for (GObj* parent : test.parents) {
            listAppendPointer(&parents, parent);
        }
        // Starts at a value that no case expects, so a call that leaves the status unwritten fails
        // the comparison.
        std::int16_t status = -1;
        GObj* found =
            newGObjOfConstraint(kShown, parents, test.constraint, nullptr, 0, true, false, &status);
        EXPECT_EQ(found, test.expected);
        EXPECT_EQ(status, test.status);
    }
    EXPECT_EQ(line->hidden, kShown);
    EXPECT_EQ(hiddenMid->hidden, kShown);
    // Finding a hidden object shows it and also takes it off the sketch's hidden count, which
    // stood at 2 before the loop.
    EXPECT_EQ(sketch->hiddenCount, 0);
    // Three points, three straights and two midpoints: none of the five requests added an object.
    EXPECT_EQ(objectCount(), 8);
}

// Undo takes objects out of the chain but keeps them for redo; a new
// construction must not hand such an object back.
TEST_F(CreateGObjTest, DuplicateSearchSkipsObjectsOutsideTheChain) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ab});
    // Takes the midpoint out of the chain without destroying it, as undo does. The pointer stays
    // valid, so it can be compared with the new object.
    removeGObj(mid);
    std::int16_t status = -1;
    GObj* again = construct(constraint::Midpoint, {ab}, &status);
    EXPECT_NE(again, mid);
    EXPECT_EQ(status, kCreatedNew);
    EXPECT_TRUE(isInSketchChain(*again));

    // The common-point search of two straights skips it too.
    GObj* c = freePoint();
    GObj* ac = construct(constraint::Segment, {a, c});
    // Both segments still list this point as a parent after it has left the chain, so the search
    // for a common point comes across it and has to pass over it.
    removeGObj(a);
    GObj* meet = construct(constraint::Intersection, {ab, ac}, &status);
    EXPECT_NE(meet, a);
    EXPECT_EQ(status, kCreatedNew);
    // The point goes back because its segments are still in the sketch. The old midpoint stays
    // out, since a new one has taken its place, and is destroyed here.
    insertGObj(a, nullptr);
    destroyGObj(mid, false, true);
}

// The search looks at the parent with the fewest children, yet answers as a
// walk of the first parent's children would: a point with many children
// still finds its segment (in either order), a reference line with many
// intersections finds the one asked for, and of two identical objects the
// first one made wins.
TEST_F(CreateGObjTest, DuplicateSearchThroughAParentWithManyChildren) {
    // By the end of the loop this point has 41 children, the reference line and 40 segments, while
    // the far end of each segment has only two.
    GObj* hub = freePoint();
    GObj* reference = construct(constraint::Line, {hub, freePoint(40, 3)});
    GObj* through = freePoint(-5, 30);
    std::vector<GObj*> segments;
    std::vector<GObj*> lines;
    std::vector<GObj*> meets;
    for (int i = 0; i < 40; ++i) {
        GObj* point = freePoint(static_cast<std::int16_t>(10 + i), 20);
        segments.push_back(construct(constraint::Segment, {hub, point}));
        lines.push_back(construct(constraint::Line, {point, through}));
        meets.push_back(construct(constraint::Intersection, {lines.back(), reference}));
    }
    // The far end of segment 17, read from its parent list: index 0 is the hub, index 1 the point
    // made in that pass.
    GObj* ends[2] = {listPointer<GObj>(segments[17]->parents, 1), nullptr};
    std::int16_t status = -1;
    EXPECT_EQ(construct(constraint::Segment, {hub, ends[0]}, &status), segments[17]);
    EXPECT_EQ(status, kFoundExisting);
    EXPECT_EQ(construct(constraint::Segment, {ends[0], hub}, &status), segments[17]);
    EXPECT_EQ(status, kFoundReversed);
    EXPECT_EQ(construct(constraint::Intersection, {reference, lines[23]}, &status), meets[23]);
    EXPECT_EQ(status, kFoundExisting);

    // Two identical segments made without the search: the first made wins,
    // whichever order the other end's list holds them in.
    ends[1] = freePoint(90, 90);
    GObj* twins[2] = {};
    for (GObj*& twin : twins) {
        // Only the constraint is set in the template; the parents are passed separately. With
        // reuse at 0 the second pass makes a new segment instead of returning the first.
        GObjHead segment;
        segment.constraint = constraint::Segment;
        int reuse = 0;
        std::int16_t made = 0;
        twin = newGObjFromTemplate(&reuse, nullptr, &made, segment, nullptr,
                                   listOf({hub, ends[1]}), 0);
        ASSERT_NE(twin, nullptr);
        recomputeGObj(twin, nullptr, true);
    }
    ASSERT_NE(twins[0], twins[1]);
    // Moves the first twin to the end of this point's child list, which then reads second, first,
    // while the hub's list keeps the order of making. This point has the fewer children, so taking
    // the first match in its list would return the wrong twin.
    listRemovePointer(ends[1]->children, twins[0], 0);
    listAppendPointer(&ends[1]->children, twins[0]);
    EXPECT_EQ(construct(constraint::Segment, {hub, ends[1]}, &status), twins[0]);
    EXPECT_EQ(status, kFoundExisting);
}

// The index of objects by parents grows and is rebuilt many times over, and
// entries go (destroyed objects) between rebuilds: every pair's segment is
// still found, reversed, and the destroyed ones are made anew.
TEST_F(CreateGObjTest, DuplicateSearchAnswersThroughIndexRebuildsAndRemovals) {
    std::vector<GObj*> points;
    for (int i = 0; i < 60; ++i) {
        // Eight points to a row, 30 apart, so that no two coincide: point 59 lies at (90, 210).
        points.push_back(freePoint(static_cast<std::int16_t>(i % 8 * 30), static_cast<std::int16_t>(i / 8 * 30)));
    }
    // Holds the segment of points i and j at [i][j] for i < j. A null entry there means that the
    // segment was made and then destroyed.
    std::vector<std::vector<GObj*>> segment(points.size(), std::vector<GObj*>(points.size()));
    int made = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            segment[i][j] = construct(constraint::Segment, {points[i], points[j]});
            // Sixty points give 60 · 59 / 2 = 1770 pairs, so 590 segments are destroyed while the
            // others are still being made.
            if (++made % 3 == 0) {
                destroyGObj(segment[i][j], true, true);
                segment[i][j] = nullptr;
            }
        }
    }
    for (std::size_t i = 0; i < points.size(); ++i) {
        for (std::size_t j = i + 1; j < points.size(); ++j) {
            std::int16_t status = -1;
            // The parents are given in the other order than in the first loop, so a surviving
            // segment has to be reported as reversed.
            GObj* found = construct(constraint::Segment, {points[j], points[i]}, &status);
            if (segment[i][j] != nullptr) {
                ASSERT_EQ(found, segment[i][j]) << i << "-" << j;
                ASSERT_EQ(status, kFoundReversed);
            } else {
                ASSERT_EQ(status, kCreatedNew) << i << "-" << j;
                // A segment made anew keeps the order asked for now. With the old order it would
                // start at point i.
                ASSERT_EQ(listPointer<GObj>(found->parents, 0), points[j]);
            }
        }
    }
}

// Transformation shortcuts: rotating back onto the start, reflecting a
// reflection, translating by a null vector.
TEST_F(CreateGObjTest, TransformationDuplicatesReturnTheSourceItself) {
    // The angle of a fixed rotation is asked from this hook, which reads the first data item as
    // whole degrees.
    modelServices().fixedRotationAngle = [](std::int32_t, ListRef data, double* radians) {
        *radians = static_cast<double>(listItem(data, 0)) * 3.1415926535898 / 180;
        return true;
    };
    GObj* p = freePoint();
    GObj* centre = freePoint();
    auto rotate = [&](GObj* source, ListItem degrees, std::int16_t* status) {
        // A new data list for each call, holding just the angle.
        ListRef data = 0;
        listAppend(&data, degrees);
        return newGObjOfConstraint(kShown, listOf({source, centre}), constraint::Rotate, nullptr,
                                   data, true, false, status);
    };
    std::int16_t status = -1;
    // The turns about the same centre add up: 120, then 240, then 360. The second is a place of
    // its own and gives a new object, while the third comes back to the start and gives the source
    // point.
    GObj* once = rotate(p, 120, &status);
    GObj* twice = rotate(once, 120, &status);
    EXPECT_EQ(status, kCreatedNew);
    EXPECT_EQ(rotate(twice, 120, &status), p);
    EXPECT_EQ(status, kFoundExisting);
    // A full turn in one step is recognised too, without any earlier rotation to follow back.
    EXPECT_EQ(rotate(p, 360, &status), p);

    GObj* mirror = construct(constraint::Line, {p, centre});
    GObj* q = freePoint();
    GObj* image = construct(constraint::Reflect, {q, mirror});
    // Reflecting the image in the same mirror leads back to the point it was made from, so no
    // second image is made.
    EXPECT_EQ(construct(constraint::Reflect, {image, mirror}, &status), q);

    // The vector runs from p to p and moves nothing, so the source itself is the answer.
    EXPECT_EQ(construct(constraint::TranslateVector, {q, p, p}, &status), q);
    // The source is the start of the vector, so its image falls on the vector's end, which exists
    // already.
    EXPECT_EQ(construct(constraint::TranslateVector, {p, p, q}, &status), q);
    EXPECT_EQ(status, kFoundExisting);
}

// Creation and the document reader ask one rule for the kind an object is:
// whatever kind a record claims, the object made of it is of the kind its
// construction makes of its parents, and a stored record that claims any
// other is refused before anything is made of it.
TEST_F(CreateGObjTest, AnObjectIsMadeAsTheOnlyKindAStoredRecordOfItMayClaim) {
    GObj* a = freePoint();
    GObj* b = freePoint(20, 0);
    GObj* segment = construct(constraint::Segment, {a, b});
    GObj* circle = construct(constraint::CircleFromTwoPoints, {a, b});
    const struct Case {
        const char* what;
        ConstraintId constraint;
        std::vector<GObj*> parents;
        // The kind written into the template, wrong in each case; the field after it is the kind
        // that the constraint and the parents give.
        KindId claimed;
        KindId made;
    } cases[] = {
        {"a segment claiming to be a circle", constraint::Segment, {a, b}, kind::Circle,
         kind::Straight},
        {"a midpoint claiming to be a straight", constraint::Midpoint, {segment}, kind::Straight,
         kind::Point},
        {"a reflected circle claiming to be a point", constraint::Reflect, {circle, segment},
         kind::Point, kind::Circle},
        {"a reflected point claiming to be a circle", constraint::Reflect, {a, segment},
         kind::Circle, kind::Point},
        {"a turned segment claiming to be a polygon", constraint::Rotate, {segment, a},
         kind::Polygon, kind::Straight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto count = static_cast<std::int32_t>(c.parents.size());
        // The claimed kind has no say here. For a reflection or rotation the result follows the
        // first parent, so a reflected circle is a circle.
        EXPECT_EQ(objectKind(c.constraint, c.claimed, c.parents[0]), c.made);
        // The check on stored records refuses the wrong claim, while creation below accepts the
        // same template and corrects the kind.
        EXPECT_FALSE(storedConstructionFits(c.constraint, c.claimed, c.parents.data(), count));
        EXPECT_TRUE(storedConstructionFits(c.constraint, c.made, c.parents.data(), count));
        GObjHead templ;
        templ.constraint = c.constraint;
        templ.kind = c.claimed;
        ListRef parents = 0;
        for (GObj* parent : c.parents) {
            listAppendPointer(&parents, parent);
        }
        int reuse = 0;
        GObj* obj = newGObjFromTemplate(&reuse, nullptr, nullptr, templ, nullptr, parents, 0);
        ASSERT_NE(obj, nullptr);
        EXPECT_EQ(obj->kind, c.made);
    }
    // A free object is of the kind it is given.
    EXPECT_EQ(objectKind(constraint::Free, kind::Circle, nullptr), kind::Circle);
    EXPECT_TRUE(storedConstructionFits(constraint::Free, kind::Circle, nullptr, 0));
}

// A transformation writes its first parent's image into the object: it
// takes no parents without a first one, and one that makes a set kind (the
// square's unit point is its parent turned a quarter, made a point) only a
// first parent whose image is of that kind.
TEST_F(CreateGObjTest, ATransformationTakesOnlyAFirstParentItsComputeCanWriteFrom) {
    GObj* a = freePoint();
    GObj* b = freePoint(20, 0);
    GObj* mirror = construct(constraint::Line, {a, b});
    GObj* circle = construct(constraint::CircleFromTwoPoints, {a, b});
    const struct Case {
        const char* what;
        ConstraintId constraint;
        std::vector<GObj*> parents;
        // Whether the rule should accept these parents. An empty list and a list whose first entry
        // is null are separate cases, and both have to be refused.
        bool fits;
    } cases[] = {
        {"a reflection", constraint::Reflect, {a, mirror}, true},
        {"a reflection of a circle", constraint::Reflect, {circle, mirror}, true},
        {"a reflection of nothing", constraint::Reflect, {}, false},
        {"a reflection of a missing parent", constraint::Reflect, {nullptr, mirror}, false},
        {"the unit point of a point", constraint::UnitPointInternalSquare, {a}, true},
        {"the unit point of a circle", constraint::UnitPointInternalSquare, {circle}, false},
        {"the unit point of nothing", constraint::UnitPointInternalSquare, {}, false},
    };
    for (const Case& c : cases) {
        // For an empty vector data() may be null, so the rule has to go by the count before it
        // reads a first parent.
        EXPECT_EQ(parentRolesFit(c.constraint, c.parents.data(),
                                 static_cast<std::int32_t>(c.parents.size())),
                  c.fits)
            << c.what;
    }
}

TEST_F(CreateGObjTest, ObjectWithoutParentsBecomesFreeAndLinksNothing) {
    GObjHead templ;
    // A midpoint needs a parent, and none is passed below.
    templ.constraint = constraint::Midpoint;
    int reuse = 1;
    std::int16_t status = -1;
    GObj* obj = newGObjFromTemplate(&reuse, nullptr, &status, templ, nullptr, 0, 0);
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->constraint, constraint::Free);
    EXPECT_EQ(obj->kind, kind::Point);
    // The genus comes from the constraint that was asked for, so it still says midpoint although
    // the object itself has become free.
    EXPECT_EQ(obj->genus, genus::Midpoint);
    EXPECT_EQ(status, kCreatedNew);
    EXPECT_EQ(sketch->lastObject, obj);
}

TEST_F(CreateGObjTest, ParentsChildrenChainAndGenusAreLinked) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* ray = construct(constraint::Ray, {a, b});
    EXPECT_EQ(ab->genus, genus::Segment);
    EXPECT_EQ(ray->genus, genus::Ray);
    EXPECT_EQ(listPointer<GObj>(ab->parents, 1), b);
    // The segment and the ray each add themselves to the child lists of both end points, in the
    // order they are made, which puts the ray at index 1.
    EXPECT_EQ(childCount(a), 2);
    EXPECT_EQ(listPointer<GObj>(b->children, 1), ray);
    // Objects join the chain at its end, so it reads a, b, segment, ray, and every parent stands
    // before its children.
    EXPECT_EQ(a->next, b);
    EXPECT_EQ(b->next, ab);
    EXPECT_EQ(ray->previous, ab);
    EXPECT_EQ(sketch->lastObject, ray);
    EXPECT_EQ(ab->defined, 1);
}

// Lists a layer's objects from the ring's entry onwards. The ring is closed, so the walk ends on
// meeting the entry again, and the test has to come after the step or it would stop before the
// first object. A layer without objects has a null entry and gives an empty list.
std::vector<GObj*> ring(const Sketch* sketch, int layer) {
    std::vector<GObj*> order;
    GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)];
    if (GObj* obj = entry) {
        do {
            order.push_back(obj);
            obj = obj->ringNext;
        } while (obj != entry);
    }
    return order;
}

TEST_F(CreateGObjTest, LayerRingsKeepTheirDrawingOrder) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* onPath = construct(constraint::PointOnPath, {ab});
    GObj* c = freePoint();
    GObj* mid = construct(constraint::Midpoint, {ab});
    // Constructed points come first, then free points, then points on paths.
    EXPECT_EQ(ring(sketch, 11), (std::vector<GObj*>{mid, a, b, c, onPath}));

    GObj* line = construct(constraint::Line, {a, c});
    GObj* bc = construct(constraint::Segment, {b, c});
    GObj* ray = construct(constraint::Ray, {c, a});
    // The ray was made last, yet it stands before both segments and behind the line.
    EXPECT_EQ(ring(sketch, 5), (std::vector<GObj*>{line, ray, ab, bc}));

    std::vector<GObj*> interiors;
    for (GObj* centre : {a, b, c}) {
        GObj* circle = construct(constraint::CircleFromTwoPoints, {centre, mid});
        const int i = static_cast<int>(interiors.size());
        interiors.push_back(construct(constraint::CircleInterior, {circle}));
        // Interiors are numbered as they are made, from 0, and the ring of their layer follows
        // these numbers.
        EXPECT_EQ(interiors.back()->layerOrder, i);
    }
    EXPECT_EQ(ring(sketch, 1), interiors);
    EXPECT_FLOAT_EQ(interiors[0]->opacity, globalPreferences().newInteriorOpacity);

    // Writing the order does not move the object; relinkLayerRing has to follow. The orders are
    // then 0, 5 and 2, so the second interior goes last.
    interiors[1]->layerOrder = 5;
    relinkLayerRing(interiors[1]);
    EXPECT_EQ(ring(sketch, 1), (std::vector<GObj*>{interiors[0], interiors[2], interiors[1]}));
    removeGObj(interiors[0]);
    EXPECT_EQ(ring(sketch, 1), (std::vector<GObj*>{interiors[2], interiors[1]}));
    destroyGObj(interiors[0], false, true);

    // A stored order at the top of the range: the next interior goes after it.
    interiors[1]->layerOrder = std::numeric_limits<std::int32_t>::max();
    GObj* circle = construct(constraint::CircleFromTwoPoints, {a, c});
    GObj* last = construct(constraint::CircleInterior, {circle});
    // One more than the maximum would overflow, so the new interior gets the same order, and
    // between equal orders the later one goes behind.
    EXPECT_EQ(last->layerOrder, std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(ring(sketch, 1), (std::vector<GObj*>{interiors[2], interiors[1], last}));
}

// Rays go before the run of segments that closes their ring, free points
// before the run of points on paths, as objects come and go: the object
// before the run, the ring's entry or the whole run taken out.
TEST_F(CreateGObjTest, LayerRingsKeepTheirOrderAsObjectsComeAndGo) {
    GObj* a = freePoint();
    GObj* b = freePoint(10, 0);
    GObj* c = freePoint(0, 10);
    GObj* line = construct(constraint::Line, {a, b});
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* bc = construct(constraint::Segment, {b, c});
    GObj* r1 = construct(constraint::Ray, {a, c});
    GObj* r2 = construct(constraint::Ray, {b, a});
    EXPECT_EQ(ring(sketch, 5), (std::vector<GObj*>{line, r1, r2, ab, bc}));
    // The second ray stands directly before the run of segments. With it gone, the next ray has to
    // find its place behind the first.
    removeGObj(r2);
    GObj* r3 = construct(constraint::Ray, {c, b});
    EXPECT_EQ(ring(sketch, 5), (std::vector<GObj*>{line, r1, r3, ab, bc}));
    GObj* ca = construct(constraint::Segment, {c, a});
    // Takes out the ring's entry and all the rays, which leaves nothing but the run of segments.
    // The entry has to move on to the first segment.
    for (GObj* gone : {line, r1, r3}) {
        removeGObj(gone);
    }
    EXPECT_EQ(ring(sketch, 5), (std::vector<GObj*>{ab, bc, ca}));
    // With no ray or line left, the new ray goes before the whole run and becomes the entry. The
    // one after it goes between that ray and the run.
    GObj* r4 = construct(constraint::Ray, {a, b});
    GObj* r5 = construct(constraint::Ray, {b, c});
    EXPECT_EQ(ring(sketch, 5), (std::vector<GObj*>{r4, r5, ab, bc, ca}));
    // An object put back finds its place by the same rule as a new one: behind the rays already
    // there and before the segments.
    insertGObj(r2, kChainEnd);
    EXPECT_EQ(ring(sketch, 5), (std::vector<GObj*>{r4, r5, r2, ab, bc, ca}));

    GObj* onAb = construct(constraint::PointOnPath, {ab});
    GObj* d = freePoint(5, 5);
    GObj* onBc = construct(constraint::PointOnPath, {bc});
    // The same case among the points: d stood last before the run of points on paths, and the next
    // free point has to go where it was.
    removeGObj(d);
    GObj* e = freePoint(6, 6);
    EXPECT_EQ(ring(sketch, 11), (std::vector<GObj*>{a, b, c, e, onAb, onBc}));
    // These were taken out and do not come back, so they are destroyed here. The second ray was
    // put back and belongs to the sketch again.
    for (GObj* gone : {line, r1, r3, d}) {
        destroyGObj(gone, false, true);
    }
}

// The hidden count equals the number of objects in hidden state 1 after
// every kind of change, repeated ones included.
TEST_F(CreateGObjTest, HiddenCountMatchesHiddenObjects) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    const struct {
        GObj* obj;
        std::int32_t state;
    } steps[] = {{a, kHiddenByUser},         {a, kHiddenByUser},  {a, kHiddenAsFirstParent},
                 {a, kHiddenByUser},         {b, kHiddenByUser},  {a, kShown},
                 {ab, kHiddenAsFirstParent}, {ab, kHiddenByUser}, {b, kShown}};
    for (const auto& step : steps) {
        setGObjHidden(step.obj, step.state, false);
        EXPECT_EQ(sketch->hiddenCount, hiddenObjects());
    }
    // The segment is the one object still hidden. The count has to drop as it leaves and rise
    // again as it returns, ending at 1 and not 2.
    removeGObj(ab);
    EXPECT_EQ(sketch->hiddenCount, hiddenObjects());
    insertGObj(ab, kChainEnd);
    EXPECT_EQ(sketch->hiddenCount, hiddenObjects());
    EXPECT_EQ(sketch->hiddenCount, 1);
}

TEST_F(CreateGObjTest, HidingAndShowingRecordUndoAndShowingRecomputes) {
    UndoRecorder undo;
    GObj* a = freePoint();
    setGObjHidden(a, kHiddenByUser, true);
    // Emptied after hiding, so that the trace holds only what showing the point computes.
    computeTrace().clear();
    setGObjHidden(a, kShown, true);
    EXPECT_EQ(computeTrace(), std::vector<GObj*>{a});
    ASSERT_EQ(undo.pushed.size(), 2u);
    EXPECT_EQ(undo.pushed[0].objects(undo_type::Hidden), std::vector<GObj*>{a});
    EXPECT_EQ(undo.pushed[1].objects(undo_type::Shown), std::vector<GObj*>{a});
    EXPECT_EQ(undo.pushed[1].header.nameId, 2 * genus::Point - 2);
}

TEST_F(CreateGObjTest, CreationUndoRecordsOnlyWhatTheConstructionDid) {
    UndoRecorder undo;
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    // The selection before the recording goes into the undo record as the previous selection, in
    // the order the objects were selected.
    selectGObj(a);
    selectGObj(b);

    EXPECT_EQ(recordGObjCreationUndo(kCreatedNew, ab, true), ab);
    ASSERT_EQ(undo.pushed.size(), 1u);
    EXPECT_EQ(undo.pushed[0].header.type, 1);
    EXPECT_EQ(undo.pushed[0].types(), (std::vector<std::uint32_t>{28, 1}));
    EXPECT_EQ(undo.pushed[0].objects(undo_type::PreviousSelection), (std::vector<GObj*>{a, b}));

    // An object found as it was belongs to the sketch already: nothing to
    // record, and nothing to take back when recording fails.
    undo.refuse = true;
    EXPECT_EQ(recordGObjCreationUndo(kFoundReversed, ab, true), ab);
    EXPECT_EQ(recordGObjCreationUndo(kFoundExisting, ab, true), ab);
    EXPECT_EQ(undo.pushed.size(), 1u);
    EXPECT_EQ(objectCount(), 3);

    // One that the creation showed is hidden again.
    setGObjHidden(ab, kShown, false);
    EXPECT_EQ(recordGObjCreationUndo(kFoundExisting | kShownByCreation, ab, true), nullptr);
    EXPECT_EQ(ab->hidden, kHiddenByUser);
    // The construction is taken back by hiding the segment, not by destroying it, so it is still a
    // child of its end point.
    EXPECT_EQ(childCount(a), 1);
}

TEST_F(CreateGObjTest, ReversedMatchWithUndoKeepsTheExistingSegment) {
    UndoRecorder undo;
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* mid = construct(constraint::Midpoint, {ab});
    // If the match were recorded, the refusal would lead to taking back a segment that the
    // midpoint is built on. The search has to return it without pushing any record.
    undo.refuse = true;
    std::int16_t status = -1;
    EXPECT_EQ(newGObjOfConstraint(kShown, listOf({b, a}), constraint::Segment, nullptr, 0, true,
                                  true, &status),
              ab);
    EXPECT_EQ(status, kFoundReversed);
    EXPECT_EQ(listPointer<GObj>(mid->parents, 0), ab);
    EXPECT_TRUE(undo.pushed.empty());
}

// An intersection point that already lies on both paths is reused only when
// the intersection hook confirms it is the one this construction computes.
TEST_F(CreateGObjTest, ExistingIntersectionNeedsTheHooksConfirmation) {
    // Says no to every candidate. The point a lies on the circle and on the line, so it is offered
    // as an existing intersection and turned down.
    modelServices().intersectionMatches = [](std::int32_t, GObj*, GObj*, GObj*) { return false; };
    GObj* centre = freePoint();
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* circle = construct(constraint::CircleFromTwoPoints, {centre, a});
    GObj* line = construct(constraint::Line, {a, b});
    std::int16_t status = -1;
    GObj* first = construct(constraint::Intersection1, {line, circle}, &status);
    EXPECT_NE(first, a);
    EXPECT_EQ(status, kCreatedNew);

    modelServices().intersectionMatches = [](std::int32_t constraint, GObj* candidate, GObj*,
                                             GObj*) {
        // The point made above is now a child of both paths too. Accepting only a free candidate
        // rules it out and leaves a as the answer.
        return constraint == constraint::Intersection2 && candidate->constraint == constraint::Free;
    };
    EXPECT_EQ(construct(constraint::Intersection2, {line, circle}, &status), a);
    EXPECT_EQ(status, kFoundExisting);
}

TEST_F(CreateGObjTest, NewInteriorTakesItsColourFromTheColourList) {
    // Static, so that the lambdas below can read it without a capture.
    static const GObjColor kColours[] = {0x0000ff, 0x00ff00, 0xff0000};
    modelServices().colourListCount = [] { return 3; };
    modelServices().colourListEntry = [](int index) { return kColours[index]; };
    sketch->prefs.randomInteriorColors = 1;
    GObj* a = freePoint();
    GObj* b = freePoint();
    std::vector<GObjColor> colours;
    for (GObj* centre : {a, b}) {
        // Each point is the centre once and the other point lies on the rim, which gives two
        // different circles and so two new interiors.
        GObj* circle = construct(constraint::CircleFromTwoPoints, {centre, a == centre ? b : a});
        colours.push_back(construct(constraint::CircleInterior, {circle})->color);
    }
    // The generator's first draws give indexes 0 and 1.
    EXPECT_EQ(colours, (std::vector<GObjColor>{0x0000ff, 0x00ff00}));
    // The colour drawn last is also kept in the sketch's preferences. The check at the end of the
    // test uses this to see that no further colour was drawn.
    EXPECT_EQ(sketch->prefs.componentColors[3], 0x00ff00u);

    // Constructing an existing interior again leaves its colour, and draws none.
    GObj* interior = sketch->lastObject;
    GObj* circle = listPointer<GObj>(interior->parents, 0);
    std::int16_t status = -1;
    EXPECT_EQ(construct(constraint::CircleInterior, {circle}, &status), interior);
    EXPECT_EQ(status, kFoundExisting);
    EXPECT_EQ(interior->color, 0x00ff00u);
    EXPECT_EQ(sketch->prefs.componentColors[3], 0x00ff00u);
}

TEST_F(CreateGObjTest, ValuesInUseAreNotSkipped) {
    GObj* a = freePoint();
    GObj* b = freePoint();
    GObj* ab = construct(constraint::Segment, {a, b});
    EXPECT_FALSE(hasUsedDependent(ab));
    // A shown text built on the segment counts as using it, and hiding the text ends that use.
    GObj* text = construct(constraint::CompositeText, {ab});
    EXPECT_TRUE(hasUsedDependent(ab));
    setGObjHidden(text, kHiddenByUser, false);
    EXPECT_FALSE(hasUsedDependent(ab));

    int mark = -1;
    // The segment is shown, so it has to be computed even though nothing uses it at this point.
    EXPECT_FALSE(canSkipCompute(ab, &mark));
    setGObjHidden(ab, kHiddenByUser, false);
    // Hidden and without a used dependent, the segment need not be computed, and the mark is set
    // to 1.
    EXPECT_TRUE(canSkipCompute(ab, &mark));
    EXPECT_EQ(mark, 1);
    setGObjHidden(text, kShown, false);
    // The shown text needs the segment again, so it is computed although it is hidden itself.
    EXPECT_FALSE(canSkipCompute(ab, &mark));
    // At level 2 the same segment is skipped in spite of the shown text, and the mark of 0 sets
    // this case apart from the skip above.
    setComputeSkipLevel(2);
    EXPECT_TRUE(canSkipCompute(ab, &mark));
    EXPECT_EQ(mark, 0);
}

}  // namespace
}  // namespace trellion::testing
