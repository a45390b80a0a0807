/*
 * Writes a document, or one of its pages, as a single JSON object with metadata, resources, pages
 * and tools. runExport first builds the font tables, collects the pictures and sorts the pages by
 * title into tools, preferences and ordinary pages; only then does it write, because the metadata
 * and resources come first in the text and depend on those results. One WebExportContext serves as
 * JSON writer and as shared state, and its per-page fields are refilled before a page's or tool's
 * objects are written. exportWebJson wraps the run, clears the shared tables afterwards and
 * restores the current sketch. Here 0 means "go on" between steps, while a finished export returns
 * kResultAppletWritten.
 */
#include "document/web/web_export.h"

#include <cmath>
#include <cstdio>
#include <new>
#include <vector>

#include "core/result_codes.h"
#include "core/streams/stream_files.h"
#include "document/open_document/document_record.h"
#include "document/product_version.h"
#include "document/records/sketch_records.h"
#include "document/records/style_tables.h"
#include "document/web/web_export_internal.h"
#include "document/web/web_export_services.h"
#include "document/web/web_pictures.h"
#include "document/web/web_values.h"
#include "draw/text/font_list.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// A page's title alone decides its part in the export: these prefixes, compared without regard to
// case, mark tool and preferences pages, and other titles make ordinary pages.
constexpr std::u16string_view kToolPrefix = u"ZLB Tool";
constexpr std::u16string_view kPreferencesPrefix = u"ZLB Preferences";

// Web defaults of the colour classes, red, green, blue.
constexpr std::uint8_t kComponentDefaults[kColourClassCount][3] = {
    {255, 0, 0},     {0, 0, 128},   {0, 128, 0},     {138, 102, 217}, {128, 0, 128},
    {128, 0, 0},     {195, 0, 195}, {255, 255, 255}, {192, 192, 192}, {0, 0, 0},
    {255, 165, 0},   {0, 0, 0},     {96, 96, 96},    {64, 64, 64},    {255, 0, 0},
};
// Names, defaults and the sketch's componentColors share one index, so entry 1 pairs "Straights"
// with the default 0, 0, 128. A change of order in one must be made in all three.
constexpr const char* kComponentNames[kColourClassCount] = {
    "Points",     "Straights",  "Curves",   "Interior",     "Plot",
    "PointLocus", "Selection",  "Background", "CoordSys",   "TextGObject_BackgroundContrast",
    "ActionButton", "LabelText_BackgroundContrast", "Axis", "AngleMarker", "Picture",
};

// Folds only A to Z, by adding 32, so "T" (84) becomes "t" (116). Accented and other letters stay
// as they are and match only themselves.
char16_t lower(char16_t c) {
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c;
}

// The length test comes first so that the loop cannot index past a text shorter than the prefix.
bool startsWithNoCase(std::u16string_view text, std::u16string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

bool isWhite(char16_t c) {
    return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == u'\v' || c == u'\f';
}

// The page's title: its name cut to 80 units, or its number from 1.
std::u16string pageTitle(const DocumentRecord* document, int index) {
    // The index must be a valid position in the page list; it is not checked here. A missing or
    // empty name falls through to the number, so the page at index 0 is titled "1".
    const Sketch* page = document->pages[static_cast<std::size_t>(index)];
    if (page->name != nullptr && page->name[0] != 0) {
        std::u16string name(page->name);
        if (name.size() > 80) name.resize(80);
        return name;
    }
    const std::string number = std::to_string(index + 1);
    return std::u16string(number.begin(), number.end());
}

// A tool's name after "ZLB Tool", a colon and optional white space; false
// when either is missing.
bool toolName(std::u16string_view title, std::u16string* name) {
    // The title must already be known to start with the prefix, because substr throws when the
    // start lies past the end. "ZLB Tool: Circle" leaves ": Circle", then " Circle" after the
    // colon, and finally "Circle". White space before the colon is refused.
    std::u16string_view rest = title.substr(kToolPrefix.size());
    if (rest.empty() || rest.front() != u':') return false;
    rest.remove_prefix(1);
    while (!rest.empty() && isWhite(rest.front())) rest.remove_prefix(1);
    if (rest.empty()) return false;
    *name = std::u16string(rest);
    return true;
}

// Text made only of white space comes back empty, which the preferences loop relies on to drop
// pairs with a blank side.
std::u16string trimmed(std::u16string_view text) {
    while (!text.empty() && isWhite(text.front())) text.remove_prefix(1);
    while (!text.empty() && isWhite(text.back())) text.remove_suffix(1);
    return std::u16string(text);
}

// The scroll limits and latent visibility of the current page.
void findPageLimits(WebExportContext& context, Sketch* sketch) {
    // The context is shared by pages and tools, so both results are reset before the scan. The
    // visibility list has one entry per numbered object, which is why numberWebObjects must run
    // before this method.
    context.scrollLimited = false;
    context.latentVisibility.assign(webObjectNumbers().size(), 0);
    int limiters = 0;
    Rect16 corners[2]{};
    WebButtonData button;
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        // The prefix test together with the length of 14, the length of "Scroll Limiter", amounts
        // to a full comparison without regard to case. A label such as "Scroll Limiter 2" does not
        // count.
        if (object->kind == kind::Point && object->label.originLevel > 6 &&
            startsWithNoCase(labelText(object->label), u"Scroll Limiter") &&
            labelText(object->label).size() == 14) {
            if (limiters < 2) corners[limiters] = object->screenBox;
            // Counting goes on past two although only two boxes are kept, so a third limiter makes
            // the count 3 and the page gets no scroll limit.
            ++limiters;
        }
        const auto& services = webExportServices();
        // The parents of a type 1 button, or of a type 0 button with flag 0x4, are marked as
        // latent. Object numbers start at 1 and the list at 0, hence the subtraction; a parent
        // without a positive number is passed over.
        if (object->kind == kind::Button && services.buttonData != nullptr && services.buttonData(object, &button) &&
            (button.type == 1 || (button.type == 0 && (button.flags & 0x4) != 0))) {
            for (GObj* parent : listPointers<GObj>(object->parents)) {
                const std::int32_t number = webObjectNumber(parent);
                if (number > 0) context.latentVisibility[static_cast<std::size_t>(number - 1)] = 1;
            }
        }
    }
    // The two limiters may be any pair of opposite corners, since minimum and maximum sort them
    // out. Boxes whose left and top are 200, 50 and 40, 300 give left 40, top 50, right 200,
    // bottom 300. Only the left and top of each box are used.
    if (limiters == 2) {
        context.scrollLimited = true;
        context.scrollLimit = {std::min(corners[0].left, corners[1].left), std::min(corners[0].top, corners[1].top),
                               std::max(corners[0].left, corners[1].left),
                               std::max(corners[0].top, corners[1].top)};
    }
}

// Reads startPage and preferencesPage, so runExport must have sorted the pages before this call.
VqdErrTag writeDocumentMetadata(WebExportContext& context) {
    DocumentRecord* document = context.document;
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "metadata");
    VqdErrTag code = jsonMemberInt(context, "width", document->window.width);
    if (code == 0) code = jsonMemberInt(context, "height", document->window.height);
    if (code == 0) code = jsonMemberString(context, "zlb-version", "Local Developer Build Version");
    if (code == 0) code = jsonMemberString(context, "zlb-build-number", "Local Developer Build Number");
    if (code == 0) code = jsonMemberString(context, "zlb-build-stamp", "Local Developer Build Stamp");
    if (code == 0) code = jsonMemberString(context, "exporter-version", kProductVersion);
    if (code == 0) code = jsonMemberString(context, "exporter-build", kProductBuildNumber);
    if (code == 0) code = jsonMemberBool(context, "exporter-debug", true);
    if (code == 0) {
        std::u16string title;
        // The title service is optional; without it the name is written as an empty string. A
        // longer title is cut to 255 UTF-16 units.
        if (webExportServices().documentTitle != nullptr) title = webExportServices().documentTitle(document->owner);
        if (title.size() > 255) title.resize(255);
        code = jsonMemberWideString(context, "original-document-name", title);
    }
    if (code == 0) code = jsonBeginMember(context, "start-page");
    if (code == 0) code = jsonWriteQuotedInt(context, context.startPage);
    if (code == 0 && context.preferencesPage >= 0) {
        Sketch* page = document->pages[static_cast<std::size_t>(context.preferencesPage)];
        // The preferences page becomes the current sketch while its captions are read and is not
        // switched back here. exportWebJson restores the caller's sketch at the end of the run.
        setCurrentSketch(page);
        JsonLevel preferences;
        // If no caption on the page holds a usable pair, nothing is ever written into this object
        // and the key does not appear at all.
        jsonContainer(context, kJsonOpenObject, preferences, "authorPreferences");
        for (GObj* object = page->firstObject; code == 0 && object != nullptr; object = object->next) {
            std::u16string text;
            if (!captionPlainText(object, &text)) continue;
            // The shortest usable caption, such as "a=b", takes three bytes, so anything shorter
            // is dropped before the search for the sign.
            if (wideToUtf8(text).size() < 3) continue;
            // Only the first equals sign divides the caption, so a value may contain more of them:
            // "a = b=c" gives the key "a" and the value "b=c". Captions with no sign, or with a
            // blank key or value, are skipped without an error.
            const std::size_t equals = text.find(u'=');
            if (equals == std::u16string::npos) continue;
            const std::u16string key = trimmed(std::u16string_view(text).substr(0, equals));
            const std::u16string value = trimmed(std::u16string_view(text).substr(equals + 1));
            if (key.empty() || value.empty()) continue;
            code = jsonBeginWideKeyMember(context, key);
            if (code == 0) code = jsonWriteWideString(context, value);
        }
        if (code == 0) code = jsonContainer(context, kJsonCloseObject, preferences);
    }
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// Pictures must have been collected and the font tables built before this runs. Pictures go out in
// the order of the context's list, because a tool's "image" member refers to a picture by its
// position.
VqdErrTag writeResources(WebExportContext& context) {
    JsonLevel level, pictures;
    jsonContainer(context, kJsonOpenObject, level, "resources");
    jsonContainer(context, kJsonOpenArray, pictures, "pictures");
    VqdErrTag code = 0;
    for (std::size_t i = 0; code == 0 && i < context.pictures.size(); ++i) {
        code = writeWebPicture(context, static_cast<int>(i));
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseArray, pictures);
    JsonLevel fonts;
    jsonContainer(context, kJsonOpenArray, fonts, "fontList");
    for (int i = 0; code == 0 && i < storedFontCount(); ++i) {
        const int id = storedFontAt(i);
        std::u16string face;
        // An id outside 1 to fontListCount() gives an empty face name, but the element is still
        // written. Leaving it out would shift the positions of the fonts after it.
        if (id > 0 && id <= fontListCount()) face = fontEntryForId(id).face;
        code = jsonBeginElement(context);
        if (code == 0) code = jsonWriteWideString(context, face);
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseArray, fonts);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

VqdErrTag writeColorableComponents(WebExportContext& context, const SketchPreferences& prefs) {
    JsonLevel level;
    jsonContainer(context, kJsonOpenObject, level, "colorableComponents");
    VqdErrTag code = 0;
    for (int i = 0; code == 0 && i < kColourClassCount; ++i) {
        // Only the low 24 bits hold the colour; any higher bits are masked off so that they cannot
        // make an unchanged colour look different from its default.
        const std::uint32_t color = prefs.componentColors[static_cast<std::size_t>(i)] & 0xFFFFFF;
        // Red goes in the lowest byte, to match the stored colours. The default 255, 165, 0 packs
        // to 0x00A5FF.
        const std::uint32_t fallback = kComponentDefaults[i][0] | kComponentDefaults[i][1] << 8 |
                                       static_cast<std::uint32_t>(kComponentDefaults[i][2]) << 16;
        JsonLevel component;
        jsonContainer(context, kJsonOpenObject, component, kComponentNames[i]);
        // Only a colour that differs from its default is written. Because containers open lazily,
        // a class with its default colour leaves no object, and a page with only default colours
        // leaves no "colorableComponents".
        if (color != fallback) code = jsonMemberString(context, "color", webColorText(color, true));
        if (code == 0) code = jsonContainer(context, kJsonCloseObject, component);
    }
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

// Containers are opened without a check of the running code, since opening writes nothing, but
// members and closes are guarded by it. After the first error the rest is passed over and that
// error is returned.
VqdErrTag writePagePreferences(WebExportContext& context, const Sketch& sketch) {
    const SketchPreferences& prefs = sketch.prefs;
    static constexpr const char* kLengths[] = {"px", "cm", "in"};
    static constexpr const char* kAngles[] = {"rad", "deg", "signed deg"};
    JsonLevel level, units, precision, text, types;
    jsonContainer(context, kJsonOpenObject, level, "preferences");
    jsonContainer(context, kJsonOpenObject, units, "units");
    VqdErrTag code = 0;
    // The unit indexes the name table directly, so a value outside 0 to 2 is left out instead of
    // being looked up.
    if (prefs.lengthUnit >= 0 && prefs.lengthUnit <= 2) code = jsonMemberString(context, "length", kLengths[prefs.lengthUnit]);
    if (code == 0 && prefs.angleUnit >= 0 && prefs.angleUnit <= 2) {
        code = jsonMemberString(context, "angle", kAngles[prefs.angleUnit]);
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, units);
    jsonContainer(context, kJsonOpenObject, precision, "precision");
    if (code == 0) code = jsonMemberInt(context, "length", prefs.precision[0]);
    if (code == 0) code = jsonMemberInt(context, "angle", prefs.precision[1]);
    if (code == 0) code = jsonMemberInt(context, "scalar", prefs.precision[2]);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, precision);
    if (code == 0) code = writeColorableComponents(context, prefs);
    // This flag comes from findPageLimits, which writePage runs first. It is written only when
    // true, as are "fadeTraces" and "snapToGrid" below.
    if (code == 0 && context.scrollLimited) code = jsonMemberBool(context, "limitScrolling", true);
    jsonContainer(context, kJsonOpenObject, text, "text");
    if (code == 0) code = jsonMemberBool(context, "mathItalicization", prefs.mathItalicization != 0);
    jsonContainer(context, kJsonOpenObject, types, "textTypes");
    for (int type = 0; code == 0 && type < kWebTextTypeCount; ++type) {
        JsonLevel entry, label;
        jsonContainer(context, kJsonOpenObject, entry, kWebTextTypeNames[type]);
        // Text type 3 has its style one level deeper, inside a "label" object. That object must be
        // closed before its entry, as the levels are nested.
        if (type == 3) jsonContainer(context, kJsonOpenObject, label, "label");
        code = writeTextStyleMembers(context, prefs.textTypeStyles[static_cast<std::size_t>(type)],
                                     &webTextDefault(type));
        if (code == 0 && type == 3) code = jsonContainer(context, kJsonCloseObject, label);
        if (code == 0) code = jsonContainer(context, kJsonCloseObject, entry);
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, types);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, text);
    if (code == 0 && prefs.traceFade > 0) {
        code = jsonMemberBool(context, "fadeTraces", true);
        // The quotient of the logarithms is 4, the number of halvings from 16 down to 1. A
        // traceFade of 16 gives 4 * (1 * 2 / 30), about 0.27, and a traceFade of 1 gives 4 * (16 *
        // 2 / 30), about 4.27, so a higher setting means a shorter half-life.
        const double halving = std::log(16.0) / std::log(2.0);
        if (code == 0) code = jsonMemberNumber(context, "fadeHalfLife", halving * ((17 - prefs.traceFade) * 2 / 30.0));
    }
    if (code == 0 && sketch.snapToGrid != 0) code = jsonMemberBool(context, "snapToGrid", true);
    return code != 0 ? code : jsonContainer(context, kJsonCloseObject, level);
}

VqdErrTag writePage(WebExportContext& context, int index) {
    Sketch* sketch = context.document->pages[static_cast<std::size_t>(index)];
    CurrentSketchScope scope(sketch);
    // The order matters: the numbering comes first, findPageLimits sizes and fills its list from
    // those numbers, and the objects are written last, when both are ready.
    numberWebObjects(sketch);
    findPageLimits(context, sketch);
    JsonLevel page, metadata, rect;
    // The element must begin in the "pages" array before the page's own object is opened, since
    // the opening makes that object the current container.
    VqdErrTag code = jsonBeginElement(context);
    jsonContainer(context, kJsonOpenObject, page);
    jsonContainer(context, kJsonOpenObject, metadata, "metadata");
    if (code == 0) code = jsonMemberWideString(context, "title", pageTitle(context.document, index));
    if (code == 0) code = jsonBeginMember(context, "id");
    // The id follows the running count of written pages, not the position in the document, so tool
    // and preferences pages leave no gaps. This is the same numbering that runExport uses for
    // startPage.
    if (code == 0) code = jsonWriteQuotedInt(context, context.pageCounter + 1);
    jsonContainer(context, kJsonOpenObject, rect, "sketchRect");
    // With exactly two limiters on the page, the rectangle between them replaces the window as the
    // page's bounds.
    const Rect16 bounds = context.scrollLimited ? context.scrollLimit : sketch->window;
    if (code == 0) code = jsonMemberInt(context, "top", bounds.top);
    if (code == 0) code = jsonMemberInt(context, "left", bounds.left);
    if (code == 0) code = jsonMemberInt(context, "bottom", bounds.bottom);
    if (code == 0) code = jsonMemberInt(context, "right", bounds.right);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, rect);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, metadata);
    if (code == 0) code = writePagePreferences(context, *sketch);
    if (code == 0) code = writeObjectsMember(context);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, page);
    ++context.pageCounter;
    return code;
}

// The first free picture of the tool page, as its image's position.
int toolImage(const WebExportContext& context, Sketch* sketch) {
    // Pictures with a constraint are passed over. A result of -1 means that there is none, and
    // writeTool then leaves the "image" member out.
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        if (object->kind == kind::Picture && object->constraint == 0) return webPictureIndex(context, object);
    }
    return -1;
}

// Prepares the sketch in the same order as writePage, but writes no preferences and no rectangle.
VqdErrTag writeTool(WebExportContext& context, const ToolEntry& tool) {
    Sketch* sketch = context.document->pages[static_cast<std::size_t>(tool.pageIndex)];
    CurrentSketchScope scope(sketch);
    numberWebObjects(sketch);
    findPageLimits(context, sketch);
    // These fields tell the shared object writer that it is working on a tool. They are reset at
    // the end on success and failure alike, so a new early return in between would leave them set.
    context.currentTool = &tool;
    context.toolMode = true;
    context.assumedCoordSys = nullptr;
    JsonLevel entry, metadata;
    VqdErrTag code = jsonBeginElement(context);
    jsonContainer(context, kJsonOpenObject, entry);
    jsonContainer(context, kJsonOpenObject, metadata, "metadata");
    if (const int image = toolImage(context, sketch); code == 0 && image >= 0) {
        code = jsonMemberInt(context, "image", image);
    }
    if (code == 0) code = jsonMemberWideString(context, "name", tool.name);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, metadata);
    if (code == 0) code = writeObjectsMember(context);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, entry);
    context.toolMode = false;
    context.currentTool = nullptr;
    return code;
}

// A page for a document that has no ordinary one to export.
VqdErrTag addEmptyPage(WebExportContext& context) {
    DocumentRecord* document = context.document;
    Sketch* page = nullptr;
    if (VqdErrTag code = addNewPage(document, &page, document->owner, false); code != 0) return code;
    // The new page keeps its own left and top and takes the document window's size: with left 10
    // and width 800, right becomes 810.
    page->window = {page->window.left, page->window.top,
                    static_cast<std::int16_t>(page->window.left + document->window.width),
                    static_cast<std::int16_t>(page->window.top + document->window.height)};
    // The document gained a page: it must not close unasked as if unchanged.
    setDocumentModified(document, true);
    // The last position is recorded as the new page's, which holds as long as addNewPage appends
    // to the list.
    context.ordinaryPages.push_back(static_cast<int>(document->pages.size()) - 1);
    return 0;
}

// Builds the font and style tables from every object of the chosen pages.
VqdErrTag buildFontTables(DocumentRecord* document, int first, int last) {
    // The list holds pointers into the objects themselves, so the pages must not change until the
    // tables have been built at the end of this method.
    std::vector<const MfsTextStyle*> styles;
    const auto objectStyle = sketchRecordServices().objectTextStyle;
    for (int i = first; i <= last; ++i) {
        Sketch* page = document->pages[static_cast<std::size_t>(i)];
        for (GObj* object = page->firstObject; object != nullptr; object = object->next) {
            // Kinds without text keep an empty label style, which names no font.
            if (object->labelStyle.font != 0) styles.push_back(&object->labelStyle);
            if (objectStyle != nullptr) styles.push_back(objectStyle(object));
        }
    }
    // The call needs one index slot for each style. The numbers it may put there are not used
    // here; the method is run for the shared tables, which exportWebJson later frees.
    std::vector<std::int32_t> indexes(styles.size(), -1);
    return buildWriteStyleTables(styles, indexes);
}

VqdErrTag runExport(WebExportContext& context, int page) {
    DocumentRecord* document = context.document;
    const int count = static_cast<int>(document->pages.size());
    // A negative page means the whole document; otherwise first and last are the same page. An
    // empty document gives 0 and -1, so the loops do not run.
    const int first = page < 0 ? 0 : page;
    const int last = page < 0 ? count - 1 : page;
    // Unlike the other steps, this one stops only on codes that isErrorCode accepts, so another
    // nonzero code does not end the export.
    if (VqdErrTag code = buildFontTables(document, first, last); isErrorCode(code)) return code;
    std::vector<ToolEntry> tools;
    for (int i = first; i <= last; ++i) {
        Sketch* sketch = document->pages[static_cast<std::size_t>(i)];
        CurrentSketchScope scope(sketch);
        // Pictures are collected from tool and preferences pages too, and before any writing,
        // because "resources" stands ahead of the pages in the text.
        if (VqdErrTag code = collectWebPictures(context, sketch); code != 0) return code;
        const std::u16string title = pageTitle(document, i);
        if (startsWithNoCase(title, kToolPrefix)) {
            ToolEntry tool;
            // One tool page with a malformed title, such as "ZLB Tool" with no colon, ends the
            // whole export before the root object is opened.
            if (!toolName(title, &tool.name)) return kResultToolUnavailable;
            tool.pageIndex = i;
            tools.push_back(std::move(tool));
        } else if (startsWithNoCase(title, kPreferencesPrefix)) {
            // With several preferences pages the last one wins, as each overwrites the index.
            context.preferencesPage = i;
        } else {
            context.ordinaryPages.push_back(i);
        }
    }
    // This happens for an empty document, but also when the single page asked for is a tool or
    // preferences page. The document itself is then changed by the export.
    if (context.ordinaryPages.empty()) {
        if (VqdErrTag code = addEmptyPage(context); code != 0) return code;
    }
    // The start page counts ordinary pages from 1. With ordinary pages at 0, 2 and 3 and the page
    // at 2 current, it is 2; if the current page is not among them, it stays 1.
    context.startPage = 1;
    for (std::size_t i = 0; i < context.ordinaryPages.size(); ++i) {
        if (document->pages[static_cast<std::size_t>(context.ordinaryPages[i])] == document->currentPage) {
            context.startPage = static_cast<std::int32_t>(i + 1);
        }
    }
    JsonLevel root, pages, toolArray;
    jsonContainer(context, kJsonOpenObject, root);
    VqdErrTag code = writeDocumentMetadata(context);
    if (code == 0) code = writeResources(context);
    jsonContainer(context, kJsonOpenArray, pages, "pages");
    for (std::size_t i = 0; code == 0 && i < context.ordinaryPages.size(); ++i) {
        code = writePage(context, context.ordinaryPages[i]);
    }
    if (code == 0) code = jsonContainer(context, kJsonCloseArray, pages);
    // A document without tools leaves no "tools" key, because the array never receives an element.
    jsonContainer(context, kJsonOpenArray, toolArray, "tools");
    for (std::size_t i = 0; code == 0 && i < tools.size(); ++i) code = writeTool(context, tools[i]);
    if (code == 0) code = jsonContainer(context, kJsonCloseArray, toolArray);
    if (code == 0) code = jsonContainer(context, kJsonCloseObject, root);
    return code != 0 ? code : kResultAppletWritten;
}

}  // namespace

// A page of -1 asks for the whole document; other values must be valid positions. Bad arguments
// return before any shared state is touched, so those paths need no cleanup.
VqdErrTag exportWebJson(StreamRef stream, DocumentRecord* document, std::u16string_view pictureFolder, int page) {
    if (document == nullptr) return kErrInvalidArgument;
    if (page != -1 && (page < 0 || page >= static_cast<int>(document->pages.size()))) return kErrInvalidArgument;
    Sketch* caller = currentSketch();
    VqdErrTag result = 0;
    // Values left by an earlier run belong to another document's objects.
    clearPendingValues();
    WebExportContext context;
    // Running out of memory becomes a result code here, so that the cleanup below still runs. The
    // stream may by then hold a partial text.
    try {
        context.stream = stream;
        context.document = document;
        context.pictureFolder = std::u16string(pictureFolder);
        context.hasPictureFolder = !pictureFolder.empty();
        result = runExport(context, page);
    } catch (const std::bad_alloc&) {
        result = kResultOutOfMemory;
    }
    // The cleanup runs after success and after failure codes alike. Pictures, style tables and
    // object numbers belong to this run, and the caller gets back the sketch that was current
    // before it.
    releaseWebPictures(context);
    freeStyleTables();
    webObjectNumbers().clear();
    setCurrentSketch(caller);
    return result;
}

VqdErrTag exportDocumentJson(StreamRef stream, DocumentRecord* document, std::u16string_view pictureFolder) {
    return exportWebJson(stream, document, pictureFolder, -1);
}

VqdErrTag exportCurrentPageJson(StreamRef stream, DocumentRecord* document, std::u16string_view pictureFolder) {
    if (document == nullptr || document->currentPage == nullptr) return kErrInvalidArgument;
    int index = -1;
    // exportWebJson takes a position in the page list, so the current page's id is first turned
    // into one.
    findPageById(document, document->currentPage->pageId, &index);
    return exportWebJson(stream, document, pictureFolder, index);
}

// Writes to a temporary file and puts it in place only after both the export and the close have
// succeeded.
VqdErrTag exportDocumentJsonToFile(std::u16string_view path, DocumentRecord* document,
                                   std::u16string_view pictureFolder) {
    StreamRef ref = 0;
    SaveTemp temp;
    if (VqdErrTag opened = openTempWriteStream(&ref, path, &temp); opened != 0) return opened;
    VqdErrTag result = exportDocumentJson(ref, document, pictureFolder);
    // The stream is closed even after a failed export. A close error replaces only a success, so
    // an earlier export error remains the one reported.
    const VqdErrTag closed = closeFileStream(nullptr, ref);
    if (result == kResultAppletWritten && closed != 0) result = closed;
    if (result == kResultAppletWritten) {
        if (VqdErrTag replaced = replaceFileKeepAttributes(&temp); replaced != 0) result = replaced;
    }
    return result;
}

}  // namespace trellion
