// The text-bearing object: the kind data of a caption (kind Text), its
// layout in a box of text plus margins, its hit test, drawing and the
// text-object operations. Value objects keep the same fields at the start
// of their own data, so the operations read both alike.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct DrawContext;
struct DrawPort;
struct GObj;
struct TextObjectCallbacks;

struct TextData {
    // The live-reference part records of a caption, or the display slots of
    // a value object.
    ListRef referenceParts;
    // The indices of the references shown pressed.
    ListRef highlightedRefs;
    // Set while the references are rebuilt.
    std::int32_t refreshing;
    // A rebuild was asked while it could not run.
    std::int32_t refreshPending;
    // The root is, or holds under style nodes, a lines node whose line width
    // is the wrap width (0: no wrapping).
    MfsNode* tree;
    MfsTextStyle textStyle;
    // A caption's own width (0: as wide as its text): a box drawn with the
    // Text tool or a dragged margin. The text wraps at it and the box spans
    // it, however short the text. Value objects share the fields above but
    // not this one: read it through captionGivenWidth.
    std::int32_t givenWidth;
};

TextData& textData(GObj* obj);
const TextData& textData(const GObj* obj);

// What a caption is made from (the kind initialiser's argument): the tree
// passes to the object, the style and the box origin are copied.
struct TextCreationData {
    MfsNode* tree = nullptr;
    MfsTextStyle style{};
    Point16 origin{};
};

// The wrap width (0: none) and the number of lines of the object's text.
std::int32_t textWrapWidth(const GObj* obj);
int textLineCount(const GObj* obj);
// Sets the wrap width of the text's lines node (made when missing), keeping
// its grow flag; false when memory runs out.
bool setTextWrapWidth(GObj* obj, std::int32_t width);
// The width the text wraps at now: the wrap width when set, else the box
// width without the margins.
std::int32_t currentWrapWidth(const GObj* obj);

// The width a caption was given (0: none; always 0 for other kinds).
std::int32_t captionGivenWidth(const GObj* obj);
// Gives an editable caption its own width (0 takes it away) and, for a width,
// wraps its text there; the box follows at the next layout. Out of range
// widths are brought into it.
void setCaptionGivenWidth(GObj* obj, std::int32_t width);
// The widths a caption can be given: from the narrowest a margin drag
// leaves to far beyond any window.
inline constexpr std::int32_t kLeastGivenWidth = 10;
inline constexpr std::int32_t kLargestGivenWidth = 30000;

// Kind slots of Text.
bool initTextKindData(GObj* obj, void* creationData);
void freeTextKindData(GObj* obj);
GObj* shallowCopyTextObject(GObj* obj);

// Sizes the reference list from the construction and fills it; false when
// memory runs out. Nothing while the sketch is being read.
bool allocReferenceParts(GObj* obj);
// Clears the reference slots (the live-reference code fills them again).
void resetCaptionRefs(GObj* obj);

// Whether the object is a caption the user types: Text of constraint Free
// or CompositeText.
bool isEditableCaption(const GObj* obj);
bool isFreeCaption(const GObj* obj);

// Lays the tree out in the text style and sets the box to the text plus
// the margins; a composite or pegged text refreshes its reference boxes.
void layoutTextObject(GObj* obj);
// Marks the whole tree for measuring, then lays it out.
void relayoutTextObject(GObj* obj);
// The box test; an unselected value object with several lines is hit only
// on a line.
bool textObjectHit(Point16 point, GObj* obj);

// Draws the frames of the highlighted references, then the text at the box
// origin plus the margins.
void drawTextObject(GObj* obj, DrawPort* port, float opacity, int mode);
// The kind's draw: the box mapped through the pass's offset and zoom, at the
// context's opacity (the factor of the object's drawing flags) times the
// object's own.
void drawScaledTextObject(DrawContext* context, GObj* obj);

// The text-object operations of captions (slot 28).
const TextObjectCallbacks& textObjectOps();

// The colour class of captions (the sketch's component colours).
inline constexpr int kCaptionColourClass = 9;

// The sketch's default text style for texts, with the component colour of
// captions.
MfsTextStyle defaultCaptionStyle();

}  // namespace trellion
