/*
 * Exercises the list of objects that a construction proposes before it is carried out. Each stored
 * candidate takes two entries, the object and a flag telling whether it was newly made or a hidden
 * object revealed. Shortening the list reads those flags to undo each proposal in its own way,
 * while committing turns the proposals into one undo record and selects them. The tests make
 * uncomputed objects on three shared points, add them, and then look at the sketch, the list and
 * the undo record.
 */
#include <gtest/gtest.h>

#include "../interact_fixture.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "interact/construction/candidate_list.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/hidden_state.h"

namespace trellion::testing {
namespace {

class CandidateListTest : public InteractTest {
  protected:
    // A new object made only as a candidate, inserted but not computed.
    GObj* newCandidate(ConstraintId constraint, std::initializer_list<GObj*> parents) {
        ListRef list = 0;
        for (GObj* parent : parents) {
            listAppendPointer(&list, parent);
        }
        std::int16_t status = 0;
        return newGObjOfConstraint(kShown, list, constraint, nullptr, 0, true, false, &status);
    }
    bool inSketch(const GObj* obj) const {
        // Compares addresses and never reads through obj, so it can be asked about an object that
        // has already been destroyed. The walk ends at null or at the kUnlinked marker.
        for (GObj* at = sketch->firstObject; at != nullptr && at != kUnlinked; at = at->next) {
            if (at == obj) {
                return true;
            }
        }
        return false;
    }
    GObj* p = nullptr;
    GObj* q = nullptr;
    GObj* r = nullptr;
    void SetUp() override {
        InteractTest::SetUp();
        p = freePointInSketch(10, 10);
        q = freePointInSketch(100, 10);
        r = freePointInSketch(50, 80);
    }
};

TEST_F(CandidateListTest, ShownObjectsAreNeverStored) {
    ListRef list = 0;
    GObj* obj = p;
    // Success is reported although nothing is stored: an object that was already visible needs no
    // taking back.
    EXPECT_EQ(addCandidate(&list, &obj, kCandidateShown), 1);
    EXPECT_EQ(list, 0u);
    EXPECT_EQ(obj, p);
    EXPECT_EQ(candidateListLength(list), 0);
}

TEST_F(CandidateListTest, TruncationTakesBackTheLastPairsByTheirFlags) {
    GObj* hiddenSegment = constructInSketch(constraint::Segment, {p, r});
    setGObjHidden(hiddenSegment, kHiddenByUser, false);
    GObj* first = newCandidate(constraint::Segment, {p, q});
    GObj* revealed = hiddenSegment;
    setGObjHidden(revealed, kShown, false);
    GObj* last = newCandidate(constraint::Segment, {q, r});
    ListRef list = 0;
    ASSERT_EQ(addCandidate(&list, &first, kCandidateNew), 1);
    ASSERT_EQ(addCandidate(&list, &revealed, kCandidateRevealed), 1);
    ASSERT_EQ(addCandidate(&list, &last, kCandidateNew), 1);
    EXPECT_EQ(candidateListLength(list), 6);

    // Three pairs make six entries, and keeping two drops the last two pairs. The new segment
    // leaves the sketch, while the revealed one is only hidden again, since it existed before.
    truncateCandidateList(&list, 2);
    EXPECT_EQ(candidateListLength(list), 2);
    EXPECT_FALSE(inSketch(last));
    EXPECT_TRUE(inSketch(hiddenSegment));
    EXPECT_EQ(hiddenSegment->hidden, kHiddenByUser);
    EXPECT_TRUE(inSketch(first));
    EXPECT_EQ(first->hidden, kShown);

    truncateCandidateList(&list, 0);
    EXPECT_EQ(list, 0u);
    EXPECT_FALSE(inSketch(first));
}

TEST_F(CandidateListTest, CommitMakesEachObjectOnceUnderTheCommonGenus) {
    struct Case {
        const char* what;
        int copies;
        bool withLine;
        std::int16_t noun;
    };
    // The noun is twice the genus less 2, with the low bit set when several objects were made.
    // Three entries for one segment count as one object and leave the bit clear; a segment and a
    // line share only the Straight genus and set it.
    const Case cases[] = {
        {"one segment three times", 3, false, static_cast<std::int16_t>(genus::Segment * 2 - 2)},
        {"a segment and a line", 1, true, static_cast<std::int16_t>((genus::Straight * 2 - 2) | 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GObj* segment = newCandidate(constraint::Segment, {p, q});
        ListRef list = 0;
        for (int i = 0; i < c.copies; ++i) {
            GObj* obj = segment;
            ASSERT_EQ(addCandidate(&list, &obj, kCandidateNew), 1);
        }
        if (c.withLine) {
            GObj* line = newCandidate(constraint::Line, {q, r});
            ASSERT_EQ(addCandidate(&list, &line, kCandidateNew), 1);
        }
        ASSERT_EQ(commitCandidateList(&list), 1);
        EXPECT_EQ(list, 0u);
        ASSERT_NE(currentUndoRecord(sketch), nullptr);
        EXPECT_EQ(undoRecordNoun(currentUndoRecord(sketch)), c.noun);
        EXPECT_TRUE(selected(segment));
        ASSERT_EQ(replayUndoRecord(1), 0);
        EXPECT_FALSE(inSketch(segment));
        // The undone record would otherwise stay available for redo while the next case builds on
        // the same points.
        discardRedoRecords(sketch);
    }
}

TEST_F(CandidateListTest, DifferingUnionsHaveObjectInCommon) {
    GObj* segment = newCandidate(constraint::Segment, {p, q});
    ListRef list = 0;
    GObj* obj = segment;
    ASSERT_EQ(addCandidate(&list, &obj, kCandidateNew), 1);
    obj = p;
    ASSERT_EQ(addCandidate(&list, &obj, kCandidateRevealed), 1);
    EXPECT_EQ(candidateCommonGenus(list), genus::gObject);
    const GenusId saved = p->genus;
    // Overwritten by hand to get a second pair of genera that differ, and restored before the list
    // is emptied.
    p->genus = genus::RayOrSegment;
    EXPECT_EQ(candidateCommonGenus(list), genus::Object);
    p->genus = saved;
    truncateCandidateList(&list, 0);
}

}  // namespace
}  // namespace trellion::testing
