// Animate buttons' entries: their words, the older format, the Animation
// page's exchange, the descriptions, and what a press makes of them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "actions/entries/animation_entry.h"
#include "actions/entries/animation_page.h"
#include "actions/entries/entry_description.h"
#include "actions/entries/entry_targets.h"
#include "actions/motions/motion_kinds.h"
#include "actions/motions/motion_speed.h"
#include "actions/motions/motion_starts.h"
#include "actions/motions/parameter_motion.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "core/result_codes.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/geometry/packed_real.h"
#include "motion_fixture.h"

namespace trellion {
namespace {

using testing::constructInSketch;
using testing::freePointInSketch;
using testing::MotionTest;

namespace ctl = animation_control;

// Starts from whatever initAnimationEntry sets, so a test changes only the fields it is about. The
// entry comes back by value, and each caller may alter its own.
AnimationEntry defaultEntry() {
    AnimationEntry entry;
    initAnimationEntry(&entry);
    return entry;
}

TEST(AnimationEntryWords, DefaultsAndTheSpeedMenu) {
    const AnimationEntry entry = defaultEntry();
    EXPECT_EQ(entry.flags, 0u);
    EXPECT_EQ(decodePackedReal(entry.speed), 3.0);
    EXPECT_EQ(decodePackedReal(entry.seconds), 0.0);
    EXPECT_EQ(decodePackedReal(entry.low), 0.0);
    EXPECT_EQ(decodePackedReal(entry.high), 100.0);
    // Only exactly 1, 3 and 5 have a menu index of their own. Everything else gets index 3: the
    // old format's 400, but also 3.001, which is near medium yet not equal to it, and 0.
    const struct {
        double speed;
        int index;
    } cases[] = {{1.0, 0}, {3.0, 1}, {5.0, 2}, {400.0, 3}, {3.001, 3}, {0.0, 3}};
    for (const auto& c : cases) {
        EXPECT_EQ(speedIndexOf(encodePackedReal(c.speed)), c.index) << c.speed;
    }
}

TEST(AnimationEntryWords, OlderWordsConvertBothWays) {
    // 1 in bits 28-31 and 2 in bits 0-27: backward at fast speed.
    std::vector<AnimationEntry> entries;
    // In the second word, 0x80000003, the top bit gives once, the bits below it leave the
    // direction at 0, and index 3 gives speed 400. The result 0 means both words were read without
    // a warning.
    EXPECT_EQ(
        fromOldAnimationEntries(std::vector<std::uint32_t>{0x10000002u, 0x80000003u}, &entries), 0);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entryDirection(entries[0]), kEntryBackward);
    EXPECT_FALSE(entryOnce(entries[0]));
    EXPECT_EQ(decodePackedReal(entries[0].speed), 5.0);
    // Compared with a tolerance because 0.01 has no exact binary form. The other numbers here are
    // whole and small enough to be held exactly, so they can be compared with EXPECT_EQ.
    EXPECT_NEAR(decodePackedReal(entries[0].seconds), 0.01, 1e-9);
    EXPECT_EQ(decodePackedReal(entries[0].low), 0.0);
    EXPECT_EQ(decodePackedReal(entries[0].high), 100.0);
    EXPECT_TRUE(entryOnce(entries[1]));
    EXPECT_EQ(decodePackedReal(entries[1].speed), 400.0);

    // An index past the table (a damaged file) takes medium speed and warns.
    EXPECT_EQ(
        fromOldAnimationEntries(std::vector<std::uint32_t>{0x20000004u, 0x0FFFFFFFu}, &entries),
        kResultReadWithWarning);
    // The same vector is passed in again without being cleared. Its first entry was backward after
    // the first call and must read back and forth now, so the conversion replaces the old contents
    // rather than adding to them.
    for (const AnimationEntry& entry : entries) {
        EXPECT_EQ(decodePackedReal(entry.speed), 3.0);
    }
    EXPECT_EQ(entryDirection(entries[0]), kEntryBackAndForth);

    // Back: the nearest of 1, 3 and 5, the first on a tie, flags kept.
    const struct {
        double speed;
        std::uint32_t flags;
        std::uint32_t word;
    } cases[] = {{0.5, 0, 0},           {2.0, 0x10000000u, 0x10000000u},
                 {2.5, 0, 1},           {4.0, 0x80000000u, 0x80000001u},
                 {4.5, 0x0F000000u, 2}, {400, 0x30000000u, 0x30000002u}};
    // Only the top four bits of the flags survive: 0x0F000000 at speed 4.5 gives plain 2. Speed
    // 2.0 is as far from 1 as from 3 and takes index 0, and 4.0 takes index 1 over 2. Speed 400
    // becomes index 2, the nearest of the three, so the old index 3 is read but not written back.
    std::vector<AnimationEntry> made;
    for (const auto& c : cases) {
        AnimationEntry entry = defaultEntry();
        entry.flags = c.flags;
        entry.speed = encodePackedReal(c.speed);
        made.push_back(entry);
    }
    const std::vector<std::uint32_t> words = toOldAnimationEntries(made);
    for (std::size_t i = 0; i < made.size(); ++i) {
        EXPECT_EQ(words[i], cases[i].word) << cases[i].speed;
    }
}

TEST(AnimationEntryWords, DirectionsBeyondRandomReadAsRandom) {
    AnimationEntry entry = defaultEntry();
    // The loop runs over the values 3 to 7 of the direction bits. 3 is random itself; 4 to 7 have
    // no direction of their own and must not come back as a number that callers cannot handle.
    for (std::uint32_t bits = 3; bits < 8; ++bits) {
        entry.flags = bits << kEntryDirectionShift;
        EXPECT_EQ(entryDirection(entry), kEntryRandom) << bits;
    }
}

// Builds the kinds of target that entries treat differently: a point on a segment, a point on a
// circle and a parameter. Free points and midpoints are made in the tests themselves.
class AnimationEntriesTest : public MotionTest {
  protected:
    // Also sets the member segment, which several tests then use as the parent of a midpoint, so
    // this has to be called before they read it. The point is put at (150, 100), a quarter of the
    // way from a to b.
    GObj* segmentPoint() {
        GObj* a = freePointInSketch(100, 100);
        GObj* b = freePointInSketch(300, 100);
        segment = constructInSketch(constraint::Segment, {a, b});
        GObj* p = constructInSketch(constraint::PointOnPath, {segment});
        setPointLocation(nullptr, p, true, 150, 100);
        return p;
    }
    // Also sets the member circle. The place (200, 300) is 100 away from (200, 200), just as (300,
    // 200) is, so the point is put on the curve and not merely near it.
    GObj* circlePoint() {
        circle = circleThrough({200, 200}, {300, 200});
        GObj* p = constructInSketch(constraint::PointOnPath, {circle});
        setPointLocation(nullptr, p, true, 200, 300);
        return p;
    }
    // The genus is assigned before defaultParameterAnimation runs, so that the defaults are made
    // for the wanted unit and not for the one newParameterFromValue gave. The test that redefines
    // a parameter keeps the same order.
    GObj* parameter(double value, std::int32_t genus) {
        GObj* t = newParameterFromValue(value);
        t->genus = genus;
        defaultParameterAnimation(t, -1);
        return t;
    }
    // Null until segmentPoint has run.
    GObj* segment = nullptr;
    // Null until circlePoint has run.
    GObj* circle = nullptr;
};

TEST_F(AnimationEntriesTest, PackedRealsKeepTheirValuesThroughAnEntryList) {
    // Words with bias 87: 1.0 is 2^23 × 2^(64 − 87); 3.0 and 0.01 as stored.
    EXPECT_EQ(encodePackedReal(1.0), 0x40800000u);
    // The top byte is the exponent and the low 24 bits are the mantissa. For 3.0 the word
    // 0x41C00000 has exponent 65 and mantissa 0xC00000, which is 3 × 2^22, and 3 × 2^22 × 2^(65 −
    // 87) is 3.
    EXPECT_EQ(encodePackedReal(3.0), 0x41C00000u);
    const std::vector<double> values{0.0, 0.01, 1.5, 4.5, -20.25, 100.0, 1.0e6, 0.000125};
    std::vector<AnimationEntry> entries;
    for (double v : values) {
        AnimationEntry entry = defaultEntry();
        // All four packed fields get the same value, so a field that the list drops or mixes up
        // with a word of another entry shows as a wrong number when it is read back.
        entry.speed = entry.seconds = entry.low = entry.high = encodePackedReal(v);
        entries.push_back(entry);
    }
    ListRef list = 0;
    ASSERT_EQ(newAnimationEntryList(entries, &list), 1);
    ASSERT_EQ(animationEntryCount(list), static_cast<int>(values.size()));
    for (std::size_t i = 0; i < values.size(); ++i) {
        const AnimationEntry read = animationEntryAt(list, static_cast<int>(i));
        for (std::uint32_t word : {read.speed, read.seconds, read.low, read.high}) {
            // The tolerance is relative because a 24-bit mantissa loses a fixed share of the
            // value, not a fixed amount. For 0.0 it comes to 0, so zero has to come back exactly.
            EXPECT_NEAR(decodePackedReal(word), values[i], std::fabs(values[i]) * 1e-7)
                << values[i];
        }
    }
    freeList(&list);
}

// applyAnimationEntry works in both directions: with true it fills the page's fields from the
// entry, with false it stores the fields into the entry. In both cases it reports the controls to
// show, and its result is 1 when the page has to refresh.
TEST_F(AnimationEntriesTest, ThePageStoresSpeedsAndDomainsAsTheEntryKeepsThem) {
    GObj* p = segmentPoint();
    AnimationEntry entry = defaultEntry();
    AnimationPageFields fields;
    std::uint32_t controls = 0;
    EXPECT_EQ(applyAnimationEntry(p, &entry, &fields, true, &controls), 1);
    EXPECT_EQ(fields.speedChoice, 1);
    EXPECT_EQ(controls & ctl::CustomSpeed, 0u);
    // "other…": the custom edit comes up (the page refreshes), then 1.5.
    fields.speedChoice = kSpeedChoiceOther;
    // Choosing "other…" changes which controls are shown before any number has been typed, hence
    // the result 1.
    EXPECT_EQ(applyAnimationEntry(p, &entry, &fields, false, &controls), 1);
    EXPECT_NE(controls & ctl::CustomSpeed, 0u);
    fields.customSpeed = 1.5;
    EXPECT_EQ(applyAnimationEntry(p, &entry, &fields, false, &controls), 0);
    // The page shows a custom speed as a multiple of medium speed, while the entry keeps the
    // product: 1.5 × 3 = 4.5. The custom edit was already up, so this store asks for no refresh.
    EXPECT_EQ(decodePackedReal(entry.speed), 4.5);
    EXPECT_NE(entry.flags & kEntryCustomSpeed, 0u);
    // Medium again.
    fields.speedChoice = 1;
    EXPECT_EQ(applyAnimationEntry(p, &entry, &fields, false, &controls), 1);
    EXPECT_EQ(decodePackedReal(entry.speed), 3.0);
    // The flag has to go together with the custom number; if it stayed, the entry would still
    // count as custom although its speed is a menu speed again.
    EXPECT_EQ(entry.flags & kEntryCustomSpeed, 0u);

    GObj* t = parameter(1, genus::ScalarParameter);
    AnimationEntry range = defaultEntry();
    entryFromParameter(t, &range);
    // Loads the fields from the parameter's entry first, so that the stores below start from this
    // entry's values and not from those the point on the segment left in the same fields.
    applyAnimationEntry(t, &range, &fields, true, &controls);
    const struct {
        // The stored domain is never empty or reversed: equal ends 10 and 10 become 10 and 11, the
        // ends 20 and 5 are swapped, and -3 to 7 is kept as typed.
        double low, high, storedLow, storedHigh;
    } domains[] = {{10, 10, 10, 11}, {20, 5, 5, 20}, {-3, 7, -3, 7}};
    for (const auto& d : domains) {
        fields.low = d.low;
        fields.high = d.high;
        // Neither number can be stored as typed. The change loses its sign, since direction is
        // kept apart from it, and becomes 2; zero seconds become 1. Both are set again in each
        // pass, so every domain is stored along with them.
        fields.change = -2;
        fields.seconds = 0;
        applyAnimationEntry(t, &range, &fields, false, &controls);
        EXPECT_EQ(decodePackedReal(range.low), d.storedLow);
        EXPECT_EQ(decodePackedReal(range.high), d.storedHigh);
        EXPECT_EQ(decodePackedReal(range.speed), 2.0);
        EXPECT_EQ(decodePackedReal(range.seconds), 1.0);
    }
}

TEST_F(AnimationEntriesTest, ControlsFollowTheTargetAndTheEntry) {
    GObj* onSegment = segmentPoint();
    GObj* onCircle = circlePoint();
    GObj* free = freePointInSketch(10, 10);
    // Uses the segment that segmentPoint made above, so the order of these lines matters.
    GObj* mid = constructInSketch(constraint::Midpoint, {segment});
    GObj* t = parameter(1, genus::ScalarParameter);
    const auto with = [](int direction, bool once, bool discrete) {
        AnimationEntry entry = defaultEntry();
        setEntryDirection(&entry, direction);
        entry.flags |= (once ? kEntryOnce : 0) | (discrete ? kEntryDiscrete : 0);
        return entry;
    };
    const struct {
        // The expected masks are complete, so a control too many fails as well as one missing.
        // Once stays visible but loses OnceEnabled when the direction is back and forth. A random
        // point on a circle has no speed menu. Free points and midpoints get notes in place of a
        // direction. For a parameter, discrete brings UnitsEach, random alone SecondsOnly, and
        // random with once a note instead of a time.
        GObj* target;
        AnimationEntry entry;
        std::uint32_t controls;
    } cases[] = {
        {onSegment, with(0, false, false),
         ctl::ForwardBackward | ctl::SpeedMenu | ctl::Once | ctl::OnceEnabled},
        {onSegment, with(2, true, false), ctl::ForwardBackward | ctl::SpeedMenu | ctl::Once},
        {onCircle, with(3, true, false), ctl::TurningDirection | ctl::Once | ctl::OnceEnabled},
        {free, with(0, false, false), ctl::SpeedMenu | ctl::FreePointNote},
        {mid, with(0, false, false), ctl::OtherPointNote},
        {t, with(0, false, true),
         ctl::IncreasingDecreasing | ctl::Once | ctl::OnceEnabled | ctl::ContinuousOrDiscrete |
             ctl::UnitsEach | ctl::Domain},
        {t, with(3, false, false),
         ctl::IncreasingDecreasing | ctl::Once | ctl::OnceEnabled | ctl::SecondsOnly | ctl::Domain},
        {t, with(3, true, false),
         ctl::IncreasingDecreasing | ctl::Once | ctl::OnceEnabled | ctl::RandomOnceNote |
             ctl::Domain},
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(animationEntryControls(cases[i].target, cases[i].entry), cases[i].controls) << i;
    }
    AnimationEntry custom = with(0, false, false);
    // 7 is not one of the menu speeds 1, 3 and 5, and the entry carries no kEntryCustomSpeed flag.
    // The custom edit must therefore appear because of the number alone.
    custom.speed = encodePackedReal(7);
    EXPECT_NE(animationEntryControls(free, custom) & ctl::CustomSpeed, 0u);
}

TEST_F(AnimationEntriesTest, DescriptionsNameWhatEachEntryDoes) {
    GObj* onSegment = segmentPoint();
    GObj* onCircle = circlePoint();
    GObj* free = freePointInSketch(10, 10);
    GObj* mid = constructInSketch(constraint::Midpoint, {segment});
    GObj* t = parameter(1, genus::ScalarParameter);
    setUserLabel(onSegment, u"P", false);
    setUserLabel(onCircle, u"Q", false);
    setUserLabel(free, u"F", false);
    setUserLabel(mid, u"M", false);
    setUserLabel(segment, u"s", false);
    setUserLabel(circle, u"c", false);
    setUserLabel(t, u"t", false);
    // The last argument adds further flag bits, such as discrete or custom speed, to the ones that
    // the direction and once produce.
    const auto with = [](int direction, bool once, double speed, std::uint32_t more = 0) {
        AnimationEntry entry = defaultEntry();
        setEntryDirection(&entry, direction);
        entry.flags |= (once ? kEntryOnce : 0) | more;
        entry.speed = encodePackedReal(speed);
        return entry;
    };
    // A decreasing domain is named from its high end to its low end, so -5 and 7.5 are expected to
    // read "from 7.5 to -5".
    AnimationEntry domain = with(1, true, 2, kEntryDiscrete);
    domain.low = encodePackedReal(-5);
    domain.high = encodePackedReal(7.5);
    // The comparison is exact, down to the two spaces that the random circle text has where a
    // speed would stand. The custom speed 4.5 is shown as 1.5, its multiple of medium. Back and
    // forth ignores once, so that parameter's text has no "(once only)". The midpoint's text
    // leaves out direction and speed, because its parents do the moving.
    const struct {
        GObj* target;
        AnimationEntry entry;
        const char16_t* text;
    } cases[] = {
        {onSegment, with(2, false, 1),
         u"Point on Path P bidirectionally along Segment s at slow speed."},
        {onCircle, with(1, true, 3),
         u"Point on Path Q clockwise around Circle c at medium speed (once only)."},
        {onCircle, with(3, true, 3), u"Point on Path Q randomly around Circle c  (once only)."},
        {free, with(0, false, 4.5, kEntryCustomSpeed),
         u"Point F randomly on the plane at speed 1.5."},
        {mid, with(0, false, 3), u"Midpoint M by animating its parents."},
        {t, with(0, false, 1), u"t increasing continuously from 0 to 100."},
        {t, domain, u"t decreasing discretely from 7.5 to -5 (once only)."},
        {t, with(2, true, 1), u"t continuously between 0 and 100."},
        {t, with(3, true, 1), u"t randomly between 0 and 100 (once only)."},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(describeAnimationEntry(c.target, c.entry), std::u16string(c.text));
    }
}

TEST_F(AnimationEntriesTest, ANewButtonAnimatesTheFreeParentsOfADependentPoint) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 150);
    GObj* s = constructInSketch(constraint::Segment, {a, b});
    GObj* mid = constructInSketch(constraint::Midpoint, {s});
    GObj* onSegment = constructInSketch(constraint::PointOnPath, {s});
    GObj* t = parameter(4, genus::DistanceParameter);
    ListRef parents = 0;
    ListRef entries = 0;
    // The midpoint cannot be moved itself and is replaced by a and b. The point on the segment
    // depends on the same two points but can move along its path, so it stays a target of its own.
    std::vector<GObj*> selection{mid, onSegment, t};
    ASSERT_EQ(newAnimationEntries(selection, &parents, &entries), 1);
    std::vector<GObj*> targets;
    for (GObj* obj : listPointers<GObj>(parents)) {
        targets.push_back(obj);
    }
    // Counted rather than searched for, so that a parent listed twice fails too.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), a), 1);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), b), 1);
    EXPECT_EQ(std::count(targets.begin(), targets.end(), mid), 0);
    // The two lists run in parallel: entry i belongs to parent i. That is why the loop below may
    // use one index for both.
    ASSERT_EQ(animationEntryCount(entries), static_cast<int>(targets.size()));
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const AnimationEntry entry = animationEntryAt(entries, static_cast<int>(i));
        if (targets[i] == onSegment) {
            EXPECT_EQ(entryDirection(entry), kEntryBackAndForth);
        } else if (targets[i] == t) {
            EXPECT_EQ(entryUnitClass(entry), kEntryDistance);
            // The parameter's own maximum is packed and unpacked as well, so both sides have gone
            // through the same rounding and can be compared exactly.
            EXPECT_EQ(decodePackedReal(entry.high),
                      decodePackedReal(encodePackedReal(expressionData(t).parameter.rangeMaximum)));
        } else {
            // Here the target is a or b, a free point, which keeps the plain defaults.
            EXPECT_EQ(entry.flags, 0u);
            EXPECT_EQ(decodePackedReal(entry.speed), 3.0);
        }
    }
    EXPECT_EQ(sketchMotions(sketch).first, nullptr);  // nothing was started
    freeList(&parents);
    freeList(&entries);
}

TEST_F(AnimationEntriesTest, APressPutsEachEntryOnTheMotionOfItsTarget) {
    GObj* onCircle = circlePoint();
    GObj* free = freePointInSketch(10, 10);
    GObj* t = parameter(1, genus::ScalarParameter);
    std::vector<GObj*> targets{onCircle, free, t};
    ListRef parents = 0;
    for (GObj* obj : targets) {
        // The parents are appended in the order of the entries built below, since an entry is tied
        // to its target only by its position in the list.
        listAppendPointer(&parents, obj);
    }
    AnimationEntry random = defaultEntry();
    random.flags = 5u << kEntryDirectionShift;  // beyond random: read as random
    random.speed = encodePackedReal(2);
    AnimationEntry slow = defaultEntry();
    slow.speed = encodePackedReal(1);
    AnimationEntry parameterEntry = defaultEntry();
    // The shift binds tighter than the bar, so this is direction 4 with the once bit added.
    // Direction 4 lies beyond random, like the 5 above.
    parameterEntry.flags = 4u << kEntryDirectionShift | kEntryOnce;
    parameterEntry.low = encodePackedReal(-2);
    parameterEntry.high = encodePackedReal(2);
    parameterEntry.seconds = encodePackedReal(1);
    ListRef entries = 0;
    ASSERT_EQ(
        newAnimationEntryList(std::vector<AnimationEntry>{random, slow, parameterEntry}, &entries),
        1);
    // The motions come in another order than the parents.
    std::vector<MotionRec*> motions = newMotionsForTargets(targets);
    ASSERT_EQ(motions.size(), 3u);
    // Each motion has to find its entry through its target's place among the parents. Pairing
    // motions and entries by index would give them the wrong speeds here.
    applyAnimationEntries(motions, parents, entries);
    for (MotionRec* m : motions) {
        if (m->target == onCircle) {
            // The random direction changes the kind of the motion on a path, whereas for a
            // parameter, checked below, it sets a flag in the record.
            EXPECT_EQ(m->kind, motion_kind::RandomOnPath);
            // The entry's speed is a factor on motionBaseSpeed, not a speed by itself: 2 gives
            // twice the base and 1 the base.
            EXPECT_EQ(m->path.speed, 2 * motionBaseSpeed());
        } else if (m->target == free) {
            EXPECT_EQ(m->wander.speed, 1 * motionBaseSpeed());
        } else {
            EXPECT_TRUE(m->parameter.random);
            EXPECT_EQ(m->parameter.mode, kMotionOnce);
            EXPECT_EQ(m->parameter.low, -2);
            EXPECT_EQ(m->parameter.high, 2);
        }
        // These motions were made but never started, so the test has to release each record
        // itself.
        discardMotionBlock(m);
    }
    freeList(&parents);
    freeList(&entries);
}

TEST_F(AnimationEntriesTest, AParameterRedefinedToAnotherUnitIsRefilledAtThePress) {
    GObj* t = parameter(1, genus::DistanceParameter);
    ListRef parents = 0;
    listAppendPointer(&parents, t);
    AnimationEntry entry;
    initAnimationEntry(&entry);
    entryFromParameter(t, &entry);
    setEntryDirection(&entry, kEntryBackAndForth);
    // Once is set on purpose together with back and forth, a pair that the first sync has to
    // resolve.
    entry.flags |= kEntryOnce;
    ListRef entries = 0;
    ASSERT_EQ(newAnimationEntryList(std::vector<AnimationEntry>{entry}, &entries), 1);
    syncAnimationUnitFlags(parents, entries);
    EXPECT_FALSE(entryOnce(animationEntryAt(entries, 0)));  // back and forth has no once
    EXPECT_EQ(entryUnitClass(animationEntryAt(entries, 0)), kEntryDistance);

    // The parameter gets the new genus and fresh defaults while the stored entry still carries the
    // distance class. That mismatch is what makes the next sync refill the entry, and the new
    // range must already be in place for it to be copied.
    t->genus = genus::AngleParameter;
    defaultParameterAnimation(t, -1);
    syncAnimationUnitFlags(parents, entries);
    const AnimationEntry refilled = animationEntryAt(entries, 0);
    EXPECT_EQ(entryUnitClass(refilled), kEntryAngle);
    // The parameter holds its maximum as a double and the entry holds a packed word, so the two
    // may differ by the rounding.
    EXPECT_NEAR(decodePackedReal(refilled.high), expressionData(t).parameter.rangeMaximum, 1e-6);
    freeList(&parents);
    freeList(&entries);
}

TEST_F(AnimationEntriesTest, AButtonListIsSettledToOneEntryPerParent) {
    const struct {
        // An empty list is filled with defaults without a warning. One word per parent is read as
        // the older format, so 0 gives speed 1 and 0x10000002 gives 5. Index 9 is past the table
        // and takes medium with a warning. Three words for two parents fit no layout: the list is
        // replaced by defaults, since converting its second word, 2, would have given 5.
        std::vector<std::uint32_t> words;
        int parents;
        int result;
        std::vector<double> speeds;
    } cases[] = {
        {{}, 2, 0, {3.0, 3.0}},
        {{0x00000000u, 0x10000002u}, 2, 0, {1.0, 5.0}},
        {{0x00000009u}, 1, kResultReadWithWarning, {3.0}},
        {{1, 2, 3}, 2, kResultReadWithWarning, {3.0, 3.0}},
    };
    for (const auto& c : cases) {
        ListRef list = 0;
        // The words are appended raw, without newAnimationEntryList, to get lists of lengths that
        // it would not produce.
        for (std::uint32_t w : c.words) {
            listAppend(&list, w);
        }
        EXPECT_EQ(settleAnimationEntryList(&list, c.parents), c.result);
        ASSERT_EQ(animationEntryCount(list), c.parents);
        for (int i = 0; i < c.parents; ++i) {
            EXPECT_EQ(decodePackedReal(animationEntryAt(list, i).speed),
                      c.speeds[static_cast<std::size_t>(i)]);
        }
        // A settled list stays as it is.
        EXPECT_EQ(settleAnimationEntryList(&list, c.parents), 0);
        freeList(&list);
    }
}

}  // namespace
}  // namespace trellion
