// Duplicating a page into a document, its page links still pointing where
// the source page's did.
#pragma once

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct Sketch;

// Appends a copy of `page` (of this or another document) to `document`.
// Below 20 the copy is kept (a warning at most); from 20 on nothing is
// added.
VqdErrTag copyPageIntoDocument(Sketch* page, DocumentRecord* document);

}  // namespace trellion
