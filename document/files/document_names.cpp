/*
 * Builds candidate names from string templates and tests each one against the open documents
 * through a hook that the shell installs, moving on until one is free. Untitled names draw on a
 * counter kept in the shared state, so a number that was tried does not come back until
 * resetDocumentNames, while copy names count from 1 on each call. A downloaded document takes the
 * name it was given or the one found in its URL; a name already in use becomes a copy name, and a
 * URL that offers none leads to an untitled one.
 */
#include "document/files/document_names.h"

#include <algorithm>

#include "core/hooks/hook_tables.h"
#include "core/text/string_groups.h"

namespace trellion {

namespace {

constexpr int kUntitledItem = 9;
constexpr int kCopyItem = 10;
constexpr int kNumberedCopyItem = 11;

struct DocumentNameState {
    // The last number tried, not the next one: it is raised before use, so the first name after a
    // reset carries 1.
    int untitledCounter = 0;
    DocumentNameServices services{};
};
DocumentNameState state;

bool isUnused(std::u16string_view name) {
    // Without a hook each name counts as free, which also ends the search loops below at their
    // first candidate.
    return state.services.isDocumentNameUnused == nullptr ||
           state.services.isDocumentNameUnused(name);
}

std::u16string decimal(long value) {
    const std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

// Cuts to at most `limit` units without splitting a surrogate pair.
void cutTo(std::u16string* text, std::size_t limit) {
    if (text->size() <= limit) {
        return;
    }
    std::size_t keep = limit;
    // A high surrogate as the last kept unit would lose its partner to the cut, so it goes too:
    // with a limit of 126 and such a unit at index 125, 125 units remain.
    if (keep > 0 && ((*text)[keep - 1] & 0xFC00) == 0xD800) {
        --keep;
    }
    text->resize(keep);
}

// One candidate copy name; the base gives way to what the rest needs.
std::u16string copyName(std::u16string base, const std::u16string& extension, long number) {
    const std::u16string count = decimal(number);
    const std::u16string_view pattern =
        groupStringView(kToolMenuAndTemplateGroup, number < 2 ? kCopyItem : kNumberedCopyItem);
    // Number 1 uses the template without a count; the counted template starts at 2.
    std::u16string name = expandNameTemplate(pattern, &base, number < 2 ? nullptr : &count);
    if (name.size() + extension.size() > kLongestDocumentName) {
        // The excess comes off the base, so the template's own words and the count survive. With a
        // base of 250 units, a template that adds 5 and an extension of 4, the total is 259: the
        // base drops to 246 and the result is 255.
        const std::size_t excess = name.size() + extension.size() - kLongestDocumentName;
        cutTo(&base, base.size() > excess ? base.size() - excess : 0);
        name = expandNameTemplate(pattern, &base, number < 2 ? nullptr : &count);
        // Catches what shortening the base could not, as when the base is already empty. The min
        // keeps the unsigned subtraction from wrapping.
        cutTo(&name, kLongestDocumentName - std::min(extension.size(), kLongestDocumentName));
    }
    return name + extension;
}

}  // namespace

void setDocumentNameServices(const DocumentNameServices& services) {
    state.services = services;
}

const DocumentNameServices& documentNameServices() {
    return state.services;
}
TRELLION_HOOK_TABLE(DocumentNameServices, documentNameServices())

void resetDocumentNames() {
    state.untitledCounter = 0;
}

std::u16string expandNameTemplate(std::u16string_view pattern, const std::u16string* first,
                                  const std::u16string* second) {
    std::u16string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // A caret at the very end has no letter after it and is copied as it stands, as is one
        // before anything but A to Z.
        const char16_t letter = i + 1 < pattern.size() ? pattern[i + 1] : u'\0';
        if (pattern[i] != u'^' || letter < u'A' || letter > u'Z') {
            out.push_back(pattern[i]);
            continue;
        }
        const std::u16string* argument = letter == u'A' ? first : letter == u'B' ? second : nullptr;
        // The inserted text is not scanned again, so a document name that itself contains "^A"
        // comes through unchanged.
        out += argument != nullptr ? *argument : u"<?>";
        ++i;
    }
    return out;
}

std::u16string makeUntitledDocumentName() {
    for (;;) {
        // Refused numbers are used up as well: if 4 is taken and 5 is returned, the next call
        // begins at 6.
        ++state.untitledCounter;
        const std::u16string count = decimal(state.untitledCounter);
        std::u16string name = expandNameTemplate(
            groupStringView(kToolMenuAndTemplateGroup, kUntitledItem), &count, nullptr);
        cutTo(&name, kLongestUntitledName);
        if (isUnused(name)) {
            return name;
        }
    }
}

void makeCopyDocumentName(std::u16string* name) {
    std::u16string base = *name;
    std::u16string extension;
    // Only a dot followed by exactly three units counts as an extension: "a.vqd" splits into "a"
    // and ".vqd", while ".vqd" alone and "plan.html" stay whole.
    if (base.size() > 4 && base[base.size() - 4] == u'.') {
        extension = base.substr(base.size() - 4);
        base.resize(base.size() - 4);
    }
    for (long number = 1;; ++number) {
        // Each try starts from the full base, so the shortening done for one number does not add
        // up over the next.
        std::u16string candidate = copyName(base, extension, number);
        if (isUnused(candidate)) {
            *name = std::move(candidate);
            return;
        }
    }
}

bool isDocumentExtension(std::u16string_view text) {
    return text.starts_with(u".vqd");
}

bool isUrlNameChar(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'%' || c == u'\'' || c == u'_';
}

std::u16string documentNameFromUrl(std::u16string_view url) {
    const std::size_t slash = url.rfind(u'/');
    if (slash == std::u16string_view::npos) {
        return makeUntitledDocumentName();
    }
    const std::u16string_view tail = url.substr(slash + 1);
    for (std::size_t at = 0; at < tail.size(); ++at) {
        if (!isDocumentExtension(tail.substr(at))) {
            continue;
        }
        std::size_t start = at;
        // Walks back from the dot to the first character a URL name cannot hold: "my-plan.vqd"
        // gives "plan". Percent escapes are kept undecoded.
        while (start > 0 && isUrlNameChar(tail[start - 1])) {
            --start;
        }
        if (at - start >= 2) {
            std::u16string name(tail.substr(start, std::min(at - start, kLongestUrlName)));
            if (!isUnused(name)) {
                makeCopyDocumentName(&name);
            }
            return name;
        }
        // Together with the loop's own step this passes the four units of ".vqd". In
        // "a.vqd-plan.vqd" the one-letter name is too short, and the search goes on to find
        // "plan".
        at += 3;
    }
    return makeUntitledDocumentName();
}

std::u16string downloadedDocumentName(const std::u16string* given, std::u16string_view url) {
    if (given == nullptr) {
        return documentNameFromUrl(url);
    }
    std::u16string name = given->substr(0, kLongestUntitledName);
    if (!isUnused(name)) {
        makeCopyDocumentName(&name);
    }
    return name;
}

}  // namespace trellion
