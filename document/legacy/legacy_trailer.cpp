#include <string>
#include <unordered_map>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/result_codes.h"
#include "document/legacy/legacy_bytes.h"
#include "document/legacy/legacy_object_fields.h"
#include "document/legacy/legacy_reader.h"
#include "draw/text/font_list.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/kind_tables/text_object_callbacks.h"
#include "model/objects/object_kind.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

constexpr std::uint16_t kTrailerEndTag = 0;
constexpr std::uint16_t kFontTableTag = 2001;
constexpr std::uint32_t kFontEntrySize = 34;
constexpr std::size_t kFontNameBytes = 32;

VqdErrTag readSectionHead(StreamRef ref, std::uint16_t* tag, std::uint32_t* length) {
    std::uint8_t head[6] = {};
    if (VqdErrTag code = streamRead(head, ref, 6); code != 0) {
        return code;
    }
    *tag = legacyU16(head);
    *length = legacyU32(head + 2);
    return 0;
}

int fontIdOfOldName(const std::uint8_t* name, int encoding) {
    // A name that fills its 32 bytes without a terminator ends there.
    std::size_t length = 0;
    while (length < kFontNameBytes && name[length] != 0) {
        ++length;
    }
    std::u16string face(length, u'\0');
    char16_t* converted = face.data();
    int lossy = 0;
    const int made = length == 0 ? 0
                                 : encodedTextToWide(encoding, static_cast<int>(length),
                                                     reinterpret_cast<const char*>(name),
                                                     static_cast<int>(length), &converted, &lossy);
    face.resize(static_cast<std::size_t>(made));
    if (face.empty()) {
        return 1;
    }
    // Looked up as a stored font record is: a listed face gives its id, the
    // old faces the font service knows its sans or serif face, others 1.
    std::vector<std::uint8_t> record(2, 0);  // flags, then the UTF-8 face
    char buffer[4 * kFontNameBytes] = {};
    char* into = buffer;
    int usedDefault = 0;
    const int bytes =
        wideToEncodedText(kUtf8TextEncoding, face.data(), static_cast<int>(face.size()), &into,
                          sizeof buffer, &usedDefault);
    record.insert(record.end(), buffer, buffer + bytes);
    record.push_back(0);
    return fontIdFromStoredName(record);
}

// Gives every text object of the sketch the font its old id maps to; false
// when an id has no mapping.
bool remapFonts(Sketch& sketch, const std::unordered_map<int, int>& fonts) {
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
        if (ops == nullptr || ops->textStyle == nullptr || ops->setTextStyle == nullptr) {
            continue;
        }
        MfsTextStyle style = *ops->textStyle(obj);
        const auto found = fonts.find(style.font);
        if (found == fonts.end()) {
            return false;
        }
        style.font = static_cast<std::int16_t>(found->second == 0 ? 1 : found->second);
        ops->setTextStyle(obj, style);
    }
    return true;
}

// Gives every text the default font in place of the old id its record
// gave it, keeping the rest of its style. (The other objects' texts took
// their fonts from this system's preferences.)
void forgetOldFontIds(Sketch& sketch) {
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
        if (obj->kind == kind::Text && ops != nullptr && ops->textStyle != nullptr &&
            ops->setTextStyle != nullptr) {
            MfsTextStyle style = *ops->textStyle(obj);
            style.font = 1;
            ops->setTextStyle(obj, style);
        }
    }
}

void resetFonts(Sketch& sketch) {
    for (GObj* obj = sketch.firstObject; obj != nullptr; obj = obj->next) {
        const TextObjectCallbacks* ops = kindClass(obj->kind).textObjectCallbacks;
        if (ops != nullptr && ops->setTextStyle != nullptr) {
            MfsTextStyle style{};
            style.font = 1;
            ops->setTextStyle(obj, style);
        }
    }
}

}  // namespace

VqdErrTag readLegacyTrailer(LegacyRead& read) {
    std::uint16_t tag = 0;
    std::uint32_t length = 0;
    bool fontTable = false;
    VqdErrTag result = readSectionHead(read.ref, &tag, &length);
    while (result == 0 && tag != kTrailerEndTag) {
        if (tag == kFontTableTag) {
            fontTable = true;
            std::unordered_map<int, int> fonts;
            std::uint8_t entry[kFontEntrySize] = {};
            for (std::uint32_t i = 0; result == 0 && i < length / kFontEntrySize; ++i) {
                result = streamRead(entry, read.ref, kFontEntrySize);
                if (result == 0) {
                    fonts[legacyU16(entry)] = fontIdOfOldName(entry + 2, read.textEncoding);
                }
            }
            if (result == 0 && !remapFonts(*read.sketch, fonts)) {
                result = kResultOutOfMemory;
            }
            break;
        }
        result = streamSeek(read.ref, length, kSeekFromCurrent);
        if (result == 0) {
            result = readSectionHead(read.ref, &tag, &length);
        }
    }
    if (result != 0) {
        resetFonts(*read.sketch);
    } else if (!fontTable) {
        // The records' font ids are the writer's own and only its font
        // table names them: without one they name no face of ours (taken
        // as ids they would pick whatever face sorts there).
        forgetOldFontIds(*read.sketch);
    }
    // Texts and labels are laid out in the fonts they end with.
    runLegacyCompletions(*read.sketch);
    return result;
}

}  // namespace trellion
