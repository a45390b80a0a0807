/*
 * Splits the list at each semicolon and tries the pieces from left to right, stopping at the first
 * one that covers the whole name.
 */
#include "core/platform/file_patterns.h"

#include "core/text/wide_text.h"

namespace trellion {
namespace {

// Wildcard matching by backtracking to the last "*": linear in practice and
// never recursive, whatever the pattern.
bool matchesPattern(std::u16string_view name, std::u16string_view pattern) {
    std::size_t at = 0, p = 0;
    std::size_t starAt = std::u16string_view::npos, resumeAt = 0;
    while (at < name.size()) {
        if (p < pattern.size() && pattern[p] == u'*') {
            starAt = p++;
            resumeAt = at;
        } else if (p < pattern.size() &&
                   (pattern[p] == u'?' || wideToLower(pattern[p]) == wideToLower(name[at]))) {
            ++p;
            // Lets the last star take one more character and retries the pattern after it. For
            // "abcb" against "*b", the "b" at index 1 matches too early, and the retries move on
            // until the one at index 3 ends the name.
            ++at;
        } else if (starAt != std::u16string_view::npos) {
            p = starAt + 1;
            at = ++resumeAt;
        } else {
            return false;
        }
    }
    // Stars left over match nothing, so "a*" accepts "a".
    while (p < pattern.size() && pattern[p] == u'*') {
        ++p;
    }
    return p == pattern.size();
}

}  // namespace

int matchesFilePatterns(std::u16string_view name, std::u16string_view patternList) {
    patternList = patternList.substr(0, kMaxPatternListUnits);
    while (!patternList.empty()) {
        const std::size_t end = patternList.find(u';');
        std::u16string_view pattern = patternList.substr(0, end);
        while (!pattern.empty() && pattern.front() == u' ') {
            pattern.remove_prefix(1);
        }
        // An empty piece, as in "*.bmp;;", is skipped because it would match an empty name.
        if (!pattern.empty() && matchesPattern(name, pattern)) {
            return 1;
        }
        if (end == std::u16string_view::npos) {
            break;
        }
        patternList.remove_prefix(end + 1);
    }
    return 0;
}

}  // namespace trellion
