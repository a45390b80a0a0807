// The records of the action-button pages (Hide/Show, Move, Scroll, Link and
// Presentation): their defaults, and each row's logic between a button and
// its records. Link targets are found in the current document's pages.
#pragma once

#include <string>
#include <vector>

#include "dialogs/framework/control_record.h"

namespace trellion {

struct GObj;
struct Sketch;

// The default records of a button page row (rows 6 to 11).
std::vector<ControlRecord> buttonPageDefaults(int row);

// Runs a button page row's logic in a mode (page_mode); the Animate row
// included.
void runButtonPageRow(int mode, GObj* button, int row, ControlRecord* records);

// The address a new link shows when it has none.
std::u16string defaultLinkAddress();

// The page's buttons a link may target: every button but links.
std::vector<GObj*> linkTargetButtons(const Sketch* page);

// Presentation times: seconds held to 0..300 as whole tenths.
int presentationTenths(double seconds);

}  // namespace trellion
