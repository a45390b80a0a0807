#include "core/alerts/status_prompt.h"

#include <utility>

#include "core/memory/memory_reserve.h"

namespace trellion {
namespace {

const StatusPromptProvider* provider = nullptr;
StatusPromptBuilder installedCallback = nullptr;
void* installedContext = nullptr;
const void* installedSubject = nullptr;
bool dirty = true;
char16_t* cachedText = nullptr;
std::uint32_t changeCount = 0;
std::function<void(int)> showStatusPrompt;

void markDirtyAndRefresh(int now) {
    dirty = true;
    if (showStatusPrompt) {
        showStatusPrompt(now);
    }
}

}  // namespace

void setStatusPrompt(const StatusPromptProvider* newProvider, int now) {
    ++changeCount;
    installedSubject = nullptr;
    if (provider != nullptr && newProvider->callback == installedCallback &&
        newProvider->context == installedContext) {
        // Nothing to rebuild, but the newer record is the one its owner keeps
        // alive: the earlier one may be gone by the next rebuild.
        provider = newProvider;
        return;
    }
    provider = newProvider;
    installedCallback = newProvider->callback;
    installedContext = newProvider->context;
    markDirtyAndRefresh(now);
}

bool statusPromptIs(StatusPromptBuilder callback, const void* context) {
    return provider != nullptr && installedCallback == callback && installedContext == context;
}

void clearStatusPrompt(int now) {
    ++changeCount;
    installedSubject = nullptr;
    if (provider != nullptr) {
        provider = nullptr;
        markDirtyAndRefresh(now);
    } else if (now && dirty && showStatusPrompt) {
        // An earlier clear left the old text up until the idle pass; a clear
        // asked for at once must not wait for it.
        showStatusPrompt(now);
    }
}

int getStatusPrompt(const char16_t** text) {
    int rebuilt = 0;
    if (dirty) {
        dirty = false;
        freeStatusPromptText();
        if (provider != nullptr) {
            provider->callback(&cachedText, provider);
        }
        rebuilt = 1;
    }
    *text = cachedText;
    return rebuilt;
}

void setStatusPromptSubject(const void* subject) {
    installedSubject = provider != nullptr ? subject : nullptr;
}

const void* statusPromptSubject() {
    return installedSubject;
}

void invalidateStatusPrompt() {
    installedSubject = nullptr;
    provider = nullptr;
    dirty = true;
}

void freeStatusPromptText() {
    freeWithReserve(cachedText);
    cachedText = nullptr;
}

std::uint32_t promptChangeCount() {
    return changeCount;
}

void setShowStatusPrompt(std::function<void(int now)> refresh) {
    showStatusPrompt = std::move(refresh);
}

}  // namespace trellion
