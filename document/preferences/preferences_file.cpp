/*
 * Converts the preferences between their in-memory records and a stream of chunk records. Writing
 * emits an empty header chunk, the sketch records, then the application records, and swaps the
 * finished temporary file in for the old one. Reading peeks each tag and hands it to the sketch or
 * the application reader until a tag fits neither or a read fails, then normalizes once. A record
 * that is not accepted leaves its field alone, so defaults must be in place before reading. The
 * path, the start-up tool folder and the font services live in one shared state that callers fill
 * beforehand.
 */
#include "document/preferences/preferences_file.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/hooks/hook_tables.h"
#include "core/memory/memory_reserve.h"
#include "core/records/chunk_record.h"
#include "core/streams/byte_order.h"
#include "core/streams/stream_files.h"
#include "core/styles/default_text_style.h"
#include "core/styles/display_metrics.h"
#include "core/styles/font_lookup.h"
#include "document/records/stored_text.h"
#include "model/geometry/display_units.h"

namespace trellion {

namespace {

// An empty path makes writing fail with kErrInvalidName and makes reading skip the file. Null font
// entries select the fallbacks in fontNameOf, fontIdFromName and writeStyleRecord.
struct PreferencesFileState {
    std::u16string path;
    // Kept apart from the global record because a read would overwrite it there;
    // readPreferencesFile copies it over the stored folder afterwards.
    std::string startupToolFolder;
    PreferenceFontServices fonts{};
};
PreferencesFileState state;

// The fewest samples a locus or a plot takes, as the Sampling page accepts.
constexpr std::int32_t kFewestSamples = 20;
// The largest counts the Sampling preferences accept: a stored count is
// outside data and must not ask a locus or an iteration for more.
constexpr std::int32_t kMostSamples = 500000;
// The fading speed that fading turned off keeps.
constexpr std::uint32_t kKeptTraceFadeTag = 10024;
constexpr std::int32_t kFewestIterationSamples = 5;
constexpr std::int32_t kMostIterationSamples = 400000;
// Record 10044 is left out when its name part reaches this size.
constexpr std::uint32_t kLargestStyleNamePart = 248;
// The layout is the index at 0, ten 16-bit fields at 4 to 23, the font flags at 24 and the name
// from 26, so the last two of these 28 bytes already belong to the name.
constexpr std::uint32_t kStyleRecordFixedBytes = 28;

// Reads two bytes unchecked, so callers test the record length first. Any nonzero value becomes 1.
std::int32_t flagOf(const unsigned char* body) {
    return loadU16(body) != 0 ? 1 : 0;
}

// Opacities are stored as a fraction of 65535, truncated.
std::uint16_t storedOpacity(float opacity) {
    // An opacity of 0.5 gives 32767.5 and is stored as 32767.
    const double scaled = static_cast<double>(opacity) * 65535.0;
    // The negated comparison also catches NaN, which compares false with everything; zero and
    // negative values give 0 too.
    if (!(scaled > 0.0)) {
        return 0;
    }
    // The cap comes before the cast, since converting a value too large for 16 bits is undefined.
    return scaled >= 65535.0 ? 65535 : static_cast<std::uint16_t>(scaled);
}

// Without a service the name is empty; the style record is still written, and its font id then
// stands alone.
std::string fontNameOf(int fontId) {
    return state.fonts.fontName != nullptr ? state.fonts.fontName(fontId) : std::string{};
}

// An installed service decides alone. Otherwise an ASCII name is widened byte by byte for the core
// lookup; a result of 0 makes readStyleRecord keep the stored font id.
int fontIdFromName(std::string_view utf8Name) {
    if (state.fonts.fontIdFromStoredName != nullptr) {
        return state.fonts.fontIdFromStoredName(utf8Name);
    }
    std::u16string face;
    for (unsigned char c : utf8Name) {
        if (c >= 0x80) {
            return 0;  // the core lookup only needs the plain faces
        }
        face.push_back(c);
    }
    return findFontByFace(face);
}

// The name part counts the name, its terminator and four more bytes, rounded to an even size:
// "Arial" gives k = 6 and n = 10, so the chunk is 38 bytes long.
VqdErrTag writeStyleRecord(StreamRef ref, int index, const MfsTextStyle& style) {
    const std::string name = fontNameOf(style.font);
    const std::uint32_t k = static_cast<std::uint32_t>(name.size()) + 1;
    const std::uint32_t n = static_cast<std::uint32_t>(roundUpEven(k + 4));
    // Returning 0 skips this one style without failing the whole write. The limit also keeps the
    // name copied to offset 26 inside the fixed buffer.
    if (n >= kLargestStyleNamePart) {
        return 0;
    }
    // The zero fill supplies bytes 2 and 3, the name's terminator and the padding after it.
    unsigned char body[kStyleRecordFixedBytes + kLargestStyleNamePart] = {};
    storeU16(body, static_cast<std::uint16_t>(index));
    // This order is the stored order and has to match the pointer array in readStyleRecord.
    const std::int16_t fields[10] = {style.font,      style.size,     style.bold,  style.italic,
                                     style.underline, style.overMark, style.width, style.red,
                                     style.green,     style.blue};
    for (int i = 0; i < 10; ++i) {
        storeU16(body + 4 + 2 * i, static_cast<std::uint16_t>(fields[i]));
    }
    storeU16(body + 24, state.fonts.fontFlags != nullptr ? state.fonts.fontFlags(style.font)
                                                         : std::uint16_t{0});
    std::memcpy(body + 26, name.data(), name.size());
    return streamWriteChunk(ref, kStyleRecordFixedBytes + n, 10044, body);
}

// The caller must have checked that length is at least kStyleRecordFixedBytes; the subtraction of
// 26 below is unsigned and would wrap for a shorter record.
void readStyleRecord(const unsigned char* body, std::uint32_t length, SketchPreferences* prefs) {
    const int index = loadU16(body);
    // The index comes from the stream and selects an array element, so anything past the six
    // styles is dropped before use.
    if (index >= 6) {
        return;
    }
    MfsTextStyle& style = prefs->textTypeStyles[static_cast<std::size_t>(index)];
    std::int16_t* fields[10] = {&style.font,      &style.size,     &style.bold,  &style.italic,
                                &style.underline, &style.overMark, &style.width, &style.red,
                                &style.green,     &style.blue};
    for (int i = 0; i < 10; ++i) {
        *fields[i] = static_cast<std::int16_t>(loadU16(body + 4 + 2 * i));
    }
    const char* name = reinterpret_cast<const char*>(body + 26);
    const std::size_t room = length - 26;
    // A stored name may fill the record without a terminator, so the search stops at the record's
    // end.
    const std::size_t nameLength = strnlen(name, room);
    const int font = fontIdFromName(std::string_view(name, nameLength));
    // The name outranks the stored id: a font found by name replaces the id read above, and an
    // unknown name leaves that id in place.
    if (font > 0) {
        style.font = static_cast<std::int16_t>(font);
    }
}

// The record at the position, when its tag lies in first .. last (else 30).
VqdErrTag readRecordOfFamily(StreamRef ref, std::uint32_t first, std::uint32_t last,
                             std::uint32_t* tag, std::uint32_t* length,
                             const unsigned char** body) {
    // Peeking first means a record of another family is refused without being consumed, so the
    // stream still stands before it.
    const std::uint32_t peeked = streamPeekChunkTag(ref);
    if (peeked < first || peeked > last) {
        return kErrInvalidArgument;
    }
    return streamReadChunk(ref, length, tag, body);
}

// Application records that hold a flag or a 32-bit value and are taken as stored.
struct AppField {
    // The member pointer lets one loop in readAppPreference store into whichever field belongs to
    // the tag.
    std::uint32_t tag;
    std::int32_t PreferencesRecord::*field;
};
// Accepted only with a 2-byte body; a tag listed here must not also get a case in the switch of
// readAppPreference, or it would be handled twice.
constexpr AppField kAppFlags[] = {
    {20002, &PreferencesRecord::slowBackgroundSketches},
    {20014, &PreferencesRecord::exportArrowheads},
    {20022, &PreferencesRecord::overrideEnabled},
    {20025, &PreferencesRecord::doubleClickDeselects},
    {20028, &PreferencesRecord::bitmapOnlyExport},
    {20029, &PreferencesRecord::frameNewInteriors},
};
// The four sample counts may be out of range when stored here; normalizePreferences clamps them
// once the whole stream is read. startCount is not clamped.
constexpr AppField kAppValues32[] = {
    {20006, &PreferencesRecord::locusSamples}, {20007, &PreferencesRecord::plotSamples},
    {20008, &PreferencesRecord::maxSamples},   {20018, &PreferencesRecord::maxIterationSamples},
    {20009, &PreferencesRecord::startCount},
};

bool isBitmapScale(std::uint32_t value) {
    return value == 1 || value == 2 || value == 4 || value == 8;
}

}  // namespace

// Replaces the whole table, so entries left null in the new one go back to the fallbacks.
void setPreferenceFontServices(const PreferenceFontServices& services) {
    state.fonts = services;
}

const PreferenceFontServices& preferenceFontServices() {
    return state.fonts;
}
TRELLION_HOOK_TABLE(PreferenceFontServices, preferenceFontServices())

void setPreferencesPath(std::u16string path) {
    state.path = std::move(path);
}

const std::u16string& preferencesPath() {
    return state.path;
}

void setStartupToolFolder(std::string folder) {
    state.startupToolFolder = std::move(folder);
}

// Works by saving the fields that must survive, resetting the whole record and putting them back.
// detachAnyConstrainedPoint and the marker colour survive either way; the start count and the two
// texts survive only when this is not the first start.
void setDefaultPreferences(PreferencesRecord* record, bool firstStart) {
    const std::int32_t startCount = record->startCount;
    const auto storedTextA = record->storedTextA;
    const auto storedTextB = record->storedTextB;
    const std::int32_t detach = record->detachAnyConstrainedPoint;
    const std::uint32_t markerColor = record->sketch.markerColor;
    *record = PreferencesRecord{};
    record->detachAnyConstrainedPoint = detach;
    record->sketch.markerColor = markerColor;
    if (!firstStart) {
        record->startCount = startCount;
        record->storedTextA = storedTextA;
        record->storedTextB = storedTextB;
    }
    for (int i = 0; i < 6; ++i) {
        defaultTextStyle(&record->sketch.textTypeStyles[static_cast<std::size_t>(i)], i);
    }
    initWindowTextColors(record->sketch.componentColors.data());
    record->overrideCodePage = currentTextLanguageIndex();
    // With 100 as a base the record is complete even when the screen reports no positive
    // resolution: a centimetre is then 100 / 2.54, about 39.37 pixels.
    record->screenResolution = 100;
    record->liveResolution = 100;
    normalizePreferences(record);
    const std::int32_t desktop = screenPixelsPerInch();
    if (desktop > 0) {
        record->screenResolution = desktop;
        record->liveResolution = desktop;
        // pixelsPerUnit is derived from liveResolution, so it has to be worked out again after the
        // change.
        normalizePreferences(record);
    }
}

// Has to run after any change to liveResolution or to the sample limits, because the other values
// here are derived from them or bounded by them.
void normalizePreferences(PreferencesRecord* record) {
    const double resolution = record->liveResolution > 0 ? record->liveResolution : 100;
    // At a resolution of 96 this gives 1, about 37.8 and 96: pixels per pixel, per centimetre and
    // per inch.
    record->pixelsPerUnit = {1.0, resolution / 2.54, resolution};
    // maxSamples is clamped first because it is the upper bound for the locus and plot samples. A
    // stored maximum of 5 becomes 20, and a locus count of 300 then also becomes 20; without the
    // floor, std::clamp could get bounds in the wrong order.
    record->maxSamples = std::clamp(record->maxSamples, kFewestSamples, kMostSamples);
    record->maxIterationSamples = std::clamp(record->maxIterationSamples, kFewestIterationSamples,
                                             kMostIterationSamples);
    record->locusSamples = std::clamp(record->locusSamples, kFewestSamples, record->maxSamples);
    record->plotSamples = std::clamp(record->plotSamples, kFewestSamples, record->maxSamples);
    record->defaultStyleWords = {2, 2, 2};
}

VqdErrTag writeFlagRecord(StreamRef ref, std::uint32_t tag, std::int32_t flag) {
    return write16Record(ref, tag, flag != 0 ? 1 : 0);
}

VqdErrTag write16Record(StreamRef ref, std::uint32_t tag, std::uint16_t value) {
    unsigned char body[2];
    storeU16(body, value);
    return streamWriteChunk(ref, 2, tag, body);
}

VqdErrTag write32Record(StreamRef ref, std::uint32_t tag, std::uint32_t value) {
    unsigned char body[4];
    storeU32(body, value);
    return streamWriteChunk(ref, 4, tag, body);
}

// The low half goes first, so the eight bytes form one little-endian number; readAppPreference
// joins the halves in the same order.
VqdErrTag write64Record(StreamRef ref, std::uint32_t tag, std::uint64_t value) {
    unsigned char body[8];
    storeU32(body, static_cast<std::uint32_t>(value));
    storeU32(body + 4, static_cast<std::uint32_t>(value >> 32));
    return streamWriteChunk(ref, 8, tag, body);
}

// Stores the folder without its terminator, which readAppPreference adds again. An empty folder
// gives a record of length 0, and reading that clears the folder.
VqdErrTag writeToolFolderRecord(StreamRef ref, const PreferencesRecord& record) {
    const std::size_t length = strnlen(record.toolFolder.data(), kToolFolderBytes - 1);
    return streamWriteChunk(ref, static_cast<std::uint32_t>(length), 20036,
                            record.toolFolder.data());
}

VqdErrTag writeSketchPreferences(StreamRef ref, const SketchPreferences& prefs) {
    VqdErrTag result = 0;
    // Keeps the first failure and ignores later codes. The argument is evaluated before the call,
    // so a plain step line still attempts its write after a failure; only the loops that test the
    // result stop early.
    auto step = [&result](VqdErrTag code) {
        if (result == 0) {
            result = code;
        }
        return result == 0;
    };
    // The position sets the tag, 10002 + i, so labelNewPoints is 10003. readSketchPreference lists
    // the same order; changing one list alone would swap flags in stored files.
    const std::int32_t flags[6] = {prefs.labelMeasuredObjects,     prefs.labelNewPoints,
                                   prefs.textPaletteOnCaptionEdit, prefs.mathItalicization,
                                   prefs.functionsUseYEquals,      prefs.parametersHaveEditBoxes};
    for (std::uint32_t i = 0; i < 6 && step(writeFlagRecord(ref, 10002 + i, flags[i])); ++i) {
    }
    // One record per colour class: a 16-bit class index, then the colour with its top byte
    // cleared.
    for (std::uint32_t i = 0; i < kColourClassCount && result == 0; ++i) {
        unsigned char body[6];
        storeU16(body, static_cast<std::uint16_t>(i));
        storeU32(body + 2, prefs.componentColors[i] & 0xFFFFFF);
        step(streamWriteChunk(ref, 6, 10020, body));
    }
    // A negative traceFade means off with a remembered speed: -3 writes 0 here and 3 in the record
    // below, and reading the two in that order gives -3 again.
    step(write16Record(ref, 10021, static_cast<std::uint16_t>(std::max(prefs.traceFade, 0))));
    // Fading turned off keeps its speed for when it is turned on again; a
    // record of its own, so that record 10021 still reads "off" everywhere.
    if (prefs.traceFade < 0) {
        step(write16Record(ref, kKeptTraceFadeTag,
                           static_cast<std::uint16_t>(std::min(-prefs.traceFade, kFastestTraceFade))));
    }
    step(writeFlagRecord(ref, 10022, prefs.colorChangeUpdatesObjects));
    step(writeFlagRecord(ref, 10023, prefs.randomInteriorColors));
    step(writeFlagRecord(ref, 10008, prefs.restyleUpdatesObjects));
    for (std::uint32_t slot = 0; slot < 3; ++slot) {
        // The slot goes in the high byte and the precision in the low one: slot 2 with precision 3
        // is 515, which the reader splits by a shift of 8 and a mask.
        step(write16Record(
            ref, 10040, static_cast<std::uint16_t>(slot * 256 + (prefs.precision[slot] & 0xFF))));
    }
    step(write16Record(ref, 10041, static_cast<std::uint16_t>(prefs.lengthUnit)));
    step(write16Record(ref, 10042, static_cast<std::uint16_t>(prefs.angleUnit)));
    for (int i = 0; i < 6; ++i) {
        step(writeStyleRecord(ref, i, prefs.textTypeStyles[static_cast<std::size_t>(i)]));
    }
    return result;
}

// A nonzero result means a tag outside the family or a failed chunk read. An ignored record still
// returns 0, so a reading loop carries on past it.
VqdErrTag readSketchPreference(StreamRef ref, SketchPreferences* prefs) {
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag result = readRecordOfFamily(ref, 10001, 19999, &tag, &length, &body);
        result != 0) {
        return result;
    }
    // Indexed by tag - 10002, so the order must stay that of the array in writeSketchPreferences.
    std::int32_t* flags[6] = {&prefs->labelMeasuredObjects,     &prefs->labelNewPoints,
                              &prefs->textPaletteOnCaptionEdit, &prefs->mathItalicization,
                              &prefs->functionsUseYEquals,      &prefs->parametersHaveEditBoxes};
    switch (tag) {
        case 10002:
        case 10003:
        case 10004:
        case 10005:
        case 10006:
        case 10007:
            if (length == 2) {
                *flags[tag - 10002] = flagOf(body);
            }
            break;
        case 10020:
            // The class index is checked against the table before it is used to store.
            if (length >= 6 && loadU16(body) < kColourClassCount) {
                prefs->componentColors[loadU16(body)] = loadU32(body + 2) & 0xFFFFFF;
            }
            break;
        case 10021:
            if (length == 2) {
                prefs->traceFade = std::min<std::int32_t>(loadU16(body), kFastestTraceFade);
            }
            break;
        case kKeptTraceFadeTag:
            // Only beside fading off, which record 10021 (written first) gave.
            if (length == 2 && prefs->traceFade == 0 && loadU16(body) >= 1) {
                prefs->traceFade = -std::min<std::int32_t>(loadU16(body), kFastestTraceFade);
            }
            break;
        case 10022:
        case 10023:
        case 10008:
            if (length == 2) {
                (tag == 10022   ? prefs->colorChangeUpdatesObjects
                 : tag == 10023 ? prefs->randomInteriorColors
                                : prefs->restyleUpdatesObjects) = flagOf(body);
            }
            break;
        case 10040:
            // 768 is 3 * 256, so the high byte can only be slot 0, 1 or 2.
            if (length == 2 && loadU16(body) < 768) {
                prefs->precision[loadU16(body) >> 8] = loadU16(body) & 0xFF;
            }
            break;
        case 10041:
        case 10042:
            // Only the unit values 0, 1 and 2 are accepted; anything else keeps the current unit.
            if (length == 2 && loadU16(body) < 3) {
                (tag == 10041 ? prefs->lengthUnit : prefs->angleUnit) = loadU16(body);
            }
            break;
        case 10044:
            // This check is what lets readStyleRecord read its fixed fields and subtract 26 from
            // the length.
            if (length >= kStyleRecordFixedBytes) {
                readStyleRecord(body, length, prefs);
            }
            break;
        // Tags of the family with no case here are consumed and ignored, so they do not end the
        // reading.
        default:
            break;
    }
    return 0;
}

VqdErrTag writeAppPreferences(StreamRef ref, const PreferencesRecord& record) {
    VqdErrTag result = 0;
    // As in writeSketchPreferences the first failure is kept, while the remaining writes are still
    // attempted.
    auto step = [&result](VqdErrTag code) {
        if (result == 0) {
            result = code;
        }
    };
    auto u16 = [](std::int32_t value) { return static_cast<std::uint16_t>(value); };
    auto u32 = [](std::int32_t value) { return static_cast<std::uint32_t>(value); };
    step(writeFlagRecord(ref, 20002, record.slowBackgroundSketches));
    // The factor is 1 / 1.98 and the reader multiplies by 1.98: a speed of 1.98 is stored as about
    // 1.0 and comes back equal to within rounding.
    double stored = record.motionBaseSpeed * 0.505050505050505;
    std::uint64_t bits = 0;
    // Copies the bit pattern of the double, since a cast would store a rounded whole number
    // instead.
    std::memcpy(&bits, &stored, sizeof bits);
    step(write64Record(ref, 20003, bits));
    // Only the screen resolution is stored; the reader sets liveResolution from the same record.
    step(write16Record(ref, 20004, u16(record.screenResolution)));
    step(write32Record(ref, 20006, u32(record.locusSamples)));
    step(write32Record(ref, 20007, u32(record.plotSamples)));
    step(write32Record(ref, 20008, u32(record.maxSamples)));
    step(write32Record(ref, 20018, u32(record.maxIterationSamples)));
    step(write32Record(ref, 20009, u32(record.startCount)));
    // Both texts are written as whole fixed-size buffers, including whatever follows the
    // terminator.
    step(streamWriteChunk(ref, kStoredTextBytes, 20010, record.storedTextA.data()));
    step(streamWriteChunk(ref, kStoredTextBytes, 20011, record.storedTextB.data()));
    if (const ColorList* list = customColorList(); list != nullptr && result == 0) {
        // The call with a null destination only yields the packed size; the second call fills the
        // buffer made from it.
        std::vector<unsigned char> body(packColorList(*list, nullptr));
        packColorList(*list, body.data());
        step(streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), 20012, body.data()));
    }
    step(writeFlagRecord(ref, 20014, record.exportArrowheads));
    step(write16Record(ref, 20016, u16(record.bitmapScale)));
    step(write32Record(ref, 20021, u32(record.overrideCodePage)));
    step(writeFlagRecord(ref, 20022, record.overrideEnabled));
    // Only the low 24 bits are kept, here and in the reader.
    step(write32Record(ref, 20023, record.pictureBackground & 0xFFFFFF));
    step(write16Record(ref, 20024, storedOpacity(record.legacyInteriorOpacity)));
    step(writeFlagRecord(ref, 20025, record.doubleClickDeselects));
    step(write16Record(ref, 20026, u16(record.magnetism)));
    step(write16Record(ref, 20027, u16(record.pictureBackEnd)));
    step(writeFlagRecord(ref, 20028, record.bitmapOnlyExport));
    step(writeFlagRecord(ref, 20029, record.frameNewInteriors));
    step(write16Record(ref, 20030, u16(record.balloonsDescribe)));
    step(write16Record(ref, 20032, record.hideShowButtonOptions));
    step(write16Record(ref, 20033, storedOpacity(record.newInteriorOpacity)));
    step(write16Record(ref, 20034, u16(record.markerInk)));
    step(write16Record(ref, 20035, u16(record.markerWide)));
    step(writeToolFolderRecord(ref, record));
    return result;
}

VqdErrTag readAppPreference(StreamRef ref, PreferencesRecord* record, ColorList** colors) {
    *colors = nullptr;
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag result = readRecordOfFamily(ref, 20000, 20999, &tag, &length, &body);
        result != 0) {
        return result;
    }
    PreferencesRecord& r = *record;
    const bool two = length == 2;
    const bool four = length == 4;
    // The tags in the two tables and those in the switch do not overlap, so a record is stored by
    // one of the three at most.
    for (const AppField& entry : kAppFlags) {
        if (entry.tag == tag && two) {
            r.*entry.field = flagOf(body);
        }
    }
    for (const AppField& entry : kAppValues32) {
        if (entry.tag == tag && four) {
            r.*entry.field = static_cast<std::int32_t>(loadU32(body));
        }
    }
    switch (tag) {
        case 20003:
            if (length == 8) {
                // Each half is widened to 64 bits before the shift; shifting a 32-bit value by 32
                // would be undefined.
                const std::uint64_t bits = loadU32(body) | (std::uint64_t{loadU32(body + 4)} << 32);
                double stored = 0;
                std::memcpy(&stored, &bits, sizeof stored);
                r.motionBaseSpeed = stored * 1.98;
            }
            break;
        case 20004:
            // Zero would later divide.
            if (two && loadU16(body) != 0) {
                // Both resolutions take the value, but pixelsPerUnit follows only when
                // normalizePreferences runs at the end of the stream.
                r.screenResolution = loadU16(body);
                r.liveResolution = loadU16(body);
            }
            break;
        case 20010:
        case 20011: {
            auto& text = tag == 20010 ? r.storedTextA : r.storedTextB;
            if (length > 0) {
                std::memcpy(text.data(), body, std::min<std::uint32_t>(length, kStoredTextBytes));
            }
            // Terminates the text even when the record fills the whole buffer.
            text[kStoredTextBytes - 1] = 0;
            break;
        }
        // The list is handed out rather than installed here; readPreferencesStream passes it to
        // setCustomColors.
        case 20012:
            *colors = unpackColorList(body, length);
            break;
        case 20016:
            // The scale sizes clipboard bitmaps: only the offered factors.
            if (two && isBitmapScale(loadU16(body))) {
                r.bitmapScale = loadU16(body);
            }
            break;
        case 20021:
            // A code page that cannot be converted here is ignored and the current one kept.
            if (four && textEncodingConvertible(static_cast<std::int32_t>(loadU32(body)))) {
                r.overrideCodePage = static_cast<std::int32_t>(loadU32(body));
            }
            break;
        case 20023:
            if (four) {
                r.pictureBackground = loadU32(body) & 0xFFFFFF;
            }
            break;
        case 20024:
            // A stored 0 is ignored and the current opacity kept, whereas record 20033 accepts 0.
            if (two && loadU16(body) != 0) {
                r.legacyInteriorOpacity = static_cast<float>(loadU16(body) / 65535.0);
            }
            break;
        case 20026:
            if (two) {
                // Clamped rather than refused: 0 becomes 1 and 40 becomes 9.
                r.magnetism = std::clamp<std::int32_t>(loadU16(body), 1, 9);
            }
            break;
        case 20027:
            if (two) {
                r.pictureBackEnd = loadU16(body);
            }
            break;
        case 20030:
            if (length >= 2) {
                // Only the first two bytes count, so a longer body is accepted as well; values
                // above 2 become 2.
                r.balloonsDescribe = std::min<std::int32_t>(loadU16(body), 2);
            }
            break;
        case 20032:
            if (two) {
                r.hideShowButtonOptions = loadU16(body);
            }
            break;
        case 20033:
            if (two) {
                r.newInteriorOpacity = static_cast<float>(loadU16(body) / 65535.0);
            }
            break;
        case 20034:
            if (length >= 2) {
                r.markerInk = std::min<std::int32_t>(loadU16(body), 2);
            }
            break;
        case 20035:
            if (length >= 2) {
                r.markerWide = std::min<std::int32_t>(loadU16(body), 1);
            }
            break;
        case 20036: {
            // One byte is held back for the terminator, so a longer folder is cut and an empty
            // record gives an empty string.
            const std::uint32_t n = std::min<std::uint32_t>(length, kToolFolderBytes - 1);
            if (n > 0) {
                std::memcpy(r.toolFolder.data(), body, n);
            }
            r.toolFolder[n] = 0;
            break;
        }
        default:
            break;
    }
    return 0;
}

VqdErrTag writePreferencesFile() {
    if (state.path.empty()) {
        return kErrInvalidName;
    }
    StreamRef ref = 0;
    SaveTemp temp;
    // Nothing is open yet when this fails, so there is nothing to close.
    if (const VqdErrTag opened = openTempWriteStream(&ref, state.path, &temp); opened != 0) {
        return opened;
    }
    VqdErrTag result = streamWriteChunk(ref, 0, kPreferencesFileTag, nullptr);
    if (result == 0) {
        result = writeSketchPreferences(ref, globalPreferences().sketch);
    }
    if (result == 0) {
        result = writeAppPreferences(ref, globalPreferences());
    }
    // Closes after a failed write too, so the stream is released, and comes before the
    // replacement, which needs the finished file. A failed close also blocks the replacement, but
    // an earlier error is the one reported.
    const VqdErrTag closed = closeFileStream(nullptr, ref);
    if (result == 0) {
        result = closed;
    }
    if (result == 0) {
        result = replaceFileKeepAttributes(&temp);
    }
    return result;
}

int readPreferencesStream(StreamRef ref, PreferencesRecord* record) {
    int read = 0;
    const unsigned char* first = nullptr;
    // The first chunk must carry the file tag; otherwise the result is 0 and the record is
    // untouched. Its length and body do not matter.
    if (streamPeekChunkTag(ref) != kPreferencesFileTag ||
        streamReadChunk(ref, nullptr, nullptr, &first) != 0) {
        return 0;
    }
    // The loop has no count to go by: it ends at the first tag outside both ranges or at the first
    // failed read.
    for (;;) {
        const std::uint32_t tag = streamPeekChunkTag(ref);
        VqdErrTag result = 0;
        if (tag >= 10001 && tag <= 19999) {
            result = readSketchPreference(ref, &record->sketch);
        } else if (tag >= 20000 && tag <= 21000) {
            ColorList* colors = nullptr;
            result = readAppPreference(ref, record, &colors);
            if (colors != nullptr) {
                // The custom colours are not part of the record, so this changes shared state even
                // when the caller reads into a record of its own.
                setCustomColors(colors);
            }
        } else {
            break;
        }
        // Records applied before the failure stay applied and are counted.
        if (result != 0) {
            break;
        }
        // Counts records consumed, including those whose contents were ignored.
        ++read;
    }
    // Normalizing waits until the end because the limits depend on each other across records: the
    // locus samples (20006) come before the maximum (20008) that bounds them.
    if (read > 0) {
        normalizePreferences(record);
    }
    return read;
}

// The defaults must already be in the global record. The folder override and the display units are
// applied even when no file could be opened.
int readPreferencesFile() {
    StreamRef ref = 0;
    int read = 0;
    if (!state.path.empty() && openReadFileStream(state.path, &ref) == 0) {
        read = readPreferencesStream(ref, &globalPreferences());
        closeFileStream(nullptr, ref);
    }
    // Here, before anything reads the folder: the start-up's scan of it.
    if (!state.startupToolFolder.empty()) {
        auto& target = globalPreferences().toolFolder;
        // Cut to leave room for the terminator.
        const std::size_t length = std::min(state.startupToolFolder.size(), target.size() - 1);
        std::copy_n(state.startupToolFolder.data(), length, target.begin());
        target[length] = '\0';
    }
    // A centimetre of the sketch is as many units as the live resolution
    // makes it, the resolution printing scales by: a measured length prints
    // that long. Both stay until the next start.
    DisplayUnits units = displayUnits();
    units.pixelsPerUnit = globalPreferences().pixelsPerUnit;
    setDisplayUnits(units);
    return read;
}

// Values between the levels go to the middle one: 3 to 8 give index 1, anything below 2 gives 0
// and anything above 9 gives 2. A stored 7 therefore comes back from magnetismLevel as 5.
int magnetismLevelIndex(std::int32_t value) {
    switch (value) {
        case 2:
            return 0;
        case 5:
            return 1;
        case 9:
            return 2;
        default:
            return value < 2 ? 0 : value <= 9 ? 1 : 2;
    }
}

// An index out of range takes the nearest end: -1 gives 2 and 7 gives 9.
std::int32_t magnetismLevel(int index) {
    constexpr std::int32_t kLevels[3] = {2, 5, 9};
    return kLevels[std::clamp(index, 0, 2)];
}

std::u16string storedTextToWide(const PreferencesRecord& record) {
    const char* text = record.storedTextA.data();
    // The length is bounded, so the scan stays in the buffer even without a terminator.
    const int bytes = static_cast<int>(strnlen(text, kStoredTextBytes - 1));
    char16_t wide[kStoredTextBytes] = {};
    char16_t* destination = wide;
    int lossy = 0;
    const int units = encodedTextToWide(kUtf8TextEncoding, kStoredTextBytes - 1, text, bytes,
                                        &destination, &lossy);
    // A negative count from the conversion becomes an empty string instead of a huge size.
    return std::u16string(wide, static_cast<std::size_t>(std::clamp(units, 0, 255)));
}

}  // namespace trellion
