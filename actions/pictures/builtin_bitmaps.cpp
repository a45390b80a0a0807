/*
 * Loads small icons by name on first request and keeps their image store indices in the actions
 * state, where 0 means not loaded. Later calls go straight to the store until the release clears
 * the slots, after which a request loads again.
 */
#include "actions/pictures/builtin_bitmaps.h"

#include "actions/actions_state.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/image_table.h"

namespace trellion {

namespace {

constexpr const char* kBuiltinBitmapNames[kBuiltinBitmapCount] = {
    "duv_sketch", "duv_doc", "duv_folder", "param_flick_up", "param_flick_down"};

}  // namespace

const ImageRecord* getBuiltinBitmap(int i) {
    if (i < 0 || i >= kBuiltinBitmapCount) {
        return nullptr;
    }
    int& slot = actionsState().builtinBitmaps[static_cast<std::size_t>(i)];
    if (slot == 0) {
        ImageRecord* record = newImageRecord(loadPictureIcon(kBuiltinBitmapNames[i]));
        slot = addImageToStore(record, false);
        // A refused record still belongs to this function.
        if (slot == 0) {
            delete record;
        }
    }
    return imageFromStore(slot);
}

void releaseBuiltinBitmaps() {
    for (int& slot : actionsState().builtinBitmaps) {
        releaseImage(slot);
        slot = 0;
    }
}

}  // namespace trellion
