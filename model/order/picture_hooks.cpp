/*
 * Keeps the single table of picture hooks, whose entries start null and which setPictureHooks
 * replaces as a whole.
 */
#include "model/order/picture_hooks.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
PictureHooks gPictureHooks;
}  // namespace

void setPictureHooks(const PictureHooks& hooks) {
    gPictureHooks = hooks;
}

const PictureHooks& pictureHooks() {
    return gPictureHooks;
}
TRELLION_HOOK_TABLE(PictureHooks, pictureHooks())

}  // namespace trellion
