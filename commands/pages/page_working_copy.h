// The pages of a document as Document Options found them, so that OK can
// confirm what the edits cost and Cancel can put everything back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;
struct Sketch;

struct PageWorkingEntry {
    Sketch* page = nullptr;
    int brokenLinks = 0;  // when the dialog opened
    std::u16string title;
};

struct PageWorkingCopy {
    DocumentRecord* document = nullptr;
    Sketch* currentPage = nullptr;
    std::int32_t modified = 0;
    std::int32_t pageTabsShown = 1;
    std::vector<PageWorkingEntry> pages;
};

// False when memory runs out (the copy is then empty).
bool beginPageWorkingCopy(PageWorkingCopy* copy, DocumentRecord* document);
// The pages a deletion must not free while the copy lives.
std::vector<Sketch*> workingCopyPages(const PageWorkingCopy& copy);

// OK: asks 411 when pages were removed and 410 when more links lost their
// page; false when either is declined (the caller then restores). On true
// the removed pages are freed and the copy emptied.
bool commitPageWorkingCopy(PageWorkingCopy& copy);
// Cancel: the pages, their order and titles, the current page, the
// modified flag and the tabs flag as they were; pages added meanwhile are
// freed.
void restorePageWorkingCopy(PageWorkingCopy& copy);

}  // namespace trellion
