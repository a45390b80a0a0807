#include "document/open_document/page_change_watch.h"

#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/files/busy_period.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/sketch_records.h"
#include "document/records/stream_format_info.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

int watchDepth = 0;

// What a save writes of the page now, or false when it cannot be written.
bool pageAsSaved(Sketch* page, std::string* out) {
    StreamFormatInfo info = documentFormatInfo(kSaveFormatCurrent);
    info.entryKind = kPageEntry;
    info.entryVersion = documentFormatVersion(kSaveFormatCurrent, kPageEntry, false);
    StreamRef ref = 0;
    if (newMemoryStream(0, &ref, 1) != 0) {
        return false;
    }
    const VqdErrTag code = writePageForComparison(ref, page, info);
    std::uint32_t length = 0;
    void* data = streamTakeContents(ref, &length);
    if (data != nullptr) {
        out->assign(static_cast<const char*>(data), length);
        freeWithReserve(data);
    }
    return code == 0 && data != nullptr;
}

// A road taken while a document is read or written (its progress lets
// events through) leaves the writer's tables to it. While a text is edited
// in place the page is written as the edit shows it, and the edit marks the
// document itself when what it commits is a change. Only the modified flag
// lets a road pass unjudged: it stays until a save, while a document that is
// modified by its undo position alone is unmodified again once its steps are
// undone, and must still count the changes made without a step.
bool unmarkedPage(const Sketch* page) {
    return !busyPeriodOpen() && page != nullptr && page->document != nullptr && page->activeTextEdit == nullptr &&
           pageIndexOfSketch(page) >= 0 && page->document->modified == 0;
}

}  // namespace

PageChangeWatch::PageChangeWatch(Sketch* page) {
    if (++watchDepth != 1 || !unmarkedPage(page) || !pageAsSaved(page, &before_)) {
        return;
    }
    page_ = page;
    serial_ = page->serial;
    changeCount_ = page->changeCount;
    current_ = page->undoList[0];
}

PageChangeWatch::~PageChangeWatch() {
    --watchDepth;
    // A road that closed the page or turned to another one is judged no
    // further: the page may be gone.
    if (page_ == nullptr || frontSketch() != page_ || page_->serial != serial_) {
        return;
    }
    if (page_->changeCount != changeCount_ || page_->undoList[0] != current_ || !unmarkedPage(page_)) {
        return;
    }
    std::string after;
    if (!pageAsSaved(page_, &after) || after != before_) {
        setDocumentModified(page_->document, true);
    }
}

}  // namespace trellion
