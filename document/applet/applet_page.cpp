/*
 * Writes the page front to back: head, the opening of the Construction parameter, a line for each
 * object it can express, the closing quote and the tail. During the export an object's visitStamp
 * holds its line number plus one, which lines written later read back to name their parents. The
 * first error ends the export.
 */
#include "document/applet/applet_page.h"

#include "core/result_codes.h"
#include "document/applet/construction_line.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// Every object starts unvisited; the sketch's stamp counter is put above
// every export number, so stamps of later walks cannot be taken for one.
void clearExportNumbers(Sketch* sketch) {
    std::int32_t count = 0;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        obj->visitStamp = 0;
        ++count;
    }
    sketch->visitStamp = count + 1;
}

void selectLeftOut(Sketch* sketch) {
    deselectAll();
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->visitStamp == kAppletNotExported && obj->hidden == kShown) selectGObj(obj);
    }
}

}  // namespace

VqdErrTag exportHtmlPage(StreamRef stream, DocumentRecord* document, std::u16string_view documentTitle) {
    if (document == nullptr || document->currentPage == nullptr) return kErrNotSupported;
    Sketch* sketch = document->currentPage;
    // The head, the tail and the argument writers all read currentSketch(), so this scope must
    // span them.
    CurrentSketchScope scope(sketch);
    AppletPageWriter writer;
    writer.stream = stream;
    writer.documentTitle = documentTitle;
    VqdErrTag code = writeAppletPageHead(writer);
    if (code == 0) code = writeAppletText(writer, "<PARAM NAME=Construction VALUE=\"\r\n");
    if (code != 0) return code;
    clearExportNumbers(sketch);
    bool leftOut = false;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->visitStamp != 0) continue;
        const VqdErrTag line = writeConstructionLine(obj, writer);
        if (line == kResultAppletLeftOut) {
            obj->visitStamp = kAppletNotExported;
            leftOut = true;
        } else if (line != 0) {
            return line;
        } else {
            obj->visitStamp = writer.lineIndex + 2;
            ++writer.lineIndex;
        }
    }
    code = writeAppletText(writer, "\">\r\n");
    if (code == 0) code = writeAppletPageTail(writer);
    if (code != 0) return code;
    // Selecting waits until the tail is written, so a stream error returns before this step.
    if (leftOut) {
        selectLeftOut(sketch);
        return kResultAppletLeftOut;
    }
    return kResultAppletWritten;
}

}  // namespace trellion
