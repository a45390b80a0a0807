/*
 * Takes the document layer back to empty service tables and frees what its last work left behind;
 * shutDownEngine runs it after the drawing code has stopped.
 */
#include "document/document_state.h"

#include "document/clipboard/clipboard_platform.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/printing/picture_export.h"
#include "document/open_document/page_switching.h"
#include "document/records/picture_records.h"
#include "document/records/sketch_records.h"
#include "document/records/style_tables.h"

namespace trellion {

void resetDocumentState() {
    setDocumentFileServices({});
    setDocumentShellServices({});
    setSketchRecordServices({});
    resetPageSwitching();
    freeStyleTables();
    // Called by name, as the service table holding it was emptied above.
    releaseDocumentPictures();
    setPictureObjectHooks({});
    clipboardPlatform() = {};
    pictureExportHooks() = {};
}

}  // namespace trellion
