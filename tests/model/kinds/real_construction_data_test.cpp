// The construction data made of doubles: unit distances and fixed
// coordinates round-trip, damaged records are refused.
#include <gtest/gtest.h>

#include <vector>

#include "core/result_codes.h"
#include "model/constraints/constraint_functions.h"
#include "model/kinds/real_construction_data.h"
#include "model/transform/transform_extra.h"
#include "../model_test_support.h"

namespace trellion::testing {
namespace {

// Adds nothing to the base; it gives these tests their own suite name.
class RealConstructionDataTest : public SketchTest {};

TEST_F(RealConstructionDataTest, OneAndTwoDoublesRoundTrip) {
    for (const ConstraintId constraint :
         {constraint::HorizontalUnitPoint, constraint::UnitPointExternalRectangle,
          constraint::PlotFixedXFixedY}) {
        // The plotted point stores two doubles, the two unit constraints one.
        const int count = constraint == constraint::PlotFixedXFixedY ? 2 : 1;
        GObj* from = make(kind::Point, constraint, genus::Point);
        ASSERT_EQ(newListWithCount(count, &from->constructionData, count), 1);
        setTransformExtraValue(from->constructionData, 0, 39.25);
        // Set for both counts on purpose: with one double the record must be 8 bytes long, and the
        // copy must read 0 here instead of -0.5.
        setTransformExtraValue(from->constructionData, 1, -0.5);
        const ConstructionDataStream stream = constructionDataStream(constraint);
        ASSERT_NE(stream, nullptr) << constraint;
        std::vector<std::uint8_t> bytes;
        // The same stream function serves writing and reading; the RecordTransfer handed to it
        // decides the direction.
        ASSERT_EQ(writeRecordWith(5, bytes, [&](RecordTransfer& t) { return stream(t, from); }), 0);
        EXPECT_EQ(bytes.size(), 8u * static_cast<std::size_t>(count));
        // No list is created for this object here, so the values checked below have to come from
        // the read.
        GObj* to = make(kind::Point, constraint, genus::Point);
        EXPECT_EQ(readRecordWith(bytes, 5, [&](RecordTransfer& t) { return stream(t, to); }), 0);
        EXPECT_EQ(transformExtraValue(to->constructionData, 0), 39.25);
        EXPECT_EQ(transformExtraValue(to->constructionData, 1), count == 2 ? -0.5 : 0);
    }
}

TEST_F(RealConstructionDataTest, DamagedAndLongRecords) {
    GObj* point = make(kind::Point, constraint::PlotFixedXFixedY, genus::Point);
    const ConstructionDataStream stream = constructionDataStream(constraint::PlotFixedXFixedY);
    // Two doubles need 16 bytes: one byte fewer is damage, one byte more is read with a warning.
    const struct {
        std::size_t length;
        int code;
    } cases[] = {{0, kResultDocumentDamaged}, {15, kResultDocumentDamaged},
                 {16, 0}, {17, kResultReadWithWarning}};
    for (const auto& c : cases) {
        // Filling with 0x40 makes each double about 32.5, a finite number, so the length alone
        // decides the result.
        const std::vector<std::uint8_t> record(c.length, 0x40);
        EXPECT_EQ(readRecordWith(record, 5, [&](RecordTransfer& t) { return stream(t, point); }),
                  c.code)
            << c.length;
    }
}

}  // namespace
}  // namespace trellion::testing
