/*
 * Moves a port between its graphics and a device context borrowed from that graphics, and manages
 * the holders that own the graphics. The changes of mode go through setPortMode, which borrows on
 * entering GDI mode and gives back on leaving it. The scope functions build on it: one pair keeps
 * the old mode in a caller's struct, the other on a stack in the thread's drawing state.
 */
#include "draw/port/draw_port.h"

#include "draw/port/drawing_pass/drawing_state.h"

namespace trellion {

namespace {

// The default highlight (0, 120, 215) becomes (127, 187, 235), the halves being cut off.
ColorRef halfwayToWhite(ColorRef color) {
    return makeColorRef((colorRefRed(color) + 255) / 2, (colorRefGreen(color) + 255) / 2,
                        (colorRefBlue(color) + 255) / 2);
}

}  // namespace

// Overwrites the whole port without releasing what it held, so a port with open graphics must go
// through closePortGraphics first. If no graphics can be opened, the port keeps its colours and
// stays in mode none.
void openPortOnDC(DrawPort* port, DeviceContext* dc) {
    *port = DrawPort{};
    port->backgroundColor = systemColors().window;
    port->highlightColor = halfwayToWhite(systemColors().highlight);
    if (GraphicsHolder* holder = openGraphicsOnDC(dc)) {
        port->graphics = holder;
        port->mode = kPortModeGdiplus;
        setPortMode(port, kPortModeGdi);
    }
}

void closePortGraphics(DrawPort* port) {
    if (port->graphics != nullptr) {
        // The borrowed context goes back while the graphics that lent it still exists.
        if (port->deviceContext != nullptr) {
            port->graphics->graphics->releaseHdc(port->deviceContext);
        }
        deleteGraphicsHolder(port->graphics);
    }
    port->graphics = nullptr;
    port->deviceContext = nullptr;
    port->mode = kPortModeNone;
}

ColorRef dimmedWindowColor() {
    // White 255 drops to 230, and components of 25 or less become 1, never 0 or negative.
    auto lower = [](int component) { return component <= 25 ? 1 : component - 25; };
    const ColorRef window = systemColors().window;
    return makeColorRef(lower(colorRefRed(window)), lower(colorRefGreen(window)),
                        lower(colorRefBlue(window)));
}

GraphicsHolder* openGraphicsOnDC(DeviceContext* dc) {
    std::unique_ptr<Graphics> graphics = Graphics::onDeviceContext(dc);
    if (!graphics) {
        return nullptr;
    }
    GraphicsHolder* holder = newGraphicsHolder(std::move(graphics));
    holder->originDC = dc;
    return holder;
}

GraphicsHolder* newGraphicsHolder(std::unique_ptr<Graphics> graphics) {
    if (!graphics) {
        return nullptr;
    }
    // Every holder draws in pixels with anti-aliasing on.
    graphics->setSmoothing(true);
    return new GraphicsHolder{nullptr, std::move(graphics)};
}

void deleteGraphicsHolder(GraphicsHolder* holder) {
    delete holder;
}

// Takes over the graphics but does not delete a holder already on the port. Null graphics leave
// the port untouched.
void attachGraphicsToPort(DrawPort* port, std::unique_ptr<Graphics> graphics) {
    GraphicsHolder* holder = newGraphicsHolder(std::move(graphics));
    if (holder == nullptr) {
        return;
    }
    port->graphics = holder;
    port->mode = kPortModeGdiplus;
    port->deviceContext = nullptr;
    port->nextLayer = 0;
}

int setPortMode(DrawPort* port, int mode) {
    const int previous = port->mode;
    // Asking for the current mode must not borrow a second context.
    if (mode == previous) {
        return previous;
    }
    if (mode == kPortModeGdi) {
        // A failed borrow leaves mode 1 with no device context: the
        // immediate-mode primitives then draw nothing.
        port->deviceContext = port->graphics ? port->graphics->graphics->getHdc() : nullptr;
    } else {
        if (port->graphics != nullptr && port->deviceContext != nullptr) {
            port->graphics->graphics->releaseHdc(port->deviceContext);
        }
        port->deviceContext = nullptr;
    }
    port->mode = mode;
    return previous;
}

void enterGdiMode(GdiModeScope* scope, DrawPort* port) {
    scope->port = port;
    scope->previousMode = port->mode;
    if (port->mode != kPortModeGdi) {
        setPortMode(port, kPortModeGdi);
    }
}

void leaveGdiMode(GdiModeScope* scope) {
    if (scope->port != nullptr) {
        // The scope now holds the mode just left, so a second leave would switch the port back
        // again.
        scope->previousMode = setPortMode(scope->port, scope->previousMode);
    }
}

void beginGdiScope(DrawPort* port) {
    std::vector<std::int32_t>& saved = drawingState().portModeStack;
    if (port->graphics != nullptr) {
        saved.push_back(port->mode);
    } else {
        attachGraphicsToPort(port, Graphics::onDeviceContext(port->targetDC));
        // Mode none marks a scope that made its own graphics. Without graphics, an outer begin
        // pushes 0 and a nested one pushes 1; the inner end then changes nothing and the outer end
        // closes the graphics. Scopes of all ports share this stack, so they must end in reverse
        // order.
        saved.push_back(kPortModeNone);
    }
    setPortMode(port, kPortModeGdi);
}

void endGdiScope(DrawPort* port) {
    std::vector<std::int32_t>& saved = drawingState().portModeStack;
    if (saved.empty()) {
        return;
    }
    const int mode = saved.back();
    saved.pop_back();
    if (mode != kPortModeNone) {
        setPortMode(port, mode);
    } else {
        // This scope made the graphics, so it is the one that deletes them.
        closePortGraphics(port);
    }
}

bool stepPortDrawThrottle(DrawPort* port) {
    DrawThrottle& throttle = port->drawThrottle;
    if (throttle.period == 0) {
        return true;
    }
    // The countdown must fall below zero, so a period of 2 lets through calls 1, 4 and 7: one in
    // period + 1.
    if (--throttle.countdown >= 0) {
        return false;
    }
    ++throttle.counter;
    throttle.countdown = throttle.period;
    return true;
}

}  // namespace trellion
