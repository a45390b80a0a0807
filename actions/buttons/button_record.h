// The stored form of a button's kind data (record 2310): a fixed part of
// type, flags, parameter, link id and position, and for a link to an
// address the address as a stored string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "actions/buttons/button_data.h"
#include "core/result_codes.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {

inline constexpr std::uint32_t kButtonRecordTag = 2310;
inline constexpr std::size_t kButtonRecordHead = 12;
inline constexpr std::size_t kButtonFixedPart = 12;
// The first format that stores the record with its head; older ones keep
// the bare fixed part.
inline constexpr std::int32_t kButtonRecordHeadFormat = 5;

// A stored record read into a setup: 0, a warning (4 extra bytes, 9 lost
// characters, 12 a type this version does not know) or 40 when the body is
// damaged. `address` receives a link's address.
VqdErrTag parseButtonRecord(const RecordTransfer& transfer, ButtonSetup* setup,
                            std::u16string* address);

// Kind slot 17: measures, writes or reads the button's record.
VqdErrTag streamButtonKindData(RecordTransfer& transfer, GObj* button);

}  // namespace trellion
