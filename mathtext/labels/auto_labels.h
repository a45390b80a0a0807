// Labels the user did not type: the next label of the object's sequence, a
// numbered label, or one derived from the construction (AB for a segment,
// ABC for a triangle, A' for an image), regenerated only upwards by origin
// level and again whenever a parent's label changes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trellion {

struct GObj;

// A derived label is at most this many units long.
inline constexpr std::size_t kDerivedLabelLimit = 255;
// Typed labels are cut to this many units.
inline constexpr std::size_t kTypedLabelLimit = 256;

// Regenerates the label at the level when its stored level is lower; 0, or
// the status of a parent whose label could not be made (100).
int refreshObjectLabel(GObj* obj, std::int32_t level, std::u16string_view typed, bool notify,
                       bool imagesOnly);
// Several objects named at once take the next labels of their sequences in
// the order they were made, whatever order the caller holds them in: those
// whose label is below the level are brought up to it, first made first.
void nameInConstructionOrder(const std::vector<GObj*>& objects, std::int32_t level, bool notify,
                             bool imagesOnly);
// The label part of creating an object.
void initObjectLabel(GObj* obj);
// True with the derived label in `out`; false when the object has none.
bool composeDerivedLabel(GObj* obj, std::u16string& out, int* status, bool imagesOnly);
// After a label change: the derived labels of the children again.
void refreshDependentLabels(GObj* obj);
// The object's label origin level, as it lasts (naming its dependents
// again leaves it as it is).
std::int32_t lastingOriginLevel(const GObj* obj);
// Whether the object's automatic name is made from its parents (a segment's
// "AB", a plot's "y = f(x)") or theirs.
bool takesNameFromParents(const GObj* obj);
// The texts among the children that show the object's label are built
// again (it took them from another object); derived labels stay.
void refreshTextsShowing(GObj* obj);
// Shows the labels a derived label is made of.
void refreshParentLabels(GObj* obj);
void showDerivedLabelSources(GObj* obj);
// 0 only when both labels (at level 2) are simple.
int labelsNotBothSimple(GObj* a, GObj* b);
bool parentsHaveSimpleLabels(GObj* obj);
void ensureLabelOrigin(std::int32_t level, GObj* obj);
// For objects that show no label: the one drawn from the numbered sequence is
// kept with the document. Made again on reading, it would draw once more and
// the sequence would move on at every save and reopen.
void keepDrawnLabel(GObj* obj);
// A polygon whose genus changed: a derived label is made again, and so are
// its children's.
void relabelAfterGenusChange(GObj* obj);

// A function plot's default name, from the plot kind above this folder,
// which installs it at start-up; without it a plot has no derived label.
using PlotCaptionSource = bool (*)(GObj* plot, std::u16string& out);
void setPlotCaptionSource(PlotCaptionSource source);

// Helpers of the label rules.
bool isTransformedImage(const GObj* obj);
bool isCustomTransform(const GObj* obj);
// A polygon on at most six points, whose label is made of its vertices'.
bool isSmallPointPolygon(const GObj* obj);

}  // namespace trellion
