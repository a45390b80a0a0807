#include "interact/tools/tool_playback.h"

#include "core/alert_presenter.h"
#include "core/string_groups.h"
#include "interact/interact_state.h"
#include "interact/tools/current_script_tool.h"

namespace trellion {

bool toolPlaybackRunning() {
    return scriptToolState().toolViewState == kToolStepping;
}

Sketch* toolPlaybackTarget() {
    return nullptr;
}

void endToolPlayback(bool /*finish*/, bool /*reselect*/, bool /*rederive*/) {
    ScriptToolState& state = scriptToolState();
    if (state.toolViewState == kToolStepping) {
        state.toolViewState = kToolIdle;
    }
}

bool confirmStopToolPlayback() {
    if (!toolPlaybackRunning()) {
        return true;
    }
    constexpr int kAlertTextGroup = 9;
    constexpr int kStepWarningTitle = 144;
    constexpr int kStopStepsQuestion = 145;
    AlertPresenter* presenter = alertPresenter();
    const int answer =
        presenter != nullptr
            ? presenter->showPlainMessageBox({groupStringView(kAlertTextGroup, kStepWarningTitle),
                                              groupStringView(kAlertTextGroup, kStopStepsQuestion),
                                              kAlertButtonYes | kAlertButtonNo, false})
            : kAlertButtonNo;
    if (answer != kAlertButtonYes) {
        return false;
    }
    endToolPlayback(true, false, false);
    return true;
}

}  // namespace trellion
