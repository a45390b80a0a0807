// The current tool reference (which listed tool the Custom Tool button
// stands for), choosing a listed tool, and Create New Tool. A list is the
// entries of a document's tools or of a tool-folder document's tools.
#pragma once

#include <string>
#include <vector>

#include "document/open_document/document_record.h"

namespace trellion {

using ToolEntries = std::vector<ToolElement>;

// Makes entry `index` the current custom tool: the previous current entry
// lets go of its use count, this one is held, the Custom Tool is in use
// and the Script View shows it as a tool of `owner` (none for a tool-folder
// tool). An entry without a tool shows alert 204. 1 when the tool became
// current.
int chooseListedTool(ToolEntries* list, int index, DocumentRecord* owner);
// The list is about to be freed: the reference lets go of it, and a tool of
// it in use gives way to the default tool.
void releaseCurrentToolEntry(ToolEntries* list);
// Removes entry `index` from a document's list and frees its tool, keeping
// the reference on the entry it named (cleared when that entry goes).
void removeToolEntryKeepCurrent(DocumentRecord* document, int index);

// "Tool #n" with the smallest n from 1 that no tool of the document bears.
std::u16string defaultNewToolName(const DocumentRecord* document);

// Create New Tool on the front sketch: the tool is built from the selection
// and named (a tool of that name is replaced), appended to the front
// document's list, and the document is changed. 0, or the failure's code
// (alerted; 105 when naming was cancelled).
int createNewTool();

}  // namespace trellion
