// Showing result codes to the user: the alert dialog, the question variant,
// and the memory check that refuses new work when the reserve cannot be had.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

#include "core/result_codes.h"

namespace trellion {

// Titles and messages are loaded into buffers of this many code units.
inline constexpr std::size_t kAlertTextUnits = 256;

// Shows the alert for a code through the alert presenter and returns the
// button pressed. Codes 0 and 105 show nothing and return 0; a code without a
// row shows the generic texts. keepTicking 1 keeps animations running behind
// the dialog.
int alertError(VqdErrTag code, int keepTicking);

// alertError with `subject`, what the alert is about (a file by its name), on
// a line of its own over the code's message.
int alertErrorAbout(VqdErrTag code, std::u16string_view subject, int keepTicking);

// Asks a question with the code's title and message: buttons 0 gives Yes and
// No, any other value OK and Cancel. 1 when the user chose Yes or OK, else 0.
// Code 0 answers 1 and code 105 answers 0 without asking.
int confirmError(int buttons, VqdErrTag code, int keepTicking);

// Loads the message of a code's row: 1, or 0 (and an empty text) when the
// code has no row.
int loadErrorMessage(VqdErrTag code, std::span<char16_t, kAlertTextUnits> buffer);

// Tries to bring the large reserve block back; when memory is still low shows
// the alert for code 100. Returns 1 when memory is low.
int checkMemoryReserve();

}  // namespace trellion
