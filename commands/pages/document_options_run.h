// Document Options from the engine's side: the working copies of the front
// document's pages and tools around one run of the dialog, and what OK or
// Cancel makes of them.
#pragma once

#include <cstdint>

namespace trellion {

struct DocumentRecord;
struct PageWorkingCopy;
struct ToolWorkingCopy;

// Runs the dialog over the copies, opening on the Pages view or the Tools
// view; true for OK. The dialog layer installs it.
using DocumentOptionsDialogRunner = bool (*)(DocumentRecord* document, PageWorkingCopy& pages,
                                             ToolWorkingCopy& tools, bool pagesView);
void setDocumentOptionsDialogRunner(DocumentOptionsDialogRunner runner);
DocumentOptionsDialogRunner documentOptionsDialogRunner();

// `flag` 1 opens on the Pages view (handler 42), 0 on the Tools view (the
// Custom Tool menu's Tool Options). Returns whether the changes were kept; nothing runs
// without a front document or a runner, or when the copies cannot be made.
bool runDocumentOptions(std::int32_t flag);

}  // namespace trellion
