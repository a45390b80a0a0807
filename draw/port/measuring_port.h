// Ports for measuring text outside a render pass, the port of the current
// document's main view, and ports opened with a text style.
#pragma once

#include "draw/port/draw_port.h"

namespace trellion {

// Opens `port` on `dc` and fills `context`: the given style, else one
// describing the device context's font (plain black text).
void openPortWithTextStyle(const MfsTextStyle* style, DrawPort* port, DrawContext* context,
                           DeviceContext* dc, bool bold);

// The port of the current document's main view; its target becomes the
// device context XOR lines are drawn on.
bool currentDrawingPort(DrawPort** out, bool showTextBar);

DrawPort* acquireMeasuringPort(DrawPort* port);
void releaseMeasuringPort(DrawPort* port);
DrawPort* desktopMeasuringPort();
void releaseDesktopScratch();

}  // namespace trellion
