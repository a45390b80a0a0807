// The text-object operations of the kinds that show formatted text of their
// own (KindClass slot 28): captions and the value objects. The formatted-text
// folder fills them; the object model only asks through them.
#pragma once

#include <cstddef>

#include "core/styles/mfs_text_style.h"

namespace trellion {

struct GObj;

// Why a text may have to be rebuilt: the object itself changed, one of its
// parents, or an object that its parent's text depends on.
enum TextChangeMode : int {
    kTextOwnChange = 0,
    kTextParentChange = 1,
    kTextGrandparentChange = 2,
};

struct TextObjectCallbacks {
    MfsTextStyle* (*textStyle)(GObj* obj);
    // The markup length of the text, in the units the writer counts.
    std::size_t (*markupLength)(GObj* obj);
    // Sets the text style (also into the label style) and marks the text
    // for layout.
    void (*setTextStyle)(GObj* obj, const MfsTextStyle& style);
    bool (*textRefersToChange)(GObj* obj, int mode);
    void (*refreshTextObject)(GObj* obj);
};

}  // namespace trellion
