// Whole exports of small documents compared byte for byte with the JSON kept
// beside this test. TRELLION_UPDATE_REFERENCE=1 writes them anew. Every text
// also parses as JSON, and every reference in it resolves.
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/entries/animation_entry.h"
#include "actions/markers/angle_marker_kind.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/parameters/parameters.h"
#include "compute/sampling/sampler_data.h"
#include "compute/tables/table_entries.h"
#include "core/memory/list_arena.h"
#include "core/result_codes.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/objects/gobj.h"
#include "model/transform/transform_extra.h"
#include "model/transform/transform_rows.h"
#include "model/update/propagation.h"
#include "support/manual_clock.h"
#include "support/sketch_construction.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include <QJsonArray>

#include "support/picture_building.h"
#include "web_export_fixture.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::freePointInSketch;
using Pages = std::vector<std::pair<std::u16string, testing::WebExportTest::PageBuilder>>;

// Exports small documents and compares the JSON with texts kept on disk. The functions before the
// table each fill one page or help to do so, kGoldenDocuments pairs them with file names, and one
// parameterised test takes each row through building, saving, reopening and exporting. The full
// text is parsed and its references are followed first; then picture bytes are cut out and the
// rest is compared. A changed builder changes the expected text, so its kept file has to be
// written anew.
GObj* expression(ConstraintId construction, GenusId genus, std::int32_t form, std::vector<ExprToken> tokens) {
    StagedExpression staged;
    staged.tokens = {form, static_cast<std::int32_t>(tokens.size()), tokens.data()};
    GObj* object = createExpressionObject(construction, genus, &staged, 0);
    EXPECT_NE(object, nullptr);
    if (object != nullptr) recomputeGObj(object, nullptr, false);
    return object;
}

// Both fractions, .5 and .25, are exact in binary, so they add no rounding of their own.
void twoPointsAndSegment(Sketch*) {
    GObj* a = freePointInSketch(100.5, 80.25);
    GObj* b = freePointInSketch(300, 200);
    constructInSketch(constraint::Segment, {a, b});
}

void midpoint(Sketch*) {
    GObj* a = freePointInSketch(10, 20);
    GObj* b = freePointInSketch(110, 60);
    // The midpoint's parent is the segment and not the two points, so the inner call has to make
    // the segment first. The middle lies at 60, 40.
    constructInSketch(constraint::Midpoint, {constructInSketch(constraint::Segment, {a, b})});
}

void calculations(Sketch*) {
    // Numbers and operators share one token list in reading order: this one is 2 * 3, and the
    // function below is x * 2.
    expression(constraint::Calculation, genus::UniMeasure, kFormPlainCalculation, {2, kOpMultiply, 3});
    expression(constraint::Function, genus::Function, kFormYOfX, {kTokenVariable, kOpMultiply, 2});
}

void pointOnPolygonEdge(Sketch*) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* c = freePointInSketch(0, 100);
    GObj* polygon = constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    // The constraint asked for is the general point on a path; the polygon as its parent is what
    // makes this the polygon edge case.
    constructInSketch(constraint::PointOnPath, {polygon});
}

void translationByFixedVector(Sketch*) {
    GObj* source = freePointInSketch(50, 50);
    // The slots for the two distances are looked up in the constraint's own layout row, so this
    // code does not fix which distance comes first in the list.
    const TransformRow* row = transformRow(constraintRecord(constraint::TranslateFixXFixY)->transformationLayout);
    const TransformExtraLayout layout = transformExtraLayout(*row);
    // Two fixed distances of three slots each.
    constexpr int kVectorSlots = 6;
    ListRef data = 0;
    newListWithCount(kVectorSlots, &data, kVectorSlots);
    // Clears all six slots first, so none keeps an unset value if the layout leaves it out below.
    for (int i = 0; i < kVectorSlots; ++i) setTransformExtraValue(data, i, 0.0);
    // Each distance is {pixels, value in the length unit, unit}: pixels here.
    for (const auto& [slot, pixels] : {std::pair{layout.distance[0], 30.0}, std::pair{layout.distance[1], 40.0}}) {
        // With pixels as the unit, the value in the unit equals the pixel value: the first pass
        // writes 30, 30, 0 and the second 40, 40, 0.
        setTransformExtraValue(data, slot, pixels);
        setTransformExtraValue(data, slot + 1, pixels);
        setTransformExtraValue(data, slot + 2, 0);
    }
    ListRef parents = 0;
    listAppendPointer(&parents, source);
    std::int16_t status = 0;
    GObj* image = newGObjOfConstraint(kShown, parents, constraint::TranslateFixXFixY, nullptr, data, true, false, &status);
    // In a builder ASSERT leaves only the builder. The failure is recorded, but the test goes on
    // to save and export the page.
    ASSERT_NE(image, nullptr);
    recomputeGObj(image, nullptr, true);
}

// Makes a button and then overwrites its flags and parameter, so a 0 passed here also replaces
// what creation had set. Without targets the parent list stays 0, as for the Scroll, link and
// Presentation buttons.
GObj* button(std::int32_t type, std::initializer_list<GObj*> targets, std::uint16_t flags, std::uint16_t param) {
    ListRef parents = 0;
    for (GObj* target : targets) listAppendPointer(&parents, target);
    GObj* made = createActionButton(type, parents, 0, nullptr, false);
    EXPECT_NE(made, nullptr);
    if (made != nullptr) {
        buttonData(made).buttonFlags = flags;
        buttonData(made).buttonParam = param;
    }
    return made;
}

void buttonsOfEveryType(Sketch*) {
    GObj* a = freePointInSketch(10, 10);
    GObj* b = freePointInSketch(90, 10);
    // Link id 7 is the number linkToFirstPage passes as its button's parameter; the two have to
    // change together.
    buttonData(button(button_type::Hide, {a}, 0x2, 0)).linkId = 7;
    button(button_type::Show, {a}, 0x4, 0);
    GObj* animate = button(button_type::Animate, {b}, 0, 0);
    // The entry is a copy, so the changes below count only once setAnimationEntryAt has put it
    // back.
    AnimationEntry entry = animationEntryAt(animate->constructionData, 0);
    entry.flags |= kEntryOnce;
    // The field carries two numbers, 87 in its top byte and 3 in its low bits. Read as one plain
    // number it would be 1459617795.
    entry.speed = (87u << 24) | 3u;
    setAnimationEntryAt(animate->constructionData, 0, entry);
    button(button_type::Move, {a, b}, 1, 0);
    button(button_type::Scroll, {}, 0, 1);
    button(button_type::LinkToAddress, {}, 0, 0);
    button(button_type::Presentation, {}, 0x12, 30);
    // An autostart Hide button's messages are made from its name.
    setUserLabel(button(button_type::Hide, {b}, 0, 0), u"autostart:Hide Points", false);
}

// A link back to the first page's Hide button (link id 7).
void linkToFirstPage(Sketch* page) {
    GObj* link = button(button_type::LinkToPage, {}, 0, 7);
    // The type is checked before buttonState is filled with a page id, which has a meaning only
    // for a link to a page.
    ASSERT_EQ(buttonData(link).buttonType, button_type::LinkToPage);
    // The target is held by the page's id. Pages are built in order, so the first one exists by
    // now, and this builder has to stand second in its document.
    buttonData(link).buttonState = page->document->pages[0]->pageId;
}

void picture(Sketch*) {
    testing::pictureInSketch(constraint::Free, {}, 4, 3, 20, 30);
}

void colours(Sketch* page) {
    GObj* a = freePointInSketch(10, 10);
    // A shift binds tighter than |, so this is 0x8080, and the second point's colour is 0x800080.
    a->color = 128 | 128 << 8;
    GObj* b = freePointInSketch(60, 10);
    b->color = 128 | 128 << 16;
    // Gives colour class 0 the same value as the second point's own colour, so one point matches
    // the page's class colour and the other does not.
    page->prefs.componentColors[0] = 128 | 128 << 16;
}

void givenPoint(Sketch*) {
    GObj* given = freePointInSketch(10, 10);
    // The label is what makes the point a given. On a page named as a tool, at least this point is
    // needed for the export to accept it; the segment then depends on it.
    setUserLabel(given, u"given1", false);
    GObj* other = freePointInSketch(60, 10);
    constructInSketch(constraint::Segment, {given, other});
}

// Parallel lines have no intersection.
void undefinedIntersection(Sketch*) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(100, 0);
    GObj* c = freePointInSketch(0, 50);
    GObj* d = freePointInSketch(100, 50);
    GObj* first = constructInSketch(constraint::Line, {a, b});
    GObj* second = constructInSketch(constraint::Line, {c, d});
    // The lines run along y = 0 and y = 50. The intersection object is still created, so the
    // export has to write an object that has no position.
    constructInSketch(constraint::Intersection, {first, second});
}

void coordinateSystem(Sketch*) {
    ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, true, nullptr), nullptr);
}

void coordinateSystemAndGiven(Sketch* page) {
    coordinateSystem(page);
    // The given lets this page pass as a tool; the coordinate system alone would not.
    givenPoint(page);
}

// A table of a parameter with one entry added.
void table(Sketch*) {
    ListRef parents = 0;
    listAppendPointer(&parents, newParameterFromValue(1.5));
    std::int16_t status = 0;
    GObj* made = newGObjOfConstraint(kShown, parents, constraint::UserTabulation, nullptr, 0, true, false, &status);
    ASSERT_NE(made, nullptr);
    // The table is computed once before a row is added to it.
    recomputeGObj(made, nullptr, true);
    // Here 1 is the expected answer, whereas createCaption and the stream calls report success as
    // 0.
    ASSERT_EQ(addTableEntry(made), 1);
}

void pathMarker(Sketch*) {
    GObj* a = freePointInSketch(10, 20);
    GObj* b = freePointInSketch(110, 20);
    constructInSketch(constraint::PathMarker, {constructInSketch(constraint::Segment, {a, b})});
}

// A typed caption, and an arc on three points.
void captionAndArc(Sketch*) {
    // Committing an edit leaves tasks to run later. They are driven by this clock, so the test
    // does not wait for real time.
    testing::ManualClock clock;
    GObj* caption = nullptr;
    ASSERT_EQ(createCaption(200, 10, 300, true, &caption), 0);
    // The count is in UTF-16 units: Hello and a space make 6, and web with its two quotes makes 5.
    // The quotes have to come out escaped in the JSON.
    typeIntoTextEdit(u"Hello \"web\"", 11);
    commitInPlaceEdit();
    // Runs what the commit left behind, so that nothing is still pending when the page is saved.
    testing::runTasksToEnd(clock);
    GObj* a = freePointInSketch(10, 100);
    GObj* b = freePointInSketch(60, 50);
    GObj* c = freePointInSketch(110, 100);
    constructInSketch(constraint::Arc3Points, {a, b, c});
    // A caption showing a parameter's label by the menu's other number for
    // it (3): the export names the part 10.
    GObj* parameter = newParameterFromValue(2.5);
    GObj* referring = nullptr;
    ASSERT_EQ(createCaption(200, 200, 300, true, &referring), 0);
    typeIntoTextEdit(u"t = ", 4);
    ASSERT_NE(textReferenceHooks().insertReference(parameter, 3), 0);
    commitInPlaceEdit();
    testing::runTasksToEnd(clock);
    // The inserted reference is what turns the caption into a composite one. Without this check a
    // caption that stayed plain could be recorded as the expected text.
    ASSERT_EQ(referring->constraint, constraint::CompositeText);
    // A parameter typed into in its edit box.
    GObj* typed = newParameterFromValue(4);
    expressionData(typed).calculationFlag = 1;
}

// A marker at its defaults and one of two arcs with its direction shown.
void angleMarkers(Sketch*) {
    GObj* a = freePointInSketch(100, 10);
    GObj* vertex = freePointInSketch(10, 10);
    GObj* c = freePointInSketch(10, 100);
    constructInSketch(constraint::AngleMarker_Simple, {a, vertex, c});
    // Both markers have the vertex as their middle parent; the outer two points trade places here,
    // which reverses the direction of the angle.
    GObj* marked = constructInSketch(constraint::AngleMarker_CCW, {c, vertex, a});
    angleMarkerData(marked).arcCount = 2;
    angleMarkerData(marked).showArrow = 1;
}

// A plot of y = 2x over [-1, 1] in five samples, and a circle: paths whose
// positions come with derivatives, and a curve with its end samples.
void plotAndCircle(Sketch*) {
    GObj* axes = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
    ASSERT_NE(axes, nullptr);
    GObj* function = expression(constraint::Function, genus::Function, kFormYOfX, {kTokenVariable, kOpMultiply, 2});
    // Passed at creation in place of the null the other objects use, so the domain and the number
    // of samples come from here.
    SamplerSettings settings;
    settings.domainMin = -1;
    settings.domainMax = 1;
    settings.sampleCount = 5;
    ListRef parents = 0;
    // The order of the parents matters: the function comes first, the coordinate system second.
    listAppendPointer(&parents, function);
    listAppendPointer(&parents, axes);
    std::int16_t status = 0;
    GObj* plot = newGObjOfConstraint(kShown, parents, constraint::FunctionPlot, &settings, 0, true, false, &status);
    ASSERT_NE(plot, nullptr);
    recomputeGObj(plot, nullptr, true);
    GObj* centre = freePointInSketch(300, 200);
    GObj* rim = freePointInSketch(340, 200);
    // The rim lies 40 to the right of the centre, so the radius is 40.
    constructInSketch(constraint::CircleFromTwoPoints, {centre, rim});
}

// The file name serves twice, as the base name of the kept JSON and as the suffix of the test's
// name. It must therefore be unique and made of letters, digits and underscores.
struct GoldenDocument {
    const char* file;
    Pages pages;
};

// An empty page name keeps the default one. "zlb tool:  word" differs from the usual prefix in
// case and in its second space, and still has to count as a tool. only_a_tool_page has no ordinary
// page, so its kept text includes the page the export adds.
const GoldenDocument kGoldenDocuments[] = {
    {"two_points_and_segment", {{u"", twoPointsAndSegment}}},
    {"midpoint", {{u"", midpoint}}},
    {"calculation_and_function", {{u"", calculations}}},
    {"point_on_polygon_edge", {{u"", pointOnPolygonEdge}}},
    {"translation_by_fixed_vector", {{u"", translationByFixedVector}}},
    {"buttons", {{u"", buttonsOfEveryType}, {u"Links", linkToFirstPage}}},
    {"picture_inline", {{u"", picture}}},
    {"colours", {{u"", colours}}},
    {"undefined_intersection", {{u"", undefinedIntersection}}},
    {"table", {{u"", table}}},
    {"path_marker", {{u"", pathMarker}}},
    {"caption_and_arc", {{u"", captionAndArc}}},
    {"angle_markers", {{u"", angleMarkers}}},
    {"plot_and_circle", {{u"", plotAndCircle}}},
    {"tool_page", {{u"Page", twoPointsAndSegment}, {u"zlb tool:  word", givenPoint}}},
    {"only_a_tool_page", {{u"ZLB Tool: word", givenPoint}}},
    {"coordinate_systems", {{u"Axes", coordinateSystem}, {u"ZLB Tool: plot", coordinateSystemAndGiven}}},
};

std::string goldenPath(const char* file) {
    // Without this variable the path is relative, so the tests have to be started from the top of
    // the source tree.
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/document/web/golden/" + file + ".json";
}

std::string readFile(const std::string& path) {
    // Binary mode keeps line ends as they are. A file that cannot be opened reads as an empty
    // string, which the test reports as missing.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Every "parents" value names an object of the same page, every font index
// is in the font list, every inline picture decodes to PNG bytes.
void expectReferencesResolve(const QJsonObject& root) {
    // Qt returns empty objects and arrays for absent members, so a document without fonts,
    // pictures or tools passes through these loops with nothing to check.
    const QJsonArray fonts = root["resources"].toObject()["fontList"].toArray();
    for (const QJsonValue& picture : root["resources"].toObject()["pictures"].toArray()) {
        const QString src = picture.toObject()["src"].toString();
        if (src.startsWith("data:")) {
            // Takes what follows the first comma, which ends the header of a data address.
            const QByteArray bytes = QByteArray::fromBase64(src.section(',', 1).toLatin1());
            EXPECT_TRUE(bytes.startsWith("\x89PNG\r\n\x1a\n")) << src.toStdString();
        }
    }
    QJsonArray pages = root["pages"].toArray();
    // Tools have the same form as pages, so they join the list and go through the same checks.
    for (const QJsonValue& tool : root["tools"].toArray()) pages.append(tool);
    for (const QJsonValue& page : pages) {
        const QJsonObject objects = page.toObject()["objects"].toObject();
        for (const QJsonValue& object : objects) {
            const QJsonObject parents = object.toObject()["parents"].toObject();
            for (const QJsonValue& parent : parents) {
                EXPECT_TRUE(objects.contains(parent.toString())) << parent.toString().toStdString();
            }
            const QJsonValue family = object.toObject()["style"].toObject()["font-family"];
            // Indexes count from 0, so the largest valid one is the size less one. A family that
            // is absent or is not a number is left alone.
            if (family.isDouble()) {
                EXPECT_LT(family.toInt(), fonts.size());
            }
        }
    }
}

// Inline pictures with their PNG bytes left out: the encoder's density chunk
// follows the screen of the process. The bytes are checked by decoding.
std::string withoutPictureBytes(std::string text) {
    const std::string prefix = "data:image/png;base64,";
    // Searching again from at + 1 passes over the prefix just handled, which stays in the text.
    // Base64 has no quote character, so the next quote ends the value: base64,iVBO" becomes
    // base64,..." and the loop moves on.
    for (std::size_t at = text.find(prefix); at != std::string::npos; at = text.find(prefix, at + 1)) {
        const std::size_t from = at + prefix.size();
        text.replace(from, text.find('"', from) - from, "...");
    }
    return text;
}

class WebGoldenTest : public testing::WebExportTest, public ::testing::WithParamInterface<GoldenDocument> {};

TEST_P(WebGoldenTest, MatchesTheKeptTextAndParses) {
    DocumentRecord* document = reopened(GetParam().pages);
    ASSERT_NE(document, nullptr);
    VqdErrTag code = 0;
    const std::string text = exported(document, &code);
    // Has to see the full text, because it decodes the pictures whose bytes the next line removes.
    expectReferencesResolve(parsed(text));
    const std::string written = withoutPictureBytes(text);
    EXPECT_EQ(code, kResultAppletWritten);
    const std::string path = goldenPath(GetParam().file);
    // The temporary stream closes at the end of this statement, so the file is complete when it is
    // read back below. In this mode the comparison therefore passes by construction.
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) std::ofstream(path, std::ios::binary) << written;
    const std::string kept = readFile(path);
    // Stops here with the path, instead of printing the whole export as a difference from nothing.
    ASSERT_FALSE(kept.empty()) << "missing " << path;
    EXPECT_EQ(written, kept);
}

INSTANTIATE_TEST_SUITE_P(Documents, WebGoldenTest, ::testing::ValuesIn(kGoldenDocuments),
                         [](const ::testing::TestParamInfo<GoldenDocument>& document) {
                             return std::string(document.param.file);
                         });

}  // namespace
}  // namespace trellion
