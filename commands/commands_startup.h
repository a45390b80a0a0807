// The command layer's part of engine start-up and shut-down. It sits above
// the layer that starts the engine, so it registers itself there once; from
// then on every engine start-up (the product's and each test's) resets the
// command state, encodes the state programs and fills the model's entries.
#pragma once

namespace trellion {

void registerCommandLayer();
// The whole engine with the command layer on top: the one start-up the
// program and the test fixture share. Nonzero on success.
int startUpEngineWithCommands();

void startUpCommands();
void shutDownCommands();

}  // namespace trellion
