// The palette tells the Toolbox that it changed (a tool chosen, a group's
// member switched, the palette replaced). The notice is queued, so the
// Toolbox redraws once the change that posted it is complete and never from
// inside the engine's call.
#pragma once

#include <QObject>
#include <functional>

namespace trellion {

class ToolboxSignal : public QObject {
  public:
    // Called from the event loop after each post; the Toolbox sets it.
    std::function<void()> paletteChanged;
    void post();
};

// The application's one signal; the pointer layer posts through it while it
// is installed.
void installToolboxSignal(ToolboxSignal* signal);
void removeToolboxSignal();

}  // namespace trellion
