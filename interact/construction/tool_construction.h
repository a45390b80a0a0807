// Constructing with the toolbox tools (Point, Compass, the three
// Straightedges, the three Polygon tools): while such a tool is current a
// construction in progress collects the objects the clicks name or make,
// shows a preview under the pointer, says in the status bar what the next
// click will do, and keeps the result as one undoable construction.
#pragma once

#include <cstdint>
#include <string>

#include "core/rect16.h"
#include "core/result_codes.h"
#include "interact/construction/tool_construction_state.h"
#include "model/constraints/genus.h"

namespace trellion {

struct GObj;

// A custom tool in use is not built here.
inline constexpr int kNoCustomToolConstruction = 2;

// Hover moves closer than this on both axes are ignored where nothing was
// found; the grid takes a point within the snap distance on both axes.
inline constexpr int kToolMoveThreshold = 7;
inline constexpr int kGridSnapDistance = 14;
inline constexpr int kToolShape = 8;
inline constexpr int kToolAltShape = 14;

// The genus a tool makes and the capacity of its given-match array; genus
// No for a tool that is not a construction tool.
struct ToolTableRow {
    GenusId genus;
    int capacity;
};
ToolTableRow toolTableRow(int tool);

// Points a path family needs and the construction type that makes it.
struct PathFamilyRow {
    int points;
    std::int32_t constraint;
};
PathFamilyRow pathFamilyRow(int intersectionFamily);
// The intersection family of a genus (kNoIntersection for none).
int intersectionFamilyOf(GenusId genus);

int startToolConstruction(int tool);
int startCustomToolConstruction();
bool constructionInProgress();

void toolPointerMove(int flags, Point16 point);
void toolPointerPress(int flags, Point16 point);
// 1 when the double click was used (a polygon closed or abandoned).
int toolDoubleClick(int flags, Point16 point);
void trackToolMouseMove(Point16 point, bool constrain);
void endToolSession(bool abandon, bool endTracking, bool chooseDefaultTool);

void setToolPrompt(const ToolPrompt& prompt);
std::u16string toolPromptText();

// The object that stands for the tool's object `index` while the Script View
// shows this construction's tool; null otherwise or for an empty cell.
GObj* scriptStepObject(int index);

// Installs the construction tools' entries of the pointer services.
void installToolConstruction();

}  // namespace trellion
