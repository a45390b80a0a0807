/*
 * Keeps one pointer to the bar, which it does not own, and forwards show, query and redraw
 * requests to it. A bar must be unregistered with null before it is destroyed.
 */
#include "interact/tools/script_view_port.h"

namespace trellion {

namespace {
ScriptViewPort* registered = nullptr;
}  // namespace

void setScriptViewPort(ScriptViewPort* port) {
    registered = port;
}

ScriptViewPort* scriptViewPort() {
    return registered;
}

void showScriptView(bool show) {
    if (registered != nullptr && registered->shown() != show) {
        registered->show(show);
    }
}

bool isScriptViewShown() {
    return registered != nullptr && registered->shown();
}

void refreshScriptView() {
    if (registered != nullptr) {
        registered->refreshRows();
    }
}

}  // namespace trellion
