// The formatted-text folder's module state, reset in one place.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "core/rect16.h"
#include "core/styles/mfs_text_style.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/object_text/object_text_services.h"

namespace trellion {

struct DrawPort;
struct GObj;
struct PartMenu;
struct ReferenceHost;

// The one label drag there can be: its object and the pointer's offset from
// the label's top-left when it was grabbed.
struct LabelDrag {
    GObj* object = nullptr;
    Point16 grab{};
};

inline constexpr int kNounClassCount = 90;
inline constexpr int kNounFormsKept = 6;
inline constexpr int kNounCacheEntries = 3;
inline constexpr int kNounUnits = 256;

// Where each form of a kind noun lies within its string.
struct NounSpan {
    std::uint16_t start = 0;
    std::uint16_t length = 0;
};

struct NounCacheEntry {
    std::int32_t nounClass = 0;  // 0: empty
    std::int32_t plural = 0;
    std::int32_t form = 0;
    std::int32_t length = 0;
    char16_t text[kNounUnits] = {};
};

struct MathTextState {
    // The application's default text style, which applyDefaultTextStyle puts
    // over new calculation texts (all zero: none).
    MfsTextStyle applicationTextStyle{};
    // The font id that a font field of 1 stands for (null: 1 itself).
    std::int16_t (*currentFontId)() = nullptr;
    // Lines wrap to their width; a measuring that must see the unwrapped
    // extent turns it off for its duration.
    bool lineWrapping = true;
    LabelDrag labelDrag;
    // The default system beep with which the text editor refuses a command;
    // the shell installs it (null: silent).
    void (*beep)() = nullptr;
    // Raised while expressions are built inside exponents and radicals and
    // while construction steps are parsed: above 0 notation goes inline.
    std::int32_t nestingCounter = 0;
    // The noun separator and the spans of every kind noun, loaded at start-up.
    char16_t nounSeparator = u'|';
    bool nounsLoaded = false;
    std::array<std::array<std::array<NounSpan, kNounFormsKept>, 2>, kNounClassCount> nounSpans{};
    std::array<NounCacheEntry, kNounCacheEntries> nounCache{};
    std::int32_t nextNounCacheEntry = 0;
    ObjectTextServices objectTextServices{};
    TextReferenceHooks textReferenceHooks{};
    // Above 0 the rebuilding of composite texts is put off (see
    // computeCompositeText).
    std::int32_t referenceRefreshDeferral = 0;
    // The one in-place text edit, and what it needs of the layers above.
    InPlaceEdit inPlaceEdit;
    InPlaceEditServices inPlaceEditServices{};
    // The text kind's answer: where a caption keeps its references.
    bool (*referenceHostOf)(GObj* obj, ReferenceHost* host) = nullptr;
    // The shell's part menu: the chosen row, or -1 (null: nothing is chosen).
    int (*partMenuChooser)(const PartMenu& menu) = nullptr;
    // What the buttons and fades layer does for a pressed reference: reveal
    // its target (a Hide/Show button's targets), end the reveal, press a
    // button target. Empty entries do nothing.
    void (*startReferenceReveal)(GObj* target) = nullptr;
    void (*finishReferenceReveal)() = nullptr;
    void (*pressReferencedButton)(GObj* button) = nullptr;
    // The buttons layer: the label a button gives itself by its action
    // (false when it has none; *level 4 or 6), and the shortcut key a typed
    // label marks (0 clears it).
    bool (*defaultButtonLabel)(GObj* button, std::u16string& text, std::int32_t* level) = nullptr;
    void (*setButtonShortcut)(GObj* button, char16_t key) = nullptr;
    // The caption whose reference targets are flagged, and how many are.
    const GObj* referenceMarksFor = nullptr;
    std::int32_t referenceableCount = 0;
    // The port of the open batch measuring (see batch_measuring.h) and
    // how deep the scopes nest.
    DrawPort* batchMeasuringPort = nullptr;
    std::int32_t batchMeasuringDepth = 0;
};

MathTextState& mathTextState();
void resetMathTextState();

}  // namespace trellion
