/*
 * Carries the frame's commands from the engine to the running CVQDApp. The installed handlers keep
 * no pointer of their own but read shellState().app at each call and do nothing while it is null.
 * Installing therefore sets the pointer first, and removal withdraws the handlers before clearing
 * it.
 */
#include "shell/frame_command_handlers.h"

#include <QApplication>

#include "commands/handlers/handler_services.h"
#include "mathtext/mathtext_state.h"
#include "shell/shell_state.h"
#include "shell/vqd_app.h"
#include "shell/vqd_app_doc.h"

namespace trellion {

// Tells whether an id is the frame's without running it, so its cases must match those of
// runFrameCommand().
bool CVQDApp::hasFrameCommand(std::int32_t id) {
    switch (id) {
        case frame_command::New:
        case frame_command::Open:
        case frame_command::Save:
        case frame_command::SaveAs:
            return true;
        default:
            return false;
    }
}

bool CVQDApp::runFrameCommand(std::int32_t id) {
    CVQDAppDoc* document = activeDocument();
    switch (id) {
        case frame_command::New:
            newDocument();
            return true;
        case frame_command::Open:
            fileOpen();
            return true;
        case frame_command::Save:
            // With no active document the command still counts as handled and does nothing.
            if (document != nullptr) document->doFileSave();
            return true;
        case frame_command::SaveAs:
            // The empty path makes doSave() ask for a name, and true gives the document that name.
            if (document != nullptr) document->doSave({}, true);
            return true;
        default:
            return false;
    }
}

void installFrameCommandHandlers(CVQDApp* app) {
    shellState().app = app;
    installShellCommandHandlers({
        // The shell's one beep: the editor's, which tests replace.
        .beep =
            [] {
                if (mathTextState().beep != nullptr) mathTextState().beep();
            },
        .frameCommand =
            [](std::int32_t id) {
                if (CVQDApp* running = shellState().app) running->runFrameCommand(id);
            },
        .hasFrameCommand = CVQDApp::hasFrameCommand,
        .closeActiveWindow =
            [] {
                if (CVQDApp* running = shellState().app) running->closeActiveWindow();
            },
    });
}

void removeFrameCommandHandlers() {
    installShellCommandHandlers({});
    shellState().app = nullptr;
}

}  // namespace trellion
