// Redraw requests, scrolling a view's off-screen buffer, clipping to a
// printed page, metafile group comments and the printing commands.
#pragma once

#include <QByteArray>

#include "draw/port/draw_port.h"
#include "draw/view_services.h"

namespace trellion {

// The one entry by which the engine gets its changes on screen.
void requestViewRedraw(bool now);
bool syncVisibleRectOfContext(Sketch* sketch);

// Called after the view moved its off-screen pixels by (dx, dy): the
// layers follow, and the strips uncovered at the left (dx > 0) or right
// (dx < 0) and top (dy > 0) or bottom (dy < 0) are filled and redrawn.
void scrollViewBuffer(Sketch* sketch, DrawPort* port, int dx, int dy);

// The page's size in sketch units.
void clipPortToPrintPage(DrawPort* port, int pageWidth, int pageHeight);

void beginMetafileGroup(DrawPort* port, Rect16 rect);
void endMetafileGroup(DrawPort* port);
QByteArray beginGroupComment(Rect16 rect);
QByteArray endGroupComment();

inline constexpr int kPrintSetupCommand = 57606;
inline constexpr int kPrintCommand = 57607;
inline constexpr int kPrintPreviewCommand = 57609;
void printSetup();
void printSketch();
void printPreview();

}  // namespace trellion
