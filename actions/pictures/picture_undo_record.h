// The undo records of pictures: one typed sub-record (a plain record of its
// own type, pointers at their native width) under a name of undo names
// group 8.
#pragma once

#include <cstdint>
#include <cstring>
#include <type_traits>

#include "model/creation/undo_records.h"
#include "model/order/undo_dispatch.h"

namespace trellion {

// The noun codes a record may name: none, or the selection's.
inline constexpr std::int32_t kPictureUndoNoNoun = -2;
inline constexpr std::int32_t kPictureUndoSelectionNoun = -1;

// Pushes the record; with `perform` its sub-record is carried out first (as
// a redo). False, with nothing changed, when the record cannot be made.
template <typename Body>
bool pushPictureUndo(std::uint32_t type, std::int32_t action, const Body& body, bool perform,
                     std::int32_t noun = kPictureUndoNoNoun) {
    static_assert(std::is_trivially_copyable_v<Body>);
    std::byte payload[sizeof(std::uint32_t) + sizeof(Body)];
    const std::uint32_t word = undoSubrecordWord(type, sizeof(Body));
    std::memcpy(payload, &word, sizeof word);
    std::memcpy(payload + sizeof word, &body, sizeof(Body));
    RecordReservation reservation;
    if (!reserveUndoRecord({action, noun}, payload, sizeof payload, reservation)) {
        return false;
    }
    if (perform) {
        applyUndoPayload(0, payload, sizeof payload);
    }
    finishUndoRecord(reservation, payload);
    return true;
}

}  // namespace trellion
