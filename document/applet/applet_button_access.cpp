/*
 * Keeps the one table of button functions, which setAppletButtonAccess replaces whole, and answers
 * button questions from it.
 */
#include "document/applet/applet_button_access.h"

#include "core/hooks/hook_tables.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {
AppletButtonAccess gAccess;
}  // namespace

const AppletButtonAccess& appletButtonAccess() {
    return gAccess;
}
TRELLION_HOOK_TABLE(AppletButtonAccess, appletButtonAccess())

void setAppletButtonAccess(const AppletButtonAccess& access) {
    gAccess = access;
}

std::int32_t appletButtonType(const GObj* obj) {
    // The kind test comes first, so only buttons reach the table's function.
    if (obj == nullptr || obj->kind != kind::Button || gAccess.buttonType == nullptr) return -1;
    return gAccess.buttonType(obj);
}

}  // namespace trellion
