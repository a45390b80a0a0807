/*
 * Turns a code typed by the user into a location and hands it to the shell's resolveDocumentUrl
 * service. The command first checks the row, the services and the row's template, then asks for
 * the code, encodes it into the template and resolves the result. The last code that worked is
 * kept per row in the shared handler state and offered again the next time.
 */
#include "commands/handlers/online_collection.h"

#include <cstdint>

#include "commands/commands_state.h"
#include "commands/handlers/command_handler_list.h"
#include "core/alerts/alerts.h"
#include "core/result_codes.h"

namespace trellion {

namespace {

bool unreserved(std::uint8_t byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '_' || byte == '.' || byte == '~';
}

// An escaped byte is written high half first: "/" is 0x2F and becomes "%2F".
void appendByte(std::u16string& out, std::uint8_t byte) {
    static constexpr char16_t kHex[] = u"0123456789ABCDEF";
    if (unreserved(byte)) {
        out.push_back(static_cast<char16_t>(byte));
        return;
    }
    out.push_back(u'%');
    out.push_back(kHex[byte >> 4]);
    out.push_back(kHex[byte & 0xF]);
}

// Splits the code point into UTF-8 bytes, six bits to each continuation byte, with the length
// marked in the lead byte. U+00E9 gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9, so "%C3%A9" is
// appended.
void appendCodePoint(std::u16string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        appendByte(out, static_cast<std::uint8_t>(cp));
    } else if (cp < 0x800) {
        appendByte(out, static_cast<std::uint8_t>(0xC0 | (cp >> 6)));
        appendByte(out, static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        appendByte(out, static_cast<std::uint8_t>(0xE0 | (cp >> 12)));
        appendByte(out, static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        appendByte(out, static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    } else {
        appendByte(out, static_cast<std::uint8_t>(0xF0 | (cp >> 18)));
        appendByte(out, static_cast<std::uint8_t>(0x80 | ((cp >> 12) & 0x3F)));
        appendByte(out, static_cast<std::uint8_t>(0x80 | ((cp >> 6) & 0x3F)));
        appendByte(out, static_cast<std::uint8_t>(0x80 | (cp & 0x3F)));
    }
}

}  // namespace

std::u16string percentEncodeCode(std::u16string_view code) {
    constexpr std::uint32_t kReplacement = 0xFFFD;
    std::u16string out;
    for (std::size_t i = 0; i < code.size(); ++i) {
        std::uint32_t unit = code[i];
        // The bound is tested before code[i + 1] is read, so a high surrogate at the very end
        // falls through to the replacement branch.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < code.size() && code[i + 1] >= 0xDC00 &&
            code[i + 1] <= 0xDFFF) {
            // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The increment consumes the
            // low surrogate, which the loop would otherwise meet again as a lone one.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (code[++i] - 0xDC00u);
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            unit = kReplacement;
        }
        appendCodePoint(out, unit);
    }
    return out;
}

std::u16string collectionLocation(std::u16string_view templ, std::u16string_view code) {
    const std::size_t marker = templ.find(u"^A");
    if (marker == std::u16string_view::npos) {
        return {};
    }
    std::u16string location(templ.substr(0, marker));
    location += percentEncodeCode(code);
    // Skips the two characters of the marker. Only the first "^A" is replaced.
    location += templ.substr(marker + 2);
    return location;
}

namespace {

std::u16string rowTemplate(int row) {
    const CommandHandlerServices& services = commandHandlerState().services;
    // An empty template stands for both an unknown row and a missing service, so callers need only
    // look for the marker.
    if ((row != kRoomcodeRow && row != kBazaarKeyRow) || services.collectionTemplate == nullptr) return {};
    return services.collectionTemplate(row);
}

}  // namespace

bool onlineCollectionAvailable(std::int32_t argument) {
    return rowTemplate(argument & 0xFF).find(u"^A") != std::u16string::npos;
}

std::int32_t onlineCollectionCommand(std::int32_t argument) {
    const int row = argument & 0xFF;
    if (row != kRoomcodeRow && row != kBazaarKeyRow) {
        return 1;
    }
    CommandHandlerState& state = commandHandlerState();
    const CommandHandlerServices& services = state.services;
    const std::u16string locationTemplate = rowTemplate(row);
    if (services.askCollectionCode == nullptr || services.resolveDocumentUrl == nullptr ||
        locationTemplate.find(u"^A") == std::u16string::npos) {
        return 1;
    }
    // A reference into the shared state, so the assignment after a successful resolve is what the
    // next dialog starts from.
    std::u16string& remembered = row == kRoomcodeRow ? state.lastRoomcode : state.lastBazaarKey;
    const int limit = row == kRoomcodeRow ? kRoomcodeLimit : kBazaarKeyLimit;
    // The dialog edits a copy; cancelling it, or a code that fails to resolve, leaves the
    // remembered one unchanged.
    std::u16string code = remembered;
    if (!services.askCollectionCode(row, code, limit)) {
        return 0;
    }
    // The limit counts UTF-16 units before encoding, and is enforced here whatever the dialog
    // returned.
    if (code.size() > static_cast<std::size_t>(limit)) {
        code.resize(static_cast<std::size_t>(limit));
    }
    const std::int32_t result = services.resolveDocumentUrl(collectionLocation(locationTemplate, code));
    // A cancelled resolve is passed back without an alert; any other failure is shown to the user.
    // The caller gets the result in each case.
    if (result == 0) {
        remembered = code;
    } else if (result != kResultCancelled) {
        alertError(result, 0);
    }
    return result;
}

}  // namespace trellion
