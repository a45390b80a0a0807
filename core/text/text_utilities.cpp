/*
 * Gathers text helpers that work on caller-owned buffers and two services that hand work to other
 * modules. Caret expansion asks a callback for each marker's text and falls back on the resource
 * ellipsis when room runs out. Deferred messages travel as one heap block from postDeferredMessage
 * to showDeferredMessage, which frees it. Status hints share a single static provider whose
 * context carries the item number, and buildHint turns that number into text.
 */
#include "core/text/text_utilities.h"

#include <algorithm>
#include <string_view>

#include "core/alerts/alert_presenter.h"
#include "core/alerts/status_prompt.h"
#include "core/memory/memory_reserve.h"
#include "core/tasks/deferred_callbacks.h"
#include "core/text/string_groups.h"
#include "core/text/wide_text.h"

namespace trellion {

namespace {

constexpr int kEllipsisItem = 31;
constexpr char16_t kNounSeparator = u'|';
constexpr std::int32_t kDeferredMessageHelp = 54;
constexpr std::size_t kCaptionUnits = 256;
constexpr std::size_t kMessageUnits = 1024;
constexpr std::size_t kHintUnits = 256;

std::u16string_view ellipsis() {
    return groupStringView(kToolMenuAndTemplateGroup, kEllipsisItem);
}

// Overwrites the end of the destination with the ellipsis, within its start.
void endWithEllipsis(char16_t* destination, std::size_t length) {
    const std::u16string_view dots = ellipsis();
    // When the text is shorter than the ellipsis, only the first units of the ellipsis are
    // written, so nothing lands before the destination's start.
    const std::size_t count = std::min(dots.size(), length);
    std::copy_n(dots.begin(), count, destination + (length - count));
}

// Holds copies of both texts, so the caller's strings may go away before the message is shown.
struct DeferredMessage {
    char16_t caption[kCaptionUnits];
    char16_t text[kMessageUnits];
    std::int32_t flags;
    std::int32_t helpReference;
    std::int32_t keepModalState;
    std::int32_t answer;
};

std::int32_t showDeferredMessage(void* key, std::int32_t flush) {
    auto* message = static_cast<DeferredMessage*>(key);
    // A nonzero flush skips the display, but the block is freed on both paths, so the key must not
    // be used after this call.
    if (flush == 0) {
        if (AlertPresenter* presenter = alertPresenter()) {
            AlertDialogRequest request{kAlertKindNotice, message->caption, message->text,
                                       message->helpReference, message->keepModalState != 0};
            message->answer = presenter->showAlert(request);
        }
    }
    freeWithReserve(message);
    return 1;
}

// The hint's item rides in the provider's context, so another item is
// another provider to the prompt and the same item changes nothing.
StatusPromptProvider& hintProvider() {
    // Static storage keeps the address given to setStatusPrompt valid after showStatusHint
    // returns.
    static StatusPromptProvider provider{};
    return provider;
}

void buildHint(char16_t** text, const StatusPromptProvider* provider) {
    auto* buffer =
        static_cast<char16_t*>(allocWithReserve(kHintUnits * sizeof(char16_t), kAllocNoReserve));
    // Without memory, *text keeps whatever the caller put there.
    if (buffer == nullptr) {
        return;
    }
    // Undoes the cast made in showStatusHint: the pointer is the item number itself and must never
    // be dereferenced.
    const auto item = static_cast<int>(reinterpret_cast<std::intptr_t>(provider->context));
    loadGroupString(kPointerPromptGroup, item, buffer, kHintUnits);
    *text = buffer;
}

}  // namespace

std::size_t expandCaretsByCallback(std::size_t capacity, CaretMarkerCallback callback,
                                   const char16_t* source, std::size_t sourceLength, bool truncate,
                                   char16_t* destination, void* user) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < sourceLength; ++i) {
        // A "^" in the last position has no marker letter and takes the plain copying path.
        if (source[i] != u'^' || i + 1 >= sourceLength) {
            if (destination != nullptr) {
                if (n >= capacity) {
                    // The buffer is already full, so the ellipsis replaces units written earlier:
                    // "abcdefghij" with capacity 8 and a three-dot ellipsis gives "abcde...".
                    endWithEllipsis(destination, n);
                    return n;
                }
                destination[n] = source[i];
            }
            ++n;
            continue;
        }
        const char16_t marker = source[++i];
        int variant = 0;
        // "^1|b" gives marker 1 with variant 1. A "|" with no unit after it is not consumed and is
        // copied as ordinary text on the next round.
        if (i + 2 < sourceLength && source[i + 1] == kNounSeparator) {
            variant = source[i + 2] - u'a';
            i += 2;
        }
        const std::size_t length = callback(marker, variant, user, 0, nullptr);
        // Counting ignores the capacity, so a first pass with a null destination can size the
        // buffer for the second.
        if (destination == nullptr) {
            n += length;
            continue;
        }
        if (n + length <= capacity) {
            n += callback(marker, variant, user, length, destination + n);
            continue;
        }
        if (truncate) {
            // The callback writes its text whole, so cutting it takes a temporary block. With 5
            // units written, capacity 8 and a marker text of 6, the first 3 units are copied and
            // the ellipsis then overwrites the end. If the allocation fails, the ellipsis goes
            // over the text expanded so far.
            char16_t* whole = static_cast<char16_t*>(
                allocWithReserve((length + 1) * sizeof(char16_t), kAllocNoReserve));
            if (whole != nullptr) {
                callback(marker, variant, user, length, whole);
                std::copy_n(whole, capacity - n, destination + n);
                freeWithReserve(whole);
                n = capacity;
            }
            endWithEllipsis(destination, n);
            return n;
        }
        // Without truncate the ellipsis stands in for this marker only and the expansion goes on;
        // if even the ellipsis does not fit, the marker adds nothing.
        const std::u16string_view dots = ellipsis();
        if (n + dots.size() <= capacity) {
            std::copy(dots.begin(), dots.end(), destination + n);
            n += dots.size();
        }
    }
    return n;
}

std::size_t appendWideText(std::size_t n, char16_t* destination, std::size_t capacity,
                           const char16_t* source) {
    if (capacity == 0) {
        return 0;
    }
    // The destination must already be terminated, because its length is measured without a bound.
    const std::size_t used = std::min(wideLength(destination), capacity - 1);
    std::size_t wanted = wideLength(source);
    if (n != 0) {
        wanted = std::min(wanted, n);
    }
    // With capacity 10, 6 units used and a source of 5, only 3 are appended and the terminator
    // lands in the last place, index 9.
    const std::size_t count = std::min(wanted, capacity - 1 - used);
    std::copy_n(source, count, destination + used);
    destination[used + count] = 0;
    return count;
}

void postDeferredMessage(const char16_t* caption, const char16_t* text) {
    auto* message =
        static_cast<DeferredMessage*>(allocWithReserve(sizeof(DeferredMessage), kAllocNoReserve));
    if (message == nullptr) {
        return;
    }
    wideCopyBounded(message->caption, kCaptionUnits, caption);
    wideCopyBounded(message->text, kMessageUnits, text);
    message->flags = kAlertButtonOk;
    message->helpReference = kDeferredMessageHelp;
    message->keepModalState = 1;
    message->answer = -1;
    // A result of 0 means the callback will not run, so the block is freed here; otherwise
    // showDeferredMessage owns it.
    if (deferCallback(message, showDeferredMessage) == 0) {
        freeWithReserve(message);
    }
}

char16_t* trimWideWhitespace(char16_t* text) {
    const auto space = [](char16_t unit) {
        return unit == u' ' || unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u'\v' ||
               unit == u'\f';
    };
    std::size_t start = 0;
    while (text[start] != 0 && space(text[start])) {
        ++start;
    }
    std::size_t end = start + wideLength(text + start);
    // Stopping at start makes a text of nothing but white space come out empty.
    while (end > start && space(text[end - 1])) {
        --end;
    }
    std::copy(text + start, text + end, text);
    text[end - start] = 0;
    return text;
}

// Works in place because the write position never passes the read position: an escape reads two
// units and writes one.
void decodeBackslashEscapes(char16_t* text) {
    char16_t* out = text;
    for (const char16_t* at = text; *at != 0; ++at) {
        if (*at != u'\\' || at[1] == 0) {
            *out++ = *at;
            continue;
        }
        // Stepping onto the escaped unit consumes it, so of two backslashes followed by n, one
        // backslash and a plain n remain, not a line feed.
        ++at;
        switch (*at) {
            case u'a':
                *out++ = 7;
                break;
            case u'b':
                *out++ = 8;
                break;
            case u'f':
                *out++ = 12;
                break;
            case u'n':
                *out++ = 10;
                break;
            case u'r':
                *out++ = 13;
                break;
            case u't':
                *out++ = 9;
                break;
            case u'v':
                *out++ = 11;
                break;
            default:
                *out++ = *at;
                break;
        }
    }
    *out = 0;
}

void clearStatusHint(int item) {
    // Matches both the callback and the item, so a prompt set by other code, or a different hint,
    // stays up.
    if (statusPromptIs(buildHint, reinterpret_cast<void*>(static_cast<std::intptr_t>(item)))) {
        clearStatusPrompt(0);
    }
}

void showStatusHint(int item) {
    StatusPromptProvider& provider = hintProvider();
    provider.callback = buildHint;
    provider.context = reinterpret_cast<void*>(static_cast<std::intptr_t>(item));
    setStatusPrompt(&provider, 0);
}

}  // namespace trellion
