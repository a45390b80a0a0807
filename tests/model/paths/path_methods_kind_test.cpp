// Path methods read the data of one kind per family: an object whose genus
// names a path its kind does not hold (as a damaged document can make) has
// none, instead of being read as that path.
#include <gtest/gtest.h>

#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/paths/path_methods.h"
#include "support/engine_fixture.h"

namespace trellion::testing {
namespace {

using PathMethodsKindTest = EngineTest;

TEST_F(PathMethodsKindTest, AGenusNamingAPathTheKindDoesNotHoldHasNoMethods) {
    struct Case {
        KindId kind;
        GenusId genus;
        bool hasMethods;
    };
    const Case cases[] = {
        {kind::Polygon, genus::Triangle, true},
        {kind::Expression, genus::Triangle, false},
        {kind::Point, genus::Circle, false},
        {kind::Circle, genus::Circle, true},
        {kind::CircleInterior, genus::CircleInt, true},
        {kind::ArcInterior, genus::ArcSector, true},
        {kind::Axis, genus::Axis, true},
        {kind::Straight, genus::Segment, true},
        {kind::Text, genus::Segment, false},
        {kind::Sampler, genus::PointLocus, true},
        {kind::Polygon, genus::PointLocus, false},
    };
    for (const Case& c : cases) {
        GObj obj{};
        obj.kind = c.kind;
        obj.genus = c.genus;
        EXPECT_EQ(pathMethodsOf(&obj) != nullptr, c.hasMethods) << c.kind << " " << c.genus;
    }
}

}  // namespace
}  // namespace trellion::testing
