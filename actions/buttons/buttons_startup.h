// What the buttons give the layers below at engine start-up: the Button
// kind, the heartbeat's timer pass, toggling Hide/Show buttons, their
// labels and keys, and the page links of documents.
#pragma once

namespace trellion {

void installButtons();

}  // namespace trellion
