// The Iterate command's candidate images: while the dialog runs, the
// pre-images and what is made from them are the marked candidates; an action
// button that acts on a pre-image is not made from it and is no candidate,
// nor is what hangs from the button. The mark is gone once the command ends.
#include <gtest/gtest.h>

#include <functional>

#include "../undo_test_support.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "compute/iteration/iterate_command.h"
#include "compute/iteration/iterate_setup.h"
#include "compute/parameters/parameters.h"
#include "model/constraints/constraint.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "support/recording_alert_presenter.h"

namespace trellion::testing {
namespace {

class CandidatesDialog final : public IterateDialogs {
  public:
    int runIterate(IterateSetup& setup, int) override {
        ++runs;
        return script ? script(setup) : 2;
    }
    std::function<int(IterateSetup&)> script;
    int runs = 0;
};

class IterateCandidatesTest : public UndoTest {
  protected:
    void SetUp() override {
        UndoTest::SetUp();
        setIterateDialogs(&dialog);
    }
    void TearDown() override {
        setIterateDialogs(nullptr);
        UndoTest::TearDown();
    }
    int markedCount() const {
        return sketch->markSets[kIterateCandidateMarkSet - kFirstMarkSet].count;
    }

    CandidatesDialog dialog;
    RecordingAlertPresenter alerts;
};

TEST_F(IterateCandidatesTest, TheMadeObjectsAreMarkedCandidatesAndAButtonActingOnAPreImageIsNot) {
    GObj* a = freePointInSketch(100, 100);
    GObj* c = freePointInSketch(200, 100);
    GObj* segment = constructInSketch(constraint::Segment, {a, c});
    GObj* midpoint = constructInSketch(constraint::Midpoint, {segment});
    GObj* beyond = freePointInSketch(300, 300);
    ListRef parents = 0;
    listAppendPointer(&parents, a);
    GObj* hide = createActionButton(button_type::Hide, parents, 0, nullptr, false);
    ASSERT_NE(hide, nullptr);
    // A presentation of the hide button hangs from it, and so from the pre-image.
    ListRef presented = 0;
    listAppendPointer(&presented, hide);
    GObj* present = createActionButton(button_type::Presentation, presented, 0, nullptr, false);
    ASSERT_NE(present, nullptr);
    deselectAll();
    selectGObj(a);

    dialog.script = [&](IterateSetup& setup) {
        EXPECT_TRUE(hasMarkBit(kIterateCandidateMarkSet, a));
        EXPECT_TRUE(hasMarkBit(kIterateCandidateMarkSet, segment));
        EXPECT_TRUE(hasMarkBit(kIterateCandidateMarkSet, midpoint));
        EXPECT_FALSE(hasMarkBit(kIterateCandidateMarkSet, c)) << "not made from the pre-image";
        EXPECT_FALSE(hasMarkBit(kIterateCandidateMarkSet, beyond));
        EXPECT_FALSE(hasMarkBit(kIterateCandidateMarkSet, hide)) << "a button acts on its parents";
        EXPECT_FALSE(hasMarkBit(kIterateCandidateMarkSet, present));
        EXPECT_EQ(markedCount(), 3);
        EXPECT_TRUE(isIterateCandidate(setup, midpoint));
        EXPECT_TRUE(isIterateCandidate(setup, a)) << "a pre-image may be its own image";
        EXPECT_FALSE(isIterateCandidate(setup, c));
        EXPECT_FALSE(isIterateCandidate(setup, hide));
        assignIterateImage(setup, midpoint);
        EXPECT_NE(setup.preview, nullptr);
        EXPECT_FALSE(isIterateCandidate(setup, setup.preview)) << "the preview is none of the sketch's candidates";
        return 2;
    };
    iterateCommand(0);
    ASSERT_EQ(dialog.runs, 1);
    EXPECT_EQ(markedCount(), 0) << "the mark goes with the command";
    EXPECT_FALSE(hasMarkBit(kIterateCandidateMarkSet, midpoint));
}

// The points the pre-images reach decide the alert: only a button hangs from
// this pre-image, so nothing can be its image.
TEST_F(IterateCandidatesTest, APreImageWithOnlyAButtonOnItHasNoImagesToOffer) {
    GObj* a = freePointInSketch(100, 100);
    ListRef parents = 0;
    listAppendPointer(&parents, a);
    ASSERT_NE(createActionButton(button_type::Hide, parents, 0, nullptr, false), nullptr);
    deselectAll();
    selectGObj(a);
    iterateCommand(0);
    EXPECT_EQ(dialog.runs, 0);
    EXPECT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(markedCount(), 0);
}

}  // namespace
}  // namespace trellion::testing
