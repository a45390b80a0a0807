/*
 * Fills numbered slots in the actions state with image store indices on first request, and answers
 * later requests from the store. A slot of 0 means not loaded, so a failed load is tried again at
 * the next call.
 */
#include "actions/pictures/images/builtin_bitmaps.h"

#include "actions/actions_state.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_image_pixels.h"

namespace trellion {

// Icons are loaded by the same index as their slot.
static_assert(kBuiltinBitmapCount == kPictureIconCount);

const ImageRecord* getBuiltinBitmap(int i) {
    if (i < 0 || i >= kBuiltinBitmapCount) {
        return nullptr;
    }
    int& slot = actionsState().builtinBitmaps[static_cast<std::size_t>(i)];
    if (slot == 0) {
        auto* record = new ImageRecord;
        slot = loadPictureIcon(i, record) ? addImageToStore(record, false) : 0;
        // Reached by a failed load and a refused record alike.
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
