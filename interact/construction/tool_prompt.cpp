// The construction's status prompt: an item of the prompt group with the
// genus it names, keyed by a change count so that the status bar rebuilds
// the text only when the prompt changes.
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "interact/construction/tool_construction.h"
#include "interact/interact_state.h"
#include "interact/pointer/hover.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/object_text/object_descriptions.h"

namespace trellion {

namespace {
constexpr int kMatchGivenItem = 0;
constexpr std::size_t kToolPromptUnits = 512;

void buildToolPrompt(char16_t** text, const StatusPromptProvider* /*provider*/) {
    storeStatusPromptText(text, toolPromptText());
}
}  // namespace

void setToolPrompt(const ToolPrompt& asked) {
    ConstructionInProgress& state = interactState().construction;
    ToolPrompt prompt = asked;
    if (state.active && state.array.copy != nullptr && state.given.currentGiven >= 0) {
        // Numbered as the Script View lists the givens.
        const int place = state.array.source != nullptr
                              ? toolGivenListPlace(*state.array.source, state.given.currentGiven)
                              : -1;
        prompt.givenNumber = (place >= 0 ? place : state.given.currentGiven) + 1;
    }
    if (prompt == state.prompt) {
        return;
    }
    state.prompt = prompt;
    ++state.promptChanges;
    if (prompt.item == kNoToolPrompt) {
        clearStatusPrompt(0);
        return;
    }
    state.promptProvider.callback = buildToolPrompt;
    state.promptProvider.context = reinterpret_cast<void*>(std::uintptr_t{state.promptChanges});
    setStatusPrompt(&state.promptProvider, 0);
}

std::u16string toolPromptText() {
    const ToolPrompt& prompt = interactState().construction.prompt;
    if (prompt.item == kNoToolPrompt) {
        return {};
    }
    // ^A names the genus; ^B numbers a custom tool's given.
    const CaretArg args[2] = {{.type = 2, .value = prompt.genus, .extra = 0},
                              {.type = 0, .value = prompt.givenNumber, .extra = 0}};
    const std::u16string templ(groupStringView(kToolPromptGroup, prompt.item));
    std::u16string text(kToolPromptUnits, u'\0');
    const std::size_t length = expandCaretMarkers(
        text.data(), args, templ.c_str(), prompt.item == kMatchGivenItem ? 2 : 1, kToolPromptUnits);
    text.resize(length);
    return text;
}

}  // namespace trellion
