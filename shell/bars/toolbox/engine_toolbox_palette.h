// The Toolbox over the engine's installed tool palette: its slots, groups
// and shown members are read from the palette, a press chooses through the
// palette (so the tool change ends what the pointer was doing and prepares a
// construction), and the palette's queued notice tells the Toolbox when the
// current tool changed, whoever changed it (Shift with the arrows, the
// default tool after a construction, a new palette).
#pragma once

#include <QPointer>

#include "shell/bars/toolbox/toolbox_palette.h"
#include "shell/bars/toolbox/toolbox_signal.h"

namespace trellion {

class EngineToolboxPalette : public ToolboxPalette {
  public:
    // Takes the signal's notices for as long as the palette lives.
    explicit EngineToolboxPalette(ToolboxSignal* signal);
    ~EngineToolboxPalette() override;

    std::vector<ToolboxSlot> entries() const override;
    int currentTool() const override;
    void selectSlot(int slot, int member) override;

  private:
    QPointer<ToolboxSignal> signal_;
};

}  // namespace trellion
