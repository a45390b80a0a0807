/*
 * Carries prompt text to one replaceable sink, either at once or through a single idle task. Both
 * paths end in showCurrentPrompt, which fetches the text only when it runs, so a delayed prompt
 * shows what is current by then.
 */
#include "shell/frames/status_bar_prompt.h"

#include "core/alerts/status_prompt.h"
#include "core/tasks/task_list.h"
#include "model/model_services.h"

namespace trellion {

namespace {

std::function<void(const QString&)> textSink;
TaskRecord promptTask;

void showCurrentPrompt() {
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    setStatusBarText(text ? QString::fromUtf16(text) : QString());
}

std::int32_t statusPromptTask(TaskRecord*, std::int32_t) {
    showCurrentPrompt();
    return 0;
}

}  // namespace

void setStatusBarTextSink(std::function<void(const QString&)> sink) {
    textSink = std::move(sink);
}

void setStatusBarText(const QString& text) {
    if (textSink) textSink(text);
}

void showStatusPrompt(int now) {
    if (now) {
        // Showing now makes the queued show redundant, so the task leaves the list first.
        if (promptTask.active) unlinkTask(&promptTask);
        showCurrentPrompt();
        return;
    }
    // There is one static record, so it is linked only while inactive; several requests before the
    // idle pass become one show.
    if (!promptTask.active) addIdleTask(&promptTask, statusPromptTask, kStatusPromptTaskGroup);
}

void installStatusPromptService() {
    setShowStatusPrompt(showStatusPrompt);
    // A sketch coming to the front shows a prompt still waiting for its idle pass at once.
    modelServices().showPendingStatusPrompt = [] {
        if (promptTask.active) showStatusPrompt(1);
    };
}

void removeStatusPromptService() {
    modelServices().showPendingStatusPrompt = nullptr;
    unlinkTask(&promptTask);
    setShowStatusPrompt(nullptr);
    textSink = nullptr;
}

}  // namespace trellion
