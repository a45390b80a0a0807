// Label sequences and their counters, numbered labels, and labels derived
// from the construction.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "label_fixture.h"
#include "mathtext/labels/label_sequences.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/object_text/object_names.h"
#include "model/constraints/genus.h"
#include "model/creation/object_chain.h"
#include "model/order/replacement_undo.h"
#include "model/sketch/sketch.h"
#include "support/nested_samplings.h"

namespace trellion {
namespace {

using testing::LabelTest;
using testing::narrow;
using testing::reflectedThrough;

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
// points (A'B'C': ABC' would name the points A, B and C'). A pre-image with
// no name yet takes the one it would have had itself, whichever is named
// first (the triangle ABC, so that its area reads "Area ΔABC"); one with no
// name from its points (a polygon of seven) its sequence label, which the
// image then primes.
TEST_F(LabelTest, AnImageTakesItsPreImagesNameAndLeavesIt) {
    struct Case {
        const char* name;
        int vertices;
        bool namedFirst;  // the pre-image's name asked for before the image's
        std::string preImage;
        std::string image;
        std::int32_t preImageLevel;
    };
    const Case cases[] = {
        {"triangle named by its vertices", 3, true, "ABC", "A'B'C'", label_origin::Derived},
        {"triangle not named yet", 3, false, "ABC", "A'B'C'", label_origin::Derived},
        {"polygon of seven not named yet", 7, false, "P[1]", "P[1]'", label_origin::Sequence},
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
        ListRef vertices = 0;
        for (int i = 0; i < c.vertices; ++i) {
            listAppendPointer(&vertices, freePoint(50 + 40 * std::cos(i), 50 + 40 * std::sin(i)));
        }
        std::int16_t status = 0;
        GObj* polygon = newGObjOfConstraint(kShown, vertices, constraint::PolygonFromPoints,
                                            nullptr, 0, true, false, &status);
        ASSERT_NE(polygon, nullptr);
        recomputeGObj(polygon, nullptr, true);
        GObj* mirror = construct(constraint::Line, {freePoint(200, 0), freePoint(200, 100)});
        GObj* image = construct(constraint::Reflect, {polygon, mirror});
        ASSERT_NE(image, nullptr);
        if (c.namedFirst) {
            EXPECT_EQ(narrow(getObjectLabel(polygon, label_origin::Derived)), c.preImage);
        }
        EXPECT_EQ(narrow(getObjectLabel(image, label_origin::Derived)), c.image);
        EXPECT_EQ(text(polygon), c.preImage);
        EXPECT_EQ(polygon->label.originLevel, c.preImageLevel);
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

// Images of one figure in a sketch: the point A, its triangle ABC, a mirror
// and a centre, each image made in turn of one of them.
class ImageNamesTest : public LabelTest {
  protected:
    enum Source { PointA = 0, TriangleABC = 1 };
    void SetUp() override {
        LabelTest::SetUp();
        a = freePoint(10, 10);
        GObj* b = freePoint(100, 10);
        GObj* c = freePoint(50, 80);
        triangle = construct(constraint::PolygonFromPoints, {a, b, c});
        EXPECT_EQ(narrow(getObjectLabel(triangle, label_origin::Derived)), "ABC");
        mirror = construct(constraint::Line, {freePoint(200, 0), freePoint(200, 100)});
        centre = freePoint(150, 150);
        figures = {a, triangle};
    }
    // The source of each step is a figure or an image made before (2, 3 ...);
    // a reflection in the mirror, or a half turn about the centre.
    struct Step {
        int source;
        bool reflect;
    };
    std::vector<GObj*> make(const std::vector<Step>& steps) {
        std::vector<GObj*> images;
        for (const Step& step : steps) {
            GObj* source = figures[static_cast<std::size_t>(step.source)];
            GObj* image = step.reflect ? construct(constraint::Reflect, {source, mirror})
                                       : reflectedThrough(source, centre);
            EXPECT_NE(image, nullptr);
            images.push_back(image);
            figures.push_back(image);
        }
        return images;
    }
    static std::vector<std::string> names(const std::vector<GObj*>& images) {
        std::vector<std::string> out;
        for (GObj* image : images) {
            out.push_back(text(image));
        }
        return out;
    }

    GObj* a = nullptr;
    GObj* triangle = nullptr;
    GObj* mirror = nullptr;
    GObj* centre = nullptr;
    std::vector<GObj*> figures;
};

// A second image of the same figure takes one prime more than the first: no
// two images share a name, whatever order their names are asked for in (an
// image counts only the objects made before it, naming first any image of
// the same figure among them), and a name the user typed is passed over and
// kept.
TEST_F(ImageNamesTest, EachImageTakesANameNoObjectMadeBeforeItHolds) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<int> asked;      // the images whose names are asked for, in turn
        const char16_t* typedFirst;  // a point the user named before the images
        std::vector<std::string> images;
    };
    const Case cases[] = {
        {"two images of one point", {{PointA, true}, {PointA, false}}, {0, 1}, nullptr, {"A'", "A''"}},
        {"one triangle by two transformations",
         {{TriangleABC, true}, {TriangleABC, false}}, {0, 1}, nullptr, {"A'B'C'", "A''B''C''"}},
        {"the second named first", {{TriangleABC, true}, {TriangleABC, false}}, {1, 0}, nullptr,
         {"A'B'C'", "A''B''C''"}},
        {"an image of an image, then a second image of the point",
         {{PointA, true}, {2, false}, {PointA, false}}, {2, 0, 1}, nullptr, {"A'", "A''", "A'''"}},
        {"a point and its triangle apart", {{PointA, true}, {TriangleABC, true}}, {1, 0}, nullptr,
         {"A'", "A'B'C'"}},
        {"a name typed before", {{PointA, false}}, {0}, u"A'", {"A''"}},
        {"a name typed after", {{PointA, false}}, {0}, nullptr, {"A'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GObj* typed = nullptr;
        if (c.typedFirst != nullptr) {
            typed = freePoint(300, 10);
            setUserLabel(typed, c.typedFirst, true);
        }
        const std::vector<GObj*> images = make(c.steps);
        for (int i : c.asked) {
            getObjectLabel(images[static_cast<std::size_t>(i)], label_origin::Derived);
        }
        EXPECT_EQ(names(images), c.images);
        if (typed != nullptr) {
            EXPECT_EQ(text(typed), narrow(c.typedFirst));
        } else {
            // Typed later, a name an image holds stays with the image.
            GObj* later = freePoint(300, 10);
            setUserLabel(later, u"A'", true);
            EXPECT_EQ(names(images), c.images);
            EXPECT_EQ(text(later), "A'");
        }
    }
}

// A point made before the images takes by typing a name an image holds or
// will take, between the questions: an image passes over a name another
// image holds wherever that image stands, so no two images share a name
// (the first image of A asked after its second took A'' and a point K took
// A' is A''', since A' is K's and A'' the second image's). An image named
// again holds its old name no more: A itself named A' leaves its images A''
// and A''' in the order they were made.
TEST_F(ImageNamesTest, NoTwoImagesShareANameWhenAPointBeforeThemIsNamedBetweenTheQuestions) {
    constexpr int kTyped = -1;  // the point's name typed at that turn
    constexpr int PointK = 2;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        int typedOn;             // PointA or PointK
        std::vector<int> turns;  // the images whose names are asked for, and kTyped
        const char16_t* typed;
        std::vector<std::string> images;
    };
    const Case cases[] = {
        {"the second named, then K named as the first would be",
         {{PointA, true}, {PointA, false}}, PointK, {1, kTyped, 0}, u"A'", {"A'''", "A''"}},
        {"the same for a triangle", {{TriangleABC, true}, {TriangleABC, false}}, PointK,
         {1, kTyped, 0}, u"A'B'C'", {"A'''B'''C'''", "A''B''C''"}},
        {"the first named, then K named as it is", {{PointA, true}, {PointA, false}}, PointK,
         {0, kTyped, 1}, u"A'", {"A'", "A''"}},
        {"K's image named before the point's image", {{PointA, true}, {PointK, true}}, PointK,
         {kTyped, 1, 0}, u"A'", {"A'''", "A''"}},
        {"the point's image named before K's", {{PointA, true}, {PointK, true}}, PointK,
         {kTyped, 0, 1}, u"A'", {"A''", "A'''"}},
        {"the second named, then A named as its first image would be",
         {{PointA, true}, {PointA, false}}, PointA, {1, kTyped, 0}, u"A'", {"A''", "A'''"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        figures.push_back(freePoint(300, 10));
        GObj* typed = figures[static_cast<std::size_t>(c.typedOn)];
        const std::vector<GObj*> images = make(c.steps);
        for (int turn : c.turns) {
            if (turn == kTyped) {
                setUserLabel(typed, c.typed, true);
            } else {
                getObjectLabel(images[static_cast<std::size_t>(turn)], label_origin::Derived);
            }
        }
        EXPECT_EQ(names(images), c.images);
        EXPECT_EQ(text(typed), narrow(c.typed));
    }
}

// Every order of the questions, with K's name typed at every turn between
// them: no two images end with one name.
TEST_F(ImageNamesTest, NoTwoImagesShareANameWhateverOrderTheyAreAskedAndTypedIn) {
    constexpr int kTyped = -1;
    constexpr int PointK = 2;
    const std::vector<std::vector<Step>> figuresOfImages = {
        {{PointA, true}, {PointA, false}, {PointK, true}},
        {{PointA, true}, {3, false}, {PointA, false}},
        {{TriangleABC, true}, {TriangleABC, false}, {PointK, false}},
    };
    for (const std::vector<Step>& steps : figuresOfImages) {
        for (const char16_t* typed : {u"A'", u"A''", u"A'B'C'"}) {
            std::vector<int> turns = {kTyped, 0, 1, 2};
            do {
                TearDown();
                SetUp();
                GObj* k = freePoint(300, 10);
                figures.push_back(k);
                const std::vector<GObj*> images = make(steps);
                for (int turn : turns) {
                    if (turn == kTyped) {
                        setUserLabel(k, typed, true);
                    } else {
                        getObjectLabel(images[static_cast<std::size_t>(turn)],
                                       label_origin::Derived);
                    }
                }
                std::vector<std::string> held = names(images);
                std::sort(held.begin(), held.end());
                EXPECT_TRUE(std::adjacent_find(held.begin(), held.end()) == held.end())
                    << "K named " << narrow(typed) << ", turns " << turns[0] << " " << turns[1]
                    << " " << turns[2] << " " << turns[3] << ": "
                    << ::testing::PrintToString(names(images));
            } while (std::next_permutation(turns.begin(), turns.end()));
        }
    }
}

// Asking an image's name names that image (and what it is named after) and
// no other: an earlier image of the same figure keeps going by no name, yet
// the name it will take is passed over. The names held are followed as the
// sketch changes under them: a name another object takes by a road that is
// not a naming (a label undone, a file read) counts, and an object taken out
// of the chain and put back (a deletion and its undoing) counts only while
// it is there.
TEST_F(ImageNamesTest, AnImagesNameFollowsWhatStandsAndNamesNoOtherObject) {
    struct Case {
        const char* name;
        // Done between the first image's name asked and the second's.
        std::function<void(GObj* first, GObj* held)> change;
        std::string second;
    };
    const auto store = [](GObj* obj, std::u16string_view text) {
        ASSERT_EQ(storeLabelText(&obj->label, text, false), 0);
    };
    const Case cases[] = {
        {"nothing changed", [](GObj*, GObj*) {}, "A''"},
        {"a name taken by another road",
         [&](GObj*, GObj* held) { store(held, u"A''"); }, "A'''"},
        {"a name given up by another road",
         [&](GObj* first, GObj*) { store(first, u"Z"); }, "A'"},
        {"the first image taken out", [](GObj* first, GObj*) { removeGObj(first); }, "A'"},
        {"the first image taken out, another named, and the first put back in its place",
         [this](GObj* first, GObj* held) {
             GObj* before = first->previous;
             removeGObj(first);
             EXPECT_EQ(narrow(getObjectLabel(construct(constraint::Reflect, {held, mirror}),
                                             label_origin::Derived)),
                       "K'");
             insertGObj(first, before);
         },
         "A''"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        GObj* held = freePoint(300, 10);
        setUserLabel(held, u"K", true);
        const std::vector<GObj*> images = make({{PointA, true}, {PointA, false}});
        EXPECT_EQ(narrow(getObjectLabel(images[0], label_origin::Derived)), "A'");
        c.change(images[0], held);
        EXPECT_EQ(narrow(getObjectLabel(images[1], label_origin::Derived)), c.second);
        if (!isInSketchChain(*images[0])) {
            // Out of the sketch, it is freed with it no more.
            insertGObj(images[0], kChainEnd);
        }
    }
    // The second asked first: the first is not named on the way.
    TearDown();
    SetUp();
    const std::vector<GObj*> images = make({{TriangleABC, true}, {TriangleABC, false}});
    const std::string unnamed = text(images[0]);
    EXPECT_EQ(narrow(getObjectLabel(images[1], label_origin::Derived)), "A''B''C''");
    EXPECT_LT(images[0]->label.originLevel, label_origin::Derived);
    EXPECT_EQ(text(images[0]), unnamed);
    EXPECT_EQ(narrow(getObjectLabel(images[0], label_origin::Derived)), "A'B'C'");
}

// Renaming what the images come from names them again in the order they
// were made: each keeps its count of primes (the point's second image is
// named before the image of its first, which must pass over it), and an
// image whose name the user typed keeps it.
TEST_F(ImageNamesTest, RenamingTheFigureKeepsEachImagesPlace) {
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> renamed;
    };
    const Case cases[] = {
        {"two images of one point, then an image of the first",
         {{PointA, true}, {PointA, false}, {2, false}}, {"Q'", "Q''", "Q'''"}},
        {"an image of the first made before the second",
         {{PointA, true}, {2, false}, {PointA, false}}, {"Q'", "Q''", "Q'''"}},
        {"one triangle twice", {{TriangleABC, true}, {TriangleABC, false}},
         {"Q'B'C'", "Q''B''C''"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        const std::vector<GObj*> images = make(c.steps);
        for (GObj* image : images) {
            getObjectLabel(image, label_origin::Derived);
        }
        setUserLabel(a, u"Q", true);
        EXPECT_EQ(names(images), c.renamed);
        setUserLabel(images.front(), u"K", true);
        setUserLabel(a, u"A", true);
        EXPECT_EQ(text(images.front()), "K");
    }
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

// Names handed out in the usual way (the sequence's next letters, an image's
// primes) are given without asking the names table only while nothing could
// hold them: each turn below puts a holder in their way after some were
// given, and the next name passes over it.
TEST_F(LabelTest, NamesGivenInTurnStillPassOverEachHolderInTheirWay) {
    enum Turn { Points, Image, ResetCounters, TypedE, TypedBPrime, Circle, LinesAtC1 };
    struct Case {
        const char* name;
        std::vector<Turn> turns;
        std::vector<std::string> names;  // of the objects named in turn
    };
    const Case cases[] = {
        {"counters reset after three letters",
         {Points, ResetCounters, Points},
         {"A", "B", "C", "D", "E", "F"}},
        {"a letter typed ahead of the sequence",
         {Points, TypedE, Points},
         {"A", "B", "C", "E", "D", "F", "G"}},
        {"an image's name typed before the image",
         {Points, TypedBPrime, Image},
         {"A", "B", "C", "B'", "B''"}},
        {"another sequence gave the letter", {Circle, LinesAtC1}, {"c[1]", "d[1]"}},
        {"images in turn", {Points, Image, Image}, {"A", "B", "C", "A'", "A''"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        sketch = newSketch(nullptr);
        setCurrentSketch(sketch);
        GObj* mirror = construct(constraint::Line, {freePoint(-1, 0), freePoint(-1, 10)});
        std::vector<GObj*> named;
        GObj* first = nullptr;
        int images = 0;
        const auto ask = [&named](GObj* obj, std::int32_t level) {
            getObjectLabel(obj, level);
            named.push_back(obj);
        };
        for (const Turn turn : c.turns) {
            switch (turn) {
                case Points:
                    for (int i = 0; i < 3; ++i) {
                        ask(freePoint(10.0 * named.size(), 5), label_origin::Sequence);
                        first = first != nullptr ? first : named.back();
                    }
                    break;
                case Image:
                    // A second image in the same mirror would be the first again.
                    ask(images++ == 0 ? construct(constraint::Reflect, {first, mirror})
                                      : reflectedThrough(first, freePoint(70, 70)),
                        label_origin::Derived);
                    break;
                case ResetCounters:
                    resetLabelCounters(sketch);
                    break;
                case TypedE:
                    named.push_back(freePoint(0, 40));
                    setUserLabel(named.back(), u"E", true);
                    break;
                case TypedBPrime:
                    named.push_back(freePoint(0, 40));
                    setUserLabel(named.back(), u"B'", true);
                    first = named[1];
                    break;
                case Circle:
                    ask(construct(constraint::CircleFromTwoPoints,
                                  {freePoint(0, 0), freePoint(5, 0)}),
                        label_origin::Sequence);
                    break;
                case LinesAtC1:
                    // The lines' letters run j ... z, a, b, c: set to hand out c[1].
                    sketch->labelCounters[2] = LabelCounter{19, 1, 1};
                    ask(construct(constraint::Line, {freePoint(0, 0), freePoint(0, 5)}),
                        label_origin::Sequence);
                    break;
            }
        }
        std::vector<std::string> texts;
        for (GObj* obj : named) {
            texts.push_back(text(obj));
        }
        EXPECT_EQ(texts, c.names);
    }
}

}  // namespace
}  // namespace trellion
