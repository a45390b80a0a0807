// The applet web page of a document's current page: an HTML page whose
// APPLET tag hands the whole construction to the Trellet applet as the text
// of its "Construction" parameter.
#pragma once

#include <string>
#include <string_view>

#include "core/result_codes.h"
#include "core/streams/stream.h"
#include "document/applet/applet_text.h"

namespace trellion {

struct DocumentRecord;

// The page's title: the page's name (at most 320 bytes, cut between
// characters), else the document's file name without its extension; &, <, >
// and double quotes left out.
std::string appletPageTitle(std::u16string_view pageName, std::u16string_view documentTitle);

VqdErrTag writeAppletPageHead(AppletPageWriter& writer);
VqdErrTag writeAppletScript(AppletPageWriter& writer);
VqdErrTag writeAppletPageTail(AppletPageWriter& writer);

// Writes the page of the document's current page to the stream: 16 when
// every object was written, 17 when some were left out (they are then
// selected), a stream error, or 101 for an object a writer could not take.
VqdErrTag exportHtmlPage(StreamRef stream, DocumentRecord* document, std::u16string_view documentTitle);

}  // namespace trellion
