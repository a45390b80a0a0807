// One render pass of a view on its port, and the three translucent layer
// bitmaps that hold traces and are composited between the drawing layers.
#pragma once

#include <optional>

#include "draw/port/draw_port.h"

namespace trellion {

inline constexpr std::uint8_t kTraceDrawFlag = 0x80;
inline constexpr int kTraceFadeStart = 40;
// Each fading step scales the trace layers' bytes by this.
inline constexpr float kTraceFadeFactor = 0.9375f;

// Without a rectangle the port's buffer extent is rendered.
void beginViewRender(const std::optional<Rect16>& rect, const DeviceRect* clip, DrawPort* port);
void endViewRender(DrawPort* port);
void fillPortBackground(DrawPort* port);

void compositePortLayers(DrawPort* port, int last);
void compositeLayersAfterPass(DrawPort* port, int sketchLayer);
// Draws the object's trace into a layer; `rect` grows the layer's dirty
// rectangle and comes back clipped to the layer.
void drawObjectIntoTopLayer(GObj* object, Rect16* rect, DrawPort* port, int sketchLayer);
void clearPortLayers(DrawPort* port);
bool isDrawingIntoLayer(const DrawPort* port);

}  // namespace trellion
