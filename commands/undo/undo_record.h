// The undo record: one heap block of typed sub-records. It begins with the
// header sub-record (type 31: the newer and older records, the action name
// and the noun), then an optional inline name (type 32: UTF-16 text with its
// terminating zero), the maker's own sub-records, and the end mark (type 30).
//
// Slots that hold pointers are pointer-wide. The block is packed: after an
// inline name of odd length the headers that follow are not 4-byte aligned,
// so every field is read and written with memcpy.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/creation/undo_records.h"

namespace trellion {

struct UndoRecord;  // the block itself; never dereferenced as a struct

namespace undo_type {
inline constexpr std::uint32_t EndMark = 30;
inline constexpr std::uint32_t RecordHeader = 31;
inline constexpr std::uint32_t InlineName = 32;
}  // namespace undo_type

// How a record is named: an action of the undo-name group (bit 15 adds
// " Hidden"; 0 with an inline text or a callback naming itself), and a noun
// code: (genus - 1) × 2 + plural, -1 to derive it from the selection, -2 none.
struct UndoName {
    std::int32_t action = 0;
    std::int32_t noun = -2;
    bool hidden = false;
    std::u16string_view inlineText{};
};

inline constexpr std::int32_t kDeriveNoun = -1;
inline constexpr std::int32_t kNoNoun = -2;
inline constexpr std::uint16_t kHiddenActionBit = 0x8000;

// A record with room for `payloadBytes` of sub-records (their headers
// included); *first receives where the caller writes them. Null when memory
// runs out.
UndoRecord* allocUndoRecord(const UndoName& name, std::size_t payloadBytes, std::byte** first);
// The same, sized as n sub-record headers and b body bytes.
UndoRecord* newUndoRecord(const UndoName& name, int subrecordCount, std::size_t bodyBytes,
                          std::byte** first);
// Frees the block only (what its sub-records hold is released by the list).
void freeUndoRecordBlock(UndoRecord* record);

UndoRecord* newerUndoRecord(const UndoRecord* record);
UndoRecord* olderUndoRecord(const UndoRecord* record);
void setNewerUndoRecord(UndoRecord* record, UndoRecord* newer);
void setOlderUndoRecord(UndoRecord* record, UndoRecord* older);

std::uint16_t undoRecordAction(const UndoRecord* record);
std::int16_t undoRecordNoun(const UndoRecord* record);
// Names the record anew after the selection, as kDeriveNoun names it when it
// is made: for a step whose objects changed their genus after it was pushed.
void nameUndoRecordAfterSelection(UndoRecord* record);
// The inline name (empty when there is none).
std::u16string_view undoRecordInlineName(const UndoRecord* record);

// The maker's sub-records: from the first after the header (and name) to the
// end mark, excluded.
struct UndoPayload {
    std::byte* first = nullptr;
    std::size_t length = 0;
};
UndoPayload undoRecordPayload(UndoRecord* record);

}  // namespace trellion
