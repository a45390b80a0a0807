// The status line's prompt: the engine names a prompt provider, the shell
// shows its text in pane 0 of the main window's status bar, at once or from
// an idle task of group 5 at the next pass of the engine task list.
#pragma once

#include <QString>
#include <functional>

namespace trellion {

// Where the text goes (the main frame's status bar); null: nowhere.
void setStatusBarTextSink(std::function<void(const QString&)> sink);
// Shows the text at once (empty for none).
void setStatusBarText(const QString& text);
// With `now` shows the engine's current prompt at once, else queues the
// task that will.
void showStatusPrompt(int now);
// Hooks showStatusPrompt into the engine's prompt changes.
void installStatusPromptService();
// Takes the task out of the list and forgets the sink.
void removeStatusPromptService();

}  // namespace trellion
