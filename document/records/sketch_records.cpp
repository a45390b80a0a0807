/*
 * Writes one page or custom tool as a run of tagged records and builds a sketch back from such a
 * run. Both directions keep the same order: header, sketch-level records, objects, closing records
 * and an end record, and objects refer to each other by their number in an ObjectTable. Objects,
 * label states, tool givens and coordinate systems are handled through a table of service
 * functions set from outside; for a missing one the step is left out, replaced by a default or its
 * records passed over. Result codes are folded into one running code: warnings let the work go on,
 * errors stop it. The style tables are built before the records and freed after them, on success
 * and failure alike.
 */
#include "document/records/sketch_records.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "compute/sampling/sample_counts.h"
#include "compute/sampling/sample_runs/sample_budget.h"
#include "compute/sampling/sampler_data.h"
#include "core/encodings/text_encoding.h"
#include "core/hooks/hook_tables.h"
#include "core/memory/list_arena_tail.h"
#include "core/records/chunk_record.h"
#include "core/result_codes.h"
#include "core/streams/byte_order.h"
#include "core/streams/stream_codes.h"
#include "document/files/busy_period.h"
#include "document/open_document/document_record.h"
#include "document/preferences/preferences_file.h"
#include "document/records/record_reading.h"
#include "document/records/stored_text.h"
#include "document/records/style_tables.h"
#include "document/records/text_conversion.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_header.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

// The services are shared by all reads and writes, so they have to be set before the first sketch
// is handled.
struct SketchRecordsState {
    SketchRecordServices services{};
};
SketchRecordsState state;

// Product initials and major version, the platform mark, the build number,
// N, a slash and the build date.
constexpr char kCreatorStamp[] = "TR5_w_1N/" __DATE__;

// The sketch header is 36 bytes; a longer one is read with a warning, from
// no more than this many of its bytes.
constexpr std::uint32_t kLongestSketchHeaderRead = 256;
constexpr std::uint32_t kComponentColorCount = 9;

// Tells an object's records from the sketch's own. The kind data range stops short of 2399, since
// 2399 to 2490 are read as sketch records: 2398 belongs to an object and 2399 does not. A tag of
// 0, which peeking gives when no record follows, is no object either.
bool isObjectTag(std::uint32_t tag) {
    return (tag >= 2000 && tag <= 2199) || (tag >= 2200 && tag < 2399) || tag == 9006 ||
           tag == 9011 || tag == 9012 || (tag >= 8000 && tag <= 8999);
}

VqdErrTag worse(VqdErrTag running, VqdErrTag code) {
    return worseResult(running, code);
}

// The body of the next record, which must carry `expected`.
VqdErrTag readRecordOf(StreamRef ref, std::uint32_t expected, std::uint32_t* length,
                       const unsigned char** body) {
    std::uint32_t tag = 0;
    // A record with another tag has been consumed by the time it is refused, so the stream does
    // not stand before it any more.
    if (const VqdErrTag read = streamReadChunk(ref, length, &tag, body); read != 0) {
        return read;
    }
    return tag == expected ? 0 : kResultDocumentDamaged;
}

VqdErrTag passOver(StreamRef ref) {
    return passOverRecord(ref);
}

// 8-bit text, a zero byte, padded to even.
VqdErrTag writeTextRecord(StreamRef ref, std::uint32_t tag, std::u16string_view text,
                          std::int32_t encoding) {
    int lossy = 0;
    // The first call has no buffer and just counts the bytes; the second one fills the buffer.
    // With a one-byte encoding, "abc" takes 3 bytes and a body of 4, and "ab" takes 2 bytes and
    // also a body of 4, since 3 is rounded up.
    const std::size_t bytes = convertTextCodePage(nullptr, 0, &lossy, encoding, text.data(),
                                                  kUtf16TextEncoding, text.size());
    std::vector<char> body(roundUpEven(static_cast<std::uint32_t>(bytes + 1)), 0);
    convertTextCodePage(body.data(), bytes, nullptr, encoding, text.data(), kUtf16TextEncoding,
                        text.size());
    const VqdErrTag written =
        streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), tag, body.data());
    // A failed write outranks the 9 for characters the encoding could not hold.
    return written != 0 ? written : (lossy != 0 ? 9 : 0);
}

// The text of a text record: up to its zero byte, which must be in the body.
VqdErrTag readTextRecord(StreamRef ref, std::uint32_t tag, std::int32_t encoding,
                         std::u16string* text) {
    std::uint32_t length = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = readRecordOf(ref, tag, &length, &body); read != 0) {
        return read;
    }
    // An empty body is not searched, because there may be no bytes to point at.
    const auto* end =
        length > 0 ? static_cast<const unsigned char*>(std::memchr(body, 0, length)) : nullptr;
    if (end == nullptr) {
        return kResultDocumentDamaged;
    }
    // Whatever follows the first zero byte is padding and is ignored.
    const auto bytes = static_cast<std::size_t>(end - body);
    int lossy = 0;
    text->assign(convertTextCodePage(nullptr, 0, &lossy, kUtf16TextEncoding, body, encoding, bytes),
                 u'\0');
    convertTextCodePage(text->data(), text->size(), nullptr, kUtf16TextEncoding, body, encoding,
                        bytes);
    // The text is handed over even when the result is 9, so callers have to tell this code from an
    // error.
    return lossy != 0 ? 9 : 0;
}

// Writes the numbers as 32-bit values, with their count in front when `counted` is set. Three
// numbers take 12 bytes without the count and 16 with it. A reader of the uncounted form has to
// work out the number of entries from the record length.
VqdErrTag writeNumberList(StreamRef ref, std::uint32_t tag,
                          const std::vector<std::uint32_t>& numbers, bool counted) {
    std::vector<std::uint8_t> body((counted ? 4 : 0) + 4 * numbers.size());
    std::uint8_t* at = body.data();
    if (counted) {
        storeU32(at, static_cast<std::uint32_t>(numbers.size()));
        at += 4;
    }
    for (const std::uint32_t number : numbers) {
        storeU32(at, number);
        at += 4;
    }
    return streamWriteChunk(ref, static_cast<std::uint32_t>(body.size()), tag, body.data());
}

// Reading and writing both start from this transfer, so they choose the same header layout.
// Colours follow the version of the entry and the layout that of the format. The caller still sets
// the mode, the buffer and the length.
RecordTransfer headerTransfer(const StreamFormatInfo& info) {
    RecordTransfer transfer;
    transfer.colourFormat = info.entryVersion;
    transfer.layoutFormat = info.formatVersion;
    return transfer;
}

// Null for a sketch outside any document; the header conversion then gets no window size to fill
// or store.
DocumentWindowSize* documentWindowOf(Sketch* sketch) {
    return sketch->document != nullptr ? &sketch->document->window : nullptr;
}

VqdErrTag writeSketchHeaderRecord(StreamRef ref, Sketch* sketch, bool page,
                                  const StreamFormatInfo& info, std::uint32_t objectCount) {
    std::uint8_t body[kSketchHeaderSize] = {};
    RecordTransfer transfer = headerTransfer(info);
    transfer.mode = TransferMode::Write;
    transfer.output = body;
    transfer.length = sizeof body;
    SketchHeaderContext context{documentWindowOf(sketch), objectCount};
    const VqdErrTag converted = transferSketchHeader(transfer, *sketch, context);
    // An error stops before anything reaches the stream. A warning from the conversion is kept and
    // returned once the record is written.
    if (isErrorCode(converted)) {
        return converted;
    }
    const VqdErrTag written =
        streamWriteChunk(ref, kSketchHeaderSize, page ? kPageBeginTag : kToolBeginTag, body);
    return written != 0 ? written : converted;
}

std::vector<GObj*> objectsInOrder(const Sketch& sketch) {
    std::vector<GObj*> objects;
    for (GObj* object = sketch.firstObject; object != nullptr; object = object->next) {
        objects.push_back(object);
    }
    return objects;
}

// The selection, most recently selected last.
std::vector<std::uint32_t> selectionNumbers(const Sketch& sketch, const ObjectTable& table) {
    std::vector<std::uint32_t> numbers;
    // The list can end in null or in the kUnlinked mark, and both have to be tested before the
    // object is used.
    for (GObj* object = sketch.firstSelected; object != nullptr && object != kUnlinked;
         object = object->nextSelected) {
        // The table holds just the objects that were written, so a selected object that was left
        // out gets 0 and is dropped here.
        if (const std::uint32_t number = table.numberOf(object); number != 0) {
            numbers.push_back(number);
        }
    }
    // The list starts at the latest selection. Turned round, it lets the reader select the objects
    // in their original order.
    std::reverse(numbers.begin(), numbers.end());
    return numbers;
}

// Writes the objects in list order and rebuilds the table to match what is in the stream. With
// objects A, B and C where B cannot be written, A keeps number 1 and C gets 2. `*written` is the
// count for the header, and the result still carries the code of the object left out.
VqdErrTag writeObjects(StreamRef ref, const StreamFormatInfo& info, ObjectTable& table,
                       std::uint32_t* written) {
    VqdErrTag running = 0;
    // Slot 0 stays null because number 0 stands for no object.
    std::vector<GObj*> kept{nullptr};
    const std::vector<GObj*> objects(table.entries.begin() + 1, table.entries.end());
    // The first numbering counted every object. It must go before the first write, or an object
    // could name a parent by a number that is no longer right.
    table.numbers.clear();
    for (GObj* object : objects) {
        stepBusyPeriod(ref);
        std::uint32_t start = 0;
        streamTell(ref, &start);
        // Numbers are handed out as objects are written: a left-out object's
        // number goes to the next one.
        const auto number = static_cast<std::uint32_t>(kept.size());
        // The object is in the table while its own records are written, and its number is taken
        // back below if it is left out.
        table.numbers[object] = number;
        const VqdErrTag code = state.services.writeObject != nullptr
                                   ? state.services.writeObject(ref, info, object, table)
                                   : kResultNotWritable;
        if (code == kResultNotWritable) {
            table.numbers.erase(object);
            // Going back to the start lets the next record overwrite whatever part of this object
            // was already written.
            streamSeek(ref, start, SEEK_SET);
        } else {
            kept.push_back(object);
        }
        running = worse(running, code);
        if (isErrorCode(running)) {
            break;
        }
    }
    table.entries = std::move(kept);
    *written = static_cast<std::uint32_t>(table.entries.size() - 1);
    return running;
}

constexpr std::uint32_t kPrintSettingsSize = 16;

// Stores the scale as the 64 bits of a double, low half first. For 100.0 the low half is 0 and the
// high half is 0x40590000. The two switches follow as 32-bit values.
VqdErrTag writePrintSettings(StreamRef ref, const PrintSettings& print) {
    std::uint8_t body[kPrintSettingsSize] = {};
    std::uint64_t bits = 0;
    std::memcpy(&bits, &print.scalePercent, sizeof bits);
    storeU32(body, static_cast<std::uint32_t>(bits));
    storeU32(body + 4, static_cast<std::uint32_t>(bits >> 32));
    storeU32(body + 8, static_cast<std::uint32_t>(print.fitToPage));
    storeU32(body + 12, static_cast<std::uint32_t>(print.limitPlots));
    return streamWriteChunk(ref, kPrintSettingsSize, kPrintSettingsTag, body);
}

// A percentage outside what the Scale box accepts is the default again.
void readPrintSettings(const std::uint8_t* body, PrintSettings* print) {
    const std::uint64_t bits = loadU32(body) | (std::uint64_t{loadU32(body + 4)} << 32);
    double percent = 0;
    std::memcpy(&percent, &bits, sizeof percent);
    // The test is written so that a value that is not a number fails it as well. 5000 is kept,
    // while 0.5 and 5001 become 100.
    print->scalePercent = percent >= 1 && percent <= 5000 ? percent : 100.0;
    // Any value other than 0 counts as set and is brought to 1.
    print->fitToPage = loadU32(body + 8) != 0 ? 1 : 0;
    print->limitPlots = loadU32(body + 12) != 0 ? 1 : 0;
}

// What a write is for: a save, or a comparison of what a save would write,
// which takes nothing from the view and leaves the selection out.
enum class WritePurpose { Save, Compare };

// Writes what can be stored only after the objects, because it names them by number and
// writeObjects settles the numbers. A page gets its selection, chosen coordinate system,
// transforms and settings; a tool gets its givens and its comment.
VqdErrTag writeSketchTail(StreamRef ref, Sketch* sketch, bool page, const StreamFormatInfo& info,
                          const ObjectTable& table, WritePurpose purpose) {
    VqdErrTag running = 0;
    if (page) {
        const std::vector<std::uint32_t> selection = purpose == WritePurpose::Save
                                                         ? selectionNumbers(*sketch, table)
                                                         : std::vector<std::uint32_t>();
        if (!selection.empty()) {
            running = worse(running, writeNumberList(ref, kSelectionTag, selection, false));
        }
        if (info.formatVersion == 1) {
            running = worse(running, write16Record(ref, kPageIdTag, sketch->pageId));
        }
        if (state.services.chosenCoordSys != nullptr) {
            // A chosen system that was not written has no number, and then no record is stored for
            // it.
            const std::uint32_t chosen = table.numberOf(state.services.chosenCoordSys(*sketch));
            if (chosen != 0) {
                running = worse(running, write32Record(ref, kChosenCoordSysTag, chosen));
            }
        }
        if (state.services.writeCustomTransforms != nullptr) {
            running = worse(running, state.services.writeCustomTransforms(ref, *sketch, table));
        }
        if (info.formatVersion >= 2) {
            running = worse(running, writePrintSettings(ref, sketch->print));
        }
    } else {
        std::vector<std::uint32_t> givens;
        if (state.services.toolGivens != nullptr) {
            for (GObj* given : state.services.toolGivens(*sketch)) {
                givens.push_back(table.numberOf(given));
            }
        } else {
            // Without the service the givens are the objects with constraint 0, in the order of
            // their numbers.
            for (std::size_t number = 1; number < table.entries.size(); ++number) {
                if (table.entries[number]->constraint == 0) {
                    givens.push_back(static_cast<std::uint32_t>(number));
                }
            }
        }
        // The count goes in front because the reader checks it against both the record length and
        // the tool's free objects.
        running = worse(running, writeNumberList(ref, kToolGivensTag, givens, true));
        if (state.services.toolComment != nullptr) {
            const std::u16string comment = state.services.toolComment(*sketch);
            if (!comment.empty()) {
                running = worse(running,
                                writeTextRecord(ref, kToolCommentTag, comment, info.textEncoding));
            }
        }
    }
    return running;
}

VqdErrTag writeSketchRecords(StreamRef ref, Sketch* sketch, bool page, const StreamFormatInfo& info,
                             ObjectTable& table, WritePurpose purpose) {
    // The header's place is kept so that it can be written again once the number of objects is
    // known.
    std::uint32_t begin = 0;
    streamTell(ref, &begin);
    // This has to happen before the header is converted, or the header would hold an older visible
    // area.
    if (purpose == WritePurpose::Save && sketch->document != nullptr &&
        sketch->document->owner != nullptr &&
        documentShellServices().syncVisibleRectFromMainView != nullptr) {
        documentShellServices().syncVisibleRectFromMainView(sketch);
    }
    // The null in slot 0 is not an object.
    const auto stored = static_cast<std::uint32_t>(table.entries.size() - 1);
    VqdErrTag running = writeSketchHeaderRecord(ref, sketch, page, info, stored);
    const auto step = [&running](VqdErrTag code) {
        running = worse(running, code);
        return !isErrorCode(running);
    };
    if (!isErrorCode(running) && sketch->name != nullptr) {
        step(writeTextRecord(ref, kSketchNameTag, sketch->name, info.textEncoding));
    }
    if (!isErrorCode(running) && page) {
        if (state.services.writeLabelStates != nullptr) {
            step(state.services.writeLabelStates(ref, info, *sketch));
        }
        // The stamp is 9 characters, the date adds 11 and the closing zero 1. These 21 bytes are
        // rounded up to 22, and the last one stays zero.
        std::vector<char> stamp(roundUpEven(sizeof kCreatorStamp), 0);
        std::memcpy(stamp.data(), kCreatorStamp, sizeof kCreatorStamp);
        step(streamWriteChunk(ref, static_cast<std::uint32_t>(stamp.size()), kCreatorStampTag,
                              stamp.data()));
        step(write32Record(ref, kResolutionTag,
                           static_cast<std::uint32_t>(globalPreferences().screenResolution)));
    }
    if (!isErrorCode(running)) {
        // Fonts and styles come before the objects because the reader accepts them only before the
        // first object.
        step(writeFontsAndStyles(ref, info));
    }
    if (!isErrorCode(running) && page && info.formatVersion >= 2) {
        step(writeSketchPreferences(ref, sketch->prefs));
    }
    std::uint32_t written = stored;
    if (!isErrorCode(running)) {
        step(writeObjects(ref, info, table, &written));
    }
    if (!isErrorCode(running)) {
        step(writeSketchTail(ref, sketch, page, info, table, purpose));
    }
    if (!isErrorCode(running)) {
        step(streamWriteChunk(ref, 0, page ? kPageEndTag : kToolEndTag, nullptr));
    }
    if (written != stored && !isErrorCode(running)) {
        // Objects were left out: the header counts only those written.
        std::uint32_t end = 0;
        streamTell(ref, &end);
        // The header has a fixed size, so the second one covers the first exactly and touches
        // nothing after it. The stream then goes back to the end, where the next write belongs.
        streamSeek(ref, begin, SEEK_SET);
        step(writeSketchHeaderRecord(ref, sketch, page, info, written));
        streamSeek(ref, end, SEEK_SET);
    }
    return running;
}

// Pass 0 before the objects, 1 between two objects, 2 after them.
VqdErrTag readSketchRecord(StreamRef ref, const StreamFormatInfo& info, bool page, Sketch* sketch,
                           const ObjectTable& table, int pass) {
    // Reads the sketch's own records one after another until it meets a tag that is not its own,
    // and leaves that record for the caller. The pass decides what a record may do: fonts and
    // styles count only in pass 0, the selection only in pass 2. Records it has no use for are
    // passed over, some of them with a warning.
    VqdErrTag running = 0;
    for (;;) {
        // Peeking does not move the stream, so each branch below that goes on has to read or pass
        // over the record itself. Otherwise the loop would meet the same tag again.
        const std::uint32_t tag = streamPeekChunkTag(ref);
        const bool own = tag == kSketchNameTag || tag == 1101 || tag == kLabelStatesTag ||
                         tag == kFontRecordTag || tag == kStyleRecordTag ||
                         (tag >= 2399 && tag <= 2490) || tag >= 8000;
        if (tag == 0 || !own) {
            return running;
        }
        VqdErrTag code = 0;
        if (tag == kSketchNameTag) {
            std::u16string name;
            code = readTextRecord(ref, tag, info.textEncoding, &name);
            // The name is set even if some characters were lost; the warning stays in the code.
            if (!isErrorCode(code) && setSketchName(name.c_str(), sketch) != 0) {
                code = kResultOutOfMemory;
            }
        } else if (tag == kFontRecordTag || tag == kStyleRecordTag) {
            if (pass == 0) {
                code = tag == kFontRecordTag ? readFontRecords(ref) : readStyleRecords(ref);
            } else {
                // Objects already read may have used the tables, so later fonts and styles are not
                // added to them.
                code = worse(kResultReadWithWarning, passOver(ref));
            }
        } else if (tag == kSelectionTag) {
            // The numbers can be looked up only when every object has been read. Anywhere else the
            // record is passed over, with a warning for a page and without one for a tool.
            if (page && pass == 2) {
                std::uint32_t length = 0;
                const unsigned char* body = nullptr;
                code = readRecordOf(ref, tag, &length, &body);
                // A rest of fewer than 4 bytes at the end is ignored: a body of 10 bytes gives two
                // numbers. Numbers of objects that were left out are skipped.
                for (std::uint32_t at = 0; code == 0 && at + 4 <= length; at += 4) {
                    if (GObj* object = table.objectAt(loadU32(body + at)); object != nullptr) {
                        selectGObj(object);
                    }
                }
            } else {
                code = worse(page ? kResultReadWithWarning : 0, passOver(ref));
            }
        } else if (tag == kPageIdTag && page) {
            std::uint32_t length = 0;
            const unsigned char* body = nullptr;
            code = readRecordOf(ref, tag, &length, &body);
            if (code == 0 && length >= 2) {
                // The top bit is always set in the identifier kept in memory: a stored 5 becomes
                // 0x8005.
                sketch->pageId = static_cast<std::uint16_t>(loadU16(body) | 0x8000);
            }
        } else if (tag == kComponentColorTag) {
            std::uint32_t length = 0;
            const unsigned char* body = nullptr;
            code = readRecordOf(ref, tag, &length, &body);
            // The index is checked against the known count and also against the array, since it
            // comes from the stream. The colour follows in the next three bytes, lowest first:
            // 255, 128 and 0 give 255 + 128 × 256 = 33023.
            if (code == 0 && length >= 6 && loadU16(body) < kComponentColorCount &&
                loadU16(body) < sketch->prefs.componentColors.size()) {
                sketch->prefs.componentColors[loadU16(body)] =
                    body[2] | (body[3] << 8) | (body[4] << 16);
            }
        } else if (tag == kPrintSettingsTag && page) {
            std::uint32_t length = 0;
            const unsigned char* body = nullptr;
            code = readRecordOf(ref, tag, &length, &body);
            // A shorter record changes nothing, so the sketch keeps the print settings it has. A
            // longer one is read from its first 16 bytes.
            if (code == 0 && length >= kPrintSettingsSize) {
                readPrintSettings(body, &sketch->print);
            }
        } else if (tag == kChosenCoordSysTag && page) {
            std::uint32_t length = 0;
            const unsigned char* body = nullptr;
            code = readRecordOf(ref, tag, &length, &body);
            // The length is checked before the number is loaded, so a short body is never read
            // past its end.
            if (code == 0 && length != 4) {
                code = kResultDocumentDamaged;
            }
            GObj* chosen = code == 0 ? table.objectAt(loadU32(body)) : nullptr;
            if (chosen != nullptr && state.services.chooseCoordSys != nullptr) {
                state.services.chooseCoordSys(sketch, chosen);
            }
        } else if (tag == kToolCommentTag && !page) {
            std::u16string comment;
            code = readTextRecord(ref, tag, info.textEncoding, &comment);
            // Without the service the comment is read and dropped, which still moves the stream
            // past it.
            if (!isErrorCode(code) && state.services.setToolComment != nullptr) {
                state.services.setToolComment(sketch, normalizeLineBreaks(comment));
            }
        } else if (tag == kLabelStatesTag) {
            // This tag is accepted only in entry version 1. In a later one it counts as damage and
            // the read stops at once, with the record still unread.
            if (info.entryVersion != 1) {
                return worse(running, kResultDocumentDamaged);
            }
            code = state.services.readLabelState != nullptr
                       ? state.services.readLabelState(ref, tag, info, sketch)
                       : passOver(ref);
        } else if (tag == kCustomTransformTag && page && state.services.readCustomTransform) {
            code = state.services.readCustomTransform(ref, sketch, table);
        } else if (tag >= 10001 && tag <= 19999) {
            code = readSketchPreference(ref, &sketch->prefs);
        } else if (tag >= 2399 && tag <= 2419 && state.services.readLabelState != nullptr) {
            // Tags 2399 to 2419 go to the label service. Without it, and for 2420 to 2490, the
            // last branch passes over them without a warning.
            code = state.services.readLabelState(ref, tag, info, sketch);
        } else if (tag >= 8000 && tag <= 8999) {
            code = worse(kResultReadWithWarning, passOver(ref));
        } else {
            // Page records met in a tool, or tool records met in a page, also end up here unless
            // an earlier range took them.
            code = passOver(ref);
        }
        // A warning from one record stays in the result while the following records are still
        // read.
        running = worse(running, code);
        if (isErrorCode(running)) {
            return running;
        }
    }
}

// Objects whose reader is missing are passed over through their end record.
VqdErrTag skipObject(StreamRef ref) {
    for (;;) {
        const std::uint32_t tag = streamPeekChunkTag(ref);
        // An object without an end record stops at the first tag that belongs to no object, and
        // that record is left unread for the caller.
        if (!isObjectTag(tag)) {
            return tag == 0 ? kErrEndOfData : 12;
        }
        if (const VqdErrTag read = passOver(ref); read != 0) {
            return read;
        }
        if (tag == kObjectEndTag) {
            return 12;
        }
    }
}

// Reads the list of givens and accepts it only when it names each free object of the tool exactly
// once. The order of the list is kept and handed to the service. A missing list is damage, even
// where the stream simply ends.
VqdErrTag readToolGivens(StreamRef ref, Sketch* tool, const ObjectTable& table,
                         const StreamFormatInfo& info, bool keepForms) {
    std::uint32_t length = 0;
    const unsigned char* body = nullptr;
    if (const VqdErrTag read = readRecordOf(ref, kToolGivensTag, &length, &body); read != 0) {
        return read == kErrEndOfData ? kResultDocumentDamaged : read;
    }
    std::size_t freeObjects = 0;
    for (std::size_t number = 1; number < table.entries.size(); ++number) {
        // Slots of objects that were left out are null and do not count as free.
        freeObjects += table.entries[number] != nullptr && table.entries[number]->constraint == 0;
    }
    if (length < 4) {
        return kResultDocumentDamaged;
    }
    const std::uint32_t count = loadU32(body);
    // Dividing the length instead of multiplying the count keeps a huge count from overflowing. A
    // body of 16 bytes has room for three numbers, so a count of 4 is refused.
    if (count < freeObjects || (length - 4) / 4 < count) {
        return kResultDocumentDamaged;
    }
    std::vector<GObj*> givens;
    for (std::uint32_t i = 0; i < count; ++i) {
        // A given the object reader passed over (of no known genus, say)
        // leaves a tool that cannot be applied: it is refused, never read
        // with a given fewer. The givens are the tool's free objects, each
        // once: a constructed given or one named twice would leave a free
        // object that no match fills.
        GObj* given = table.objectAt(loadU32(body + 4 + 4 * i));
        if (given == nullptr || given->constraint != 0 ||
            std::find(givens.begin(), givens.end(), given) != givens.end()) {
            return kResultDocumentDamaged;
        }
        givens.push_back(given);
    }
    // Each given is free and appears once, so equal counts mean that no free object is missing.
    if (givens.size() != freeObjects) {
        return kResultDocumentDamaged;
    }
    return state.services.setToolArrays != nullptr
               ? state.services.setToolArrays(tool, givens, keepForms, info.entryVersion)
               : 0;
}

// `samplers` gets the samplers among the objects read, each as it is made.
VqdErrTag readSketchRecords(StreamRef ref, Sketch* sketch, bool page, const StreamFormatInfo& info,
                            bool keepForms, std::uint32_t objectCount,
                            std::vector<GObj*>* samplers) {
    // Reads everything between the header and the end record. After the style tables are prepared
    // no path returns early, so the call that frees them at the end is always reached.
    ObjectTable table;
    table.storedCount = objectCount;
    VqdErrTag running = prepareReadStyleTables(info);
    // The object table is still empty in this pass; what is read here is what the objects may
    // depend on.
    running = worse(running, readSketchRecord(ref, info, page, sketch, table, 0));
    // Slots are added as objects come: a damaged count cannot ask for memory.
    table.entries.push_back(nullptr);
    for (std::uint32_t number = 1; number <= objectCount && !isErrorCode(running); ++number) {
        stepBusyPeriod(ref);
        GObj* made = nullptr;
        VqdErrTag code = 0;
        // A count beyond the objects stored: the stream ends, or what
        // follows is no object.
        if (const std::uint32_t next = streamPeekChunkTag(ref); !isObjectTag(next)) {
            running = worse(running, next == 0 ? kErrEndOfData : kResultDocumentDamaged);
            break;
        }
        if (state.services.readObject != nullptr) {
            code = state.services.readObject(ref, info, table, &made);
        } else {
            code = skipObject(ref);
        }
        // An object left out still gets a slot, holding null. If object 2 is left out, the third
        // object stays in slot 3, as the stored numbers expect. This differs from writing, where
        // gaps are closed.
        table.entries.push_back(made);
        if (made != nullptr && isSampler(made)) {
            samplers->push_back(made);
        }
        running = worse(running, code);
        // After the last object this pass is skipped, because a selection met in pass 1 would be
        // passed over with a warning instead of being read.
        if (!isErrorCode(running) && number < objectCount) {
            running = worse(running, readSketchRecord(ref, info, page, sketch, table, 1));
        }
    }
    if (!isErrorCode(running)) {
        running = worse(running, readSketchRecord(ref, info, page, sketch, table, 2));
    }
    if (!isErrorCode(running) && !page) {
        running = worse(running, readToolGivens(ref, sketch, table, info, keepForms));
        if (!isErrorCode(running)) {
            // The tool's comment is written after its givens, so the closing records are looked
            // for once more.
            running = worse(running, readSketchRecord(ref, info, page, sketch, table, 2));
        }
    }
    if (!isErrorCode(running)) {
        std::uint32_t length = 0;
        const unsigned char* body = nullptr;
        const VqdErrTag end = readRecordOf(ref, page ? kPageEndTag : kToolEndTag, &length, &body);
        // The end of the stream keeps its own code because readSketch may still accept such a
        // page. Any other failure here becomes damage.
        running =
            worse(running, end == kErrEndOfData ? end : (end != 0 ? kResultDocumentDamaged : 0));
    }
    freeStyleTables();
    return running;
}

}  // namespace

void setSketchRecordServices(const SketchRecordServices& services) {
    // Replaces the whole table, so an entry left null in `services` switches off one that was set
    // before.
    state.services = services;
}

const SketchRecordServices& sketchRecordServices() {
    return state.services;
}
TRELLION_HOOK_TABLE(SketchRecordServices, sketchRecordServices())

namespace {

// Runs a whole write: numbers the objects, builds the style tables, collects the fonts and then
// writes the records. Saving and comparing share it, so a comparison follows the same path and
// differs only where the purpose is tested.
VqdErrTag writeSketchFor(WritePurpose purpose, StreamRef ref, Sketch* sketch, bool page,
                         bool documentSave, const StreamFormatInfo& info) {
    CurrentSketchScope scope(sketch);
    ObjectTable table;
    table.entries.push_back(nullptr);
    for (GObj* object : objectsInOrder(*sketch)) {
        // These numbers are provisional; writeObjects gives them out again as it learns which
        // objects can be stored.
        table.numbers[object] = static_cast<std::uint32_t>(table.entries.size());
        table.entries.push_back(object);
    }
    // Entry i belongs to object i + 1, since slot 0 of the table holds no object.
    std::vector<const MfsTextStyle*> styles(table.entries.size() - 1, nullptr);
    if (state.services.objectTextStyle != nullptr) {
        for (std::size_t i = 0; i < styles.size(); ++i) {
            styles[i] = state.services.objectTextStyle(table.entries[i + 1]);
        }
    }
    std::vector<std::int32_t> styleIndexes(styles.size(), -1);
    VqdErrTag running = buildWriteStyleTables(styles, styleIndexes);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        // Style indexes are kept by object and not by number, so they stay right when the objects
        // are numbered again.
        table.styleIndexes[table.entries[i + 1]] = styleIndexes[i];
    }
    if (!isErrorCode(running) && state.services.collectObjectFonts != nullptr) {
        for (std::size_t number = 1; number < table.entries.size(); ++number) {
            state.services.collectObjectFonts(table.entries[number], info);
        }
    }
    if (!isErrorCode(running)) {
        running = writeSketchRecords(ref, sketch, page, info, table, purpose);
    }
    freeStyleTables();
    // Only a write without any warning marks the sketch as saved. If an object was left out or
    // characters were lost, the mark is not set.
    if (running == 0 && documentSave) {
        markSketchSaved(*sketch);
    }
    return running;
}

}  // namespace

VqdErrTag writeSketch(StreamRef ref, Sketch* sketch, bool page, bool documentSave,
                      const StreamFormatInfo& info) {
    return writeSketchFor(WritePurpose::Save, ref, sketch, page, documentSave, info);
}

VqdErrTag writePageForComparison(StreamRef ref, Sketch* page, const StreamFormatInfo& info) {
    // Passing false for documentSave leaves the page's saved state as it was.
    return writeSketchFor(WritePurpose::Compare, ref, page, true, false, info);
}

VqdErrTag readSketch(DocumentRecord* document, Sketch** out, StreamRef ref, void* owner,
                     bool legacy, const StreamFormatInfo& info, bool keepForms) {
    (void)owner;
    *out = nullptr;
    // A legacy stream is always read as a page, whatever the entry kind says.
    const bool page = legacy || info.entryKind == kPageEntry;
    Sketch* sketch = newSketch(document);
    if (sketch == nullptr) {
        return kResultOutOfMemory;
    }
    // The older default is set before any record is read, so preferences stored in the stream are
    // applied on top of it.
    if (info.formatVersion < 5) {
        sketch->prefs.mathItalicization = 0;
    }
    // The header conversion finds the window size through this link, so it has to be set first.
    sketch->document = document;
    VqdErrTag running = 0;
    // The samplers the object reader made, when it made every object.
    std::optional<std::vector<GObj*>> samplers;
    {
        // The object reader adds to the current sketch, so the new sketch must be the current one
        // until all its records are read.
        CurrentSketchScope scope(sketch);
        // The reading mode lasts only for this block; the mode the sketch had is put back on
        // success and on failure.
        const std::int32_t mode = sketch->mode;
        sketch->mode = page ? kSketchReadingPage : kSketchReadingTool;
        if (legacy) {
            running = state.services.readLegacySketch != nullptr
                          ? state.services.readLegacySketch(ref, sketch, info)
                          : 39;
        } else {
            std::uint32_t length = 0;
            std::uint32_t tag = 0;
            const unsigned char* body = nullptr;
            // The header's own bytes and a little more: a longer record is
            // still read with a warning, but what it claims is never held.
            running = streamReadChunkHead(ref, &length, &tag, &body, kLongestSketchHeaderRead);
            // The length is the one the record claims, while at most 256 bytes are held. A claim
            // of 5000 is cut to 256 so that the conversion stays inside the buffer.
            length = std::min(length, kLongestSketchHeaderRead);
            // Either begin record is accepted here; page or tool was already decided from the
            // entry.
            if (running == 0 && tag != kPageBeginTag && tag != kToolBeginTag) {
                running = kResultDocumentDamaged;
            }
            std::uint32_t objectCount = 0;
            if (running == 0) {
                RecordTransfer transfer = headerTransfer(info);
                transfer.mode = TransferMode::Read;
                transfer.input = body;
                transfer.length = length;
                SketchHeaderContext context{documentWindowOf(sketch), 0};
                running = transferSketchHeader(transfer, *sketch, context);
                // The count comes from the stream and is not used to reserve memory; the object
                // loop stops when no object follows.
                objectCount = context.objectCount;
            } else if (running == kErrEndOfData) {
                running = kResultDocumentDamaged;
            }
            if (!isErrorCode(running)) {
                samplers.emplace();
                const VqdErrTag code =
                    readSketchRecords(ref, sketch, page, info, keepForms, objectCount, &*samplers);
                // A page that breaks off is kept as far as it was read: 12 when it has at least
                // one object, 14 when it has none. A tool that breaks off keeps the end-of-data
                // code.
                if (page && code == kErrEndOfData) {
                    running = worse(running, sketch->firstObject != nullptr ? 12 : 14);
                } else {
                    running = worse(running, code);
                }
            }
        }
        if (page && !isErrorCode(running)) {
            // A page asking for more samples than a document may keep opens
            // with fewer, and says so.
            if (samplers ? fitStoredSamples(*samplers) : fitStoredSamples(sketch)) {
                noteStoredSamplesCut(sketch);
            }
            recomputeSketch(false);
        }
        if (!isErrorCode(running)) {
            releaseListArenaTail();
        }
        sketch->mode = mode;
        // Objects may already have been selected by the closing records, so the selection is
        // cleared while this sketch is still the current one.
        if (isErrorCode(running)) {
            deselectAll();
        }
    }
    // On failure the sketch is freed here and *out stays null, so the caller has nothing to
    // release.
    if (isErrorCode(running)) {
        sketch->document = nullptr;
        freeSketch(sketch);
        return running;
    }
    // A sketch fresh from the stream starts as saved, even when it was read with warnings.
    markSketchSaved(*sketch);
    *out = sketch;
    // The result can be a warning together with a sketch, so the caller should test for an error
    // and not for 0.
    return running;
}

}  // namespace trellion
