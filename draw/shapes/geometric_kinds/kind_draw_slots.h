// The draw and selection-halo entries of the geometric kinds' tables, and
// the drawing metrics the object model reads for hit tests.
#pragma once

namespace trellion {

struct DrawContext;
struct GObj;

// Called by startDrawing; the object model keeps the entries until its reset.
void installKindDrawing();

// The kinds' entries, for the drawing pass (slot 3) and the selection marks
// (slot 4).
void drawPointGObj(DrawContext* context, GObj* obj);
void drawPointHalo(DrawContext* context, GObj* obj);
void drawStraightGObj(DrawContext* context, GObj* obj);
void drawStraightHalo(DrawContext* context, GObj* obj);
void drawCircleGObj(DrawContext* context, GObj* obj);
void drawCircleHalo(DrawContext* context, GObj* obj);
void drawCircleInteriorGObj(DrawContext* context, GObj* obj);
void drawCircleInteriorHalo(DrawContext* context, GObj* obj);
void drawPolygonGObj(DrawContext* context, GObj* obj);
void drawPolygonHalo(DrawContext* context, GObj* obj);
void drawArcGObj(DrawContext* context, GObj* obj);
void drawArcHalo(DrawContext* context, GObj* obj);
void drawArcInteriorGObj(DrawContext* context, GObj* obj);
void drawArcInteriorHalo(DrawContext* context, GObj* obj);
void drawPathMarkerGObj(DrawContext* context, GObj* obj);
void drawPathMarkerHalo(DrawContext* context, GObj* obj);
// The print, embedding and export passes (slot 5); `extra` is the pass's
// OutputPlacement, or null.
void drawPathMarkerForOutput(DrawContext* context, GObj* obj, void* extra);

}  // namespace trellion
