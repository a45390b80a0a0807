// An object's label: its text (set, read at a minimum origin level), whether
// it is shown, and its formatted text, measured, drawn, hit-tested and
// invalidated beside the object. Where new text comes from is
// auto_labels.h; where the label sits is label_placement.h.
#pragma once

#include <string_view>
#include <vector>

#include "core/rect16.h"
#include "mathtext/labels/label_text.h"

namespace trellion {

struct DrawContext;
struct DrawPort;
struct GObj;

// The label text, regenerated first when its origin level is below the
// minimum (1 any label, 2 at least derived, 6 a sequence label). Valid until
// the label changes.
std::u16string_view getObjectLabel(GObj* obj, int minimumLevel);
// Stores new text: equal text changes nothing; otherwise the old and new
// label rectangles are invalidated, texts showing the label are refreshed,
// a shown label is placed again and, with notify, labels derived from this
// one are regenerated. 0, or 100 (the label is then empty).
int setObjectLabel(std::u16string_view text, GObj* obj, bool notify);
// The user's own text: origin level 7.
int setUserLabel(GObj* obj, std::u16string_view text, bool invalidate);

// Shows or hides the label; a drop point puts the label's bottom-right
// corner one pixel above and left of it.
void showObjectLabel(GObj* obj, bool show, const Point16* drop, bool notify);
// Objects about to show their labels together: those still without a name
// take theirs in the order they were made, the first made the first letter,
// whatever order the caller walks them in.
void nameBeforeShowing(const std::vector<GObj*>& objects, bool notify);
// The shown flag; a small polygon on points counts as shown when all its
// vertices show theirs.
bool isObjectLabelShown(GObj* obj);
// A new point shows its label when the sketch labels new points and it
// exists; one not computed yet is computed first.
void autoShowPointLabel(GObj* obj);

// The cached tree from the label text; the box becomes stale.
void buildLabelMfs(GObj* obj);
// Builds the tree when missing and lays it out in the label's style; the
// box takes its width and height. Relayout measures the whole tree again.
void measureObjectLabel(GObj* obj, bool relayout);
// Draws the label with its box's top-left at (x, y); with no port it only
// measures.
void drawObjectLabel(GObj* obj, DrawPort* port, int x, int y, float opacity);
// One label in the sketch's drawing pass, at the pass's scroll origin and zoom.
void paintObjectLabel(DrawContext* context, GObj* obj);
// The label rectangle of a shown label on a shown, defined object; a stale
// box is measured first. False when there is none.
bool getLabelRect(GObj* obj, Rect16* rect);
void invalidateLabelRect(GObj* obj);
// Edges included.
bool hitObjectLabel(GObj* obj, Point16 point);

// Text-category updater 0: a shown label of a shown, defined object is laid
// out again and its offset kept in the band; any other box becomes stale.
void remeasureLabel(GObj* obj);

inline constexpr std::int16_t kStaleLabelWidth = -1;

}  // namespace trellion
