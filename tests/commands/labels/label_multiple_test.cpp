// Labelling several objects: the label sequences a first label starts, the
// example the dialog shows, and the command with a scripted dialog, whose
// undo, redo and undo give the page back byte for byte.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "../undo_test_support.h"
#include "commands/labels/label_multiple.h"
#include "commands/undo/undo_list.h"
#include "mathtext/labels/label_sequences.h"
#include "model/objects/object_label.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

// Produces the first labels of a pattern by passing one state string, empty at the start, through
// successive nextLabelInSequence() calls. The tests use it both to check the counting rules and to
// work out what the labelling command should give. The command itself runs against a scripted
// dialog that types a pattern, applies it and then accepts or cancels. Its effect is judged by
// comparing snapshots of the page, and the sketch's label counters, before and after undo and
// redo.
std::vector<std::u16string> labelsOf(std::u16string_view pattern, int count) {
    std::u16string state;
    std::vector<std::u16string> out;
    for (int i = 0; i < count; ++i) out.push_back(nextLabelInSequence(state, pattern));
    return out;
}

TEST(LabelSequenceTest, TheLastLetterOrNumberCountsOn) {
    using Labels = std::vector<std::u16string>;
    struct Case {
        std::u16string pattern;
        Labels labels;
    };
    // The whole trailing number counts on, so A99 goes to A100, and a closing bracket after it
    // stays in place. A letter moves to the next one until Z, after which a number is appended: Y,
    // Z, Z1. A pattern ending in neither, such as P', gets its number from the second label on.
    const Case cases[] = {
        {u"P1", {u"P1", u"P2", u"P3"}},
        {u"Z", {u"Z", u"Z1", u"Z2"}},
        {u"z", {u"z", u"z1", u"z2"}},
        {u"P[1]", {u"P[1]", u"P[2]", u"P[3]"}},
        {u"9", {u"9", u"10", u"11"}},
        {u"A99", {u"A99", u"A100", u"A101"}},
        {u"A19", {u"A19", u"A20", u"A21"}},
        {u"Y", {u"Y", u"Z", u"Z1"}},
        {u"P'", {u"P'1", u"P'2", u"P'3"}},
        // A letter of another script counts on as Z does instead of repeating.
        {u"\u03a9", {u"\u03a9", u"\u03a91", u"\u03a92"}},
    };
    for (const Case& c : cases) {
        // Narrowing to char serves only the failure trace. It cuts the last pattern's code unit
        // short, but the comparison below uses the full pattern.
        SCOPED_TRACE(std::string(c.pattern.begin(), c.pattern.end()));
        EXPECT_EQ(labelsOf(c.pattern, 3), c.labels);
    }
}

TEST(LabelSequenceTest, TheExampleShowsFiveLabelsAndNothingForABlankPattern) {
    EXPECT_EQ(labelSequenceExample(u"A"), u"Example: A, B, C, D, E\u2026");
    // Spaces alone count as blank, just like an empty pattern.
    EXPECT_EQ(labelSequenceExample(u"   "), u"");
    EXPECT_EQ(labelSequenceExample(u""), u"");
}

// Plays the user's part in the dialog. With typed left empty it accepts the suggested pattern
// without calling apply; otherwise it enters the text and applies it before closing.
class ScriptedLabelMultiple final : public LabelMultipleDialogs {
  public:
    bool runLabelMultiple(LabelMultipleState& state, const std::function<void(LabelMultipleState&)>& apply,
                          const std::function<std::u16string(const std::u16string&)>& example) override {
        // Recorded before typed can overwrite it, so this is the pattern the command itself
        // suggested.
        shownPattern = state.firstLabel;
        if (!typed.empty()) {
            state.firstLabel = typed;
            apply(state);
        }
        shownExample = example(state.firstLabel);
        // The answer comes after apply, so a false here cancels a dialog that has already applied
        // its pattern.
        return answer;
    }
    std::u16string typed;
    bool answer = true;
    std::u16string shownPattern;
    std::u16string shownExample;
};

// Supplies three points at x = 50, 110 and 170, selected in that order, which is the order their
// labels must follow.
class LabelMultipleCommandTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        setLabelMultipleDialogs(&dialog);
        for (int i = 0; i < 3; ++i) points.push_back(freePointInSketch(50 + 60 * i, 80));
        deselectAll();
        for (GObj* point : points) selectGObj(point);
    }
    void TearDown() override {
        // The dialog is a member of this fixture, so the global pointer to it must be cleared
        // before the fixture is destroyed.
        setLabelMultipleDialogs(nullptr);
        UndoTest::TearDown();
    }
    std::vector<std::u16string> labels() const {
        std::vector<std::u16string> out;
        for (GObj* point : points) out.emplace_back(labelText(point->label));
        return out;
    }
    // The saved object records and every label's text, origin and shown state.
    std::string page() const {
        // Labels are added to the saved records byte by byte, two bytes for each UTF-16 unit, so a
        // change in text, origin or visibility makes two snapshots differ.
        std::string out = savedPage();
        for (GObj* point : points) {
            const std::u16string text(labelText(point->label));
            out.append(reinterpret_cast<const char*>(text.data()), text.size() * 2);
            out += static_cast<char>(point->label.originLevel);
            out += static_cast<char>(point->label.showLabel);
        }
        return out;
    }
    ScriptedLabelMultiple dialog;
    std::vector<GObj*> points;
};

TEST_F(LabelMultipleCommandTest, OkLabelsInSelectionOrderAndUndoRedoUndoGiveThePageBack) {
    const std::string before = page();
    dialog.typed = u"Q1";
    labelMultipleCommand(0);
    EXPECT_EQ(dialog.shownExample, u"Example: Q1, Q2, Q3, Q4, Q5\u2026");
    EXPECT_EQ(labels(), (std::vector<std::u16string>{u"Q1", u"Q2", u"Q3"}));
    for (GObj* point : points) {
        EXPECT_EQ(point->label.originLevel, 7);
        EXPECT_NE(point->label.showLabel, 0);
    }
    const std::string after = page();
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(page(), before);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(page(), after);
    // The second undo shows that the redo left the record able to restore the old labels once
    // more.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(page(), before);
}

// Labels that the objects' own sequence would have given next are used up
// there, so new objects do not repeat them; undo gives the counters back,
// and a pattern of the user's own leaves them alone.
TEST_F(LabelMultipleCommandTest, LabelsFromTheAutomaticSequenceMoveItsCountersOn) {
    const int sequence = labelSequenceOf(points[0]);
    // Asking for the next automatic label moves the counters on, so they are copied first and put
    // back. Without that, each peek would change the result of the next.
    const auto peek = [&] {
        const auto counters = sketch->labelCounters;
        std::u16string next = nextAutoLabel(sequence);
        sketch->labelCounters = counters;
        return next;
    };
    const std::u16string first = peek();
    // Nothing is typed, so the command labels with the pattern it suggested, which must be the
    // next automatic label.
    labelMultipleCommand(0);
    ASSERT_EQ(dialog.shownPattern, first);
    // Three of the four labels go to the points; the fourth is what the sequence must offer next.
    const std::vector<std::u16string> expected = labelsOf(first, 4);
    EXPECT_EQ(labels(), std::vector<std::u16string>(expected.begin(), expected.begin() + 3));
    EXPECT_EQ(peek(), expected[3]);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(peek(), first);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(peek(), expected[3]);

    dialog.typed = u"Q1";
    labelMultipleCommand(0);
    // Q1 is not what the sequence would have given, so labelling with it must not use up any
    // automatic labels.
    EXPECT_EQ(peek(), expected[3]);
}

TEST_F(LabelMultipleCommandTest, CancelAndABlankLabelChangeNothing) {
    const std::string before = writtenPage();
    dialog.typed = u"R";
    // The dialog applies R and is then cancelled, so nothing of it may remain on the page.
    dialog.answer = false;
    labelMultipleCommand(0);
    // Here the dialog is accepted, but a pattern of spaces gives no label to assign.
    dialog.typed = u"  ";
    dialog.answer = true;
    labelMultipleCommand(0);
    EXPECT_EQ(writtenPage(), before);
    // Neither run may leave an undo record, or the user would be offered a step that changes
    // nothing.
    EXPECT_EQ(currentUndoRecord(sketch), nullptr);
}

}  // namespace
}  // namespace trellion::testing
