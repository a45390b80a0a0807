// The names that new, copied and downloaded documents carry until they are
// saved.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trellion {

inline constexpr std::size_t kLongestDocumentName = 255;
inline constexpr std::size_t kLongestUntitledName = 126;
inline constexpr std::size_t kLongestUrlName = 127;

// What the shell knows of the open documents (null: every name is unused).
struct DocumentNameServices {
    // No open document has this title or path (compared without case).
    bool (*isDocumentNameUnused)(std::u16string_view name);
};
void setDocumentNameServices(const DocumentNameServices& services);
const DocumentNameServices& documentNameServices();

// "Untitled N" with the next N that no open document uses.
std::u16string makeUntitledDocumentName();
// The first free "<name> copy" or "<name> copy N", the extension kept at the
// end; the name is shortened so the result stays within 255 characters.
void makeCopyDocumentName(std::u16string* name);
// The name a document downloaded from `url` gets.
std::u16string documentNameFromUrl(std::u16string_view url);
// The name of a downloaded document: the given one (at most 126
// characters), made a copy's name when an open document has it; without
// one, the name from the URL.
std::u16string downloadedDocumentName(const std::u16string* given, std::u16string_view url);

// Whether the text continues with ".vqd" in exactly these letters.
bool isDocumentExtension(std::u16string_view text);
// ASCII letters, digits, '%', the apostrophe and '_'.
bool isUrlNameChar(char16_t unit);

// Expands "^A" and "^B" by the arguments; a placeholder without one gives "<?>".
std::u16string expandNameTemplate(std::u16string_view pattern, const std::u16string* first,
                                  const std::u16string* second);

// The untitled counter back to 0 (engine start-up, tests).
void resetDocumentNames();

}  // namespace trellion
