// The images an iteration computes: how many, in which order, which ones
// final-only shows, simultaneous assignment, the terminal image, random
// repositioning under the map's own seed, and the depth limits.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <cstdint>
#include <vector>

#include "compute/measurements/measurement.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_text.h"
#include "iteration_sketch.h"
#include "mathtext/references/kind_parts.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/queries/description_sources.h"
#include "model/paths/random_generator.h"
#include "model/update/selection.h"

namespace trellion::testing {
namespace {

using IterationLevelsTest = IterationSketchTest;

// With a at 0, m starts at 32. The first step puts a at 32 and m at (32 + 64) / 2 = 48, which is
// the first record; the starting value 32 is not recorded.
TEST_F(IterationLevelsTest, OneMapGivesOneRecordPerLevelAndTheLastIsTheTerminalImage) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(64, 0);
    GObj* m = midpoint(a, b);
    GObj* map = iterate(1, {a, m}, 5);
    GObj* image = imageOf(map, m);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->defined);
    // a moves to m at every step: m halves its distance to b each time.
    EXPECT_EQ(recordXs(image), (std::vector<double>{48, 56, 60, 62, 63}));
    // The terminal point takes its place from the image object, so it ends at the fifth and last
    // record, 63.
    GObj* terminal = constructInSketch(constraint::PointTerminalIteration, {image});
    EXPECT_TRUE(terminal->defined);
    EXPECT_DOUBLE_EQ(pointData(terminal).location.x, 63);
    // The pre-image and its chain are back where they were.
    EXPECT_DOUBLE_EQ(pointData(a).location.x, 0);
    EXPECT_DOUBLE_EQ(pointData(m).location.x, 32);
}

// Map 1 sends a halfway to b (at 64), map 2 halfway to c (at 0, 64).
TEST_F(IterationLevelsTest, SeveralMapsFillTheTreeDepthFirstAndFinalOnlyShowsTheDeepestLevel) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(64, 0);
    GObj* c = freePointInSketch(0, 64);
    GObj* toB = midpoint(a, b);
    GObj* toC = midpoint(a, c);
    IterationOptions options;
    options.finalOnly = true;
    // The list holds the pre-image first, then one image for each map: toB for map 1 and toC for
    // map 2.
    GObj* map = iterate(2, {a, toB, toC}, 3, options);
    GObj* image = imageOf(map, toB);
    ASSERT_NE(image, nullptr);
    // Two maps to depth 3 give 2 + 4 + 8 = 14 images, of which the 8 at the deepest level are
    // shown.
    EXPECT_EQ(mapRecord(map).imageCount, 14);
    // Final-only leaves the stored records alone: all 14 are written, and the choice is made when
    // they are counted or walked.
    EXPECT_EQ(iterateImageRecord(image).written, 14);
    EXPECT_EQ(shownIterateRecordCount(image), 8);
    // toB's x after the sequences 1, 11, 111, 112, 12, 121, 122, 2, ...: the
    // first deepest record is map 1 three times over, the last map 2's.
    const std::vector<double> all = recordXs(image);
    // After 1, 11 and 111, a is at x 32, 48 and 56, so toB is at 48, 56 and 60. Sequence 112 goes
    // back to a at 48, and map 2 halves that to 24, so toB is at (24 + 64) / 2 = 44.
    EXPECT_EQ(std::vector<double>(all.begin(), all.begin() + 4),
              (std::vector<double>{48, 56, 60, 44}));
    const std::vector<double> shown = shownXs(image);
    ASSERT_EQ(shown.size(), 8u);
    EXPECT_DOUBLE_EQ(shown.front(), 60);
    // Map 2 three times keeps a at x 0, so toB stays at 32.
    EXPECT_DOUBLE_EQ(shown.back(), 32);
    setIterationOption(0, kIterationFinalOnlyOption, map);
    EXPECT_EQ(shownIterateRecordCount(image), 14);
}

// a -> b and b -> c, with c the midpoint of a and b: both take the states of
// before the step, whichever pre-image is listed first.
TEST_F(IterationLevelsTest, PreImagesThatAreImagesTakeTheirNewStatesAllAtOnce) {
    for (const bool aFirst : {true, false}) {
        SCOPED_TRACE(aFirst);
        GObj* a = freePointInSketch(0, 0);
        GObj* b = freePointInSketch(64, 0);
        GObj* c = midpoint(a, b);
        // Both lists say a to b and b to c; just the order of the pre-images differs. If b were
        // overwritten with 32 before a had read it, a would get 32 instead of 64.
        std::vector<GObj*> pairs = aFirst ? std::vector<GObj*>{a, b, b, c}
                                          : std::vector<GObj*>{b, a, c, b};
        GObj* map = iterate(1, pairs, 2);
        // Step 1: a = 64, b = 32, so c = 48; step 2: a = 32, b = 48, c = 40.
        EXPECT_EQ(recordXs(imageOf(map, c)), (std::vector<double>{48, 40}));
        // The next round builds its own points, so this round's map is removed before they are
        // made.
        destroyIteration(map);
    }
}

TEST_F(IterationLevelsTest, ARandomizedIterationRepeatsItsImagesUntilItGetsANewSeed) {
    GObj* a = freePointInSketch(100, 100);
    GObj* rim = freePointInSketch(160, 100);
    GObj* circle = constructInSketch(constraint::CircleFromTwoPoints, {a, rim});
    GObj* onCircle = constructInSketch(constraint::PointOnPath, {circle});
    GObj* image = midpoint(a, onCircle);
    IterationOptions options;
    options.randomize = true;
    GObj* map = iterate(1, {a, onCircle}, 6, options);
    GObj* images = imageOf(map, image);
    ASSERT_NE(images, nullptr);
    const std::vector<double> first = recordXs(images);
    // Without this check, two empty lists would compare equal below and prove nothing.
    ASSERT_EQ(first.size(), 6u);
    // The shared generator's seed is noted before the recomputation, which must repeat the images
    // from the map's own seed and leave the shared one as it found it.
    const std::uint32_t shared = randomSeed();
    recomputeDependents(a);
    EXPECT_EQ(recordXs(images), first);
    EXPECT_EQ(randomSeed(), shared);

    // changeIterationDepth takes no map: it works on the selection, so the image has to be
    // selected first.
    selectGObj(images);
    EXPECT_TRUE(changeIterationDepth(kIterationSeedOption, 0));
    EXPECT_NE(recordXs(images), first);
}

TEST_F(IterationLevelsTest, TheSeedIsTwoDrawsOfTheSharedGenerator) {
    GObj* a = freePointInSketch(0, 0);
    GObj* m = midpoint(a, freePointInSketch(64, 0));
    // The points are built before the seed is set. The two draws are read ahead, then the seed is
    // set again so that the iteration starts from the same place in the sequence.
    setRandomSeed(77);
    const auto d1 = static_cast<std::uint32_t>(nextRandom());
    const auto d2 = static_cast<std::uint32_t>(nextRandom());
    setRandomSeed(77);
    GObj* map = iterate(1, {a, m}, 3);
    // The first draw is multiplied by 65536 and the second added, in unsigned arithmetic, so a
    // large first draw wraps instead of overflowing a signed integer.
    EXPECT_EQ(static_cast<std::uint32_t>(mapRecord(map).seed), d1 * 65536u + d2);
}

TEST_F(IterationLevelsTest, TheDepthDropsUntilTheImagesFitThePointLimit) {
    // With two maps, depth 8 needs 510 images and depth 9 needs 1022, so 8 is the deepest level
    // that fits in 1000.
    globalPreferences().maxIterationSamples = 1000;
    GObj* a = freePointInSketch(0, 0);
    GObj* toB = midpoint(a, freePointInSketch(64, 0));
    GObj* toC = midpoint(a, freePointInSketch(0, 64));
    GObj* map = iterate(2, {a, toB, toC}, 20);
    EXPECT_EQ(mapRecord(map).depth, 8);
    EXPECT_EQ(mapRecord(map).imageCount, 510);
    EXPECT_EQ(iterateImageRecord(imageOf(map, toB)).written, 510);
    // The depth is passed by reference: the count returns false when it has to lower it, and
    // leaves the depth that fits.
    std::int32_t depth = 9;
    EXPECT_FALSE(countIterationImages(map, depth));
    EXPECT_EQ(depth, 8);
}

TEST_F(IterationLevelsTest, ImageCountsSaturateInsteadOfWrappingAround) {
    struct Case {
        std::int32_t maps;
        std::int32_t depth;
        std::int32_t count;
    };
    // The count is m + m² + ... up to the depth: 3 maps at depth 10 give 88572. Ten maps fit at
    // depth 9, but depth 10 would need 11111111110, more than an int holds, so the answer stays at
    // INT_MAX. With 65535 maps even 64 bits overflow at the fifth power, so a wider sum alone is
    // not enough.
    for (const Case& c : {Case{1, 5, 5}, Case{2, 8, 510}, Case{2, 9, 1022}, Case{3, 10, 88572},
                          Case{10, 9, 1111111110}, Case{10, 10, INT_MAX}, Case{10, 20, INT_MAX},
                          Case{65535, 20, INT_MAX}, Case{2, 0, 0}}) {
        EXPECT_EQ(iterationImageCount(c.maps, c.depth), c.count) << c.maps << " maps, depth " << c.depth;
    }
}

TEST_F(IterationLevelsTest, IncreaseAndDecreaseChangeTheDepthOfTheSelectedImagesIterations) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(64, 0);
    GObj* m = midpoint(a, b);
    GObj* map = iterate(1, {a, m}, 1);
    GObj* image = imageOf(map, m);
    selectGObj(image);
    // Asked with false, the selection counts only once its depth is above 1; asked with true,
    // depth 1 is enough. The step calls use the flag the same way round as a direction: true
    // lowers the depth, false raises it.
    EXPECT_FALSE(selectionHasIteration(false));
    EXPECT_TRUE(selectionHasIteration(true));
    // The depth stays above 0.
    EXPECT_FALSE(stepSelectedIterationDepth(true));
    EXPECT_TRUE(stepSelectedIterationDepth(false));
    EXPECT_EQ(mapRecord(map).depth, 2);
    EXPECT_TRUE(selectionHasIteration(false));
    // The number is added to the depth, not stored as the depth: 2 + 3 gives the five records
    // below.
    EXPECT_TRUE(changeIterationDepth(kIterationDepthOption, 3));
    EXPECT_EQ(recordXs(image), (std::vector<double>{48, 56, 60, 62, 63}));
    deselectAll();
    EXPECT_FALSE(changeIterationDepth(kIterationDepthOption, 1));
    EXPECT_FALSE(selectionHasIteration(true));
}

TEST_F(IterationLevelsTest, NothingToIterateMakesNoIteration) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(64, 0);
    GObj* pairs[] = {a, b};
    const GObj* last = sketch->lastObject;
    // Nothing is built from a, so there is nothing to repeat. makeIteration is called directly
    // because the fixture's iterate expects a map, and the sketch's last object must still be the
    // same afterwards.
    EXPECT_EQ(makeIteration(1, 1, pairs, nullptr, 3, IterationOptions{}), nullptr);
    EXPECT_EQ(sketch->lastObject, last);
}

}  // namespace
}  // namespace trellion::testing

namespace trellion::testing {
namespace {

TEST_F(IterationLevelsTest, DescriptionsReadTheCountsOfMapsAndImages) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(64, 0);
    GObj* toB = midpoint(a, b);
    GObj* toC = midpoint(a, freePointInSketch(0, 64));
    GObj* map = iterate(2, {a, toB, toC}, 3);
    DescriptionSource* source = descriptionSource();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->detail(map, DescriptionDetail::PreImageCount), 1);
    // The map and its image give the same answers: index 0 is the depth, 3, and index 1 the number
    // of maps, 2.
    for (const GObj* obj : {static_cast<const GObj*>(map), static_cast<const GObj*>(imageOf(map, toB))}) {
        EXPECT_EQ(source->kindDataInteger(obj, 0), 3);
        EXPECT_EQ(source->kindDataInteger(obj, 1), 2);
    }
    EXPECT_EQ(source->imageParents(map), (std::vector<const GObj*>{toB}));
    EXPECT_EQ(source->imageParents(imageOf(map, toB)), (std::vector<const GObj*>{toB}));
}

}  // namespace
}  // namespace trellion::testing

namespace trellion::testing {
namespace {

// The distance from a to b, for a moving halfway to b (64 away) three
// times: one row per level, level 0 the pre-image's own value.
TEST_F(IterationLevelsTest, AValuesTableGetsOneRowPerLevel) {
    GObj* a = freePointInSketch(0, 0);
    GObj* b = freePointInSketch(64, 0);
    GObj* m = midpoint(a, b);
    GObj* distance = constructInSketch(constraint::MeasurementDistance, {a, b});
    measureData(distance).precision = 3;
    IterationOptions options;
    options.valuesTable = true;
    GObj* map = iterate(1, {a, m}, 3, options);
    GObj* table = nullptr;
    // The table is found among the map's children by its constraint; other children leave the
    // pointer as it was.
    for (GObj* child : listPointers<GObj>(map->children)) {
        table = child->constraint == constraint::IteratedValuesTable ? child : table;
    }
    ASSERT_NE(table, nullptr);
    const TableData& data = tableData(table);
    // Two rows stand above the levels, and levels 0 to 3 fill the other four.
    ASSERT_EQ(data.rowCount, 6);
    std::vector<std::string> indices;
    std::vector<std::string> values;
    for (std::int32_t r = 2; r < data.rowCount; ++r) {
        indices.push_back(tablePlainText(tableCell(data, r, 1).tree));
        const std::string value = tablePlainText(tableCell(data, r, 2).tree);
        // Keeps the part before the first space. With no space, find gives npos and the whole text
        // is kept.
        values.push_back(value.substr(0, value.find(' ')));
    }
    EXPECT_EQ(indices, (std::vector<std::string>{"0", "1", "2", "3"}));
    // The distance halves at every level.
    ASSERT_EQ(values.size(), 4u);
    // Each row is compared with the one before it, so the unit of the text does not matter. The
    // tolerance allows for the rounding of the displayed digits.
    for (std::size_t i = 1; i < values.size(); ++i) {
        EXPECT_NEAR(std::stod(values[i]), std::stod(values[i - 1]) / 2, 0.01) << i;
    }
}

}  // namespace
}  // namespace trellion::testing
