/*
 * Carries the pointer layer's notice to the installed signal, which calls its handler later from
 * the event loop; a signal destroyed meanwhile empties the guarded pointer.
 */
#include "shell/bars/toolbox/toolbox_signal.h"

#include <QPointer>

#include "interact/interact_services.h"

namespace trellion {

namespace {
QPointer<ToolboxSignal> installed;
}  // namespace

void ToolboxSignal::post() {
    // With this object as context, a queued call is dropped if the signal is destroyed first.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (paletteChanged) paletteChanged();
        },
        Qt::QueuedConnection);
}

void installToolboxSignal(ToolboxSignal* signal) {
    installed = signal;
    interactServices().postToolboxUpdate = [] {
        if (installed) installed->post();
    };
}

void removeToolboxSignal() {
    installed = nullptr;
    interactServices().postToolboxUpdate = nullptr;
}

}  // namespace trellion
