// The drawing port: one surface handed back and forth between the
// immediate-mode layer (a device context) and the anti-aliased layer (a
// graphics), with the three translucent layers of a view.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/rect16.h"
#include "draw/port/anti_aliased/graphics.h"
#include "draw/port/immediate_mode/device_context.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

struct VQDPixelBuffer;

inline constexpr int kPortModeNone = 0;
inline constexpr int kPortModeGdi = 1;
inline constexpr int kPortModeGdiplus = 2;

struct PortLayerSlot {
    VQDPixelBuffer* bitmap = nullptr;
    GraphicsHolder* graphics = nullptr;
};

struct DrawThrottle {
    std::int32_t period = 0;
    std::int32_t countdown = 0;
    std::int32_t counter = 0;
};

struct DrawPort {
    void* window = nullptr;  // the view the port draws for
    std::int32_t mode = kPortModeNone;
    DeviceContext* deviceContext = nullptr;
    GraphicsHolder* graphics = nullptr;
    DeviceContext* targetDC = nullptr;
    DeviceContext* memoryDC = nullptr;
    const QImage* initialBitmap = nullptr;
    std::array<PortLayerSlot, 3> layers{};
    std::int32_t nextLayer = 0;
    GraphicsHolder* renderGraphics = nullptr;
    Point16 origin;
    DeviceRect pageRect;
    DeviceRect bufferExtent;
    DeviceRect frameRect;
    // The rows a band of a pass draws, in sketch units; empty for the whole
    // frame. Curves drop their stretches beyond them before they are stroked.
    DeviceRect bandRows;
    ColorRef backgroundColor = 0;
    ColorRef selectionFillColor = 0;
    ColorRef emphasisColor = 0;
    ColorRef selectionOutlineColor = 0;
    ColorRef highlightColor = 0;
    std::int32_t traceFadeCountdown = 0;
    DrawThrottle drawThrottle;
    std::int32_t savedBackgroundMode = 0;
};

// Port lifetime.
void openPortOnDC(DrawPort* port, DeviceContext* dc);
void closePortGraphics(DrawPort* port);
ColorRef dimmedWindowColor();

// Graphics holders; each is deleted with deleteGraphicsHolder.
GraphicsHolder* openGraphicsOnDC(DeviceContext* dc);
GraphicsHolder* newGraphicsHolder(std::unique_ptr<Graphics> graphics);
void deleteGraphicsHolder(GraphicsHolder* holder);
void attachGraphicsToPort(DrawPort* port, std::unique_ptr<Graphics> graphics);

// Mode switching. Callers pass the returned mode back in to restore.
int setPortMode(DrawPort* port, int mode);

struct GdiModeScope {
    DrawPort* port = nullptr;
    int previousMode = 0;
};
void enterGdiMode(GdiModeScope* scope, DrawPort* port);
void leaveGdiMode(GdiModeScope* scope);

void beginGdiScope(DrawPort* port);
void endGdiScope(DrawPort* port);

// Counts the throttle down; true on the steps it lets through.
bool stepPortDrawThrottle(DrawPort* port);

}  // namespace trellion
