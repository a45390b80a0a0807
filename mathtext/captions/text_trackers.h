// Pointer trackers of text objects: the caption's margin grip and the live
// references a press can reveal. The pointer layer feeds a tracker the
// moves and the end of the press that made it, then frees it.
#pragma once

#include <cstdint>

#include "core/rect16.h"

namespace trellion {

struct GObj;

// Status prompts of string group 16.
inline constexpr int kPromptPerformAction = 3;
inline constexpr int kPromptRevealObject = 31;
inline constexpr int kPromptMarginHover = 32;
inline constexpr int kPromptMarginDrag = 33;

// Click-tracker requests: a press, a press that must not start a margin drag,
// and hovering (which only asks for the prompt and never follows references).
inline constexpr int kTrackPress = 0;
inline constexpr int kTrackNoMargin = 1;
inline constexpr int kTrackHover = 2;

struct TextTracker {
    void (*move)(TextTracker* tracker, Point16 point) = nullptr;
    // The press ends: released at the point (true) or cancelled.
    void (*end)(TextTracker* tracker, Point16 point, bool released) = nullptr;
    void (*release)(TextTracker* tracker) = nullptr;  // frees it
    GObj* object = nullptr;
    int prompt = 0;
};

// Feeds the tracker and frees it.
void moveTextTracker(TextTracker* tracker, Point16 point);
void endTextTracker(TextTracker* tracker, Point16 point, bool released);

// The grip: a caption of kind Text with constraint Free or CompositeText,
// drawn (shown and defined) and selected shows it.
bool showsCaptionMargin(const GObj* obj);
// The 6-pixel square at the box's bottom-right corner, edges included.
bool hitCaptionMargin(const GObj* obj, Point16 point);
inline constexpr int kCaptionGripSize = 6;
// Wrap widths a margin drag stops at.
inline constexpr std::int32_t kLeastMarginWidth = 10;

// A press on the grip: the undo state is taken and the drag begins. Null
// when memory runs out.
TextTracker* captionMarginTracker(GObj* obj, Point16 point);

// Kind slot 30 of Text: the margin tracker on the grip (unless the request
// is kTrackNoMargin), else a live reference's tracker (unless hovering).
// With a null `tracker` only answers whether one would be made.
bool textClickTracker(GObj* obj, Point16 point, int request, void** tracker);

// The prompt of a press on a live reference to `target`.
int referencePressPrompt(const GObj* target);
// What the pointer resting at the point says before a press that the text's
// own tracker would take (the grip's hover prompt, a reference's press
// prompt); 0 when a press there is not the text's.
int textPressPrompt(GObj* obj, Point16 point);

}  // namespace trellion
