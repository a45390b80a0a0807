/*
 * Tests how the objects of a sketch are written as records and read back. One large test builds a
 * page for each construction that can be computed and stored, saves and opens it, compares the
 * objects in pairs and the bytes of a second save, and repeats the save for the previous format.
 * The other tests take written pages apart into records, change some, and check the reader's code
 * and objects. The builders work on the current sketch, so they run inside a CurrentSketchScope;
 * the fixture installs the record services and fixed font metrics that saving and text layout use.
 */
#include "document/records/object_records.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <vector>

// The model's headers before the fixture's Qt ones, whose keyword macros
// (such as slots) they must not meet.
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/markers/angle_marker_kind.h"
#include "compute/calculations/expression_object.h"
#include "compute/calculations/picture_function.h"
#include "compute/derivatives/derivative_objects.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/iteration/iteration.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/creation/locus_construction.h"
#include "compute/tables/table_entries.h"
#include "core/memory/list_arena.h"
#include "core/styles/default_text_style.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/references/kind_parts.h"
#include "model/constraints/constraint_functions.h"
#include "model/constraints/genus.h"
#include "model/constraints/genus.h"
#include "model/coordinates/choose_coord_sys.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/axes/axis_data.h"
#include "model/kinds/kind_data.h"
#include "model/kinds/path_markers/path_marker_kind.h"
#include "model/marks/mark_slots.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "model/transform/colour_by_value.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "support/counting_computes.h"
#include "support/fake_metrics_port.h"
#include "support/manual_clock.h"
#include "support/sketch_construction.h"

namespace trellion {
// Read here, before Qt's `slots` macro is defined.
inline int extraDataSlots(const TransformExtraLayout& layout) {
    // Qt defines slots as an empty macro, so the same member access written further down would
    // lose its name and not compile. The tests reach the slot count through this function instead.
    return layout.slots;
}
}  // namespace trellion
#include "support/picture_building.h"

#include "../document_fixture.h"

namespace trellion {
namespace {

using testing::chunk;
using testing::constructInSketch;
using testing::freePointInSketch;
using testing::kPageInfo;
using testing::le16;
using testing::le32;
using testing::Record;
using testing::recordsOf;

// The index of the n-th record of a tag.
std::size_t nthRecord(const std::vector<Record>& records, std::uint32_t tag, int n) {
    // n counts from 0 among the records with this tag, because it is tested and lowered only when
    // the tag matches: an n of 2 finds the third such record. A miss records a failure and returns
    // 0, so the caller goes on with the first record of the page.
    for (std::size_t i = 0; i < records.size(); ++i) {
        if (records[i].tag == tag && n-- == 0) {
            return i;
        }
    }
    ADD_FAILURE() << "no record " << tag;
    return 0;
}

class ObjectRecordsTest : public testing::DocumentTest {
  protected:
    // The present services are fetched, the entries that deal with objects are replaced and the
    // whole set is put back, so entries not named here keep the values they had. The base set-up
    // runs first, so it cannot undo these entries.
    void SetUp() override {
        DocumentTest::SetUp();
        // Text objects measure through the fake port: 12 px text.
        port_.install();
        // Fixed metrics give text the same boxes and line breaks whatever fonts the machine has,
        // which the comparison of boxes in geometryOf depends on.
        port_.metrics = testing::FakeFontMetrics{9, 3, 6};
        SketchRecordServices services = sketchRecordServices();
        services.writeObject = writeObjectRecords;
        services.readObject = readObject;
        services.objectTextStyle = storedObjectTextStyle;
        services.collectObjectFonts = collectObjectFonts;
        services.chosenCoordSys = markedCoordSysOf;
        services.chooseCoordSys = markCoordSysOf;
        setSketchRecordServices(services);
    }
    testing::FakeMetricsPort port_;
    // The page comes back through the pointer argument. A code other than 0 is recorded as a
    // failure without stopping the test, and page is then returned as addNewPage left it.
    Sketch* newPage(DocumentRecord* document) {
        Sketch* page = nullptr;
        EXPECT_EQ(addNewPage(document, &page, nullptr, false), 0);
        return page;
    }
    // Follows the next links from the first object, which gives the objects in the order of their
    // construction. The tests pair objects by index and take back() as the newest one, so they
    // depend on that order.
    static std::vector<GObj*> objectsOf(const Sketch* sketch) {
        std::vector<GObj*> objects;
        for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
            objects.push_back(object);
        }
        return objects;
    }
    // The object's geometry as its geometry record would hold it, its value,
    // or a text's box and plain text.
    static std::string geometryOf(GObj* object) {
        // The string is meant for comparing and is never parsed. The kinds handled one by one are
        // described by their own fields, the rest by the bytes transferPosition writes. An
        // undefined object of the latter sort, or a kind without that function, gives an empty
        // string, so callers that care whether an object is defined have to compare that
        // separately.
        const KindClass& kc = kindClass(object->kind);
        if (object->kind == kind::Expression) {
            double value = 0;
            // to_string keeps six decimals, so two values that agree that far count as equal here.
            return valueObjectValue(object, &value) ? std::to_string(value) : "undefined";
        }
        if (object->kind == kind::Text) {
            const Rect16& box = object->screenBox;
            const MfsNode* tree = textData(object).tree;
            // Called with a null buffer the writer only returns the length, which sizes the
            // string; the second call fills it in.
            std::string text(writeMfsPlainText(tree, nullptr, nullptr), '\0');
            writeMfsPlainText(tree, text.data(), nullptr);
            return std::to_string(box.left) + "," + std::to_string(box.top) + "," +
                   std::to_string(box.right) + "," + std::to_string(box.bottom) + " " + text;
        }
        if (object->kind == kind::PathMarker) {
            const PathMarkerData& marker = pathMarkerData(object);
            const PathMarkerProperties& p = marker.properties;
            return std::to_string(p.position) + " " + std::to_string(p.ticks) + " " +
                   std::to_string(p.style) + " " + std::to_string(p.side) + " " +
                   std::to_string(marker.corners[0].x) + "," + std::to_string(marker.corners[0].y);
        }
        if (object->kind == kind::AngleMarker) {
            const AngleMarkerData& m = angleMarkerData(object);
            const Rect16& box = object->screenBox;
            return std::to_string(m.arcCount) + " " + std::to_string(m.showArrow) + " " +
                   std::to_string(m.sweep) + " " + std::to_string(box.left) + "," +
                   std::to_string(box.top) + "," + std::to_string(box.right) + "," +
                   std::to_string(box.bottom);
        }
        if (object->kind == kind::Button) {
            const ButtonKindData& d = buttonData(object);
            const Rect16& box = object->screenBox;
            return std::to_string(d.buttonType) + " " + std::to_string(d.buttonFlags) + " " +
                   std::to_string(d.buttonParam) + " " + std::to_string(box.left) + "," +
                   std::to_string(box.top);
        }
        if (kc.transferPosition == nullptr || !object->defined) {
            return "";
        }
        // The length goes in as the room in the buffer and is read afterwards as the number of
        // bytes to keep. The buffer starts zeroed, so bytes the transfer leaves alone are the same
        // for both objects being compared.
        std::uint8_t body[4096] = {};
        RecordTransfer transfer;
        transfer.mode = TransferMode::Write;
        transfer.output = body;
        transfer.length = sizeof body;
        kc.transferPosition(transfer, object);
        return std::string(reinterpret_cast<const char*>(body), transfer.length);
    }
    // "" when equal, else the first record that differs.
    static std::string firstDifference(const std::string& a, const std::string& b) {
        // Running to the longer of the two lists makes a missing or extra record show up as a
        // difference in count, provided the records before it agree; otherwise the first unequal
        // record is named. When the records agree and the strings still do not, the difference
        // lies outside the records and is reported as the signature.
        const std::vector<Record> left = recordsOf(a, 4);
        const std::vector<Record> right = recordsOf(b, 4);
        for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
            if (i >= left.size() || i >= right.size()) {
                return "record count " + std::to_string(left.size()) + " vs " +
                       std::to_string(right.size());
            }
            if (left[i].tag != right[i].tag || left[i].body != right[i].body) {
                return "record " + std::to_string(i) + ": tag " + std::to_string(left[i].tag) +
                       " vs " + std::to_string(right[i].tag);
            }
        }
        return a == b ? "" : "signature";
    }
    // The counterpart of recordsOf for pages: a test splits a written page, changes some records
    // and puts the page together here. chunk frames each body anew, so a body made longer or
    // shorter still sits in a well-formed record.
    static std::string joined(const std::vector<Record>& records) {
        std::string bytes;
        for (const Record& record : records) {
            bytes += chunk(record.tag, record.body);
        }
        return bytes;
    }
};

// The objects every case may build on: three points, a segment, a line, a
// circle, a polygon and an arc.
struct Base {
    // The points are a (100, 100), b (160, 120), c (130, 40) and d (20, 150). Several figures
    // share a, b and c, so a case that moves or transforms one of these points has dependents to
    // carry along.
    GObj* a;
    GObj* b;
    GObj* c;
    GObj* d;
    GObj* segment;
    GObj* line;
    GObj* circle;
    GObj* polygon;
    GObj* arc;
    // Builds in the current sketch and makes parents before the objects that stand on them, as the
    // records require. A page built on a base therefore begins with the same nine objects, four
    // points and then five figures, and what the case adds follows.
    static Base make() {
        Base base{};
        base.a = freePointInSketch(100, 100);
        base.b = freePointInSketch(160, 120);
        base.c = freePointInSketch(130, 40);
        base.d = freePointInSketch(20, 150);
        base.segment = constructInSketch(constraint::Segment, {base.a, base.b});
        base.line = constructInSketch(constraint::Line, {base.c, base.d});
        base.circle = constructInSketch(constraint::CircleFromTwoPoints, {base.a, base.b});
        base.polygon = constructInSketch(constraint::PolygonFromPoints, {base.a, base.b, base.c});
        base.arc = constructInSketch(constraint::ArcOnCircle, {base.circle, base.b, base.c});
        return base;
    }
};

ListRef realsList(std::initializer_list<double> values) {
    // Builds the list of real numbers that some constructions keep as their data, for example
    // {0.75} for a stored place on a path. The list gets its full length first, because the values
    // are then set by index and not appended.
    ListRef list = 0;
    const int count = static_cast<int>(values.size());
    newListWithCount(count, &list, count);
    int i = 0;
    for (double value : values) {
        setTransformExtraValue(list, i++, value);
    }
    return list;
}

// An image of the point through the construction, with as many parameter
// points as its row wants and fixed values for its angle, factor and
// distances.
GObj* transformedImage(ConstraintId construction, const Base& base) {
    // Point a is the first parent, and the row's parent count says how many more are taken in
    // order from the array below: a row wanting three gets a, b and c. The limit of 6 matches the
    // five spare objects. A construction without a row gets a alone.
    const Constraint* record = constraintRecord(construction);
    const TransformRow* row = transformRow(record->transformationLayout);
    ListRef parents = 0;
    listAppendPointer(&parents, base.a);
    GObj* const more[] = {base.b, base.c, base.d, base.segment, base.line};
    for (int i = 1; row != nullptr && i < row->parents && i < 6; ++i) {
        listAppendPointer(&parents, more[i - 1]);
    }
    ListRef data = 0;
    if (row != nullptr && record->data == ConstructionData::Transformation) {
        const TransformExtraLayout layout = transformExtraLayout(*row);
        const int slotCount = extraDataSlots(layout);
        // All slots are set to zero before the named ones are filled, so a slot the layout does
        // not point to still has a definite value when the data is saved and compared.
        newListWithCount(slotCount, &data, slotCount);
        for (int i = 0; i < slotCount; ++i) {
            setTransformExtraValue(data, i, 0.0);
        }
        if (layout.angle >= 0) {
            // The first three angle slots belong together: 36.8699 degrees is the angle whose sine
            // is 0.6 and whose cosine is 0.8. Changing one of them means changing the other two to
            // match.
            setTransformExtraValue(data, layout.angle, 0.6);
            setTransformExtraValue(data, layout.angle + 1, 0.8);
            setTransformExtraValue(data, layout.angle + 2, 36.8699);
            setTransformExtraValue(data, layout.angle + 3, 1);
        }
        if (layout.factor >= 0) {
            setTransformExtraValue(data, layout.factor, 1.5);
        }
    } else if (record->data == ConstructionData::OneReal) {
        // Constructions of this sort have no layout to follow, just a single stored number, so the
        // list has one entry.
        data = realsList({0.75});
    }
    // Creation reports through both the returned pointer and the status, and the geometry is
    // computed when both are good. The caller gets the pointer in either case and checks it for
    // null.
    std::int16_t status = 0;
    GObj* image =
        newGObjOfConstraint(kShown, parents, construction, nullptr, data, true, false, &status);
    if (image != nullptr && status == 0) {
        recomputeGObj(image, nullptr, true);
    }
    return image;
}

GObj* expressionObject(ConstraintId construction, GenusId genus, std::int32_t form,
                       std::vector<ExprToken> tokens, std::initializer_list<GObj*> parents) {
    // The staged expression holds a raw pointer into tokens, which is a by-value parameter and so
    // stays alive until createExpressionObject has returned. referenceToken(n) stands for parent n
    // counted from 0, so the order of the parents has to fit the tokens. Without parents the list
    // stays 0.
    StagedExpression staged;
    staged.tokens = {form, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    ListRef list = 0;
    for (GObj* parent : parents) {
        listAppendPointer(&list, parent);
    }
    GObj* object = createExpressionObject(construction, genus, &staged, list);
    if (object != nullptr) {
        recomputeGObj(object, nullptr, false);
    }
    return object;
}

using Build = std::function<void(const Base&)>;

// A caption typed in place: "At " and a live reference to the target.
GObj* referringCaption(GObj* target) {
    // The caption is made through the in-place editor, so this covers the path a typed reference
    // takes. The clock is a manual one, which lets the pending tasks be run to their end at once
    // instead of waiting for them.
    testing::ManualClock clock;
    GObj* caption = nullptr;
    if (createCaption(120, 30, 40, true, &caption) != 0) {
        return nullptr;
    }
    typeIntoTextEdit(u"At ", 3);
    // The result is kept and looked at only after the edit has been committed and the tasks have
    // run, so a refused insertion does not leave an open edit behind for whatever is built next.
    const int inserted = textReferenceHooks().insertReference(target, 0);
    commitInPlaceEdit();
    testing::runTasksToEnd(clock);  // the reference's flight into the text
    return inserted != 0 ? caption : nullptr;
}

// An object of the construction on one parent with its construction data.
void constructWithData(ConstraintId construction, GObj* parent, ListRef data) {
    // The ASSERT macros return from the function they stand in and need it to return void. A
    // failure here therefore ends this helper, not the test, and the case that called it goes on.
    ListRef parents = 0;
    listAppendPointer(&parents, parent);
    std::int16_t status = 0;
    GObj* made = newGObjOfConstraint(kShown, parents, construction, nullptr, data, true, false,
                                     &status);
    ASSERT_NE(made, nullptr);
    recomputeGObj(made, nullptr, true);
}

// A fitted coordinate system, built on the segment when the flags say so.
Build fittedSystem(int flags) {
    // The returned function runs long after this one has ended, so it keeps its own copy of the
    // flags. The segment is handed over by selecting it, since newFittedCoordinateSystem has no
    // parameter for it here, and the selection is emptied so that it does not affect what the case
    // builds next.
    return [flags](const Base& b) {
        if (flags & kBuildOnXUnit) {
            selectGObj(b.segment);
        }
        ASSERT_NE(newFittedCoordinateSystem(flags, nullptr, false, true, nullptr), nullptr);
        deselectAll();
    };
}

// The newest object of the current sketch that matches.
template <typename Match>
GObj* newestObject(Match match) {
    // Objects are linked in the order of construction, so letting later matches replace earlier
    // ones leaves the newest. The result is null when nothing matches, which callers check.
    GObj* found = nullptr;
    for (GObj* object = currentSketch()->firstObject; object != nullptr; object = object->next) {
        found = match(object) ? object : found;
    }
    return found;
}
GObj* newestSystem() {
    // fittedSystem gives its caller no pointer, so cases that need the system call this right
    // after it, before another system could be added to the page.
    return newestObject([](const GObj* object) { return object->kind == kind::CoordSys; });
}

// A coordinate or equation text of the base's point, line or circle in a
// fitted system.
Build measuredCase(ConstraintId construction) {
    // The measured object has to suit the construction: the line for a linear equation, the circle
    // for a quadratic one, and point b for the coordinates and distances. The object goes before
    // the system in the parent list, and the test of an opened coordinate text takes parent 0 as
    // the point for that reason.
    return [construction](const Base& b) {
        fittedSystem(0)(b);
        GObj* system = newestSystem();
        ASSERT_NE(system, nullptr);
        GObj* measured = construction == constraint::LinearEquation      ? b.line
                         : construction == constraint::QuadraticEquation ? b.circle
                                                                          : b.b;
        GObj* text = constructInSketch(construction, {measured, system});
        ASSERT_NE(text, nullptr);
        ASSERT_TRUE(text->defined);
    };
}

// A picture of a small plain image on the base's points.
Build picture(ConstraintId construction, std::vector<GObj* Base::*> points) {
    // The points are given as member pointers because no Base exists yet when the table is filled.
    // They are looked up on the base the case is finally run with.
    return [construction, points](const Base& b) {
        GObj* parents[3] = {};
        for (std::size_t i = 0; i < points.size(); ++i) {
            parents[i] = b.*points[i];
        }
        // A braced list has its length fixed where it is written, so one, two and three points
        // each need a call of their own. A fourth point would also overrun the array above.
        GObj* made = points.size() == 1   ? testing::pictureInSketch(construction, {parents[0]}, 6, 4)
                     : points.size() == 2 ? testing::pictureInSketch(construction, {parents[0], parents[1]}, 6, 4)
                                          : testing::pictureInSketch(construction, {parents[0], parents[1], parents[2]}, 6, 4);
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->defined);
    };
}

// One case per construction with a compute: what it builds on the base.
std::map<ConstraintId, Build> everyConstructionCase() {
    namespace k = constraint;
    // Makes the usual case: a construction without creation data or stored data, on parents picked
    // from the base. The picking is a function because the objects do not exist until the case
    // runs, and the returned lambda holds copies of the id and of that function, so it does not
    // depend on variables of this function.
    const auto on = [](ConstraintId c, std::function<std::vector<GObj*>(const Base&)> parents) {
        return [c, parents](const Base& base) {
            const std::vector<GObj*> list = parents(base);
            ListRef ref = 0;
            for (GObj* parent : list) {
                listAppendPointer(&ref, parent);
            }
            std::int16_t status = 0;
            GObj* made = newGObjOfConstraint(kShown, ref, c, nullptr, 0, true, false, &status);
            ASSERT_NE(made, nullptr) << c;
            recomputeGObj(made, nullptr, true);
        };
    };
    const auto points2 = [](const Base& b) { return std::vector<GObj*>{b.a, b.c}; };
    // These three points are not in line: a to b is (60, 20), a to d is (-80, 50), and their cross
    // product is 3000 + 1600 = 4600. The angle, the bisector and the arc through three points are
    // therefore defined.
    const auto points3 = [](const Base& b) { return std::vector<GObj*>{b.a, b.b, b.d}; };
    // The key is the construction a case has to produce; it may build helpers on the way, and the
    // test checks that an object of the key's construction is there in the end. Several keys can
    // share a builder, as fittedSystem(0) alone makes the system, its unit point and the distance
    // construction of its axes.
    std::map<ConstraintId, Build> cases{
        {k::Free,
         [](const Base&) {
             // One case stands for three kinds of object without parents, a parameter, a caption
             // and a picture, next to the free points of the base.
             newParameterFromValue(2.5);
             ASSERT_EQ(createCaption(120, 30, 40, false), 0);
             ASSERT_NE(testing::pictureInSketch(k::Free, {}, 6, 4, 200, 30), nullptr);
         }},
        {k::PictureHungOnOnePoint, picture(k::PictureHungOnOnePoint, {&Base::a})},
        {k::PictureCenteredOnOnePoint, picture(k::PictureCenteredOnOnePoint, {&Base::b})},
        {k::PictureBetweenTwoPoints, picture(k::PictureBetweenTwoPoints, {&Base::a, &Base::b})},
        {k::PictureAcrossThreePoints,
         picture(k::PictureAcrossThreePoints, {&Base::a, &Base::b, &Base::d})},
        {k::PictureCroppedByInterior,
         [](const Base& b) {
             // The source is placed at (110, 60), inside the polygon's extent of x 100 to 160 and
             // y 40 to 120, so the cropping has something to keep. The picture comes first among
             // the parents and the interior second.
             GObj* source = testing::pictureInSketch(k::Free, {}, 40, 30, 110, 60);
             ASSERT_NE(source, nullptr);
             GObj* cropped = testing::pictureInSketch(k::PictureCroppedByInterior, {source, b.polygon});
             ASSERT_NE(cropped, nullptr);
             ASSERT_TRUE(cropped->defined);
         }},
        {k::PictureFunction_C,
         [](const Base& b) {
             fittedSystem(0)(b);
             GObj* system = newestSystem();
             ASSERT_NE(system, nullptr);
             GObj* drawing = testing::pictureInSketch(k::Free, {}, 6, 4, 200, 30);
             std::int16_t status = 0;
             // The drawing is a free picture away from the base's figures, and the function ties
             // it to the system. The result is recomputed before the question whether it is
             // defined, because that answer comes from the computation.
             GObj* function = newPictureFunction(drawing, system, &status);
             ASSERT_NE(function, nullptr);
             recomputeGObj(function, nullptr, true);
             ASSERT_TRUE(function->defined);
         }},
        {k::CustomTransformedPicture_C,
         [](const Base& b) {
             // The picture through "halfway along the segment from a".
             GObj* drawing = testing::pictureInSketch(k::Free, {}, 6, 4, 200, 30);
             GObj* midpoint = constructInSketch(k::Midpoint, {b.segment});
             // The request describes a transformation by example: the start point a goes to the
             // traced midpoint. constructLocus picks the construction itself, so the check on the
             // mesh's constraint is what shows that a picture led to the construction this case is
             // listed under.
             LocusRequest request;
             request.custom = true;
             request.traced = midpoint;
             request.start = b.a;
             request.recordUndo = false;
             GObj* mesh = constructLocus(drawing, request);
             ASSERT_NE(mesh, nullptr);
             ASSERT_EQ(mesh->constraint, k::CustomTransformedPicture_C);
             ASSERT_TRUE(mesh->defined);
         }},
        {k::CompositeText, [](const Base& b) { ASSERT_NE(referringCaption(b.a), nullptr); }},
        {k::Pegged,
         [](const Base& b) {
             // On a point, and on a segment (centred on its box).
             ASSERT_NE(createPeggedText(b.segment, b.a), nullptr);
             ASSERT_NE(createPeggedText(b.a, b.segment), nullptr);
         }},
        {k::CoordSys, fittedSystem(0)},
        {k::HorizontalUnitPoint, fittedSystem(0)},
        {k::AxisInternalDist, fittedSystem(0)},
        {k::UnitPointInternalRectangle,
         [](const Base& b) {
             fittedSystem(0)(b);
             // The construction stands on a unit point, which the fitted system has just supplied,
             // so it is looked up by its construction and not by its place in the list. The number
             // 30 is the one real stored with the new object.
             GObj* unit = newestObject([](const GObj* object) {
                 return object->constraint == k::HorizontalUnitPoint;
             });
             ASSERT_NE(unit, nullptr);
             constructWithData(k::UnitPointInternalRectangle, unit, realsList({30}));
         }},
        {k::AxisExternalDist, fittedSystem(kBuildOnXUnit)},
        {k::UnitPointExternalSquare, fittedSystem(kBuildOnXUnit)},
        {k::UnitPointExternalRectangle,
         [](const Base& b) {
             fittedSystem(kBuildOnXUnit)(b);
             GObj* axis = nullptr;
             for (GObj* object = currentSketch()->firstObject; object != nullptr;
                  object = object->next) {
                 // Keeps the first axis of the page, where newestObject would keep the last: once
                 // axis is set, the condition leaves it as it is for the rest of the walk.
                 axis = axis == nullptr && object->kind == kind::Axis ? object : axis;
             }
             ASSERT_NE(axis, nullptr);
             constructWithData(k::UnitPointExternalRectangle, axis, realsList({30}));
         }},
        {k::AxisUnitCircle,
         [](const Base& b) {
             // Both orientations are made, so the horizontal flag goes through the save with
             // either value. The creation record is a local that newGObjOfConstraint gets by
             // address for the length of the call.
             for (std::int32_t horizontal : {1, 0}) {
                 AxisCreation creation{.horizontal = horizontal};
                 ListRef parents = 0;
                 listAppendPointer(&parents, b.circle);
                 std::int16_t status = 0;
                 GObj* axis = newGObjOfConstraint(kShown, parents, k::AxisUnitCircle, &creation, 0,
                                                  true, false, &status);
                 ASSERT_NE(axis, nullptr);
                 recomputeGObj(axis, nullptr, true);
             }
         }},
        {k::VerticalUnitPoint,
         [](const Base& b) { constructWithData(k::VerticalUnitPoint, b.a, realsList({40})); }},
        {k::Midpoint, on(k::Midpoint, [](const Base& b) { return std::vector<GObj*>{b.segment}; })},
        {k::Segment, on(k::Segment, points2)},
        {k::Ray, on(k::Ray, points2)},
        {k::Line, on(k::Line, points2)},
        {k::CircleFromTwoPoints, on(k::CircleFromTwoPoints, points2)},
        {k::CircleByRadius,
         on(k::CircleByRadius, [](const Base& b) { return std::vector<GObj*>{b.c, b.segment}; })},
        {k::Perpendicular,
         on(k::Perpendicular, [](const Base& b) { return std::vector<GObj*>{b.c, b.segment}; })},
        {k::Parallel,
         on(k::Parallel, [](const Base& b) { return std::vector<GObj*>{b.c, b.segment}; })},
        {k::AngleBisector, on(k::AngleBisector, points3)},
        {k::Arc3Points, on(k::Arc3Points, points3)},
        {k::PolygonFromPoints, on(k::PolygonFromPoints, points3)},
        {k::Intersection,
         on(k::Intersection, [](const Base& b) { return std::vector<GObj*>{b.segment, b.line}; })},
        {k::Intersection1,
         on(k::Intersection1, [](const Base& b) { return std::vector<GObj*>{b.line, b.circle}; })},
        {k::Intersection2,
         on(k::Intersection2, [](const Base& b) { return std::vector<GObj*>{b.line, b.circle}; })},
        {k::CircleIntersection1,
         on(k::CircleIntersection1, [](const Base& b) { return std::vector<GObj*>{b.circle, b.arc}; })},
        {k::CircleIntersection2,
         on(k::CircleIntersection2, [](const Base& b) { return std::vector<GObj*>{b.circle, b.arc}; })},
        {k::InterApproxPathStitchedPath_C,
         [](const Base& b) {
             // The second crossing of the line with the polygon's sampled
             // edges, kept by its index.
             ListRef parents = 0;
             // The line is built through c, which is also a corner of the polygon. Along the line
             // x + y is 170, while it is 200 at a and 280 at b, so the line meets the polygon at c
             // alone, where two edges end. The index counts from 0, so 1 asks for the second
             // crossing.
             listAppendPointer(&parents, b.line);
             listAppendPointer(&parents, b.polygon);
             ListRef data = 0;
             ASSERT_EQ(newListWithCount(1, &data, 1), 1);
             listItems(data, nullptr)[0] = 1;
             std::int16_t status = 0;
             GObj* made = newGObjOfConstraint(kShown, parents, k::InterApproxPathStitchedPath_C,
                                              nullptr, data, true, false, &status);
             ASSERT_NE(made, nullptr);
             recomputeGObj(made, nullptr, true);
             ASSERT_TRUE(made->defined);
         }},
        {k::InterRayPolgon_C,
         on(k::InterRayPolgon_C, [](const Base& b) { return std::vector<GObj*>{b.line, b.polygon}; })},
        {k::PointOnPath,
         on(k::PointOnPath, [](const Base& b) { return std::vector<GObj*>{b.circle}; })},
        {k::CircleInterior,
         on(k::CircleInterior, [](const Base& b) { return std::vector<GObj*>{b.circle}; })},
        {k::ArcOnCircle,
         on(k::ArcOnCircle, [](const Base& b) { return std::vector<GObj*>{b.circle, b.c, b.b}; })},
        {k::ArcAroundPoint, on(k::ArcAroundPoint, points3)},
        {k::ArcSector, on(k::ArcSector, [](const Base& b) { return std::vector<GObj*>{b.arc}; })},
        {k::ArcSegment, on(k::ArcSegment, [](const Base& b) { return std::vector<GObj*>{b.arc}; })},
        {k::ColorizeUnivariate,
         [](const Base& b) {
             // The parents are the object to be coloured and then the value that colours it. The
             // value 0.25 lies inside the range from 0 to 2 written to the settings.
             // writeColorizeSettings is expected to return something other than 0 when it has
             // filled the list.
             GObj* value = newParameterFromValue(0.25);
             ListRef parents = 0;
             listAppendPointer(&parents, b.polygon);
             listAppendPointer(&parents, value);
             ListRef data = 0;
             ASSERT_NE(writeColorizeSettings({.word = 1, .minimum = 0, .maximum = 2}, &data), 0);
             std::int16_t status = 0;
             GObj* copy = newGObjOfConstraint(kShown, parents, k::ColorizeUnivariate, nullptr,
                                              data, true, false, &status);
             ASSERT_NE(copy, nullptr);
             recomputeGObj(copy, nullptr, true);
         }},
        {k::Calculation,
         [](const Base&) {
             GObj* value = newParameterFromValue(3);
             // The tokens read as parent 0 times 2, which is 6 for the parameter 3. A small number
             // among the tokens stands for itself, while operators, the variable and references
             // have tokens of their own.
             ASSERT_NE(expressionObject(k::Calculation, genus::UniMeasure, kFormPlainCalculation,
                                        {referenceToken(0), kOpMultiply, 2}, {value}),
                       nullptr);
         }},
        {k::Function,
         [](const Base&) {
             GObj* factor = newParameterFromValue(2);
             // The function is x times the parameter, here 2x. Having a parameter among its
             // parents makes the reference in the expression part of what is saved.
             ASSERT_NE(expressionObject(k::Function, genus::Function, kFormYOfX,
                                        {kTokenVariable, kOpMultiply, referenceToken(0)}, {factor}),
                       nullptr);
         }},
        {k::Derivative_C,
         [](const Base&) {
             // The function is x * x * 3 with the 3 held by a parameter, so the object being
             // differentiated has a parent of its own. newDerivative takes the function from the
             // selection, which is why it is selected first and everything deselected afterwards.
             GObj* factor = newParameterFromValue(3);
             GObj* f = expressionObject(
                 k::Function, genus::Function, kFormYOfX,
                 {kTokenVariable, kOpMultiply, kTokenVariable, kOpMultiply, referenceToken(0)},
                 {factor});
             ASSERT_NE(f, nullptr);
             selectGObj(f);
             ASSERT_NE(newDerivative(), nullptr);
             deselectAll();
         }},
    };
    // Loci of a midpoint whose segment's end runs round the base's circle:
    // the traced point, the driver's path (or the point to transform), the
    // driver and the chain up to the traced point.
    for (ConstraintId c : {k::GeomLocus, k::CustomTransformedPath, k::CustomTransformedPoint}) {
        cases.emplace(c, [c](const Base& b) {
            GObj* driver = constructInSketch(k::PointOnPath, {b.circle});
            GObj* segment = constructInSketch(k::Segment, {driver, b.c});
            GObj* midpoint = constructInSketch(k::Midpoint, {segment});
            GObj* second = c == k::CustomTransformedPoint ? b.d : b.circle;
            // The midpoint stands in the list twice, as the object traced and as the end of the
            // chain. The chain of driver, segment and midpoint has to be complete and in order,
            // since each link is computed from the one before it.
            GObj* made = constructInSketch(c, {midpoint, second, driver, segment, midpoint});
            ASSERT_NE(made, nullptr);
            ASSERT_TRUE(made->defined);
        });
    }
    cases.emplace(k::ParametricLocus, [](const Base& b) {
        GObj* value = newParameterFromValue(0.5);
        // The driver here is a parameter and not a point on a path. The list is the traced point,
        // the driving value and then the chain, which consists of the placed point alone, so the
        // same object appears at both ends.
        GObj* placed = constructInSketch(k::PlotValueOnPath, {value, b.segment});
        GObj* made = constructInSketch(k::ParametricLocus, {placed, value, placed});
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->defined);
    });
    // Plots of y = x * x on a fitted system, and the curve (t, 2t) in both forms.
    for (ConstraintId c :
         {k::FunctionPlot, k::ParametricCartesianCurvePlot, k::ParametricPolarCurvePlot}) {
        cases.emplace(c, [c](const Base& b) {
            fittedSystem(0)(b);
            GObj* system = newestSystem();
            ASSERT_NE(system, nullptr);
            GObj* square = expressionObject(k::Function, genus::Function, kFormYOfX,
                                            {kTokenVariable, kOpMultiply, kTokenVariable}, {});
            ASSERT_NE(square, nullptr);
            GObj* made = nullptr;
            // A function plot takes its function and the system. The two curve forms take a pair
            // of functions first, here 2x and x * x, and the system last; swapping the pair would
            // still build, but a different curve.
            if (c == k::FunctionPlot) {
                made = constructInSketch(c, {square, system});
            } else {
                GObj* twice = expressionObject(k::Function, genus::Function, kFormYOfX,
                                               {kTokenVariable, kOpMultiply, 2}, {});
                made = constructInSketch(c, {twice, square, system});
            }
            ASSERT_NE(made, nullptr);
            ASSERT_TRUE(made->defined);
        });
    }
    // Plotted points: each coordinate measured (a parameter) or stored, on a
    // fitted system.
    for (int c = k::PlotFixedXFixedY; c <= k::PlotMarkedRhoMarkedTheta; ++c) {
        cases.emplace(c, [c](const Base& b) {
            fittedSystem(0)(b);
            GObj* system = newestSystem();
            ASSERT_NE(system, nullptr);
            // The two low bits of the distance from the first id say which coordinates are
            // measured: bit 2 the first, bit 1 the second. A distance of 2 puts the value 2 into a
            // parameter and stores 0.5, giving the parents parameter and system and the data
            // {0.5}. This holds as long as the ids stay consecutive and in this order.
            const int index = c - k::PlotFixedXFixedY;
            const bool measured[2] = {(index & 2) != 0, (index & 1) != 0};
            const double values[2] = {2, 0.5};
            ListRef parents = 0;
            std::vector<double> stored;
            for (int i = 0; i < 2; ++i) {
                if (measured[i]) {
                    listAppendPointer(&parents, newParameterFromValue(values[i]));
                } else {
                    stored.push_back(values[i]);
                }
            }
            listAppendPointer(&parents, system);
            ListRef data = 0;
            const int count = static_cast<int>(stored.size());
            // When both coordinates are measured nothing is stored, and data stays 0 instead of
            // becoming an empty list.
            if (count > 0) {
                newListWithCount(count, &data, count);
                for (int i = 0; i < count; ++i) {
                    setTransformExtraValue(data, i, stored[static_cast<std::size_t>(i)]);
                }
            }
            std::int16_t status = 0;
            GObj* point = newGObjOfConstraint(kShown, parents, static_cast<ConstraintId>(c),
                                              nullptr, data, true, false, &status);
            ASSERT_NE(point, nullptr);
            recomputeGObj(point, nullptr, true);
        });
    }
    for (ConstraintId c : {k::MeasurementRectCoordinates, k::MeasurementPolarCoordinates,
                           k::LinearEquation, k::QuadraticEquation}) {
        cases.emplace(c, measuredCase(c));
    }
    // Measurements of the base's figures, and in a fitted system.
    using Parents = std::function<std::vector<GObj*>(const Base&)>;
    // These constructions need nothing but the right parents, so the table lists a function that
    // picks them and the loop below turns each entry into a case. Picking must wait until the case
    // runs, because the base is made anew for each page.
    const std::pair<ConstraintId, Parents> measurements[] = {
        {k::MeasurementLength, [](const Base& b) { return std::vector<GObj*>{b.segment}; }},
        {k::MeasurementDistance, points2},
        {k::MeasurementDistanceAlt, [](const Base& b) { return std::vector<GObj*>{b.a, b.line}; }},
        {k::MeasurementPerimeter, [](const Base& b) { return std::vector<GObj*>{b.polygon}; }},
        {k::MeasurementCircumference, [](const Base& b) { return std::vector<GObj*>{b.circle}; }},
        {k::MeasurementAngle, points3},
        {k::MeasurementAngleMarker,
         [](const Base& b) {
             // The marker is made while the parents are being picked, so it comes before the
             // measurement in the page. It is itself a construction the older format may lack,
             // which is why the comparison further down lists it among the helpers that may be
             // left out.
             return std::vector<GObj*>{constructInSketch(k::AngleMarker_Simple, {b.a, b.b, b.d})};
         }},
        {k::MeasurementArea, [](const Base& b) { return std::vector<GObj*>{b.circle}; }},
        {k::MeasurementArcAngle, [](const Base& b) { return std::vector<GObj*>{b.arc}; }},
        {k::MeasurementArcLength,
         [](const Base& b) { return std::vector<GObj*>{b.circle, b.b, b.c, b.d}; }},
        {k::GeometricSlope, [](const Base& b) { return std::vector<GObj*>{b.line}; }},
        {k::MeasurementRadius, [](const Base& b) { return std::vector<GObj*>{b.arc}; }},
        {k::MeasurementRatio, [](const Base& b) { return std::vector<GObj*>{b.segment, b.line}; }},
        {k::MeasurementValueOfPointOnPath,
         [](const Base& b) { return std::vector<GObj*>{b.c, b.segment}; }},
    };
    for (const auto& [c, parents] : measurements) {
        // on takes a copy of the function, so the case still works after this array has gone out
        // of scope with the end of the function.
        cases.emplace(c, on(c, parents));
    }
    for (ConstraintId c = k::AngleMarker_Simple; c <= k::AngleMarker_CW; ++c) {
        cases.emplace(c, on(c, points3));
    }
    for (ConstraintId c : {k::MeasurementAbscissa, k::MeasurementOrdinate,
                           k::MeasurementPolarDistance, k::MeasurementPolarDirection}) {
        cases.emplace(c, measuredCase(c));
    }
    for (ConstraintId c : {k::MeasurementCoordinateDistance, k::MeasurementAnalyticSlope}) {
        cases.emplace(c, [c](const Base& b) {
            fittedSystem(0)(b);
            GObj* system = newestSystem();
            ASSERT_NE(system, nullptr);
            // The system comes last in both lists. The slope is measured of one straight object,
            // the distance between a pair of points, so the two differ in the number of parents as
            // well as in their kinds.
            GObj* made = c == k::MeasurementAnalyticSlope
                             ? constructInSketch(c, {b.line, system})
                             : constructInSketch(c, {b.a, b.b, system});
            ASSERT_NE(made, nullptr);
            ASSERT_TRUE(made->defined);
        });
    }
    cases.emplace(k::PlotValueOnPath, on(k::PlotValueOnPath, [](const Base& b) {
                      return std::vector<GObj*>{newParameterFromValue(0.25), b.segment};
                  }));
    cases.emplace(k::PlotFixedValueOnPath, [](const Base& b) {
        constructWithData(k::PlotFixedValueOnPath, b.segment, realsList({0.75}));
    });
    // A table of a parameter, with a fixed entry and its live row.
    cases.emplace(k::PathMarker, [](const Base& b) {
        ListRef parents = 0;
        listAppendPointer(&parents, b.segment);
        // The look is creation data, passed by address and used while the marker is made.
        // geometryOf later compares the position, ticks, style and side of the opened marker with
        // those of this one.
        PathMarkerProperties look{0.5, 3, kHollowArrow, 0};
        std::int16_t status = 0;
        GObj* marker =
            newGObjOfConstraint(kShown, parents, k::PathMarker, &look, 0, true, false, &status);
        ASSERT_NE(marker, nullptr);
        recomputeGObj(marker, nullptr, true);
        ASSERT_TRUE(marker->defined);
    });
    cases.emplace(k::ActionButton, [](const Base& b) {
        ListRef parents = 0;
        // Both points are parents of the button. Their order is part of what is saved, as the
        // older-format comparison checks parent lists element by element.
        listAppendPointer(&parents, b.a);
        listAppendPointer(&parents, b.b);
        ASSERT_NE(createActionButton(button_type::Move, parents, 0, nullptr, false), nullptr);
    });
    cases.emplace(k::UserTabulation, [](const Base&) {
        ListRef parents = 0;
        listAppendPointer(&parents, newParameterFromValue(1.5));
        std::int16_t status = 0;
        GObj* table =
            newGObjOfConstraint(kShown, parents, k::UserTabulation, nullptr, 0, true, false, &status);
        ASSERT_NE(table, nullptr);
        recomputeGObj(table, nullptr, true);
        // The result is checked so that a table without its added entry does not pass for the
        // case; the entry is the part of the table that a recomputation of the parameter would not
        // bring back.
        ASSERT_EQ(addTableEntry(table), 1);
    });
    // An iteration of a to the midpoint of its segment, which takes every
    // object on a along: by a depth parameter, with a table of the distance
    // from a to c, and with the terminal point of the midpoint.
    for (ConstraintId c : {k::IterateMap, k::IterateMapByParametricDepth, k::IterateImage,
                           k::PointTerminalIteration, k::IteratedValuesTable}) {
        cases.emplace(c, [c](const Base& b) {
            if (c == k::IteratedValuesTable) {
                // Tables ask values for their part row, which no value kind installs yet.
                static const KindPartOps parts{};
                // The installed function hands out the address of parts after this case has
                // returned, so the object has to be static. A static local also needs no capture,
                // which lets the lambda serve as a plain function pointer.
                kindClassForSetup(kind::Measure).partOps = [](const GObj*) { return &parts; };
                ASSERT_NE(constructInSketch(k::MeasurementDistance, {b.a, b.c}), nullptr);
            }
            GObj* midpoint = constructInSketch(k::Midpoint, {b.segment});
            // The pair says what goes where: a is carried to the midpoint of its segment at each
            // level. The depth is given as the number 3, and as a parameter with the value 4 in
            // the case that tests a depth parameter.
            GObj* pairs[] = {b.a, midpoint};
            IterationOptions options;
            options.valuesTable = c == k::IteratedValuesTable;
            GObj* depth = c == k::IterateMapByParametricDepth ? newParameterFromValue(4) : nullptr;
            GObj* map = makeIteration(1, 1, pairs, depth, 3, options);
            ASSERT_NE(map, nullptr);
            recomputeDependents(map);
            ASSERT_TRUE(map->defined);
            if (c == k::PointTerminalIteration) {
                GObj* image = nullptr;
                // Several objects hang on a, so the map can have images of more than the midpoint
                // among its children. The wanted one is recognised by its first parent, which is
                // the original object it repeats.
                for (GObj* child : listPointers<GObj>(map->children)) {
                    image = isIterateImage(child) && listPointer<GObj>(child->parents, 0) == midpoint
                                ? child
                                : image;
                }
                ASSERT_NE(image, nullptr);
                ASSERT_TRUE(constructInSketch(k::PointTerminalIteration, {image})->defined);
            }
        });
    }
    for (ConstraintId c = 0; c < kConstraintCount; ++c) {
        const Constraint* record = constraintRecord(c);
        // emplace leaves an entry that is already in the map alone, so this loop adds just the
        // transformations without a case of their own. The square unit point is named beside the
        // family because it is built in the same way, as an image of its parent.
        if (record->compute == ComputeFamily::Transformation ||
            c == k::UnitPointInternalSquare) {
            cases.emplace(c, [c](const Base& base) { ASSERT_NE(transformedImage(c, base), nullptr); });
        }
    }
    return cases;
}

TEST_F(ObjectRecordsTest, EveryConstructionSavesAndOpensWithItsGeometry) {
    const std::map<ConstraintId, Build> cases = everyConstructionCase();
    std::set<KindId> kindsSaved;
    // Installed: computed, and with its construction data's stream when it
    // has construction data.
    for (ConstraintId c = 0; c < kConstraintCount; ++c) {
        // Constructions without a compute are passed over, and so are those that keep data for
        // which no stream is installed, since their data could not be saved. One that is installed
        // but has no case is recorded as a failure and the loop goes on, so further gaps can still
        // show in the same run.
        const Constraint* record = constraintRecord(c);
        if (constraintCompute(c) == nullptr ||
            (record->data != ConstructionData::None && constructionDataStream(c) == nullptr)) {
            continue;
        }
        const auto found = cases.find(c);
        if (found == cases.end()) {
            ADD_FAILURE() << "construction " << c << " has a compute but no case";
            continue;
        }
        SCOPED_TRACE(c);
        DocumentRecord* document = newTestDocument();
        document->window = {640, 480};
        Sketch* page = newPage(document);
        {
            // The block ends the scope before the document is written, so saving and opening run
            // without this page being made current by the test. A failed ASSERT inside the builder
            // ends just the builder, which is one reason for the check on its result below.
            CurrentSketchScope scope(page);
            found->second(Base::make());
        }
        const std::vector<GObj*> before = objectsOf(page);
        // A builder can run without complaint and still make something else; this ties the case to
        // the construction it is listed under.
        ASSERT_TRUE(std::any_of(before.begin(), before.end(),
                                [c](const GObj* object) { return object->constraint == c; }));
        VqdErrTag code = 0;
        const std::string first = written(document, 2, &code);
        ASSERT_EQ(code, 0);
        DocumentRecord* read = opened(first, &code);
        ASSERT_NE(read, nullptr);
        ASSERT_EQ(code, 0);
        const std::vector<GObj*> after = objectsOf(read->pages[0]);
        ASSERT_EQ(after.size(), before.size());
        // Pairing by index works because the records are written and read in the order of
        // construction and the two counts have just been found equal. The fields are compared
        // without stopping, so one broken object does not hide the others.
        for (std::size_t i = 0; i < before.size(); ++i) {
            EXPECT_EQ(after[i]->constraint, before[i]->constraint) << i;
            EXPECT_EQ(after[i]->kind, before[i]->kind) << i;
            EXPECT_EQ(after[i]->genus, before[i]->genus) << i;
            EXPECT_EQ(after[i]->defined, before[i]->defined) << i;
            EXPECT_EQ(geometryOf(after[i]), geometryOf(before[i])) << i;
            kindsSaved.insert(before[i]->kind);
        }
        // The pairwise comparison looks at a few fields only. Saving the opened document again and
        // asking for the same bytes also covers everything else that is stored, and the helper
        // names the first record that differs.
        EXPECT_EQ(firstDifference(first, written(read, 2, &code)), "");
        // For the previous format's readers: what that format holds comes
        // back in place, the rest is left out with its dependents.
        const std::string previous = written(document, kSaveFormatPrevious, &code);
        // A loss is a legitimate result here, because the older format may lack the construction
        // under test. Other codes would mean that the writer failed in some other way.
        EXPECT_TRUE(code == 0 || code == kResultWrittenWithLoss || code == kResultNotWritable)
            << code;
        // The code of the write is put aside because opened uses the same variable, and the choice
        // between the two comparisons below depends on what the writer reported.
        const VqdErrTag previousCode = code;
        DocumentRecord* older = opened(previous, &code);
        ASSERT_NE(older, nullptr);
        EXPECT_FALSE(isErrorCode(code)) << code;
        const std::vector<GObj*> kept = objectsOf(older->pages[0]);
        // With code 0 the writer claims that nothing was lost, so the strict comparison applies:
        // the same number of objects, in the same places, with the same geometry.
        if (previousCode == 0) {
            ASSERT_EQ(kept.size(), before.size());
            for (std::size_t i = 0; i < before.size(); ++i) {
                EXPECT_EQ(kept[i]->constraint, before[i]->constraint) << i;
                EXPECT_EQ(geometryOf(kept[i]), geometryOf(before[i])) << i;
            }
        } else {
            // What the older format cannot hold, the case's construction, is
            // left out with everything built on it; the rest comes back in
            // order, on the same parents, with the same geometry.
            const auto parentsOf = [](Sketch* owner, const std::vector<GObj*>& objects) {
                // The parent lists are read with the sketch that owns them as the current one and
                // copied into plain vectors. The copies stay usable after the scope has ended, so
                // lists from two different pages can be compared.
                CurrentSketchScope scope(owner);
                std::vector<std::vector<GObj*>> lists;
                for (GObj* object : objects) {
                    std::vector<GObj*>& list = lists.emplace_back();
                    for (GObj* parent : listPointers<GObj>(object->parents)) {
                        list.push_back(parent);
                    }
                }
                return lists;
            };
            const std::vector<std::vector<GObj*>> beforeParents = parentsOf(page, before);
            const std::vector<std::vector<GObj*>> keptParents = parentsOf(older->pages[0], kept);
            // Constructions newer than the older format that some cases build
            // on the way to their own.
            const std::set<ConstraintId> newerHelpers{constraint::AngleMarker_Simple,
                                                      constraint::PlotValueOnPath};
            // next is the first kept object not matched yet, and keptAs leads from a written
            // object to its image. Take two points, a segment, an object X on it and an object Y
            // on X, with X left out: the first three match and next becomes 3, X fails to match
            // and must be one that may be missing, and Y is skipped because X has no image.
            std::map<const GObj*, GObj*> keptAs;
            std::size_t next = 0;
            for (std::size_t i = 0; i < before.size(); ++i) {
                GObj* object = before[i];
                std::vector<GObj*> parents;
                bool parentsKept = true;
                for (GObj* parent : beforeParents[i]) {
                    const auto image = keptAs.find(parent);
                    parentsKept = parentsKept && image != keptAs.end();
                    // Once a parent is missing, parentsKept stays false for the rest of the list
                    // and null is added, so image is not followed when it is the end of the map.
                    parents.push_back(parentsKept ? image->second : nullptr);
                }
                if (!parentsKept) {
                    continue;
                }
                GObj* candidate = next < kept.size() ? kept[next] : nullptr;
                // The expected parents have already been translated into objects of the older
                // page, so comparing the lists compares pointers within one page. When the
                // candidate does not fit, next stays where it is and the same candidate is tried
                // against the next written object.
                if (candidate != nullptr && candidate->constraint == object->constraint &&
                    candidate->kind == object->kind && candidate->genus == object->genus &&
                    keptParents[next] == parents && geometryOf(candidate) == geometryOf(object)) {
                    keptAs[object] = candidate;
                    ++next;
                } else {
                    // An object whose parents all came back has no excuse for being absent, unless
                    // it is of the construction under test or one of the helpers. This is what
                    // catches a writer that drops more than it has to.
                    EXPECT_TRUE(object->constraint == c || newerHelpers.count(object->constraint) != 0)
                        << "object " << i << " of construction " << object->constraint << " was left out";
                }
            }
            // next reaches the end only if each kept object was matched in turn, so an added,
            // repeated or misplaced object leaves it short of the count.
            EXPECT_EQ(next, kept.size()) << "object " << next << " read back is none of those written, in their order";
            if (previousCode == kResultNotWritable) {
                EXPECT_LT(kept.size(), before.size()) << "nothing was left out";
            }
        }
        // The fuzz target's seeds: every construction in a document.
        if (const char* seeds = std::getenv("TRELLION_DOCUMENT_SEEDS"); seeds != nullptr) {
            std::ofstream(std::string(seeds) + "/construction-" + std::to_string(c) + ".vqd",
                          std::ios::binary) << first;
        }
    }
    // The list of kinds ends up as a property in the test report; it is there for reading and no
    // check depends on it.
    std::string kinds;
    for (KindId kind : kindsSaved) {
        kinds += std::to_string(kind) + " ";
    }
    RecordProperty("kinds", kinds);
    // Every installed kind (its module gave it a selection mark or a data
    // record) that a computed construction makes came through some case. A
    // kind may be installed before any construction makes it (measurements
    // share the caption's slots before their constructions exist).
    std::set<KindId> kindsMade;
    for (ConstraintId c = 0; c < kConstraintCount; ++c) {
        if (constraintCompute(c) != nullptr) {
            kindsMade.insert(constraintRecord(c)->kind);
        }
    }
    for (KindId kind = 0; kind < kKindCount; ++kind) {
        const KindClass& kc = kindClass(kind);
        if ((kc.drawSelection != nullptr || kc.streamData != nullptr) &&
            kindsMade.count(kind) != 0 && kindsSaved.count(kind) == 0) {
            ADD_FAILURE() << "kind " << kind << " is installed but no case saved one";
        }
    }
}

TEST_F(ObjectRecordsTest, AnOpenedCoordinateTextFollowsItsPointAgain) {
    DocumentRecord* document = newTestDocument();
    document->window = {640, 480};
    Sketch* page = newPage(document);
    {
        CurrentSketchScope scope(page);
        const Base base = Base::make();
        measuredCase(constraint::MeasurementRectCoordinates)(base);
    }
    VqdErrTag code = 0;
    DocumentRecord* read = opened(written(document, 2, &code), &code);
    ASSERT_NE(read, nullptr);
    // The rest of the test changes and recomputes objects of the opened document, so its page
    // becomes the current one. The text is then found by its construction, since the system's own
    // parts lie in the list as well.
    CurrentSketchScope scope(read->pages[0]);
    GObj* text = nullptr;
    for (GObj* object : objectsOf(read->pages[0])) {
        text = object->constraint == constraint::MeasurementRectCoordinates ? object : text;
    }
    ASSERT_NE(text, nullptr);
    GObj* point = listPointer<GObj>(text->parents, 0);
    const std::string before = geometryOf(text);
    // The text has been copied to a string beforehand, so the comparison is between two states of
    // it. It changes only if the opened point still leads to the text as its dependent, which a
    // link restored in one direction alone would not give.
    pointData(point).location.x += 50;
    recomputeDependents(point);
    EXPECT_NE(geometryOf(text), before);
    EXPECT_EQ(textData(text).tree->kind, kMfsChoice);
}

// A page of the objects, written in the page format of `info`.
std::string pageBytes(Sketch* page, const StreamFormatInfo& info, VqdErrTag* code) {
    // Returns the bytes whatever the code says, so a page written with losses can still be read
    // back. Where this call is nested inside a read that is given the same code variable, the code
    // left at the end is the reader's.
    StreamRef ref = 0;
    newMemoryStream(0, &ref, 1);
    *code = writeSketch(ref, page, true, true, info);
    return testing::streamBytes(ref);
}

TEST_F(ObjectRecordsTest, ObjectsAnOlderFormatCannotHoldAreLeftOutWithTheirDependents) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    {
        CurrentSketchScope scope(page);
        const Base base = Base::make();
        // The sector depends on the arc and must go with it. The midpoint is made after both, so
        // it shows that an object behind the gap still finds its parent: of the eleven objects
        // written, nine come back.
        constructInSketch(constraint::ArcSector, {base.arc});
        constructInSketch(constraint::Midpoint, {base.segment});
    }
    // Format 1 cannot store arcs (kind 12): the arc and its sector go.
    const StreamFormatInfo format1{.entryKind = 1, .textEncoding = 9, .entryVersion = 1,
                                   .formatVersion = 1};
    VqdErrTag code = 0;
    const std::string bytes = pageBytes(page, format1, &code);
    EXPECT_EQ(code, kResultNotWritable);
    // The losses are settled while writing. The page that comes out is whole in itself, so reading
    // it gives code 0 although the write reported kResultNotWritable.
    Sketch* read = readSketchInto(document, bytes, format1, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    std::vector<ConstraintId> kept;
    for (GObj* object : objectsOf(read)) {
        kept.push_back(object->constraint);
    }
    namespace k = constraint;
    EXPECT_EQ(kept, (std::vector<ConstraintId>{k::Free, k::Free, k::Free, k::Free, k::Segment,
                                               k::Line, k::CircleFromTwoPoints,
                                               k::PolygonFromPoints, k::Midpoint}));
    // Format 4 holds them.
    const StreamFormatInfo format4{.entryKind = 1, .textEncoding = 9, .entryVersion = 4,
                                   .formatVersion = 4};
    pageBytes(page, format4, &code);
    EXPECT_EQ(code, 0);
}

TEST_F(ObjectRecordsTest, ACompositeCaptionWrittenForAnOldReaderIsAFreeCaptionThere) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    GObj* caption = nullptr;
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(page);
        point = freePointInSketch(100, 100);
        caption = referringCaption(point);
        ASSERT_NE(caption, nullptr);
    }
    ASSERT_EQ(caption->constraint, constraint::CompositeText);
    // The reference to the list is noted so that the test can show later that the caption holds
    // the same list after a write that had to present it without parents.
    const ListRef parents = caption->parents;
    const StreamFormatInfo format4{.entryKind = 1, .textEncoding = 9, .entryVersion = 4,
                                   .formatVersion = 4};
    VqdErrTag code = 0;
    // Old readers know points: the reference stays.
    {
        // This first write is the control: with the kind flags as installed, format 4 keeps the
        // reference, so the change seen in the second write comes from the flag and not from the
        // format itself.
        const std::string kept = pageBytes(page, format4, &code);
        EXPECT_EQ(code, 0);
        Sketch* read = readSketchInto(document, kept, format4, &code);
        ASSERT_NE(read, nullptr);
        const std::vector<GObj*> objects = objectsOf(read);
        ASSERT_EQ(objects.size(), 2u);
        EXPECT_EQ(objects[1]->constraint, constraint::CompositeText);
        EXPECT_EQ(objects[1]->genus, genus::CompositeText);
        EXPECT_NE(objects[1]->parents, 0u);
    }
    // As if points were a kind old readers cannot refer to.
    kindClassForSetup(kind::Point).kindFlags &= ~kKindFlagCaptionParentCheck;
    const std::string bytes = pageBytes(page, format4, &code);
    EXPECT_EQ(code, kResultWrittenWithLoss);
    // The live caption is composite again, with the same parents.
    EXPECT_EQ(caption->constraint, constraint::CompositeText);
    EXPECT_EQ(caption->parents, parents);
    {
        CurrentSketchScope scope(page);
        // Index 0 means that the caption is still the first child of the point, so the link from
        // parent to child has survived as well as the one from child to parent.
        EXPECT_EQ(listFindPointer(point->children, caption), 0);
    }
    Sketch* read = readSketchInto(document, bytes, format4, &code);
    ASSERT_NE(read, nullptr);
    const std::vector<GObj*> objects = objectsOf(read);
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[1]->constraint, constraint::Free);
    EXPECT_EQ(objects[1]->genus, genus::Caption);
    EXPECT_EQ(objects[1]->parents, 0u);
    // Format 5 keeps the reference.
    pageBytes(page, kPageInfo, &code);
    EXPECT_EQ(code, 0);
}

TEST_F(ObjectRecordsTest, AFreePointKeepsItsLookInTheCurrentFormatAndTakesItsComponentColourInTheFirst) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    {
        CurrentSketchScope scope(page);
        GObj* point = freePointInSketch(10, 20);
        // The opacity 0.5 and layer 7 differ from the 1.0 and the unset layer that the first
        // format's reader gives, so the two readings below cannot be mistaken for each other.
        point->color = 0x123456;
        point->opacity = 0.5f;
        point->layerOrder = 7;
        point->frameFlags = kFramePerimeter;
    }
    page->prefs.componentColors[0] = 0x00FF00;
    page->prefs.componentColors[1] = 0x0000FF;
    VqdErrTag code = 0;
    Sketch* current = readSketchInto(document, pageBytes(page, kPageInfo, &code), kPageInfo, &code);
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(code, 0);
    const GObj* point = current->firstObject;
    EXPECT_EQ(point->color, 0x123456u);
    // The tolerance is one step of a 16-bit fraction. On that scale 0.5 is 32767.5 steps, which is
    // not a whole number, so an exact comparison would ask for more than such a fraction can hold.
    EXPECT_NEAR(point->opacity, 0.5, 1.0 / 65535);
    EXPECT_EQ(point->layerOrder, 7);
    EXPECT_EQ(point->frameFlags, kFramePerimeter);

    const StreamFormatInfo format1{.entryKind = 1, .textEncoding = 9, .entryVersion = 1,
                                   .formatVersion = 1};
    const std::string older = pageBytes(page, format1, &code);
    EXPECT_EQ(code, 0);
    // The reader's sketch takes the stored component colours first.
    Sketch* first = readSketchInto(document, older, format1, &code);
    ASSERT_NE(first, nullptr);
    const GObj* olderPoint = first->firstObject;
    // The expected colour is looked up, not written out: the kind's colour class picks an entry
    // from the component colours that this very page brought with it. The colour 0x123456 given to
    // the point is lost in this format.
    const int colourClass = kindClass(kind::Point).colourClass(nullptr);
    EXPECT_EQ(olderPoint->color, first->prefs.componentColors[static_cast<std::size_t>(colourClass)]);
    EXPECT_EQ(olderPoint->opacity, 1.0f);
    EXPECT_EQ(olderPoint->layerOrder, kLayerOrderUnset);
}

TEST_F(ObjectRecordsTest, WrittenForTheFourthFormatAndReadFromItObjectsAreConverted) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    GObj* caption = nullptr;
    GObj* axis = nullptr;
    {
        CurrentSketchScope scope(page);
        const Base base = Base::make();
        base.polygon->color = 0x0000FF;
        // The two interiors get different colours because the outcome depends on them. After the
        // way through format 4 the polygon, coloured 0x0000FF, has the opacity 0.4 set in the
        // preferences, while this interior, coloured 0, has 1. The polygon comes first in the
        // expected list because it was made first.
        constructInSketch(constraint::CircleInterior, {base.circle})->color = 0;
        fittedSystem(0)(base);
        for (GObj* object : objectsOf(page)) {
            axis = axis == nullptr && object->kind == kind::Axis ? object : axis;
        }
        ASSERT_NE(axis, nullptr);
        axis->color = 0x203040;
        ASSERT_EQ(createCaption(120, 30, 40, false, &caption), 0);
        // A caption built on a point, as if older readers could not refer to points.
        kindClassForSetup(kind::Point).kindFlags &= ~kKindFlagCaptionParentCheck;
        // The caption is turned into a composite one by hand: its construction, its genus, and the
        // link in both directions. Both directions are needed for the page to be consistent, since
        // the parent list and the child list describe the same link from two ends.
        caption->constraint = constraint::CompositeText;
        caption->genus = genus::CompositeText;
        listAppendPointer(&caption->parents, base.a);
        listAppendPointer(&base.a->children, caption);
    }
    const ListRef captionParents = caption->parents;
    globalPreferences().legacyInteriorOpacity = 0.4f;
    const StreamFormatInfo format4{.entryKind = 1, .textEncoding = 9, .entryVersion = 4,
                                   .formatVersion = 4};
    VqdErrTag code = 0;
    const std::string bytes = pageBytes(page, format4, &code);
    EXPECT_EQ(code, kResultWrittenWithLoss);
    // The conversion is for the file alone. The live caption must come out of the write with the
    // construction, genus and parent list it had, or a save for an older reader would alter the
    // open document.
    EXPECT_EQ(caption->constraint, constraint::CompositeText);
    EXPECT_EQ(caption->genus, genus::CompositeText);
    EXPECT_EQ(caption->parents, captionParents);

    Sketch* read = readSketchInto(document, bytes, format4, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    const std::vector<GObj*> objects = objectsOf(read);
    std::vector<float> interiorOpacities;
    const GObj* readAxis = nullptr;
    for (GObj* object : objects) {
        if (object->kind == kind::Polygon || object->kind == kind::CircleInterior) {
            interiorOpacities.push_back(object->opacity);
        }
        readAxis = readAxis == nullptr && object->kind == kind::Axis ? object : readAxis;
    }
    EXPECT_EQ(interiorOpacities, (std::vector<float>{0.4f, 1.0f}));
    ASSERT_NE(readAxis, nullptr);
    FontSpec font{};
    defaultFontSpec(&font);
    // A colour keeps red in its lowest byte, so 0x203040 is red 0x40, green 0x30 and blue 0x20.
    // Each part comes out one higher in the label style, for example red as 0x41. Font and size
    // are those of the default text style.
    EXPECT_EQ(readAxis->labelStyle.red, 0x40 + 1);
    EXPECT_EQ(readAxis->labelStyle.green, 0x30 + 1);
    EXPECT_EQ(readAxis->labelStyle.blue, 0x20 + 1);
    EXPECT_EQ(readAxis->labelStyle.font, font.font);
    EXPECT_EQ(readAxis->labelStyle.size, font.size);
    // The caption was the last object made, so it is the last one read. It comes back as an
    // ordinary free caption, with no trace of the reference it had on the page.
    const GObj* readCaption = objects.back();
    EXPECT_EQ(readCaption->kind, kind::Text);
    EXPECT_EQ(readCaption->constraint, constraint::Free);
    EXPECT_EQ(readCaption->genus, genus::Caption);
    EXPECT_EQ(readCaption->parents, 0u);
}

TEST_F(ObjectRecordsTest, AValueTheFourthFormatStoredAsAPointOpensAsAnExpression) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    {
        CurrentSketchScope scope(page);
        freePointInSketch(10, 20);
        freePointInSketch(30, 40);
    }
    const StreamFormatInfo format4{.entryKind = 1, .textEncoding = 9, .entryVersion = 4,
                                   .formatVersion = 4};
    VqdErrTag code = 0;
    std::vector<Record> records = recordsOf(pageBytes(page, format4, &code));
    ASSERT_EQ(code, 0);
    const auto header = std::find_if(records.begin(), records.end(),
                                     [](const Record& r) { return r.tag == kObjectHeaderTag; });
    ASSERT_NE(header, records.end());
    // In an object header the construction takes bytes 0 and 1, the kind 6 and 7 and the genus 8
    // and 9. find_if stops at the first header, so just the first point is changed: it keeps the
    // kind of a point but carries the genus of a value.
    header->body.replace(8, 2, le16(static_cast<std::uint16_t>(genusStoredId(genus::UniMeasure))));
    for (const StreamFormatInfo& info : {format4, kPageInfo}) {
        Sketch* read = readSketchInto(document, joined(records), info, &code);
        ASSERT_NE(read, nullptr);
        // The newer reader finds the older headers short.
        EXPECT_EQ(code, info.formatVersion == 4 ? 0 : kResultReadShort);
        const std::vector<GObj*> objects = objectsOf(read);
        ASSERT_EQ(objects.size(), 2u);
        // Only the fourth format's reader converts it; the other point and
        // its place stay as they were.
        EXPECT_EQ(objects[0]->kind, info.formatVersion == 4 ? kind::Expression : kind::Point);
        EXPECT_EQ(objects[1]->kind, kind::Point);
        EXPECT_EQ(geometryOf(objects[1]), geometryOf(page->firstObject->next));
        if (objects[0]->kind == kind::Expression) {
            // Starting from -1 makes sure that the 0 checked below was really delivered by the
            // object and is not what the variable held before.
            double value = -1;
            EXPECT_TRUE(valueObjectValue(objects[0], &value));
            EXPECT_EQ(value, 0);
        }
    }
}

// Damaged and unknown object records, changed from a written page: two
// points, the segment through them and its midpoint.
TEST_F(ObjectRecordsTest, UnknownAndDamagedObjectRecordsGiveTheirCodes) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    {
        CurrentSketchScope scope(page);
        GObj* a = freePointInSketch(10, 10);
        GObj* b = freePointInSketch(50, 30);
        GObj* segment = constructInSketch(constraint::Segment, {a, b});
        constructInSketch(constraint::Midpoint, {segment});
    }
    VqdErrTag code = 0;
    const std::vector<Record> records = recordsOf(pageBytes(page, kPageInfo, &code));
    ASSERT_EQ(code, 0);
    const auto nth = [&records](std::uint32_t tag, int n) { return nthRecord(records, tag, n); };
    // Counted from 0, header 2 is the segment's. The free points have no parents record, so
    // parents record 0 belongs to the segment and 1 to the midpoint. Inside the records objects
    // are numbered from 1: the points are 1 and 2, the segment 3 and the midpoint 4.
    const std::size_t segmentHeader = nth(kObjectHeaderTag, 2);
    const std::size_t segmentParents = nth(kParentsTag, 0);
    const std::size_t midpointParents = nth(kParentsTag, 1);
    const std::size_t secondPointEnd = nth(kObjectEndTag, 1);
    struct Case {
        const char* what;
        std::function<void(std::vector<Record>&)> change;
        VqdErrTag code;
        std::size_t objects;
    };
    // Code 12 goes with content the reader does not know and skips with its dependents, here the
    // segment and the midpoint, so two points remain. Code 40 refuses the page, and 4 leaves the
    // objects complete. A parents body is a count followed by that many numbers: le32(1) + le32(9)
    // names object 9 where there are four.
    const Case cases[] = {
        {"unknown construction: skipped with its dependents",
         [&](std::vector<Record>& r) { r[segmentHeader].body.replace(0, 2, le16(200)); }, 12, 2},
        {"unknown kind", [&](std::vector<Record>& r) { r[segmentHeader].body.replace(6, 2, le16(20)); },
         12, 2},
        {"parent number beyond the objects",
         [&](std::vector<Record>& r) { r[midpointParents].body = le32(1) + le32(9); }, 40, 0},
        // Objects come in construction order: a parent numbered as the object
        // itself or after it is damage, not an object of another version.
        {"parent is the object itself",
         [&](std::vector<Record>& r) { r[midpointParents].body = le32(1) + le32(4); }, 40, 0},
        {"parent comes after the object",
         [&](std::vector<Record>& r) { r[segmentParents].body = le32(2) + le32(1) + le32(4); }, 40,
         0},
        {"count beyond the record",
         [&](std::vector<Record>& r) { r[midpointParents].body = le32(3) + le32(3); }, 40, 0},
        {"parents record not of whole numbers",
         [&](std::vector<Record>& r) { r[midpointParents].body = le32(1) + le32(3) + "ab"; }, 40, 0},
        {"a point where a segment belongs",
         [&](std::vector<Record>& r) { r[midpointParents].body = le32(1) + le32(1); }, 40, 0},
        {"no parents record",
         [&](std::vector<Record>& r) { r.erase(r.begin() + static_cast<long>(midpointParents)); }, 40,
         0},
        {"no end record",
         [&](std::vector<Record>& r) { r.erase(r.begin() + static_cast<long>(secondPointEnd)); }, 40,
         0},
        {"picture records after a point",
         [&](std::vector<Record>& r) {
             // Inserting at the index of the second point's end record puts the new record in
             // front of it, so the picture record lies within that point and not between two
             // objects.
             r.insert(r.begin() + static_cast<long>(secondPointEnd), Record{8004, le16(0)});
         },
         4, 4},
        {"a header too short", [&](std::vector<Record>& r) { r[segmentHeader].body.resize(10); }, 40,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case changes a fresh copy. The indexes worked out above therefore stay right for
        // it, even after another case has erased or inserted a record.
        std::vector<Record> changed = records;
        c.change(changed);
        Sketch* read = readSketchInto(document, joined(changed), kPageInfo, &code);
        EXPECT_EQ(code, c.code);
        // A refused page has no sketch and counts as 0 objects, so 0 in the table stands for a
        // null result and not for an empty page.
        EXPECT_EQ(read == nullptr ? 0 : objectsOf(read).size(), c.objects);
    }
}

// A construction makes one kind of object of parents of set kinds: a record
// that claims another kind, or parents of another number or kind, is damage,
// refused before its construction computes anything (which would read a
// parent's data as another kind's or write the object's past its end).
TEST_F(ObjectRecordsTest, ARecordItsConstructionCannotMakeOfItsParentsIsDamage) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    {
        CurrentSketchScope scope(page);
        GObj* a = freePointInSketch(10, 10);
        GObj* b = freePointInSketch(50, 30);
        constructInSketch(constraint::CircleFromTwoPoints, {a, b});
        GObj* segment = constructInSketch(constraint::Segment, {a, b});
        constructInSketch(constraint::Midpoint, {segment});
    }
    VqdErrTag code = 0;
    const std::vector<Record> records = recordsOf(pageBytes(page, kPageInfo, &code));
    ASSERT_EQ(code, 0);
    const auto nth = [&records](std::uint32_t tag, int n) { return nthRecord(records, tag, n); };
    // Objects 1 and 2 are the points, 3 the circle, 4 the segment, 5 the midpoint.
    const std::size_t segmentHeader = nth(kObjectHeaderTag, 3);
    const std::size_t midpointHeader = nth(kObjectHeaderTag, 4);
    // The circle comes before the segment here and has parents too, so parents record 0 is the
    // circle's, 1 the segment's and 2 the midpoint's.
    const std::size_t segmentParents = nth(kParentsTag, 1);
    const std::size_t midpointParents = nth(kParentsTag, 2);
    // A header stores a construction's own file id, which need not equal its ConstraintId, so the
    // value is translated before it is put into the bytes.
    const auto storedId = [](ConstraintId c) { return le16(static_cast<unsigned>(constraintStoredId(c))); };
    struct Case {
        const char* what;
        std::function<void(std::vector<Record>&)> change;
    };
    const Case cases[] = {
        // The square unit point is its parent turned a quarter: the turned
        // circle was written into a point's record.
        {"a point made as the quarter turn of a circle",
         [&](std::vector<Record>& r) {
             // The construction and the parent are exchanged together while the kind in the header
             // stays a point. Object 3 is the circle, so the record asks for the turned image of a
             // circle in the place of a point.
             r[midpointHeader].body.replace(0, 2, storedId(constraint::UnitPointInternalSquare));
             r[midpointParents].body = le32(1) + le32(3);
         }},
        {"a segment stored as a circle",
         [&](std::vector<Record>& r) { r[segmentHeader].body.replace(6, 2, le16(kind::Circle)); }},
        {"a midpoint stored as a straight",
         [&](std::vector<Record>& r) { r[midpointHeader].body.replace(6, 2, le16(kind::Straight)); }},
        {"a midpoint of two segments",
         [&](std::vector<Record>& r) { r[midpointParents].body = le32(2) + le32(4) + le32(4); }},
        {"a segment with one end",
         [&](std::vector<Record>& r) { r[segmentParents].body = le32(1) + le32(1); }},
        {"a segment from a point to a circle",
         [&](std::vector<Record>& r) { r[segmentParents].body = le32(2) + le32(1) + le32(3); }},
        {"a reflection of the circle stored as a point",
         [&](std::vector<Record>& r) {
             // Object 3, the circle, is to be reflected in object 4, the segment. A reflection has
             // the kind of the object it is made from, so the result would be a circle, while the
             // header still claims a point.
             r[midpointHeader].body.replace(0, 2, storedId(constraint::Reflect));
             r[midpointParents].body = le32(2) + le32(3) + le32(4);
         }},
    };
    // Nothing is computed on a refused record: every construction's compute
    // counts instead, for the whole page.
    testing::CountingComputes computes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> changed = records;
        c.change(changed);
        Sketch* read = readSketchInto(document, joined(changed), kPageInfo, &code);
        EXPECT_EQ(code, kResultDocumentDamaged);
        EXPECT_EQ(read, nullptr);
        // Sound objects such as the circle precede most of the changed records, and still nothing
        // has been computed. A reader that computed each object as it came would already have
        // counted here before reaching the damage.
        EXPECT_EQ(computes.count(), 0);
    }
    computes.restore();
    // The page as written opens whole.
    Sketch* read = readSketchInto(document, joined(records), kPageInfo, &code);
    EXPECT_EQ(code, 0);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(objectsOf(read).size(), 5u);
}

TEST_F(ObjectRecordsTest, ThePagesChosenCoordinateSystemComesBackChosen) {
    DocumentRecord* document = newTestDocument();
    Sketch* page = newPage(document);
    GObj* system = nullptr;
    {
        CurrentSketchScope scope(page);
        freePointInSketch(5, 5);
        system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
    }
    // Making a fitted system is enough to mark it as the page's chosen one; the test starts from
    // that and makes no separate call to choose it.
    ASSERT_EQ(markedCoordSysOf(*page), system);
    VqdErrTag code = 0;
    const std::vector<Record> records = recordsOf(pageBytes(page, kPageInfo, &code));
    ASSERT_EQ(code, 0);
    const auto chosen = std::find_if(records.begin(), records.end(),
                                     [](const Record& r) { return r.tag == kChosenCoordSysTag; });
    ASSERT_NE(chosen, records.end());
    Sketch* read = readSketchInto(document, joined(records), kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    const GObj* readSystem = markedCoordSysOf(*read);
    ASSERT_NE(readSystem, nullptr);
    EXPECT_EQ(readSystem->kind, kind::CoordSys);
    EXPECT_EQ(objectsOf(read).back(), readSystem);

    // A number naming no coordinate system chooses nothing.
    std::vector<Record> changed = records;
    // chosen is an iterator into records, so its distance from the beginning is used to reach the
    // same record in the copy. Number 1 is the free point, a valid object but not a coordinate
    // system, and the page still opens without complaint.
    changed[static_cast<std::size_t>(chosen - records.begin())].body = le32(1);
    read = readSketchInto(document, joined(changed), kPageInfo, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(markedCoordSysOf(*read), nullptr);
}

TEST_F(ObjectRecordsTest, AParameterThatChangesInJumpsOpensChangingInJumps) {
    DocumentRecord* document = newTestDocument();
    document->window = {640, 480};
    Sketch* page = newPage(document);
    GObj* parameter = nullptr;
    {
        CurrentSketchScope scope(page);
        parameter = newParameterFromValue(2);
        ASSERT_NE(parameter, nullptr);
        // The settings are fetched, two fields are changed and the whole is written back, so the
        // fields not touched, such as the direction, keep their values and can be compared after
        // the page has been opened.
        ParameterAnimation settings = getParameterAnimation(parameter);
        settings.discrete = true;
        settings.defaults = false;
        setParameterAnimation(parameter, settings);
    }
    VqdErrTag code = 0;
    const std::string saved = written(document, 2, &code);
    ASSERT_EQ(code, 0);
    DocumentRecord* read = opened(saved, &code);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(code, 0);
    const std::vector<GObj*> after = objectsOf(read->pages[0]);
    const auto reopened = std::find_if(after.begin(), after.end(), [](const GObj* obj) { return isParameterKind(obj); });
    ASSERT_NE(reopened, after.end());
    EXPECT_TRUE(getParameterAnimation(*reopened).discrete);
    EXPECT_EQ(getParameterAnimation(*reopened).direction, getParameterAnimation(parameter).direction);
}

// A parameter, a calculation and a function open with the decimals and the
// name their values showed (a parameter typed "2.5" read "2.5 = 2" before).
// Pages written before the name was kept open a parameter named by its
// label, as a new one is, and a name mode out of range as the label.
TEST_F(ObjectRecordsTest, ValuesOpenWithTheirDecimalsAndNames) {
    DocumentRecord* document = newTestDocument();
    document->window = {640, 480};
    Sketch* page = newPage(document);
    struct Shown {
        std::int32_t precision;
        std::int32_t nameMode;
        std::string caption;
    };
    const auto shown = [](GObj* obj) {
        // The references in the caption are reset and the object is recomputed before the text is
        // taken, so the text reflects the present decimals and name mode. The same steps serve the
        // values before saving and after opening, which makes the two comparable. They run with
        // the page of the object as the current sketch.
        resetCaptionRefs(obj);
        recomputeGObj(obj, nullptr, true);
        const MeasureData& measure = measureData(obj);
        std::string text(writeMfsPlainText(measure.caption, nullptr, nullptr), '\0');
        writeMfsPlainText(measure.caption, text.data(), nullptr);
        return Shown{measure.precision, measure.nameMode, text};
    };
    std::vector<Shown> before;
    {
        CurrentSketchScope scope(page);
        GObj* parameter = newParameterFromValue(2.5);
        ASSERT_NE(parameter, nullptr);
        // Three decimals and the label make the parameter show "t[1] = 2.500". The product is 2.5
        // * 2, which one decimal and no name turn into "5.0". The function refers to the parameter
        // by its label, hence "x*t[1]".
        updateParameterGenus(parameter, false, 3);
        GObj* product = expressionObject(constraint::Calculation, genus::UniMeasure,
                                         kFormPlainCalculation,
                                         {referenceToken(0), kOpMultiply, 2}, {parameter});
        ASSERT_NE(product, nullptr);
        measureData(product).precision = 1;
        setValueNameMode(product, kNoName);
        GObj* function = expressionObject(constraint::Function, genus::Function, kFormYOfX,
                                          {kTokenVariable, kOpMultiply, referenceToken(0)},
                                          {parameter});
        ASSERT_NE(function, nullptr);
        setValueNameMode(function, kCurrentLabel);
        // Parameter, product and function is also the order in which they were made, so the values
        // collected from an opened page can be matched with this list by index.
        for (GObj* obj : {parameter, product, function}) before.push_back(shown(obj));
        EXPECT_EQ(before[0].caption, "t[1] = 2.500");
        EXPECT_EQ(before[1].caption, "5.0");
        EXPECT_EQ(before[2].caption, "f(x) = x*t[1]");
    }
    VqdErrTag code = 0;
    const std::vector<Record> records = recordsOf(pageBytes(page, kPageInfo, &code));
    ASSERT_EQ(code, 0);
    // Changes the body of the value display records and copies the others as they are. The name
    // mode takes bytes 8 and 9: cutting the body to 8 bytes removes it, and writing 0xFFFF there
    // gives a mode that does not exist.
    const auto withValueDisplays = [&](const std::function<void(std::string&)>& change) {
        std::vector<Record> changed = records;
        for (Record& record : changed) {
            if (record.tag == kValueDisplayTag) change(record.body);
        }
        return joined(changed);
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<std::int32_t> nameModes;  // empty: as saved
    };
    // The expected modes are listed for the parameter, the calculation and the function in turn.
    // Without a stored mode the parameter takes its label and the other two the name from the
    // template; a mode out of range becomes the label for all three.
    const Case cases[] = {
        {"as saved", joined(records), {}},
        {"before the name was kept", withValueDisplays([](std::string& body) { body.resize(8); }),
         {kCurrentLabel, kNameFromTemplate, kNameFromTemplate}},
        {"a name mode out of range",
         withValueDisplays([](std::string& body) {
             if (body.size() >= 10) body.replace(8, 2, le16(0xFFFF));
         }),
         {kCurrentLabel, kCurrentLabel, kCurrentLabel}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Sketch* read = readSketchInto(document, c.bytes, kPageInfo, &code);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(code, 0);
        std::vector<GObj*> values;
        for (GObj* obj : objectsOf(read)) {
            if (obj->kind == kind::Expression) values.push_back(obj);
        }
        ASSERT_EQ(values.size(), before.size());
        // shown recomputes the opened objects, so their own page has to be the current sketch
        // while the loop runs.
        CurrentSketchScope scope(read);
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(i);
            const Shown after = shown(values[i]);
            // The decimals are compared in all cases, because cutting off or spoiling the name
            // mode must not disturb what stands before it in the record.
            EXPECT_EQ(after.precision, before[i].precision);
            if (c.nameModes.empty()) {
                EXPECT_EQ(after.nameMode, before[i].nameMode);
                EXPECT_EQ(after.caption, before[i].caption);
            } else {
                EXPECT_EQ(after.nameMode, c.nameModes[i]);
            }
        }
    }
    // The parameter of a page written before shows its label again.
    Sketch* older = readSketchInto(document, cases[1].bytes, kPageInfo, &code);
    ASSERT_NE(older, nullptr);
    CurrentSketchScope scope(older);
    // The parameter was made first, so it is the first object of the page. Its decimals were
    // stored and its label mode is the fallback, which together give back "t[1] = 2.500".
    EXPECT_EQ(shown(older->firstObject).caption, before[0].caption);
}

// A caption typed into a box drawn with the Text tool keeps the box's width
// through a save: its own record carries it, and only such a caption writes
// one, so that a page of captions as wide as their text is written as it
// always was. A damaged width opens as none or within range.
TEST_F(ObjectRecordsTest, OnlyACaptionGivenAWidthWritesItAndOpensAtThatWidth) {
    DocumentRecord* document = newTestDocument();
    document->window = {640, 480};
    Sketch* page = newPage(document);
    // A caption opened as the Text tool opens it (wrap width 0 for a double
    // click, the drawn width for a box) and typed into.
    const auto typed = [](std::int32_t width, std::int16_t y, const std::u16string& text) {
        GObj* caption = nullptr;
        EXPECT_EQ(createCaption(width, 30, y, true, &caption), 0);
        typeIntoTextEdit(text.data(), static_cast<int>(text.size()));
        commitInPlaceEdit();
        return caption;
    };
    std::vector<GObj*> captions;
    {
        CurrentSketchScope scope(page);
        captions = {typed(0, 40, u"Area"), typed(300, 100, u"Area"),
                    typed(120, 160, u"The area of a triangle is half its base times its height")};
    }
    const std::vector<std::int32_t> widths{0, 300, 120};
    for (std::size_t i = 0; i < captions.size(); ++i) {
        EXPECT_EQ(captionGivenWidth(captions[i]), widths[i]) << i;
    }
    const int margins = 2 * captionMargins(captions[1]).horizontal;
    // The box is the given width plus the margin on both sides. "Area" is far shorter than 300, so
    // the box follows the given width and not the text, while the long text breaks into more than
    // two lines and still keeps to 120 plus margins.
    EXPECT_EQ(captions[1]->screenBox.right - captions[1]->screenBox.left, 300 + margins);
    EXPECT_GT(textLineCount(captions[2]), 2);
    EXPECT_EQ(captions[2]->screenBox.right - captions[2]->screenBox.left, 120 + margins);

    VqdErrTag code = 0;
    const std::string bytes = pageBytes(page, kPageInfo, &code);
    ASSERT_EQ(code, 0);
    const std::vector<Record> records = recordsOf(bytes);
    // Splitting a page and joining it again must give the same bytes. The comparisons below are
    // made on joined records and would prove nothing without this.
    ASSERT_EQ(joined(records), bytes);
    std::vector<Record> others;
    std::vector<std::string> bodies;
    for (const Record& record : records) {
        if (record.tag == kCaptionWidthTag) {
            bodies.push_back(record.body);
        } else {
            others.push_back(record);
        }
    }
    // Three captions write two records, in page order: the caption without a given width writes
    // none. The body is a single 32-bit number.
    EXPECT_EQ(bodies, (std::vector<std::string>{le32(300), le32(120)}));
    // Without their widths the same captions write the other records alone.
    {
        CurrentSketchScope scope(page);
        // With the widths taken away the page must equal the first one minus its width records, so
        // nothing else in the page depends on them. The widths are then put back and the captions
        // laid out again, because the opened document is compared with these captions below.
        for (GObj* caption : captions) setCaptionGivenWidth(caption, 0);
        EXPECT_TRUE(pageBytes(page, kPageInfo, &code) == joined(others));
        for (std::size_t i = 0; i < captions.size(); ++i) {
            setCaptionGivenWidth(captions[i], widths[i]);
            relayoutTextObject(captions[i]);
        }
    }

    // The whole document through a save and an open.
    DocumentRecord* read = opened(written(document, 2, &code), &code);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(code, 0);
    const std::vector<GObj*> after = objectsOf(read->pages[0]);
    ASSERT_EQ(after.size(), captions.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(i);
        CurrentSketchScope scope(read->pages[0]);
        // The width alone would not show that the text was laid out with it, so the wrapping
        // width, the number of lines and the box with its text are compared as well.
        EXPECT_EQ(captionGivenWidth(after[i]), widths[i]);
        EXPECT_EQ(textWrapWidth(after[i]), textWrapWidth(captions[i]));
        EXPECT_EQ(textLineCount(after[i]), textLineCount(captions[i]));
        EXPECT_EQ(geometryOf(after[i]), geometryOf(captions[i]));
    }

    struct Case {
        const char* what;
        std::string body;
        VqdErrTag code;
        std::int32_t width;
    };
    // Zero and a negative number both mean no given width. A positive one is brought into the
    // allowed range, so 3 is raised to the least width and 0x7FFFFFFF lowered to the largest. Two
    // bytes are too few for the number and give a warning and no width, while bytes after the
    // first four are passed over.
    const Case cases[] = {
        {"none", le32(0), 0, 0},
        {"below none", le32(static_cast<std::uint32_t>(-40)), 0, 0},
        {"the largest number", le32(0x7FFFFFFF), 0, kLargestGivenWidth},
        {"narrower than a margin drag leaves", le32(3), 0, kLeastGivenWidth},
        {"too short a record", "ab", kResultReadWithWarning, 0},
        {"longer than it was", le32(200) + le32(7), 0, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<Record> changed = records;
        for (Record& record : changed) {
            // Both width records get the same body, so the second and third captions must agree.
            // The first caption has no record to change and stays without a width in each case.
            if (record.tag == kCaptionWidthTag) record.body = c.body;
        }
        Sketch* damaged = readSketchInto(document, joined(changed), kPageInfo, &code);
        ASSERT_NE(damaged, nullptr);
        EXPECT_EQ(code, c.code);
        const std::vector<GObj*> objects = objectsOf(damaged);
        ASSERT_EQ(objects.size(), captions.size());
        EXPECT_EQ(captionGivenWidth(objects[0]), 0);
        EXPECT_EQ(captionGivenWidth(objects[1]), c.width);
        EXPECT_EQ(captionGivenWidth(objects[2]), c.width);
    }
}

TEST_F(ObjectRecordsTest, PageLinksKeepTheirPagesWhenPagesWereReorderedBeforeASave) {
    DocumentRecord* document = newTestDocument();
    document->window = {640, 480};
    Sketch* first = newPage(document);
    Sketch* second = newPage(document);
    Sketch* third = newPage(document);
    GObj* toThird = nullptr;
    GObj* toFirst = nullptr;
    {
        CurrentSketchScope scope(first);
        // A link button has no parents among the objects. Its target is kept in buttonState as the
        // id of a page, and the button sits on the first page together with one that links back to
        // that page itself.
        toThird = createActionButton(button_type::LinkToPage, 0, 0, nullptr, false);
        ASSERT_NE(toThird, nullptr);
        buttonData(toThird).buttonState = third->pageId;
        toFirst = createActionButton(button_type::LinkToPage, 0, 0, nullptr, false);
        buttonData(toFirst).buttonState = first->pageId;
    }
    // The third page moves to the front: indexes change, ids do not.
    document->pages = {third, first, second};
    VqdErrTag code = 0;
    const std::string bytes = written(document, 2, &code);
    ASSERT_EQ(code, 0);
    DocumentRecord* read = opened(bytes, &code);
    ASSERT_NE(read, nullptr);
    ASSERT_EQ(code, 0);
    ASSERT_EQ(read->pages.size(), 3u);
    // The order is now third, first, second, so the page with the two buttons is found at index 1
    // and the page the first button leads to at index 0.
    const std::vector<GObj*> links = objectsOf(read->pages[1]);
    ASSERT_EQ(links.size(), 2u);
    // Starting from -1 keeps a lookup that finds nothing and leaves the variable alone from
    // passing for index 0.
    int index = -1;
    findPageById(read, static_cast<std::uint16_t>(buttonData(links[0]).buttonState), &index);
    EXPECT_EQ(index, 0);
    findPageById(read, static_cast<std::uint16_t>(buttonData(links[1]).buttonState), &index);
    EXPECT_EQ(index, 1);
    // The page the writer left in the stored field is the target's index.
    EXPECT_EQ(buttonData(toThird).buttonFlags, 0);
    EXPECT_EQ(buttonData(toFirst).buttonFlags, 1);
}

}  // namespace
}  // namespace trellion
