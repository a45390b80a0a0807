// The table of stream records and the handles that index it.
#include <cstring>

#include "core/memory/paged_table.h"
#include "core/streams/stream_record.h"

namespace trellion {
namespace {

constexpr int kRecordsPerPage = 8;
constexpr int kExpectedStreams = 24;
constexpr AllocFlags kStreamTableFlags = 0x01;
constexpr int kHighestHandle = 32767;

// Pages never move, so a record's address stays valid while other handles
// are handed out.
PagedTable* streamTable = nullptr;
int freeHandleHint = 1;

}  // namespace

void initStreamTable() {
    if (streamTable == nullptr) {
        streamTable = newPagedTable(kRecordsPerPage, sizeof(StreamRecord), kExpectedStreams,
                                    kStreamTableFlags);
    }
    freeHandleHint = 1;
}

void freeStreamTable() {
    freePagedTable(streamTable);
    streamTable = nullptr;
}

StreamRef newStreamRef() {
    if (streamTable == nullptr) {
        return 0;
    }
    for (int handle = freeHandleHint; handle <= kHighestHandle; ++handle) {
        auto* record = pagedTableAt<StreamRecord>(streamTable, handle);
        if (record == nullptr) {
            return 0;
        }
        if (record->kind == StreamKind::free) {
            freeHandleHint = handle + 1;
            std::memset(static_cast<void*>(record), 0, sizeof(StreamRecord));
            return static_cast<StreamRef>(handle);
        }
    }
    return 0;
}

void releaseStreamRef(StreamRef ref) {
    StreamRecord* record = streamRecordAt(ref);
    if (record == nullptr) {
        return;
    }
    std::memset(static_cast<void*>(record), 0, sizeof(StreamRecord));
    if (ref < freeHandleHint) {
        freeHandleHint = ref;
    }
}

StreamRecord* streamRecordAt(StreamRef ref) {
    // A handle above every record made so far was never handed out, and
    // every page up to the highest record is made: looking up never makes one.
    if (streamTable == nullptr || ref <= 0) {
        return nullptr;
    }
    return static_cast<StreamRecord*>(pagedTableExisting(streamTable, ref));
}

StreamRecord* openStreamRecord(StreamRef ref) {
    StreamRecord* record = streamRecordAt(ref);
    return record != nullptr && record->kind != StreamKind::free ? record : nullptr;
}

StreamRecord* usableStreamRecord(StreamRef ref, VqdErrTag* result) {
    StreamRecord* record = openStreamRecord(ref);
    if (record == nullptr) {
        *result = kErrBadFileHandle;
        return nullptr;
    }
    if (record->stickyError != 0) {
        *result = record->stickyError;
        return nullptr;
    }
    return record;
}

}  // namespace trellion
