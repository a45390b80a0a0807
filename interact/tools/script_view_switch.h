// Showing and hiding the Script View from the engine's side: the window
// that holds it installs the switch; until then it stays hidden and the
// requests do nothing.
#pragma once

namespace trellion {

struct ScriptViewSwitch {
    void (*show)(bool shown) = nullptr;
    bool (*shown)() = nullptr;
};

void setScriptViewSwitch(ScriptViewSwitch controls);
void showScriptView(bool shown);
bool scriptViewShown();

}  // namespace trellion
