// What the web export reads of objects whose kinds live in folders above
// this one (buttons, pictures, markers) and of the shell. Their modules fill
// the table at start-up; an empty entry answers as for an object without
// such data.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

struct GObj;

// What the export writes of an action button.
struct WebButtonData {
    std::int32_t type = -1;
    std::uint16_t flags = 0;
    std::uint16_t setting = 0;
    std::uint16_t targetPageId = 0;
    std::uint16_t targetButtonId = 0;
    std::uint16_t buttonId = 0;
    std::u16string url;
};

// The first five words of one Animate target's state.
struct WebAnimationState {
    std::uint32_t control = 0;
    std::uint32_t rate = 0;
    std::uint32_t interval = 0;
    std::uint32_t lowerBound = 0;
    std::uint32_t upperBound = 0;
};

// What the export writes of an angle marker.
struct WebAngleMarker {
    std::int32_t strokes = 1;
    bool showDirection = false;
    // The marked angle in radians, positive clockwise on screen.
    double value = 0;
};

struct WebExportServices {
    // The document's title as the window shows it.
    std::u16string (*documentTitle)(void* owner) = nullptr;
    // False for an object that is no button.
    bool (*buttonData)(const GObj* button, WebButtonData* out) = nullptr;
    // The state of the Animate button's target at `index`; false for none.
    bool (*animationState)(const GObj* button, int index, WebAnimationState* out) = nullptr;
    // Switches a Hide or Show button to the type; its label follows.
    void (*setHideShowMode)(GObj* button, std::int32_t type) = nullptr;
    // False for an object that is no angle marker.
    bool (*angleMarker)(const GObj* marker, WebAngleMarker* out) = nullptr;
};

const WebExportServices& webExportServices();
void setWebExportServices(const WebExportServices& services);

}  // namespace trellion
