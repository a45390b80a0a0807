// The document layer's module state in one place: its service tables and
// the tables that live for one document read or write.
#pragma once

namespace trellion {

// Empties every service table of the document layer and frees the style
// tables; engine shut-down calls it, so each start begins clean.
void resetDocumentState();

}  // namespace trellion
