#include "model/order/picture_hooks.h"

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

}  // namespace trellion
