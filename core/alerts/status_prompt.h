// The status-bar prompt: the engine's other channel to the user. A provider
// builds the prompt text on request; installing the same provider again
// changes nothing, so the prompt is rebuilt only when what it describes does.
#pragma once

#include <cstdint>
#include <functional>

namespace trellion {

struct StatusPromptProvider;

// Stores a new heap wide string (wideDuplicate or allocWithReserve) through
// `text`, or leaves it null for no prompt. This module frees it.
using StatusPromptBuilder = void (*)(char16_t** text, const StatusPromptProvider* provider);

// Owned by the caller; must outlive its installation.
struct StatusPromptProvider {
    StatusPromptBuilder callback;
    void* context;
};

// Counts a change and makes `provider` the provider; unless the installed one
// was installed with the same callback and context, also marks the prompt
// dirty and tells the status bar to refresh (at once when `now` is 1, else at
// the next idle pass).
void setStatusPrompt(const StatusPromptProvider* provider, int now);

// Whether the installed provider builds with `callback` for `context`.
bool statusPromptIs(StatusPromptBuilder callback, const void* context);

// Counts a change; drops the provider, if any, marks the prompt dirty and
// tells the status bar to refresh.
void clearStatusPrompt(int now);

// When the prompt is dirty rebuilds it from the provider. Hands out the
// cached text (null when none) and returns 1 when it was rebuilt, 0 when it
// was current.
int getStatusPrompt(const char16_t** text);

// What the installed prompt tells of when it tells of one sketch's work (the
// sketch that was computed) rather than of the pointer or the selection;
// null otherwise. Installing or clearing a prompt forgets it.
void setStatusPromptSubject(const void* subject);
const void* statusPromptSubject();

// Drops the provider and marks the prompt dirty without refreshing.
void invalidateStatusPrompt();
void freeStatusPromptText();
std::uint32_t promptChangeCount();

// The shell's refresh of the status bar (`now` as above); none by default.
void setShowStatusPrompt(std::function<void(int now)> showStatusPrompt);

}  // namespace trellion
