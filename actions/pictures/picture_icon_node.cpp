/*
 * Builds a custom node of the text tree that shows a picture inline. The node keeps the picture's
 * address in a client word and the name text as its child; the measure callback sizes the box from
 * the selected font and the image's shape, and the draw callback fits the image into that box.
 * Measuring must therefore come before drawing. The node takes no hold on the picture, which has
 * to stay alive while the node is measured or drawn.
 */
#include "actions/pictures/picture_icon_node.h"

#include <algorithm>
#include <cstdint>

#include "actions/pictures/picture_data.h"
#include "core/styles/display_metrics.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_custom.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/sketch/current_sketch.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "draw/pictures/images/image_table.h"
#include "draw/pictures/picture_image_drawing.h"
#include "draw/text/text_runs.h"

namespace trellion {

namespace {

// Client words: the picture, and the sketch it lives in.
constexpr int kPictureWord = 0;
constexpr int kSketchWord = 1;
// The least icon height on screen, in pixels.
constexpr int kLeastIconHeight = 20;

std::intptr_t clientWord(const MfsNode* node, int index) {
    return mfsTail<MfsCustomTail>(node)->client[index];
}

const GObj* iconPicture(const MfsNode* node) {
    return reinterpret_cast<const GObj*>(clientWord(node, kPictureWord));
}

// Half again as high as a line of the font (accents included), centred on
// the middle of its ascent; as wide as the image's shape asks.
int measurePictureIcon(MfsNode* node, DrawContext* context) {
    int ascent = 0;
    int descent = 0;
    selectedFontMetrics(*context, &ascent, &descent);
    const int line = ascent + descent + selectedFontInternalLeading(*context);
    const int least = static_cast<int>(kLeastIconHeight * displayMetricsScale());
    // For ascent 12, descent 4 and leading 2 the line is 18 and the height 27, unless the scaled
    // minimum is larger. An image of 200 by 100 then gets a width of 54; one without a height gets
    // a square.
    const int height = std::max(static_cast<int>(1.5 * line), least);
    const PictureKindData& data = pictureData(iconPicture(node));
    const int width =
        data.imageHeight > 0
            ? static_cast<int>(static_cast<double>(height) * data.imageWidth / data.imageHeight)
            : height;
    // With ascent 12 and height 27 this is 6 + 13 = 19, leaving 8 below the baseline. Taking the
    // lower part as the remainder keeps the sum at exactly 27 despite the integer halving.
    const int iconAscent = ascent / 2 + height / 2;
    return setMfsBox(node, width, 0, iconAscent, height - iconAscent, 1, iconAscent);
}

void drawPictureIcon(MfsNode* node, MfsDrawState* state) {
    const PictureKindData& data = pictureData(iconPicture(node));
    const ImageRecord* image = imageFromStore(data.imageIndex);
    if (image == nullptr || image->pixels().isNull() || data.imageWidth <= 0 ||
        data.imageHeight <= 0) {
        return;
    }
    // Scales the image's pixel grid to the measured box and puts its top at the baseline less the
    // ascent: a box 54 wide for an image 200 wide gives a factor of 0.27. The sizes tested above
    // are the divisors here.
    const double placement[6] = {
        static_cast<double>(node->width) / data.imageWidth,
        0,
        double(state->context.originX),
        0,
        static_cast<double>(node->ascent + node->descent) / data.imageHeight,
        double(state->context.originY - node->ascent)};
    drawImageOnPort(image->pixels(), state->context.opacity, placement, state->context.port);
}

// Gives out a copy, so the node keeps its own name text; a node made without one yields an empty
// node instead of null.
MfsNode* iconNameText(MfsNode* node) {
    return node->firstChild != nullptr ? copyMfsTree(node->firstChild)
                                       : newMfsNode(kMfsEmpty, nullptr, 0);
}

}  // namespace

MfsNode* newPictureIconNode(const GObj* picture, MfsNode* nameText) {
    MfsNode* node = newMfsNode(kMfsCustom, nullptr, 0);
    if (node == nullptr) {
        freeMfsTree(nameText);
        return nullptr;
    }
    if (nameText != nullptr) {
        appendMfsChild(node, nameText);
    }
    MfsCustomTail* tail = mfsTail<MfsCustomTail>(node);
    tail->client[kPictureWord] = reinterpret_cast<std::intptr_t>(picture);
    tail->client[kSketchWord] = reinterpret_cast<std::intptr_t>(currentSketch());
    setCustomMfsMeasure(node, measurePictureIcon);
    setCustomMfsDraw(node, drawPictureIcon);
    setCustomMfsTreeMaker(node, iconNameText);
    markMfsDirty(node);
    return node;
}

// The measure callback serves as the node's type mark, so giving such a node another one would
// make it unrecognisable here. The kind is tested first because only a custom node has this tail
// to read.
bool isPictureIconNode(const MfsNode* node) {
    return node != nullptr && node->kind == kMfsCustom &&
           mfsTail<MfsCustomTail>(node)->measure == measurePictureIcon;
}

const GObj* pictureOfIconNode(const MfsNode* node) {
    return isPictureIconNode(node) ? iconPicture(node) : nullptr;
}

}  // namespace trellion
