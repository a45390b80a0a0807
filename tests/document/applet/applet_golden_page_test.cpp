// Whole applet pages compared byte for byte with the pages kept beside this
// test (CR LF line ends). TRELLION_UPDATE_REFERENCE=1 writes them anew.
#include <clocale>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "applet_fixture.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/sketch/preferences.h"
#include "support/comma_locale.h"

namespace trellion {
namespace {

using testing::AppletPageTest;
using testing::constructInSketch;
using testing::freePointInSketch;

// Builds small sketches and compares the exported page with a stored file. Each table entry joins
// a file name, a document title and a build function. The parameterised test runs the builder on
// the fixture's page, exports it under that title and compares the bytes. The last test exports
// one of these sketches again under a locale with a decimal comma and expects the same stored
// file. A change to a builder's coordinates, order or title therefore needs the stored file
// written anew.
void twoPointsAndSegment(Sketch*) {
    // The fractions matter to the locale test: with whole numbers alone there would be no decimal
    // mark to get wrong.
    GObj* a = freePointInSketch(100.5, 80.25);
    GObj* b = freePointInSketch(300, 200);
    constructInSketch(constraint::Segment, {a, b});
}

void colouredObjects(Sketch*) {
    GObj* a = freePointInSketch(10, 10);
    GObj* b = freePointInSketch(200, 10);
    GObj* c = freePointInSketch(200, 150);
    constructInSketch(constraint::Segment, {a, b})->color = 0x0000FF;
    // This colour differs from the one above in a single bit, so the stored page pins down how two
    // nearly equal colours are written.
    constructInSketch(constraint::Segment, {b, c})->color = 0x0100FF;
    a->color = 0x0000FF;
}

void angleUnit(Sketch* page, std::int32_t unit) {
    page->prefs.angleUnit = unit;
}

void labelledPoints(Sketch*) {
    // These characters also have a role in the page: labels stand in single quotes, the
    // construction text in double quotes, and a semicolon ends each object.
    const std::u16string_view labels[] = {u"it's", u"say \"hi\"", u"a;b"};
    double x = 50;
    for (std::u16string_view label : labels) {
        GObj* point = freePointInSketch(x, 60);
        setUserLabel(point, label, false);
        showObjectLabel(point, true, nullptr, false);
        x += 100;
    }
}

struct GoldenPage {
    // Used for the path, without its ending, and as the test's name, so it must keep to letters,
    // digits and underscores, as gtest requires.
    const char* file;
    std::u16string_view documentTitle;
    // A plain function pointer, so a lambda in the table cannot capture anything.
    void (*build)(Sketch* page);
};

// The bare page appears under two titles, and the named page uses characters that are markup in
// HTML.
const GoldenPage kGoldenPages[] = {
    {"empty_sketch", u"Empty.vqd", [](Sketch*) {}},
    {"two_points_and_segment", u"Segment.vqd", twoPointsAndSegment},
    {"colours", u"Colours.vqd", colouredObjects},
    {"radians", u"Units.vqd", [](Sketch* page) { angleUnit(page, kRadians); }},
    {"degrees", u"Units.vqd", [](Sketch* page) { angleUnit(page, kDegrees); }},
    {"directed_degrees", u"Units.vqd", [](Sketch* page) { angleUnit(page, kSignedDegrees); }},
    {"named_page", u"Named.vqd", [](Sketch* page) { setSketchName(u"A<b>&c", page); }},
    {"unnamed_page", u"Triangle.vqd", [](Sketch*) {}},
    {"quoted_labels", u"Labels.vqd", labelledPoints},
};

std::string goldenPath(const char* file) {
    // Without the variable the path is relative, so the tests must then run from the source root.
    const char* source = std::getenv("TRELLION_SOURCE_DIR");
    return std::string(source != nullptr ? source : ".") + "/tests/document/applet/golden/" + file + ".htm";
}

// A file that cannot be opened gives an empty string, which the caller reports as missing. Binary
// mode keeps the CR LF ends intact.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class GoldenPageTest : public AppletPageTest, public ::testing::WithParamInterface<GoldenPage> {};

TEST_P(GoldenPageTest, MatchesTheKeptPage) {
    const GoldenPage& golden = GetParam();
    golden.build(page);
    const std::string written = exportPage(golden.documentTitle);
    const std::string path = goldenPath(golden.file);
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        // The temporary stream closes at the end of this statement, so the read below sees the
        // whole file.
        std::ofstream(path, std::ios::binary) << written;
    }
    const std::string kept = readFile(path);
    ASSERT_FALSE(kept.empty()) << "missing " << path;
    EXPECT_EQ(written, kept);
}

INSTANTIATE_TEST_SUITE_P(Pages, GoldenPageTest, ::testing::ValuesIn(kGoldenPages),
                         [](const ::testing::TestParamInfo<GoldenPage>& page) { return std::string(page.param.file); });

TEST_F(AppletPageTest, ACommaLocaleStillWritesAFullStop) {
    if (!testing::buildCommaLocale()) GTEST_SKIP() << "localedef could not build a test locale";
    testing::useCommaLocalePath();
    // Copied into a string because a later setlocale call may overwrite the text behind the
    // returned pointer.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    ASSERT_NE(std::setlocale(LC_NUMERIC, testing::kCommaLocaleName), nullptr);
    twoPointsAndSegment(page);
    // The title must match the table entry for this file, or the pages could differ for a reason
    // other than the locale.
    const std::string written = exportPage(u"Segment.vqd");
    std::setlocale(LC_NUMERIC, previous.c_str());
    testing::dropCommaLocalePath();
    EXPECT_EQ(written, readFile(goldenPath("two_points_and_segment")));
}

}  // namespace
}  // namespace trellion
