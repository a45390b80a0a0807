#include "document/document_state.h"

#include "document/clipboard/clipboard_platform.h"
#include "document/document_file.h"
#include "document/document_record.h"
#include "document/picture_export.h"
#include "document/page_switching.h"
#include "document/picture_records.h"
#include "document/sketch_records.h"
#include "document/style_tables.h"

namespace trellion {

void resetDocumentState() {
    setDocumentFileServices({});
    setDocumentShellServices({});
    setSketchRecordServices({});
    resetPageSwitching();
    freeStyleTables();
    releaseDocumentPictures();
    setPictureObjectHooks({});
    clipboardPlatform() = {};
    pictureExportHooks() = {};
}

}  // namespace trellion
