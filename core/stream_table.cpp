// The table of stream records and the handles that index it.
#include <cstring>

#include "core/memory_reserve.h"
#include "core/stream_record.h"

namespace trellion {
namespace {

constexpr int kRecordsPerPage = 8;
constexpr int kHighestHandle = 32767;
// Rounds up so that index 32767 has a page: 32775 / 8 = 4096 pages, covering 0 to 32767.
constexpr int kPageCount = (kHighestHandle + kRecordsPerPage) / kRecordsPerPage;

// Pages of records, made on first use and never moved, so a record's address
// stays valid while other handles are handed out.
StreamRecord** pages = nullptr;
// No handle below this one is available, so the search can start here.
int freeHandleHint = 1;

// Index 20 is slot 4 of page 2. Looking up a record creates its page if needed; null means no
// table, an index out of range or no memory.
StreamRecord* locateRecord(int index) {
    if (pages == nullptr || index < 0 || index > kHighestHandle) {
        return nullptr;
    }
    // A reference, so that a new page is stored in the table itself.
    StreamRecord*& page = pages[index / kRecordsPerPage];
    if (page == nullptr) {
        page = static_cast<StreamRecord*>(
            allocWithReserve(sizeof(StreamRecord) * kRecordsPerPage, kAllocZero));
        if (page == nullptr) {
            return nullptr;
        }
    }
    return &page[index % kRecordsPerPage];
}

}  // namespace

void initStreamTable() {
    if (pages == nullptr) {
        pages = static_cast<StreamRecord**>(
            allocWithReserve(sizeof(StreamRecord*) * kPageCount, kAllocZero));
    }
    freeHandleHint = 1;
}

// Record pointers obtained earlier are invalid after this.
void freeStreamTable() {
    if (pages == nullptr) {
        return;
    }
    for (int i = 0; i < kPageCount; ++i) {
        freeWithReserve(pages[i]);
    }
    freeWithReserve(pages);
    pages = nullptr;
}

// Returns 0 when no handle is left or a page cannot be allocated; real handles start at 1.
StreamRef newStreamRef() {
    for (int handle = freeHandleHint; handle <= kHighestHandle; ++handle) {
        StreamRecord* record = locateRecord(handle);
        if (record == nullptr) {
            return 0;
        }
        if (record->kind == StreamKind::free) {
            // The record is handed out zeroed and its kind is set later, so the hint moves past it
            // to keep the next call off the same handle.
            freeHandleHint = handle + 1;
            std::memset(static_cast<void*>(record), 0, sizeof(StreamRecord));
            return static_cast<StreamRef>(handle);
        }
    }
    return 0;
}

void releaseStreamRef(StreamRef ref) {
    StreamRecord* record = locateRecord(ref);
    // locateRecord() accepts index 0, which is not a handle, so it is refused here.
    if (ref <= 0 || record == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(record), 0, sizeof(StreamRecord));
    // Releasing 3 while the hint is 6 brings the hint back to 3; releasing 8 leaves it alone.
    if (ref < freeHandleHint) {
        freeHandleHint = ref;
    }
}

// Gives the record even if its handle is not in use; openStreamRecord() adds that check.
StreamRecord* streamRecordAt(StreamRef ref) {
    return ref <= 0 ? nullptr : locateRecord(ref);
}

StreamRecord* openStreamRecord(StreamRef ref) {
    StreamRecord* record = streamRecordAt(ref);
    return record != nullptr && record->kind != StreamKind::free ? record : nullptr;
}

}  // namespace trellion
