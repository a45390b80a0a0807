// The writer context of the applet page and the small text writers that
// every part of the page goes through. Numbers never follow the process
// locale: the page is read by the applet, which wants a full stop.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/streams/stream.h"

namespace trellion {

struct ConstructionNameRow;
struct GObj;

struct AppletPageWriter {
    StreamRef stream = 0;
    std::intptr_t spare = 0;
    // The document's file name, the title of a page without a name.
    std::u16string_view documentTitle;
    // Construction lines written so far.
    std::int32_t lineIndex = 0;
    GObj* current = nullptr;
    // Whether the current object's looks are written.
    bool appearance = false;
    const ConstructionNameRow* row = nullptr;
    // Arguments or attributes written in the current group.
    std::int32_t argumentCount = 0;
    // Into the current object's stored construction values.
    std::int32_t dataCursor = 0;
};

VqdErrTag writeAppletText(AppletPageWriter& writer, std::string_view text);
VqdErrTag writeAppletInt(AppletPageWriter& writer, std::int64_t value);
VqdErrTag writeAppletReal(AppletPageWriter& writer, double value);
// Text inside a single-quoted applet string: ' doubles, " becomes four
// apostrophes and ; a colon, so the text cannot end the string, the line or
// the double-quoted parameter value it sits in.
VqdErrTag writeQuotedBody(AppletPageWriter& writer, std::string_view text);
VqdErrTag writeWideQuotedBody(AppletPageWriter& writer, std::u16string_view text);
// "," after the first item of a group, else `opening`.
VqdErrTag writeAppletSeparator(AppletPageWriter& writer, std::string_view opening);

// The real as "%g" with a full stop.
std::string appletRealText(double value);
// UTF-16 to UTF-8.
std::string appletUtf8(std::u16string_view text);

}  // namespace trellion
