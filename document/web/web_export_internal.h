// The pieces of the web export that its files share.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

#include "document/web/web_export.h"

namespace trellion {

struct GObj;
struct Sketch;

// Object numbers of the page being written: 1, 2, ... in construction order.
std::unordered_map<const GObj*, std::int32_t>& webObjectNumbers();
void numberWebObjects(Sketch* sketch);
std::int32_t webObjectNumber(const GObj* object);
std::u16string webObjectNumberText(const GObj* object);

// The "objects" member of the current page or tool page.
VqdErrTag writeObjectsMember(WebExportContext& context);
// Whether a tool page's object is one of its givens or its assumed objects.
bool isWebToolGiven(const GObj* object);
bool isWebToolAssumed(const WebExportContext& context, const GObj* object);

// Labels, style and buttons.
VqdErrTag writeLabelText(GObj* object, WebExportContext& context);
VqdErrTag writeStyle(GObj* object, WebExportContext& context);
VqdErrTag writeButtonMembers(GObj* button, WebExportContext& context);
// The label's typed text after "autostart:" (or "given:", ...), empty when
// it does not begin with the prefix.
bool typedLabelName(const GObj* object, std::u16string_view prefix, std::u16string* name);

// The plain text of a parentless caption, for the author preferences.
bool captionPlainText(GObj* object, std::u16string* text);

// The pending values: {object number, value}, at most 1000.
void storePendingValue(std::int32_t number, double value);
VqdErrTag writePendingValues(WebExportContext& context, std::int32_t number);
void clearPendingValues();

// The position of the picture's image in the export picture list, -1 for none.
int webPictureIndex(const WebExportContext& context, const GObj* picture);

}  // namespace trellion
