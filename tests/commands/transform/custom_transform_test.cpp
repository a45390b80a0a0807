// Custom transformations: the stored record (tag 9009) byte for byte and its
// damaged forms, the 256-item limit, the menu texts, defining one (the image
// selected first swaps; a taken name asks again), applying one, editing the
// list, and a defining object's destruction taking its transformation along.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "../undo_test_support.h"
#include "commands/transform/custom_transform_commands.h"
#include "commands/transform/custom_transforms.h"
#include "commands/undo/undo_menu_text.h"
#include "core/streams/byte_order.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/creation/create_gobj.h"
#include "model/kinds/kind_data.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

// Stands in for the dialogs. Each name request records the name it was offered and takes the next
// answer from the front; with no answers left it returns false, as Cancel does, which also ends a
// command that keeps asking. The list dialog runs the test's script, or cancels when there is
// none.
class ScriptedCustomTransformDialogs final : public CustomTransformDialogs {
  public:
    bool askTransformName(std::u16string& name) override {
        proposed.push_back(name);
        if (answers.empty()) return false;
        name = answers.front();
        answers.erase(answers.begin());
        return true;
    }
    bool editCustomTransforms(CustomTransformEdit& edit) override { return script ? script(edit) : false; }
    std::vector<std::u16string> answers;
    std::vector<std::u16string> proposed;
    std::function<bool(CustomTransformEdit&)> script;
};

// Gives each test a segment from A (100,100) to C (300,140) and its midpoint at (200,120), so A
// and the midpoint form a pair in which the second depends on the first. The object table numbers
// them 1 to 4 as a stored file would.
class CustomTransformTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        setCustomTransformDialogs(&dialogs);
        a = freePointInSketch(100, 100);
        c = freePointInSketch(300, 140);
        segment = constructInSketch(constraint::Segment, {a, c});
        midpoint = constructInSketch(constraint::Midpoint, {segment});
        table.entries = {nullptr, a, c, segment, midpoint};
        // Fills the opposite direction of the table: entries turns a number into an object for
        // reading, numbers an object into its number for writing. Slot 0 stays null, so no object
        // has the number 0.
        for (std::uint32_t n = 1; n < table.entries.size(); ++n) table.numbers[table.entries[n]] = n;
    }
    void TearDown() override {
        // The dialogs are a member of this fixture, so the pointer to them is withdrawn before
        // they go.
        setCustomTransformDialogs(nullptr);
        UndoTest::TearDown();
    }
    static void select(std::initializer_list<GObj*> objects) {
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
    }
    // One stored record: numbers, the zero word, the name's length and bytes, three zeros.
    static std::vector<std::uint8_t> record(std::uint32_t pre, std::uint32_t image, std::string_view name,
                                            std::uint32_t statedLength) {
        // The fixed part takes 16 bytes: the two numbers at 0 and 4, the zero word at 8 and the
        // length at 12. With the three closing zeros an empty name makes 19 bytes. The stated
        // length is a parameter of its own so that a test can make it disagree with the name.
        std::vector<std::uint8_t> body(16 + name.size() + 3, 0);
        storeU32(body.data(), pre);
        storeU32(body.data() + 4, image);
        storeU32(body.data() + 12, statedLength);
        std::memcpy(body.data() + 16, name.data(), name.size());
        return body;
    }
    // Passes the body alone; the size and tag that stand before it in a stream are not part of
    // what the reader gets here.
    VqdErrTag read(const std::vector<std::uint8_t>& body) {
        return readCustomTransformBody(sketch, body.data(), static_cast<std::uint32_t>(body.size()), table);
    }
    // Follows the sketch's linked list, so the result shows the order of the transformations as
    // well as their names.
    std::vector<std::u16string> names() const {
        std::vector<std::u16string> out;
        for (const CustomTransform* t = sketch->customTransforms; t != nullptr; t = t->next) out.push_back(t->name);
        return out;
    }

    ScriptedCustomTransformDialogs dialogs;
    RecordingAlertPresenter alerts;
    ObjectTable table;
    GObj* a = nullptr;
    GObj* c = nullptr;
    GObj* segment = nullptr;
    GObj* midpoint = nullptr;
};

TEST_F(CustomTransformTest, TheStoredRecordIsByteExactAndANonAsciiNameReadsBack) {
    ASSERT_NE(addCustomTransform(sketch, u"Spiegel \u00e4 \u2192 \u6f22", a, midpoint), nullptr);
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    ASSERT_EQ(writeCustomTransforms(ref, *sketch, table), 0);
    std::uint32_t length = 0;
    // The buffer passes to the caller, so it is freed here separately from the stream, once its
    // bytes are copied.
    void* data = streamTakeContents(ref, &length);
    const std::string bytes(static_cast<const char*>(data), length);
    freeWithReserve(data);
    freeStream(ref);
    const std::string utf8 = "Spiegel \xc3\xa4 \xe2\x86\x92 \xe6\xbc\xa2";
    // A has number 1 and the midpoint number 4 in the table. The length counts UTF-8 bytes, not
    // characters: this name has 13 characters but 18 bytes.
    const std::vector<std::uint8_t> body = record(1, 4, utf8, static_cast<std::uint32_t>(utf8.size()));
    std::string expected(8, '\0');
    storeU32(reinterpret_cast<std::uint8_t*>(expected.data()), static_cast<std::uint32_t>(body.size()));
    storeU32(reinterpret_cast<std::uint8_t*>(expected.data()) + 4, 9009);
    expected.append(body.begin(), body.end());
    // The name's 18 bytes make a body of 16 + 18 + 3 = 37 bytes. That is odd, so one zero follows,
    // which the stored size of 37 does not count.
    if (body.size() % 2 != 0) expected.push_back('\0');
    EXPECT_EQ(bytes, expected);

    // Removed first, so that the one name found afterwards can come only from reading the record.
    removeCustomTransform(sketch->customTransforms);
    ASSERT_EQ(read(body), 0);
    EXPECT_EQ(names(), std::vector<std::u16string>{u"Spiegel \u00e4 \u2192 \u6f22"});
    EXPECT_EQ(sketch->customTransforms->preImage, a);
    EXPECT_EQ(sketch->customTransforms->image, midpoint);
}

TEST_F(CustomTransformTest, DamagedRecordsAreWarnedAboutOrPassedOver) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> body;
        VqdErrTag code;
        std::vector<std::u16string> names;
    };
    std::vector<std::uint8_t> tooShort = record(1, 4, "", 0);
    tooShort.pop_back();
    // Just the 18-byte record returns an error code; the other bad ones return 0 and add nothing.
    // The length 0xFFFFFFF0 plus 16 wraps to 0 in 32 bits, so a plain sum would seem to fit. A
    // stated length of 3 for "ab" needs 22 bytes where there are 21. The table ends at 4, so
    // number 9 has no object. In the reversed pair A would have to depend on the midpoint, which
    // it does not.
    const std::vector<Case> cases = {
        {"an empty name in the 19 bytes it needs", record(1, 4, "", 0), 0, {u"Transform 1"}},
        {"18 bytes", tooShort, 3, {}},
        {"a name length that would overflow", record(1, 4, "ab", 0xFFFFFFF0u), 0, {}},
        {"a name length one past the record", record(1, 4, "ab", 3), 0, {}},
        {"a number outside the table", record(1, 9, "x", 1), 0, {}},
        {"object 0", record(0, 4, "x", 1), 0, {}},
        {"a pair that does not depend", record(1, 2, "x", 1), 0, {}},
        {"the pair reversed is not swapped on reading", record(4, 1, "x", 1), 0, {}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        while (sketch->customTransforms != nullptr) removeCustomTransform(sketch->customTransforms);
        EXPECT_EQ(read(k.body), k.code);
        EXPECT_EQ(names(), k.names);
    }
}

TEST_F(CustomTransformTest, AtMost256FitTheMenuIdsAndOnlyTheFirstNineHaveShortcuts) {
    // The same name goes in each time: adding does not refuse a taken name, the command that
    // defines a transformation does.
    for (int i = 0; i < kCustomTransformLimit; ++i) ASSERT_NE(addCustomTransform(sketch, u"t", a, midpoint), nullptr);
    EXPECT_EQ(addCustomTransform(sketch, u"one too many", a, midpoint), nullptr);
    EXPECT_EQ(customTransformCount(sketch), kCustomTransformLimit);
    // The index counts from 0 and the shortcut from 1, so index 8 still gets Ctrl+9 and index 9
    // gets none.
    EXPECT_EQ(customTransformItemText(0, u"A -> B Transform"), u"A -> B Transform\tCtrl+1");
    EXPECT_EQ(customTransformItemText(8, u"t"), u"t\tCtrl+9");
    EXPECT_EQ(customTransformItemText(9, u"t"), u"t");
}

TEST_F(CustomTransformTest, DefiningWithTheImageSelectedFirstSwapsAndATakenNameAsksAgain) {
    ASSERT_NE(addCustomTransform(sketch, u"Taken", c, midpoint), nullptr);
    // The midpoint is selected first, yet A must come out as the pre-image, because the midpoint
    // depends on A and not the other way round.
    select({midpoint, a});
    dialogs.answers = {u"Taken", u"Mine"};
    defineCustomTransformCommand(0);
    // "Taken" is refused with an alert and the dialog opens a second time, where "Mine" is
    // accepted.
    ASSERT_EQ(dialogs.proposed.size(), 2u);
    EXPECT_EQ(dialogs.proposed[0], u"Transform 1");
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, std::u16string(groupStringView(9, 175)));
    ASSERT_EQ(customTransformCount(sketch), 2);
    const CustomTransform* defined = customTransformAt(sketch, 1);
    EXPECT_EQ(defined->name, u"Mine");
    EXPECT_EQ(defined->preImage, a);
    EXPECT_EQ(defined->image, midpoint);
}

// Defining needs a selected pair that the selection check finds related;
// from a colour-by-value object it needs a free point under it.
TEST_F(CustomTransformTest, DefiningNeedsARelatedPairOrAColouredFreePoint) {
    GObj* b = freePointInSketch(200, 300);
    select({a, b});
    // An answer stands ready, so the empty list of proposals below proves that the dialog was not
    // opened at all, not that it was cancelled.
    dialogs.answers = {u"Never"};
    defineCustomTransformCommand(0);
    EXPECT_TRUE(dialogs.proposed.empty()) << "two unrelated points";

    GObj* length = constructInSketch(constraint::MeasurementLength, {segment});
    for (GObj* coloured : {a, midpoint}) {
        SCOPED_TRACE(coloured == a ? "a free point" : "a midpoint");
        GObj* colour = buildInSketch(constraint::ColorizeUnivariate, {coloured, length});
        ASSERT_NE(colour, nullptr);
        select({colour});
        // Proposals and answers are set anew on each pass, or the midpoint's expected zero would
        // count the free point's request.
        dialogs.proposed.clear();
        dialogs.answers = {u"Coloured"};
        defineCustomTransformCommand(1);
        EXPECT_EQ(dialogs.proposed.size(), coloured == a ? 1u : 0u);
    }
}

TEST_F(CustomTransformTest, ApplyingBuildsImagesAndLeavesOutPartsOfItsDefinition) {
    ASSERT_NE(addCustomTransform(sketch, u"Half", a, midpoint), nullptr);
    GObj* b = freePointInSketch(200, 300);
    select({b, a});
    applyCustomTransform(0);
    std::vector<GObj*> made;
    // After applying, the selection consists of the images, so walking it yields the results.
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) made.push_back(obj);
    ASSERT_EQ(made.size(), 2u) << "its own pre-image too";
    // Half way from the point to C, as the midpoint is from A; the
    // pre-image's own image is the midpoint that defines the transformation.
    GObj* image = made[0] == midpoint ? made[1] : made[0];
    EXPECT_EQ(image->constraint, constraint::CustomTransformedPoint);
    ASSERT_TRUE(image->defined);
    // The image of (200,300) is the middle between it and C: (200 + 300) / 2 = 250 and (300 + 140)
    // / 2 = 220.
    EXPECT_NEAR(pointData(image).location.x, 250, 1e-9);
    EXPECT_NEAR(pointData(image).location.y, 220, 1e-9);
    EXPECT_TRUE(made[0] == midpoint || made[1] == midpoint) << "the pre-image's image";
    // The step is named after what it made, not after any object at all.
    EXPECT_EQ(formatUndoMenuText(sketch, evalUndoRedoRow(0, false).text, 0), u"&Undo Construct Points");

    // The midpoint is built on this segment, so it is part of the definition. Selected alone it
    // leaves nothing to apply to, and the command answers with an alert.
    select({segment});
    alerts.alerts.clear();
    applyCustomTransform(0);
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message, std::u16string(groupStringView(9, 159)));
}

// A chain of transformations, each of the step before, is replayed on each
// transformable selected object: hidden copies of the inner steps and a
// shown last step in the colour of its own pre-image, as any other
// transformed image (not in the colour of the transformation's image).
TEST_F(CustomTransformTest, ApplyingReplaysAChainOfTransformations) {
    // The chain mirrors at the line x = 0 and then shifts by the vector from (10,10) to (40,50),
    // which is (30,40). A point at (200,300) goes to (-200,300) and then to (-170,340).
    GObj* mirror = constructInSketch(constraint::Line, {freePointInSketch(0, 0), freePointInSketch(0, 100)});
    GObj* from = freePointInSketch(10, 10);
    GObj* to = freePointInSketch(40, 50);
    GObj* reflected = constructInSketch(constraint::Reflect, {a, mirror});
    GObj* moved = constructInSketch(constraint::TranslateVector, {reflected, from, to});
    // The transformation's own image, the point and the segment get three different colours, so
    // the check below can tell which one an image took.
    moved->color = 0x00FF0000u;
    ASSERT_NE(addCustomTransform(sketch, u"Flip and shift", a, moved), nullptr);
    GObj* b = freePointInSketch(200, 300);
    GObj* other = constructInSketch(constraint::Segment, {b, freePointInSketch(250, 320)});
    b->color = 0x00C00000u;
    other->color = 0x0000A000u;
    select({other, b});
    applyCustomTransform(0);

    std::vector<GObj*> made;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) made.push_back(obj);
    ASSERT_EQ(made.size(), 2u) << "the hidden inner steps are not selected";
    std::vector<GObj*> sources;
    for (GObj* obj : made) {
        EXPECT_EQ(obj->constraint, constraint::TranslateVector);
        // The vector's ends and the mirror are the very objects of the definition, not copies.
        // Only the pre-image at the start of the chain is replaced.
        EXPECT_EQ(listPointer<GObj>(obj->parents, 1), from);
        GObj* inner = listPointer<GObj>(obj->parents, 0);
        // Two steps up the parents lies the selected object: the shown image hangs on the hidden
        // reflection, and that on its source.
        EXPECT_EQ(obj->color, listPointer<GObj>(inner->parents, 0)->color);
        EXPECT_EQ(inner->constraint, constraint::Reflect);
        EXPECT_NE(inner->hidden, kShown);
        EXPECT_EQ(listPointer<GObj>(inner->parents, 1), mirror);
        sources.push_back(listPointer<GObj>(inner->parents, 0));
    }
    // Both lists are sorted by address because the order in which the images are selected does not
    // matter here.
    std::sort(sources.begin(), sources.end());
    std::vector<GObj*> selected{other, b};
    std::sort(selected.begin(), selected.end());
    EXPECT_EQ(sources, selected);
}

// In a page that labels new points the images a custom transformation makes
// show their labels: a custom-transformed point, and the last step of a
// replayed chain; the hidden inner steps and an image that already stood
// keep theirs hidden.
TEST_F(CustomTransformTest, NewImagePointsShowTheirLabelsWhenThePageLabelsNewPoints) {
    // Set after SetUp built A and the midpoint, so the setting applies to points made from here
    // on.
    sketch->prefs.labelNewPoints = 1;
    ASSERT_NE(addCustomTransform(sketch, u"Half", a, midpoint), nullptr);
    GObj* mirror =
        constructInSketch(constraint::Line, {freePointInSketch(0, 0), freePointInSketch(0, 100)});
    GObj* reflected = constructInSketch(constraint::Reflect, {a, mirror});
    GObj* moved =
        constructInSketch(constraint::TranslateVector, {reflected, freePointInSketch(10, 10), c});
    ASSERT_NE(addCustomTransform(sketch, u"Flip and shift", a, moved), nullptr);
    for (int n : {0, 1}) {
        SCOPED_TRACE(n);
        // A new point on each pass makes sure that its image is new too and not one that already
        // stands.
        select({freePointInSketch(200, 300)});
        applyCustomTransform(n);
        GObj* image = sketch->firstSelected;
        ASSERT_NE(image, nullptr);
        ASSERT_EQ(image->nextSelected, nullptr);
        EXPECT_EQ(image->constraint,
                  n == 0 ? constraint::CustomTransformedPoint : constraint::TranslateVector);
        EXPECT_TRUE(isObjectLabelShown(image));
        if (n == 1) {
            EXPECT_FALSE(isObjectLabelShown(listPointer<GObj>(image->parents, 0)))
                << "the hidden step";
        }
    }
    // A's image under the first transformation is the midpoint that defines it, so the existing
    // point is selected and nothing is made.
    select({a});
    applyCustomTransform(0);
    EXPECT_EQ(sketch->firstSelected, midpoint);
    EXPECT_FALSE(isObjectLabelShown(midpoint)) << "no new point";
}

TEST_F(CustomTransformTest, EditingRenamesReordersAndRemovesOnlyOnOk) {
    // The image is the midpoint between C and the first midpoint, so it depends on C and the pair
    // is a valid one.
    GObj* other = constructInSketch(constraint::Midpoint, {constructInSketch(constraint::Segment, {c, midpoint})});
    for (const char16_t* name : {u"One", u"Two", u"Three"}) addCustomTransform(sketch, name, c, other);
    dialogs.script = [](CustomTransformEdit& edit) {
        // The ids count from 1 in list order and name the old places, whatever order the dialog
        // leaves them in.
        EXPECT_EQ(edit.ids, (std::vector<std::int32_t>{1, 2, 3}));
        std::u16string blank = u"  ";
        EXPECT_EQ(edit.rename(1, blank), 0) << "a blank name is refused";
        // The third transformation comes first under a new name, the first follows, and the second
        // is dropped by being left out.
        edit.ids = {3, 1};
        edit.names = {u"Drei", u"One"};
        // The edit has been changed by now, yet false means Cancel, so none of it may reach the
        // sketch.
        return false;
    };
    editCustomTransformsCommand(0);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"One", u"Two", u"Three"})) << "Cancel";
    // The same edit again, this time confirmed, so the return value alone makes the difference.
    dialogs.script = [](CustomTransformEdit& edit) {
        edit.ids = {3, 1};
        edit.names = {u"Drei", u"One"};
        return true;
    };
    editCustomTransformsCommand(0);
    EXPECT_EQ(names(), (std::vector<std::u16string>{u"Drei", u"One"}));
}

TEST_F(CustomTransformTest, DestroyingADefiningObjectTakesTheTransformationAlong) {
    GObj* b = freePointInSketch(50, 50);
    GObj* s = constructInSketch(constraint::Segment, {b, c});
    GObj* m = constructInSketch(constraint::Midpoint, {s});
    addCustomTransform(sketch, u"Kept", a, midpoint);
    addCustomTransform(sketch, u"Gone", b, m);
    // Only the image is destroyed; its pre-image still stands. The transformation has to go
    // nevertheless, or it would keep a pointer to a destroyed object, while the one built on A and
    // the other midpoint stays.
    destroyGObj(m, true, true);
    EXPECT_EQ(names(), std::vector<std::u16string>{u"Kept"});
}

}  // namespace
}  // namespace trellion::testing
