// Link buttons that point at pages: whether a target still exists, and the
// buttons of a page whose target does not.
#pragma once

namespace trellion {

struct DocumentRecord;
struct GObj;
struct Sketch;

// The button's target page (by page id) is in the document and, when the
// button names a button there, that page holds a button with that id.
bool linkTargetValid(const GObj* button, const DocumentRecord* document);

// The number of page links of `page` whose target is not valid. With
// `select` each of them is shown when hidden and selected.
int selectPageLinkButtons(Sketch* page, const DocumentRecord* document, bool select);

}  // namespace trellion
