/*
 * Opens one shared measuring port for the outermost scope and closes it when that scope ends;
 * nested scopes only count the depth. The port sits in the math text state, where
 * batchMeasuringPort reads it. If none could be acquired it stays null, and nested scopes do not
 * try again.
 */
#include "mathtext/layout/batch_measuring.h"

#include "mathtext/mathtext_state.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

BatchMeasuring::BatchMeasuring() {
    MathTextState& state = mathTextState();
    if (state.batchMeasuringDepth++ > 0) {
        return;
    }
    DrawPortServices* services = drawPortServices();
    DrawPort* port = services != nullptr ? services->acquireMeasuringPort(nullptr) : nullptr;
    if (port != nullptr) {
        services->beginGdiScope(port);
        services->beginPortDrawing(port);
    }
    state.batchMeasuringPort = port;
}

BatchMeasuring::~BatchMeasuring() {
    MathTextState& state = mathTextState();
    if (--state.batchMeasuringDepth > 0) {
        return;
    }
    // The shared pointer is cleared before the port is released, and the steps undo the
    // constructor's in reverse order.
    DrawPort* port = state.batchMeasuringPort;
    state.batchMeasuringPort = nullptr;
    DrawPortServices* services = drawPortServices();
    if (port != nullptr && services != nullptr) {
        services->endPortDrawing(port);
        services->endGdiScope(port);
        services->releaseMeasuringPort(port);
    }
}

DrawPort* batchMeasuringPort() {
    return mathTextState().batchMeasuringPort;
}

}  // namespace trellion
