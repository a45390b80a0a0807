/*
 * Builds and reads undo records as packed byte blocks. allocUndoRecord sizes the block, writes the
 * header, the optional inline name and the end mark, and hands back the gap between them for the
 * caller to fill. The accessors reach the header fields at fixed offsets, while
 * undoRecordInlineName and undoRecordPayload find the rest by following stored lengths. The links
 * start null and are set through the two setters.
 */
#include "commands/undo/undo_record.h"

#include <cstring>

#include "core/memory/memory_reserve.h"
#include "model/constraints/genus.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/creation/undo_records.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
constexpr std::size_t kWord = sizeof(std::uint32_t);
constexpr std::size_t kNewerAt = kWord;
constexpr std::size_t kOlderAt = kNewerAt + sizeof(UndoRecord*);
constexpr std::size_t kActionAt = kOlderAt + sizeof(UndoRecord*);
constexpr std::size_t kNounAt = kActionAt + sizeof(std::uint16_t);
// The stored length leaves out the leading word. With 8-byte pointers the links sit at 4 and 12,
// the action at 20 and the noun at 22, so the body is 20 bytes and the whole header 24.
constexpr std::size_t kHeaderBody = kNounAt + sizeof(std::int16_t) - kWord;
constexpr std::size_t kHeaderBytes = kWord + kHeaderBody;

std::byte* bytesOf(UndoRecord* record) {
    return reinterpret_cast<std::byte*>(record);
}
const std::byte* bytesOf(const UndoRecord* record) {
    return reinterpret_cast<const std::byte*>(record);
}

template <typename T>
T load(const std::byte* at) {
    T value{};
    // The copy is needed even without an inline name: with 8-byte pointers, the link at offset 4
    // is misaligned for a direct read.
    std::memcpy(&value, at, sizeof value);
    return value;
}
template <typename T>
void store(std::byte* at, const T& value) {
    std::memcpy(at, &value, sizeof value);
}

void storeWord(std::byte* at, std::uint32_t type, std::size_t length) {
    store(at, undoSubrecordWord(type, static_cast<std::uint32_t>(length)));
}

// The noun of the selection: its common genus, plural for several; an
// empty selection reads as one Object.
std::int32_t selectionNoun() {
    Sketch* sketch = currentSketch();
    GenusId common = genus::No;
    int count = 0;
    bool calculations = true;
    for (GObj* obj = sketch ? sketch->firstSelected : nullptr; obj; obj = obj->nextSelected) {
        // The first object sets the genus and each later one can only be merged into it, so the
        // result covers the whole selection.
        common = count == 0 ? namingGenus(obj) : commonGenus(common, namingGenus(obj));
        calculations = calculations && namedAsCalculation(obj);
        ++count;
    }
    // The flag is still true for an empty selection, hence the count test.
    if (count > 0 && calculations) {
        return kCalculationsUndoNoun + (count > 1 ? 1 : 0);
    }
    return count == 0 ? undoNounCode(genus::Object, 1) : undoNounCode(common, count);
}
}  // namespace

UndoRecord* allocUndoRecord(const UndoName& name, std::size_t payloadBytes, std::byte** first) {
    // A four-unit name takes 4 + (4 + 1) × 2 = 14 bytes: header word, text and terminating zero.
    // With 8 payload bytes and 8-byte pointers the block is then 24 + 14 + 8 + 4 = 50 bytes.
    const std::size_t inlineBytes =
        name.inlineText.empty() ? 0 : kWord + (name.inlineText.size() + 1) * sizeof(char16_t);
    const std::size_t size = kHeaderBytes + inlineBytes + payloadBytes + kWord;
    auto* block = static_cast<std::byte*>(allocWithReserve(size, 0));
    if (!block) {
        *first = nullptr;
        return nullptr;
    }
    const std::int32_t noun = name.noun == kDeriveNoun ? selectionNoun() : name.noun;
    // An inline name forces the action number to 0. Bit 15 is masked off here, so only name.hidden
    // can set it.
    auto action = static_cast<std::uint16_t>(inlineBytes ? 0 : name.action & 0x7FFF);
    if (name.hidden) {
        action |= kHiddenActionBit;
    }
    storeWord(block, undo_type::RecordHeader, kHeaderBody);
    store(block + kNewerAt, static_cast<UndoRecord*>(nullptr));
    store(block + kOlderAt, static_cast<UndoRecord*>(nullptr));
    store(block + kActionAt, action);
    store(block + kNounAt, static_cast<std::int16_t>(noun));
    std::byte* at = block + kHeaderBytes;
    if (inlineBytes) {
        storeWord(at, undo_type::InlineName, inlineBytes - kWord);
        std::memcpy(at + kWord, name.inlineText.data(), name.inlineText.size() * sizeof(char16_t));
        // The source is a view that may lack a terminator, so the zero is written separately into
        // the last two bytes of the name.
        store(at + inlineBytes - sizeof(char16_t), char16_t{0});
        at += inlineBytes;
    }
    // The end mark goes in now, so a record the caller leaves unfilled still
    // ends where it should (its payload then reads as zero-length entries).
    std::memset(at, 0, payloadBytes);
    storeWord(at + payloadBytes, undo_type::EndMark, 0);
    *first = at;
    return reinterpret_cast<UndoRecord*>(block);
}

UndoRecord* newUndoRecord(const UndoName& name, int subrecordCount, std::size_t bodyBytes,
                          std::byte** first) {
    // Three sub-records with 20 body bytes in total need 3 × 4 + 20 = 32 payload bytes.
    return allocUndoRecord(name, static_cast<std::size_t>(subrecordCount) * kWord + bodyBytes,
                           first);
}

void freeUndoRecordBlock(UndoRecord* record) {
    freeWithReserve(record);
}

UndoRecord* newerUndoRecord(const UndoRecord* record) {
    return load<UndoRecord*>(bytesOf(record) + kNewerAt);
}
UndoRecord* olderUndoRecord(const UndoRecord* record) {
    return load<UndoRecord*>(bytesOf(record) + kOlderAt);
}
void setNewerUndoRecord(UndoRecord* record, UndoRecord* newer) {
    store(bytesOf(record) + kNewerAt, newer);
}
void setOlderUndoRecord(UndoRecord* record, UndoRecord* older) {
    store(bytesOf(record) + kOlderAt, older);
}

std::uint16_t undoRecordAction(const UndoRecord* record) {
    return load<std::uint16_t>(bytesOf(record) + kActionAt);
}
std::int16_t undoRecordNoun(const UndoRecord* record) {
    return load<std::int16_t>(bytesOf(record) + kNounAt);
}

void nameUndoRecordAfterSelection(UndoRecord* record) {
    // Only the noun changes; action, hidden bit and links stay. The selection is read from the
    // current sketch, so the renamed step's objects must be selected there at the time of the
    // call.
    store(bytesOf(record) + kNounAt, static_cast<std::int16_t>(selectionNoun()));
}

std::u16string_view undoRecordInlineName(const UndoRecord* record) {
    const std::byte* at = bytesOf(record) + kHeaderBytes;
    const std::uint32_t word = load<std::uint32_t>(at);
    if (undoSubrecordType(word) != undo_type::InlineName) {
        return {};
    }
    // Every field before the text has an even size, so the text is aligned
    // for char16_t (what follows it may not be 4-byte aligned).
    const std::size_t units = undoSubrecordLength(word) / sizeof(char16_t);
    // The view points into the record's own block and is valid only until that block is freed. The
    // stored length counts the terminator: 10 bytes are 5 units, of which 4 are returned.
    const auto* text = reinterpret_cast<const char16_t*>(at + kWord);
    return units > 0 ? std::u16string_view(text, units - 1) : std::u16string_view{};
}

UndoPayload undoRecordPayload(UndoRecord* record) {
    std::byte* at = bytesOf(record) + kHeaderBytes;
    if (undoSubrecordType(load<std::uint32_t>(at)) == undo_type::InlineName) {
        at += kWord + undoSubrecordLength(load<std::uint32_t>(at));
    }
    UndoPayload payload{at, 0};
    // Nothing but the end mark stops this walk, so a caller that fills the payload must write
    // lengths that lead exactly to it.
    for (;;) {
        const std::uint32_t word = load<std::uint32_t>(at);
        if (undoSubrecordType(word) == undo_type::EndMark) {
            break;
        }
        at += kWord + undoSubrecordLength(word);
    }
    payload.length = static_cast<std::size_t>(at - payload.first);
    return payload;
}

}  // namespace trellion
