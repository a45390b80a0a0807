#include "document/applet/applet_button_access.h"

#include "model/objects/gobj.h"

namespace trellion {

namespace {
AppletButtonAccess gAccess;
}  // namespace

const AppletButtonAccess& appletButtonAccess() {
    return gAccess;
}

void setAppletButtonAccess(const AppletButtonAccess& access) {
    gAccess = access;
}

std::int32_t appletButtonType(const GObj* obj) {
    if (obj == nullptr || obj->kind != kind::Button || gAccess.buttonType == nullptr) return -1;
    return gAccess.buttonType(obj);
}

}  // namespace trellion
