// How texts name an iteration's objects: its map and images show no label of
// their own, and are numbered until they are named.
#include <string>

#include "iteration_sketch.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/queries/gobj_description.h"

namespace trellion::testing {
namespace {

std::string ascii(std::u16string_view text) {
    std::string out;
    for (const char16_t unit : text) out += unit < 128 ? static_cast<char>(unit) : '?';
    return out;
}

// The image's description names its parents, the traced point and the map, and
// the image itself with a number, never by a character of the "#%d" format.
TEST_F(IterationSketchTest, AnIteratedImageIsDescribedByItsParentsNames) {
    GObj* a = freePointInSketch(0, 0);
    GObj* m = midpoint(a, freePointInSketch(10, 0));
    GObj* map = iterate(1, {a, m}, 3);
    ASSERT_NE(map, nullptr);
    GObj* image = imageOf(map, m);
    ASSERT_NE(image, nullptr);
    showObjectLabel(m, true, nullptr, false);  // the traced point is named A
    const std::string mapName = ascii(labelText(map->label));
    const std::string imageName = ascii(labelText(image->label));
    EXPECT_EQ(mapName.size() > 1 && mapName[0] == '#', true) << mapName;
    EXPECT_EQ(imageName.size() > 1 && imageName[0] == '#', true) << imageName;
    EXPECT_NE(mapName, imageName);
    EXPECT_EQ(ascii(gobjDescription(image)),
              "Iterated Image " + imageName + " is the image of Midpoint A under Iteration Rule " + mapName + ".");
}

}  // namespace
}  // namespace trellion::testing
