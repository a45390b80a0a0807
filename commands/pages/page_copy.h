// Duplicating a page into a document, its page links still pointing where
// the source page's did.
#pragma once

#include <string>
#include <string_view>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct Sketch;

// Appends a copy of `page` (of this or another document) to `document`.
// Below 20 the copy is kept (a warning at most); from 20 on nothing is
// added.
VqdErrTag copyPageIntoDocument(Sketch* page, DocumentRecord* document);

// The title of a page copied from another document: the document's name
// without a short extension, and ":n" (the page's number) when that
// document has more than one page.
std::u16string copiedPageTitle(std::u16string_view documentName, int sourcePageCount, int sourceIndex);
// Gives the document's last page that title unless it has one of its own.
void nameCopiedPage(DocumentRecord* document, std::u16string_view documentName, int sourcePageCount,
                    int sourceIndex);

// Appends an empty page (the current one when it is the only page); false
// when the page list cannot grow.
bool addBlankPage(DocumentRecord* document);

}  // namespace trellion
