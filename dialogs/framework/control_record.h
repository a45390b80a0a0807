// The description of one control (or one radio group) of an object dialog
// or a property page, and its exchange with the control: load shows the
// record, save reads it back with the range and number checks. Pages use
// the same exchange for all their records.
#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "dialogs/framework/data_exchange.h"

class QWidget;

namespace trellion {

namespace record_type {
inline constexpr std::int32_t RadioGroup = 0;
inline constexpr std::int32_t Check = 1;
inline constexpr std::int32_t Choice = 2;
inline constexpr std::int32_t StaticText = 4;
inline constexpr std::int32_t Integer = 5;
inline constexpr std::int32_t Real = 6;
inline constexpr std::int32_t FormattedText = 7;
inline constexpr std::int32_t TextBuffer = 8;
inline constexpr std::int32_t ChoiceToo = 12;
inline constexpr std::int32_t OwnedText = 15;
}  // namespace record_type

inline constexpr std::int32_t kRecordEnabled = 0x1;
inline constexpr std::int32_t kRecordShown = 0x2;

struct ControlRecord {
    std::int32_t type = 0;
    std::int32_t flags = kRecordEnabled | kRecordShown;
    // A choice, check state or integer; a real number; or a text.
    std::variant<std::int32_t, double, std::u16string> value = std::int32_t{0};
    // The upper bound of an integer, a radio group's last index, a text's capacity.
    std::int32_t maximum = 0;
    std::int32_t minimum = 0;

    std::int32_t integer() const;
    double real() const;
    const std::u16string& text() const;
};

// A record of `type` with its flags and bounds; a real starts as 0.0 and an
// owned text as an empty text, so the exchange sees the right kind of value.
ControlRecord makeControlRecord(std::int32_t type, std::int32_t flags, std::int32_t maximum = 0,
                                std::int32_t minimum = 0);

// Exchanges one record with control `id` of `scope` in the exchange's
// direction. A record whose control is missing succeeds untouched; when
// saving, a disabled control is skipped. A real field that does not parse
// complains when it is not empty, or always with `complainWhenEmpty`.
// False when a message was shown.
bool exchangeControlRecord(QWidget* scope, DataExchange& exchange, int id, ControlRecord& record,
                           bool complainWhenEmpty);

// For a radio group, whether any of its buttons is enabled; else whether the
// control is.
bool isRecordControlEnabled(QWidget* scope, int id, const ControlRecord& record);

}  // namespace trellion
