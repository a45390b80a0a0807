// Custom transformations: named mappings a sketch keeps, each defined by a
// pre-image point and an image that depends on it. They end the Transform
// menu (ids 3201 + i, Ctrl+1 to Ctrl+9 for the first nine) and are stored
// with the sketch as records of tag 9009. A transformation goes away with
// either of its defining objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

struct GObj;
struct ListenerEntry;
struct ObjectTable;
struct Sketch;

struct CustomTransform {
    CustomTransform* next = nullptr;
    Sketch* sketch = nullptr;
    std::u16string name;  // at most 255 characters
    GObj* preImage = nullptr;
    GObj* image = nullptr;
    ListenerEntry* preImageListener = nullptr;
    ListenerEntry* imageListener = nullptr;
};

// Menu ids 3201 to 3456 hold at most this many.
inline constexpr int kCustomTransformLimit = 256;
inline constexpr int kFirstCustomTransformId = 3201;
inline constexpr std::size_t kCustomTransformNameLimit = 255;

int customTransformCount(const Sketch* sketch);
CustomTransform* customTransformAt(const Sketch* sketch, int index);
// Appends a transformation with listeners on both objects; null (nothing
// added) at the limit or when memory runs out.
CustomTransform* addCustomTransform(Sketch* sketch, std::u16string name, GObj* preImage, GObj* image);
// Unlinks and frees it.
void removeCustomTransform(CustomTransform* transform);
// Relinks the sketch's list in the given order, freeing what is left out.
void relinkCustomTransforms(Sketch* sketch, const std::vector<CustomTransform*>& order);
bool customTransformNameTaken(const Sketch* sketch, std::u16string_view name);
// "Transform n" (or "Color Transform n") with the first n that is free.
std::u16string firstFreeTransformName(const Sketch* sketch, bool colour);
// The menu text of item `index`: the name, and for the first nine a tab,
// "Ctrl+" and the digit.
std::u16string customTransformItemText(int index, std::u16string_view name);

// The stored records: one per transformation whose objects were written.
VqdErrTag writeCustomTransforms(StreamRef ref, const Sketch& sketch, const ObjectTable& table);
// Reads the next record (tag 9009) into the sketch.
VqdErrTag readCustomTransform(StreamRef ref, Sketch* sketch, const ObjectTable& table);
// One record's body: 0, or warning 3 for a record too short to hold one.
VqdErrTag readCustomTransformBody(Sketch* sketch, const unsigned char* body, std::uint32_t length,
                                  const ObjectTable& table);
// Fills the document reader's and writer's entries.
void installCustomTransformRecords();

// Whether the pair defines a transformation: same kind, both in the sketch,
// the image depending on the pre-image (or the reverse, swapped when
// allowed), the pre-image a point, and (except when loading) images that
// move with the pre-image. Modes: 0 define, 1 apply (with alerts), 2 load.
// The chain runs from the pre-image to the image.
enum CustomTransformTestMode : int { kDefineMode = 0, kApplyMode = 1, kLoadMode = 2 };
bool testCustomTransformPair(GObj** preImage, GObj** image, int mode, bool allowSwap,
                             std::vector<GObj*>* chain, bool* swapped);

}  // namespace trellion
