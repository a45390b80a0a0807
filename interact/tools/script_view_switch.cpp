/*
 * Forwards show and query requests through a pair of installed function pointers, testing each on
 * its own, so either may be left null.
 */
#include "interact/tools/script_view_switch.h"

namespace trellion {
namespace {

ScriptViewSwitch& installedSwitch() {
    // Built on first use, so a switch can be installed during static initialization.
    static ScriptViewSwitch controls;
    return controls;
}

}  // namespace

void setScriptViewSwitch(ScriptViewSwitch controls) {
    installedSwitch() = controls;
}

void showScriptView(bool shown) {
    if (installedSwitch().show != nullptr) {
        installedSwitch().show(shown);
    }
}

bool scriptViewShown() {
    return installedSwitch().shown != nullptr && installedSwitch().shown();
}

}  // namespace trellion
