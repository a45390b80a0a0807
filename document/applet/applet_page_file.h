// Saving the applet page of a document's current page as a file: written
// beside the target and renamed over it, with the applet archive copied
// beside it from the support folder.
#pragma once

#include <string_view>

#include "core/result_codes.h"

namespace trellion {

struct DocumentRecord;

// The archive the page loads, which must lie in the page's folder.
inline constexpr std::u16string_view kAppletArchiveName = u"xqt5.jar";
// 16 or 17 as the export answers (objects left out are then selected); when
// the archive is not in the target's folder, 18 for a whole page and 156 for
// one with objects left out (the move beside the archive, and that objects
// are missing); an error of 20 and above when nothing was saved (the target
// is then as it was).
VqdErrTag saveAppletPageToPath(DocumentRecord* document, std::u16string_view path);

}  // namespace trellion
