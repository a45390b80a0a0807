// What the applet page needs to know of action buttons. Buttons belong to a
// folder above this one, so their module fills this table at start-up; an
// empty entry answers as for an object that is no button.
#pragma once

#include <cstdint>

namespace trellion {

struct GObj;

// One target's entry of an Animate button, as the page writes it.
struct AppletAnimationEntry {
    std::uint32_t flags = 0;
    double speed = 0;
};

struct AppletButtonAccess {
    // The button's type, -1 for an object that is no button.
    std::int32_t (*buttonType)(const GObj* obj) = nullptr;
    std::uint16_t (*buttonFlags)(const GObj* obj) = nullptr;
    // Switches a Hide or Show button to the type (its label follows).
    void (*setHideShowMode)(GObj* button, std::int32_t type) = nullptr;
    // The entry of the target at `index`; false when the button has none.
    bool (*animationEntry)(const GObj* button, int index, AppletAnimationEntry* entry) = nullptr;
};

const AppletButtonAccess& appletButtonAccess();
void setAppletButtonAccess(const AppletButtonAccess& access);

// The button's type through the table, -1 when it is no button.
std::int32_t appletButtonType(const GObj* obj);

}  // namespace trellion
