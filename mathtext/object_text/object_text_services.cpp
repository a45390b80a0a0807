/*
 * Keeps one shared table of object-text callbacks in the math text state, where setting a new
 * table replaces every entry at once.
 */
#include "mathtext/object_text/object_text_services.h"

#include "core/hooks/hook_tables.h"
#include "mathtext/mathtext_state.h"

namespace trellion {

void setObjectTextServices(const ObjectTextServices& services) {
    mathTextState().objectTextServices = services;
}

const ObjectTextServices& objectTextServices() {
    return mathTextState().objectTextServices;
}
TRELLION_HOOK_TABLE(ObjectTextServices, objectTextServices())

}  // namespace trellion
