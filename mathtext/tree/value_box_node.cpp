/*
 * Measures and paints a framed box around one child, keeping the content's size packed in a client
 * word and a pressed flag in another. Measuring refreshes the stored size from the child unless
 * the box is pressed; then the stored size alone decides the box, and setValueBoxRect can change
 * it. Both the flag and a changed size mark the node dirty, so new values take effect at the next
 * measuring.
 */
#include "mathtext/tree/value_box_node.h"

#include "mathtext/layout/mfs_layout.h"
#include "mathtext/tree/mfs_custom.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

// Client words: the content's cached size, then the flags.
constexpr int kSizeWord = 2;
constexpr int kFlagWord = 3;
constexpr std::intptr_t kPressed = 0x1;
constexpr float kFrameWidth = 1.5f;
// Half the frame width, so a stroke centred on the inset path has its outer edge on the box edge.
constexpr float kFrameInset = 0.75f;
// The edit fields' background: the box reads as a place to type.
constexpr ColorRef kValueBoxBackground = 0xFFFFFF;

struct ContentSize {
    int ascent = 0;
    int descent = 0;
    int width = 0;  // with the overhang
};

// Puts three 16-bit fields at bits 0, 16 and 32, which needs a 64-bit word. Going through uint16_t
// keeps the sign bits of a negative value out of the fields above: -2 is stored as 0xFFFE.
std::intptr_t packSize(const ContentSize& size) {
    const auto field = [](int v) { return static_cast<std::uintptr_t>(static_cast<std::uint16_t>(v)); };
    return static_cast<std::intptr_t>(field(size.ascent) | field(size.descent) << 16 |
                                      field(size.width) << 32);
}

ContentSize unpackSize(std::intptr_t word) {
    const auto bits = static_cast<std::uintptr_t>(word);
    const auto field = [bits](int shift) {
        // The cast to int16_t brings the sign back, so 0xFFFE reads as -2 again.
        return static_cast<int>(static_cast<std::int16_t>((bits >> shift) & 0xFFFF));
    };
    return ContentSize{field(0), field(16), field(32)};
}

std::intptr_t& word(MfsNode* node, int index) {
    return mfsTail<MfsCustomTail>(node)->client[index];
}

bool pressed(const MfsNode* node) {
    return (mfsTail<MfsCustomTail>(node)->client[kFlagWord] & kPressed) != 0;
}

// Content of ascent 10, descent 3, width 40 and overhang 2 is stored as 10, 3, 42 and gives a box
// of ascent 13, descent 6 and width 52. The child's own measures must be ready before this runs.
int measureValueBox(MfsNode* node, DrawContext*) {
    MfsNode* content = node->firstChild;
    if (!pressed(node)) {
        ContentSize size;
        if (content != nullptr) {
            size = ContentSize{content->ascent, content->descent,
                               content->width + content->overhang};
        }
        word(node, kSizeWord) = packSize(size);
    }
    if (content != nullptr) {
        content->offsetX = kValueBoxPadX;
        content->offsetY = 0;
    }
    const ContentSize size = unpackSize(word(node, kSizeWord));
    const int ascent = size.ascent + kValueBoxPadY;
    return setMfsBox(node, size.width + 2 * kValueBoxPadX, 0, ascent,
                     size.descent + kValueBoxPadY, 1, ascent);
}

void drawValueBox(MfsNode* node, MfsDrawState* state) {
    DrawPortServices* port = drawPortServices();
    if (port == nullptr) {
        return;
    }
    const float left = state->context.originX;
    const float top = static_cast<float>(state->context.originY - node->ascent);
    const float right = left + static_cast<float>(node->width);
    const float bottom = static_cast<float>(state->context.originY + node->descent);
    CurrentDrawingState& drawing = port->currentDrawingState();
    // The drawing state belongs to the port and is shared with other drawing, so it is saved whole
    // and put back at the end.
    const CurrentDrawingState saved = drawing;
    drawing.port = state->context.port;
    drawing.color = kValueBoxBackground;
    port->fillRectCurrentColor(left, top, right, bottom);
    // The content goes over the background and under the frame; fill, children and frame must keep
    // this order.
    if (!pressed(node)) {
        drawMfsChildren(node, state);
    }
    ColorRef frame = 0;
    port->colorToColorRef(state->context.style, &frame);
    // Set again here because the colour still holds the background, or whatever the children left.
    drawing.color = frame;
    drawing.penWidth = kFrameWidth;
    drawing.penStyle = 2;
    const float corners[8] = {left + kFrameInset,  top + kFrameInset,    right - kFrameInset,
                              top + kFrameInset,   right - kFrameInset, bottom - kFrameInset,
                              left + kFrameInset,  bottom - kFrameInset};
    port->drawPolygonCurrentPen(corners, 4);
    drawing = saved;
}

MfsNode* valueBoxTree(MfsNode* node) {
    if (node->firstChild != nullptr) {
        // A copy, so the tree handed out shares no nodes with the box; an empty box gives an empty
        // slot instead of null.
        return copyMfsTree(node->firstChild);
    }
    return newMfsNode(kMfsEmpty, nullptr, 0);
}

void setFlag(MfsNode* node, bool on) {
    std::intptr_t& flags = word(node, kFlagWord);
    flags = on ? (flags | kPressed) : (flags & ~kPressed);
    // Marks the node even when the flag does not change. After release, the next measuring
    // replaces the stored size with the content's.
    markMfsDirty(node);
}

}  // namespace

MfsNode* newValueBoxNode(MfsNode* parent) {
    MfsNode* node = newMfsNode(kMfsCustom, parent, 0);
    if (node == nullptr) {
        return nullptr;
    }
    setCustomMfsMeasure(node, measureValueBox);
    setCustomMfsDraw(node, drawValueBox);
    setCustomMfsTreeMaker(node, valueBoxTree);
    markMfsDirty(node);
    return node;
}

bool isValueBoxNode(const MfsNode* node) {
    // Other custom nodes share the kind, so the measure function is what tells a value box apart.
    return node != nullptr && node->kind == kMfsCustom &&
           mfsTail<MfsCustomTail>(node)->measure == measureValueBox;
}

bool valueBoxRect(const MfsNode* node, Rect16* rect, bool* isPressed) {
    *isPressed = pressed(node);
    // The pressed flag has been given by now, so the caller has it even when the answer is false.
    if (node->dirty != kMfsMeasured) {
        return false;
    }
    *rect = Rect16{0, static_cast<std::int16_t>(-node->ascent),
                   static_cast<std::int16_t>(node->width),
                   static_cast<std::int16_t>(node->descent)};
    return true;
}

void setValueBoxRect(MfsNode* node, const Rect16& box, Rect16* old) {
    // The old box is rebuilt from the stored size, not from the node's measures, so it is
    // available while the node is dirty.
    const ContentSize was = unpackSize(word(node, kSizeWord));
    if (old != nullptr) {
        *old = Rect16{0, static_cast<std::int16_t>(-(was.ascent + kValueBoxPadY)),
                      static_cast<std::int16_t>(was.width + 2 * kValueBoxPadX),
                      static_cast<std::int16_t>(was.descent + kValueBoxPadY)};
    }
    // Undoes the padding that measuring adds: top -13, bottom 6 and width 52 give back 10, 3 and
    // 42. On a box that is not pressed, the next measuring overwrites this with the content's
    // size.
    const ContentSize now{-box.top - kValueBoxPadY, box.bottom - kValueBoxPadY,
                          box.right - box.left - 2 * kValueBoxPadX};
    if (now.ascent != was.ascent || now.descent != was.descent || now.width != was.width) {
        word(node, kSizeWord) = packSize(now);
        markMfsDirty(node);
    }
}

void setValueBoxPressed(MfsNode* node) {
    setFlag(node, true);
}

void clearValueBoxPressed(MfsNode* node) {
    setFlag(node, false);
}

}  // namespace trellion
