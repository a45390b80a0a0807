// A document's pages as Document Options edits them: titles, moving and
// deleting. A page kept for a Cancel survives its deletion.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace trellion {

struct DocumentRecord;
struct Sketch;

inline constexpr std::size_t kPageTitleUnits = 80;

// The page's title (at most 80 characters) and true, or its number (i + 1)
// and false when it has none.
bool getPageTitle(std::u16string* out, const DocumentRecord* document, int i);
// The page's own number clears the title; an unchanged text does nothing.
void setPageTitle(std::u16string_view text, DocumentRecord* document, int i);
void movePage(DocumentRecord* document, int from, int to);
// The current page hands over to the next one (the previous one for the
// last) first; false when that switch fails. A page listed in `kept` is
// taken out of the document but not freed.
bool deletePage(DocumentRecord* document, int i, const std::vector<Sketch*>& kept);

}  // namespace trellion
