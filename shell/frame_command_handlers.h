// The engine's command handlers whose work is the frame's (New, Open, Save,
// closing a window): installed once the main frame exists, on the one
// start-up road of the program and of the application tests.
#pragma once

namespace trellion {

class CVQDApp;

void installFrameCommandHandlers(CVQDApp* app);
void removeFrameCommandHandlers();

}  // namespace trellion
