// What the model's order operations and undo ask of pictures, whose kind
// lives above the model: the undo sub-records of a handle drag's resize
// (type 18) and of another image (type 19, which holds a reference to the
// image it keeps), and placing a picture that is detached from its points or
// merged onto one, or that glides there first. Empty entries do nothing.
#pragma once

#include <cstddef>
#include <cstdint>

namespace trellion {

struct GObj;

namespace undo_type {
inline constexpr std::uint32_t PicturePlacement = 18;
inline constexpr std::uint32_t PictureImage = 19;
}  // namespace undo_type

struct PictureHooks {
    int (*swapPlacement)(std::byte* payload, std::size_t length) = nullptr;
    int (*swapImage)(std::byte* payload, std::size_t length) = nullptr;
    void (*releaseImage)(std::byte* payload, std::size_t length) = nullptr;
    // Moves the picture's bounds (margin included) to put their top-left at
    // (x, y).
    void (*moveTo)(GObj* picture, double x, double y) = nullptr;
    // The placement's six numbers, and the picture put back on them (a glide
    // starts each step from where it began, so rounded bounds add no drift).
    void (*placement)(const GObj* picture, double out[6]) = nullptr;
    void (*setPlacement)(GObj* picture, const double placement[6]) = nullptr;
    // The picture's attached flag again, and its pictures' below it.
    void (*updateAttachedFlag)(GObj* picture) = nullptr;
    // A picture that becomes centred on a point keeps its corners: its scale
    // and angle from them.
    void (*fitCentredScale)(GObj* picture) = nullptr;
};
void setPictureHooks(const PictureHooks& hooks);
const PictureHooks& pictureHooks();

}  // namespace trellion
