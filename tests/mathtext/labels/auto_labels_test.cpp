// Label sequences and their counters, numbered labels, and labels derived
// from the construction.
#include <vector>

#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "label_fixture.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/object_text/object_names.h"
#include "model/constraints/genus.h"
#include "model/order/replacement_undo.h"

namespace trellion {
namespace {

using testing::LabelTest;
using testing::narrow;

struct SequenceCase {
    const char* name;
    int sequence;
    const char16_t* text;  // null: the resource's own
    LabelCounter start;    // position -1: the reset counter
    int skip;              // labels handed out before those checked
    std::vector<std::string> labels;
};

TEST_F(LabelTest, SequencesHandOutTheirLabelsInTurn) {
    const SequenceCase cases[] = {
        {"letters", 1, nullptr, {-1, 0, 0}, 0, {"A", "B", "C"}},
        {"after Z", 1, nullptr, {-1, 0, 0}, 25, {"Z", "A[1]", "B[1]"}},
        {"one letter", 3, nullptr, {-1, 0, 0}, 0, {"c[1]", "c[2]"}},
        {"empty", 16, nullptr, {-1, 0, 0}, 0, {"[1]", "[2]", "[3]"}},
        {"empty, round 0 from a record", 14, nullptr, {0, 0, 1}, 0, {"[1]", "[2]"}},
        {"position at the end", 9, nullptr, {2, 0, 1}, 0, {"y", "x[1]"}},
        {"shortened in the resources", 1, u"ABC", {10, 2, 1}, 0, {"C[2]", "A[3]"}},
        {"origin 0 from its three characters", 20, nullptr, {-1, 0, 0}, 0, {"#", "%", "d", "#[1]"}},
    };
    for (const SequenceCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.text != nullptr) {
            setGroupStringOverride(10, c.sequence, std::u16string(c.text));
        }
        resetLabelCounters(sketch);
        if (c.start.position >= 0) {
            sketch->labelCounters[static_cast<std::size_t>(c.sequence)] = c.start;
        }
        for (int i = 0; i < c.skip; ++i) {
            nextAutoLabel(c.sequence);
        }
        std::vector<std::string> labels;
        for (std::size_t i = 0; i < c.labels.size(); ++i) {
            labels.push_back(narrow(nextAutoLabel(c.sequence)));
        }
        EXPECT_EQ(labels, c.labels);
        clearGroupStringOverrides();
    }
}

TEST_F(LabelTest, NumberedLabelsAndCountersPerPage) {
    EXPECT_EQ(narrow(nextNumberedLabel(1)), "#1");
    EXPECT_EQ(narrow(nextNumberedLabel(1)), "#2");
    EXPECT_EQ(narrow(nextNumberedLabel(2)), "#1");
    EXPECT_EQ(narrow(nextAutoLabel(1)), "A");
    Sketch* other = newSketch(nullptr);
    setCurrentSketch(other);
    EXPECT_EQ(narrow(nextAutoLabel(1)), "A") << "each page letters its own points";
    setCurrentSketch(sketch);
    EXPECT_EQ(narrow(nextAutoLabel(1)), "B");
    copyLabelCounters(other, sketch);
    EXPECT_EQ(other->labelCounters[1].position, 2);
    freeSketch(other);
}

TEST_F(LabelTest, NewObjectsAreNumberedUntilTheirLabelIsWanted) {
    GObj* a = freePoint(10, 10);
    GObj* b = freePoint(100, 10);
    EXPECT_EQ(text(a), "#1");
    EXPECT_EQ(a->label.originLevel, label_origin::Numbered);
    EXPECT_EQ(a->label.labelParam, kLabelNotPlaced);
    EXPECT_EQ(a->label.labelOffsetX, 8);
    EXPECT_EQ(a->label.labelOffsetY, 5);
    // Showing a label asks for a sequence label; asking never lowers one.
    showObjectLabel(b, true, nullptr, true);
    EXPECT_EQ(text(b), "A");
    EXPECT_EQ(narrow(getObjectLabel(a, label_origin::Derived)), "B");
    EXPECT_EQ(narrow(getObjectLabel(a, label_origin::Numbered)), "B");
    EXPECT_EQ(a->label.originLevel, label_origin::Sequence);
}

// Maps, iterated images and pictures start without a name of their own (origin
// 0): each is numbered from the counter of "#%d", so its name reads "Picture
// #1", never "#", "%" or "d", the format's characters taken one by one.
TEST_F(LabelTest, ObjectsWithoutANameOfTheirOwnAreNumbered) {
    std::vector<std::string> labels;
    std::vector<std::string> names;
    for (int i = 0; i < 4; ++i) {
        GObj* obj = freePoint(10.0 * i, 10);
        obj->label.originLevel = label_origin::NeverAssigned;
        refreshObjectLabel(obj, label_origin::FromSequence20, {}, false, false);
        EXPECT_EQ(obj->label.originLevel, label_origin::FromSequence20);
        labels.push_back(text(obj));
        names.push_back(narrow(kindAndLabelText(obj, kNounTitle)));
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"#1", "#2", "#3", "#4"}));
    EXPECT_EQ(names.back(), "Point #4");
    // The points' own numbering goes on apart.
    EXPECT_EQ(narrow(nextNumberedLabel(1)), "#5");
    // A document keeps a sequence's position and round, not its numbered
    // counter: read back, the count goes on, so no two kept names meet.
    LabelCounter& kept = sketch->labelCounters[kNumberedSequence];
    kept.numbered = 1;
    GObj* later = freePoint(50, 50);
    later->label.originLevel = label_origin::NeverAssigned;
    refreshObjectLabel(later, label_origin::FromSequence20, {}, false, false);
    EXPECT_EQ(text(later), "#5");
}

TEST_F(LabelTest, DerivedLabelsComeFromTheParents) {
    GObj* a = freePoint(10, 10);
    GObj* b = freePoint(100, 10);
    GObj* c = freePoint(50, 80);
    GObj* ab = construct(constraint::Segment, {a, b});
    GObj* triangle = construct(constraint::PolygonFromPoints, {a, b, c});
    GObj* circle = construct(constraint::CircleFromTwoPoints, {a, c});
    EXPECT_EQ(narrow(getObjectLabel(ab, label_origin::Derived)), "AB");
    EXPECT_EQ(ab->label.originLevel, label_origin::Derived);
    EXPECT_EQ(narrow(getObjectLabel(triangle, label_origin::Derived)), "ABC");
    EXPECT_EQ(narrow(getObjectLabel(circle, label_origin::Derived)), "AC");
    // Labels that are not simple are joined with a bar.
    setObjectLabel(u"A[1]", a, true);
    setObjectLabel(u"B[1]", b, true);
    EXPECT_EQ(text(ab), "A[1]B[1]") << "a bracket group ending the label is simple";
    setUserLabel(a, u"Ap", true);
    EXPECT_EQ(text(ab), "Ap|B[1]");
    EXPECT_EQ(text(triangle), "Ap|B[1]|C");
    // A typed label is never replaced; a derived one follows its parents.
    setUserLabel(ab, u"side", true);
    setUserLabel(b, u"Q", true);
    EXPECT_EQ(text(ab), "side");
    EXPECT_EQ(text(circle), "Ap|C");
    EXPECT_EQ(narrow(getObjectLabel(ab, label_origin::Typed)), "side");
}

TEST_F(LabelTest, ImagesArePrimed) {
    GObj* a = freePoint(10, 10);
    GObj* mirror = construct(constraint::Line, {freePoint(60, 0), freePoint(60, 100)});
    GObj* image = construct(constraint::Reflect, {a, mirror});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(narrow(getObjectLabel(image, label_origin::Derived)), "A'");
    // Showing an image's label derives it rather than taking a letter.
    GObj* across = construct(constraint::Line, {freePoint(0, 60), freePoint(100, 60)});
    GObj* second = construct(constraint::Reflect, {image, across});
    ASSERT_NE(second, nullptr);
    showObjectLabel(second, true, nullptr, true);
    EXPECT_EQ(text(second), "A''");
    EXPECT_EQ(second->label.originLevel, label_origin::DerivedImage);
}

// Naming an image never renames its pre-image: a triangle or a segment named
// by its points keeps that name and the image is named by the images of the
// points (A'B'C': ABC' would name the points A, B and C'); a pre-image with
// no name yet takes its sequence label, which the image then primes.
TEST_F(LabelTest, AnImageTakesItsPreImagesNameAndLeavesIt) {
    struct Case {
        const char* name;
        bool namedFirst;  // the pre-image's name asked for before the image's
        std::string preImage;
        std::string image;
        std::int32_t preImageLevel;
    };
    const Case cases[] = {
        {"triangle named by its vertices", true, "ABC", "A'B'C'", label_origin::Derived},
        {"triangle not named yet", false, "P[1]", "P[1]'", label_origin::Sequence},
    };
    // Each figure in a sketch of its own, whose names start at A: a sketch
    // never gives a name twice.
    const auto freshSketch = [this] {
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        sketch->window = Rect16{0, 0, 400, 300};
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshSketch();
        GObj* a = freePoint(10, 10);
        GObj* b = freePoint(100, 10);
        GObj* cc = freePoint(50, 80);
        GObj* triangle = construct(constraint::PolygonFromPoints, {a, b, cc});
        GObj* mirror = construct(constraint::Line, {freePoint(200, 0), freePoint(200, 100)});
        GObj* image = construct(constraint::Reflect, {triangle, mirror});
        ASSERT_NE(image, nullptr);
        if (c.namedFirst) {
            EXPECT_EQ(narrow(getObjectLabel(triangle, label_origin::Derived)), c.preImage);
        }
        EXPECT_EQ(narrow(getObjectLabel(image, label_origin::Derived)), c.image);
        EXPECT_EQ(text(triangle), c.preImage);
        EXPECT_EQ(triangle->label.originLevel, c.preImageLevel);
        if (c.namedFirst) {
            GObj* across = construct(constraint::Line, {freePoint(0, 200), freePoint(100, 200)});
            GObj* again = construct(constraint::Reflect, {image, across});
            ASSERT_NE(again, nullptr);
            EXPECT_EQ(narrow(getObjectLabel(again, label_origin::Derived)), "A''B''C''");
        }
    }
    // A segment AB: its image is A'B', and AB stays AB.
    freshSketch();
    GObj* ab = construct(constraint::Segment, {freePoint(10, 10), freePoint(90, 30)});
    GObj* mirror = construct(constraint::Line, {freePoint(200, 0), freePoint(200, 100)});
    EXPECT_EQ(narrow(getObjectLabel(ab, label_origin::Derived)), "AB");
    GObj* image = construct(constraint::Reflect, {ab, mirror});
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(narrow(getObjectLabel(image, label_origin::Derived)), "A'B'");
    EXPECT_EQ(text(ab), "AB");
    // Renaming a vertex renames the image with it.
    setUserLabel(listPointer<GObj>(ab->parents, 0), u"Q", true);
    EXPECT_EQ(text(ab), "QB");
    EXPECT_EQ(text(image), "Q'B'");
}

TEST_F(LabelTest, RelabelledAfterThePolygonsGenusChanges) {
    GObj* a = freePoint(10, 10);
    GObj* b = freePoint(100, 10);
    GObj* c = freePoint(100, 80);
    GObj* d = freePoint(10, 80);
    GObj* quad = construct(constraint::PolygonFromPoints, {a, b, c, d});
    EXPECT_EQ(quad->genus, genus::Quadrilateral);
    EXPECT_EQ(narrow(getObjectLabel(quad, label_origin::Derived)), "ABCD");
    // The last vertex becomes the first point again, as a merge leaves it.
    ASSERT_TRUE(repointSlot(quad, d, a));
    refreshPolygonGenus(quad);
    EXPECT_EQ(quad->genus, genus::Triangle);
    EXPECT_EQ(text(quad), "ABC");
    EXPECT_EQ(quad->label.originLevel, label_origin::Derived);
    // A typed label stays.
    setUserLabel(quad, u"roof", true);
    ASSERT_TRUE(repointSlot(quad, a, d));
    refreshPolygonGenus(quad);
    EXPECT_EQ(text(quad), "roof");
}

// No two objects of a sketch share a name given to them: a name another
// object holds already, typed or brought by a copy, is passed over by the
// sequence, whatever level it was given at.
TEST_F(LabelTest, ASequencePassesOverNamesOtherObjectsHold) {
    struct Case {
        const char* name;
        const char16_t* held;
        std::int32_t level;
        std::vector<std::string> next;
    };
    const Case cases[] = {
        {"a name the user typed", u"B", label_origin::Typed, {"A", "C", "D"}},
        {"a letter a copy brought", u"A", label_origin::Sequence, {"B", "C", "D"}},
        {"a subscripted letter", u"A[1]", label_origin::Sequence, {"A", "B", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        GObj* holder = freePoint(5, 5);
        holder->label.originLevel = c.level;
        setObjectLabel(c.held, holder, false);
        std::vector<std::string> named;
        for (std::size_t i = 0; i < c.next.size(); ++i) {
            named.push_back(
                narrow(getObjectLabel(freePoint(20.0 + 10 * i, 20), label_origin::Sequence)));
        }
        EXPECT_EQ(named, c.next);
    }
}

}  // namespace
}  // namespace trellion
