/*
 * Applies text styles to single objects or to the selection, and keeps the rows of default styles
 * in step. A selection change goes object by object through applyTextStyleToGObj, which overlays
 * the style, steps the size and runs the object's category updater between two invalidations; the
 * style is then merged into the current sketch's row for that category. Without a current sketch,
 * rows are read from the global preferences instead. A caption's tree can also be the source: its
 * common style is read and sent down the same path.
 */
#include "mathtext/labels/object_text_styles.h"

#include <array>

#include "mathtext/captions/text_object.h"
#include "mathtext/carets/mfs_caret.h"
#include "mathtext/labels/label_placement.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/layout/batch_measuring.h"
#include "mathtext/tree/text_style.h"
#include "model/constraints/constraint.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/draw_port_interface.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

// Must stay in ascending order: fontSizeStep compares neighbouring entries to find where a size
// falls.
constexpr std::array<std::int16_t, 13> kFontSizes{8, 9, 10, 12, 14, 16, 18, 24, 36, 48, 64, 72, 128};
constexpr std::int16_t kSmallestFontSize = 8;
constexpr std::int16_t kLargestFontSize = 128;
constexpr std::int16_t kUnstyledFontSize = 12;
constexpr std::int16_t kNoOverMark = 1;
constexpr std::uint32_t kTextStyleCommandGroup = commandGroupBit(14);

bool textShownAsLabel(const GObj* obj) {
    const int category = kindClass(obj->kind).textCategory;
    return category == kTextGeometric || category == kTextAxes;
}

// What shows the object's text: its label for figures and axes, itself for
// the others.
void invalidateText(GObj* obj) {
    if (!obj->defined || obj->hidden != kShown) {
        return;
    }
    if (textShownAsLabel(obj)) {
        if (obj->label.showLabel) {
            invalidateLabelRect(obj);
        }
    } else {
        invalidateGObj(obj);
    }
}

bool hasSeparateLabel(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.hasSeparateLabel != nullptr && kc.hasSeparateLabel(obj);
}

std::array<MfsTextStyle, kTextCategoryCount>* sketchRows() {
    Sketch* sketch = currentSketch();
    return sketch != nullptr ? &sketch->prefs.textTypeStyles : nullptr;
}

// The row is both the base and the result, so it is changed in place.
void mergeIntoRow(MfsTextStyle* row, const MfsTextStyle& style) {
    inheritTextStyle(row, *row, style);
    row->overMark = kNoOverMark;
}

}  // namespace

bool isCaptionConstraint(std::int32_t constraint) {
    return constraint == constraint::CompositeText || constraint == constraint::Pegged;
}

void refreshTextGObj(GObj* obj, bool invalidate) {
    if (givenIndexOf(*obj) != kNotAGiven) {
        return;
    }
    // The updater can change how much room the text takes, so the old extent is invalidated before
    // it and the new one after.
    if (invalidate) {
        invalidateText(obj);
    }
    runTextCategoryUpdater(obj);
    if (invalidate) {
        invalidateText(obj);
    }
}

// Finds the neighbouring table entry, also for sizes that are not in the table: 13 steps down to
// 12 and up to 14, while 12 steps down to 10. At the ends, 8 stays 8 going down and 128 stays 128
// going up; 200 comes down to 128 but is left alone going up. Direction 0 counts as down here, so
// callers test for it first.
std::int16_t fontSizeStep(std::int32_t size, int direction) {
    if (direction < 1) {
        for (std::size_t i = 0; i + 1 < kFontSizes.size(); ++i) {
            if (kFontSizes[i] < size && size <= kFontSizes[i + 1]) {
                return kFontSizes[i];
            }
        }
        return size > kLargestFontSize ? kLargestFontSize : static_cast<std::int16_t>(size);
    }
    for (std::size_t i = kFontSizes.size(); i-- > 0;) {
        if (kFontSizes[i] <= size) {
            return i + 1 < kFontSizes.size() ? kFontSizes[i + 1] : static_cast<std::int16_t>(size);
        }
    }
    // The loop above returns for 8 and larger, so only smaller sizes get here and they go up to 8.
    return size < kSmallestFontSize ? kSmallestFontSize : static_cast<std::int16_t>(size);
}

void applyTextStyleToGObj(int sizeDirection, GObj* obj, const MfsTextStyle& style) {
    invalidateGObj(obj);
    invalidateText(obj);
    overlayTextStyle(style, &obj->labelStyle);
    if (sizeDirection != 0) {
        // The step starts from the size the overlay has just left. A size of 0 means none is set
        // and counts as 12, so one step up gives 14.
        const std::int16_t size =
            obj->labelStyle.size != 0 ? obj->labelStyle.size : kUnstyledFontSize;
        obj->labelStyle.size = fontSizeStep(size, sizeDirection);
    }
    const int category = kindClass(obj->kind).textCategory;
    if (category == kTextTexts || category == kTextValues) {
        const MfsTextStyle& own = obj->labelStyle;
        // Colour parts are held one higher than their channel value, with 0 for unset, and are
        // packed with red in the low byte: red 201, green 1, blue 1 becomes 200, or 0x0000C8. When
        // all three are 0 the object keeps its colour.
        if (own.red != 0 || own.green != 0 || own.blue != 0) {
            obj->color = static_cast<GObjColor>((own.red > 0 ? own.red - 1 : 0) |
                                                (own.green > 0 ? own.green - 1 : 0) << 8 |
                                                (own.blue > 0 ? own.blue - 1 : 0) << 16);
        }
        if (auto caption = modelServices().setCaptionStyle) {
            caption(obj, obj->labelStyle);
        }
    }
    if (givenIndexOf(*obj) == kNotAGiven) {
        runTextCategoryUpdater(obj);
        if (textShownAsLabel(obj)) {
            updateLabelPosition(obj);
        }
    }
    invalidateGObj(obj);
    invalidateText(obj);
}

void takeCommonTextStyle(GObj* obj) {
    TextData& data = textData(obj);
    if (data.tree == nullptr) {
        return;
    }
    // An open batch scope lends its port, which must not be released here. Otherwise a port is
    // acquired for this one reading and given back right after it.
    DrawPortServices* port = drawPortServices();
    DrawPort* batch = batchMeasuringPort();
    DrawContext context;
    context.port = batch;
    if (batch == nullptr && port != nullptr) {
        context.port = port->acquireMeasuringPort(nullptr);
    }
    context.style = data.textStyle;
    MfsTextStyle common;
    getMfsRangeStyle(&common, data.tree, context, 0, mfsCaretCount(data.tree));
    if (batch == nullptr && port != nullptr) {
        port->releaseMeasuringPort(context.port);
    }
    // The script level belongs to a place inside the tree, so it is cleared before the style is
    // applied to the object as a whole.
    common.scriptLevel = 0;
    applyTextStyleToGObj(0, obj, common);
    // Copied last, because labelStyle holds the merged result only after the call above.
    data.textStyle = obj->labelStyle;
}

void textStyleRow(MfsTextStyle* out, int row) {
    if (row < 0 || row >= kTextCategoryCount) {
        *out = MfsTextStyle{};
        return;
    }
    const auto* rows = sketchRows();
    *out = (rows != nullptr ? *rows : globalPreferences().sketch.textTypeStyles)
        [static_cast<std::size_t>(row)];
}

void applyStyleRowToSketch(int row, const MfsTextStyle& style, bool toDefaults) {
    if (row < 0 || row >= kTextCategoryCount) {
        return;
    }
    if (auto* rows = sketchRows()) {
        mergeIntoRow(&(*rows)[static_cast<std::size_t>(row)], style);
    }
    if (toDefaults) {
        mergeIntoRow(&globalPreferences().sketch.textTypeStyles[static_cast<std::size_t>(row)],
                     style);
    }
}

void applyTextStyleToSelection(const MfsTextStyle& style, int sizeDirection, bool keepDefaults) {
    Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return;
    }
    std::int16_t commonSize = 0;
    bool sizesDiffer = false;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        const int category = kindClass(obj->kind).textCategory;
        if (category < 0 || category >= kTextCategoryCount) {
            continue;
        }
        // A geometric object with a separate label takes the style only while that label is shown;
        // other categories take it regardless.
        const bool styledWhole = category != kTextGeometric || !hasSeparateLabel(obj);
        if (!styledWhole && !obj->label.showLabel) {
            continue;
        }
        applyTextStyleToGObj(sizeDirection, obj, style);
        // 0 doubles as "no size seen yet", so the first size that is set becomes the one the rest
        // are compared with.
        if (commonSize == 0) {
            commonSize = obj->labelStyle.size;
        } else if (commonSize != obj->labelStyle.size) {
            sizesDiffer = true;
        }
        if (!keepDefaults) {
            MfsTextStyle merged = style;
            // When stepping, each object moves from its own size, so the size is kept out of the
            // row here. The pass below adds it if all agree: 12 and 12 both become 14 and the rows
            // get 14, but 12 and 18 become 14 and 24 and the rows' sizes are not touched.
            if (sizeDirection != 0) {
                merged.size = 0;
            }
            applyStyleRowToSketch(category, merged, false);
        }
    }
    if (!keepDefaults && commonSize != 0 && !sizesDiffer) {
        MfsTextStyle size;
        size.size = commonSize;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
            const int category = kindClass(obj->kind).textCategory;
            if (category >= 0 && category < kTextCategoryCount) {
                applyStyleRowToSketch(category, size, false);
            }
        }
    }
    if (auto mark = modelServices().markCommandGroupsDirty) {
        mark(kTextStyleCommandGroup);
    }
}

}  // namespace trellion
