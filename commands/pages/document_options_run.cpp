/*
 * Runs one Document Options session as a transaction: it takes working copies of the front
 * document's pages and tools, hands both to the installed runner, then commits or restores the two
 * together. A runner has to be installed beforehand, or the call returns false without touching
 * anything.
 */
#include "commands/pages/document_options_run.h"

#include "commands/handlers/handler_services.h"
#include "commands/pages/page_working_copy.h"
#include "commands/tools/tool_list_editing.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "model/sketch/current_sketch.h"

namespace trellion {
namespace {

DocumentOptionsDialogRunner dialogRunner = nullptr;

}  // namespace

void setDocumentOptionsDialogRunner(DocumentOptionsDialogRunner runner) {
    dialogRunner = runner;
}

DocumentOptionsDialogRunner documentOptionsDialogRunner() {
    return dialogRunner;
}

bool runDocumentOptions(std::int32_t flag) {
    DocumentRecord* document = frontDocument();
    if (document == nullptr || dialogRunner == nullptr) {
        return false;
    }
    PageWorkingCopy pages;
    ToolWorkingCopy tools;
    if (!beginPageWorkingCopy(&pages, document) || !beginToolWorkingCopy(&tools, document)) {
        alertError(kResultOutOfMemory, 0);
        return false;
    }
    const CommandHandlerServices& services = commandHandlerServices();
    if (services.toolPlaybackRunning != nullptr && services.toolPlaybackRunning() &&
        services.stopToolPlayback != nullptr) {
        services.stopToolPlayback();
    }
    bool kept = dialogRunner(document, pages, tools, flag != 0);
    if (kept) {
        // The commit may still ask the user to confirm, and a No there turns OK into a cancel. The
        // tools are therefore committed only after the pages have gone through.
        kept = commitPageWorkingCopy(pages);
    }
    if (!kept) {
        restorePageWorkingCopy(pages);
        restoreToolWorkingCopy(tools);
        return false;
    }
    commitToolWorkingCopy(tools);
    return true;
}

}  // namespace trellion
