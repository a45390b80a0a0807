// The module-wide state of the actions layer, in one record reset in one
// place: the running-motion count of all sketches and the active-modes mask.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "actions/active_mode_bits.h"
#include "actions/motions/sketch_motions.h"
#include "actions/sound/sound_sink.h"

namespace trellion {

// Active-mode bits the motions keep.
inline constexpr std::uint32_t kActiveMotionsRunning = active_mode::MotionsRunning;
inline constexpr std::uint32_t kActiveMotionsPaused = active_mode::MotionsPaused;
// The command groups of the motion commands (7 and 8).
inline constexpr std::uint32_t kMotionCommandGroups = 384;
inline constexpr std::uint32_t kMotionCountCommandGroup = 1u << 7;
inline constexpr int kBuiltinBitmapCount = 5;

struct FadeGroup;
struct GObj;
struct WaveOutDevice;

struct ActionsState {
    std::int32_t runningMotions = 0;
    std::uint32_t activeModes = 0;
    std::unordered_map<const Sketch*, SketchMotions> sketches;
    // The sampled-path kinds' reader of a locus's sampling state.
    int (*locusSamplingReader)(const GObj* locus) = nullptr;
    // The neighbours a dragged caption, button or picture may snap to.
    std::vector<GObj*> snapCandidates;
    // The pulse of the live reference the pointer holds.
    FadeGroup* referenceReveal = nullptr;
    // What new angle markers take: arcs, arrow, fill opacity.
    std::int32_t defaultAngleMarkerArcs = 1;
    std::int32_t defaultAngleMarkerArrow = 0;
    float defaultAngleMarkerOpacity = 0.25f;
    // How sound players open their output, and the output a stopped player
    // left open for the next one.
    SoundSinkOpener soundSinkOpener = nullptr;
    WaveOutDevice* idleSoundDevice = nullptr;
    // The image-table index of each built-in bitmap, 0 until loaded.
    std::array<int, kBuiltinBitmapCount> builtinBitmaps{};
};

ActionsState& actionsState();
void resetActionsState();

// The refresh of command groups (through the model's entry).
void refreshCommandGroups(std::uint32_t mask);

}  // namespace trellion
