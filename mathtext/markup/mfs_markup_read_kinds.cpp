// The kinds' readMarkup: the body of each element after its tag. Each gives
// the node it made through *node (also when it fails, so the caller frees it).
#include <cstring>

#include "core/memory/memory_reserve.h"
#include "mathtext/markup/mfs_markup_reader.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// The fixed slots of fractions, scripts and brackets must be filled exactly:
// measuring and editing count on them.
int checkSlots(const MfsNode* node, int result) {
    // A slot count of 0 turns the check off. A result that has already failed passes through
    // unchanged, so the first error is the one reported.
    const int slots = mfsSlotCount(node->kind);
    if (result <= kMfsParseTolerated && slots != 0 && mfsChildCount(node) != slots) {
        return kMfsParseSyntaxError;
    }
    return result;
}

// Skips `count` units when the markup holds them.
bool skipUnits(MfsMarkupReader& reader, std::uint32_t count) {
    // Comparing with what is left, rather than adding to the position first, cannot wrap on a huge
    // count. On false the position has not moved.
    if (count > mfsRemaining(reader)) {
        return false;
    }
    reader.position += count;
    return true;
}

// The position of the next `character` at or after the reader's, or the end.
std::size_t findNext(const MfsMarkupReader& reader, int character) {
    // Only looks ahead. The caller moves the position if it wants to.
    std::size_t ahead = 0;
    for (int c = mfsPeek(reader); c != kMfsEndOfMarkup; c = mfsPeek(reader, ++ahead)) {
        if (c == character) {
            break;
        }
    }
    return reader.position + ahead;
}

// A span of the markup: where it starts and how many units it holds.
struct Span {
    std::size_t start = 0;
    std::size_t count = 0;
};

// The units up to the next `closing`, which is skipped (the opening character
// is already behind). False when the markup ends first.
bool readEnclosed(MfsMarkupReader& reader, int closing, Span* span) {
    span->start = reader.position;
    reader.position = findNext(reader, closing);
    // When no closing character was found the position is at the end, so this fails there.
    if (!mfsSkipIf(reader, closing)) {
        return false;
    }
    // The position is now one past the closing character. With the start at 5 and the closing
    // character at 7 it is 8, and the span holds 8 - 1 - 5 = 2 units.
    span->count = reader.position - 1 - span->start;
    return true;
}

// A hex count, "x" and that many units. False when the markup ends first.
bool readCounted(MfsMarkupReader& reader, Span* span) {
    // For "3xabc" the span starts at the "a" and holds 3 units. Missing digits read as 0, so a
    // bare "x" gives an empty span. The units themselves are not looked at, so they may include
    // quotes and angle brackets.
    const std::uint32_t length = mfsReadHex(reader);
    if (!mfsSkipIf(reader, 'x')) {
        return false;
    }
    span->start = reader.position;
    span->count = length;
    return skipUnits(reader, length);
}

// Looks without moving, because the caller must choose between line-wrap data and an ordinary line
// before the "<" is used up.
bool nextIsLineWrap(const MfsMarkupReader& reader) {
    return mfsPeek(reader) == '<' && mfsPeek(reader, 1) == 'F' && mfsPeek(reader, 2) == '1';
}

// One line-wrap element, "<F1" already ahead: n "x" "x" width "x" value "x"
// mask "x", perhaps a nested element for the next value, then (for a nested
// element) its ">". Lines beyond those read so far are left alone.
int readLineWrap(MfsMarkupReader& reader, MfsNode* lines, std::int32_t linesRead, bool outermost) {
    // Nested line-wrap elements recurse and raise the same depth as ordinary elements, so one
    // limit bounds the recursion of both.
    if (reader.depth >= kMfsMarkupDepthLimit) {
        return kMfsParseSyntaxError;
    }
    reader.position += 3;
    const std::uint32_t n = mfsReadHex(reader);
    if (!mfsSkipIf(reader, 'x')) {
        return kMfsParseSyntaxError;
    }
    // The character n further on closes the element or opens a nested one.
    const int closing = n < mfsRemaining(reader) ? mfsPeek(reader, n) : kMfsEndOfMarkup;
    // With width 64, value 1 and mask 8, what follows the first "x" is "x64x1x8x". That is 8
    // units, so n is 8 and the unit at that distance must be an angle bracket.
    if (closing != '<' && closing != '>') {
        return kMfsParseSyntaxError;
    }
    // Whatever stands between the two "x" is stepped over. writeLineWrap puts nothing there.
    reader.position = findNext(reader, 'x');
    if (!mfsSkipIf(reader, 'x')) {
        return kMfsParseSyntaxError;
    }
    const std::uint32_t width = mfsReadHex(reader);
    // A width of 0 is refused because writeLineWrap takes a stored width of 0 as having no wrap
    // data.
    if (width == 0 || !mfsSkipIf(reader, 'x')) {
        return kMfsParseSyntaxError;
    }
    // The cast keeps the value within 16 bits, below the 0x10000 that writeLineWrap uses for "no
    // further value".
    const auto value = static_cast<std::uint16_t>(mfsReadHex(reader));
    if (!mfsSkipIf(reader, 'x')) {
        return kMfsParseSyntaxError;
    }
    // With the ignore flag the element is still read in full, so the position and the syntax
    // checks stay the same, but nothing is stored.
    const bool apply = (reader.options->flags & kMfsIgnoreLineWrapData) == 0;
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(lines);
    // Only the outermost element clears and sizes the marks. Nested ones add their own values to
    // the same array, so resetting there would lose the outer values.
    if (outermost && apply) {
        freeLineMarks(lines);
        if (reserveLineMarks(lines, linesRead) == 0) {
            return kMfsParseNoMemory;
        }
        // This bounds the writes below: mask bits for lines at or past this count are dropped.
        tail->markCount = linesRead;
        tail->wrapWidth = (reader.options->flags & kMfsKeepStoredWrapWidth) != 0
                              ? static_cast<std::int32_t>(width)
                              : kMfsWrapAtNextMeasure;
    }
    for (std::int32_t first = 0;; first += 4) {
        const int digit = mfsHexDigitValue(mfsPeek(reader));
        if (digit < 0) {
            break;
        }
        ++reader.position;
        for (int bit = 0; bit < 4 && apply; ++bit) {
            const std::int32_t line = first + bit;
            if ((digit & (8 >> bit)) != 0 && line < tail->markCount && tail->marks != nullptr) {
                tail->marks[line] = value;
            }
        }
        if (first > tail->markCount) {
            first = tail->markCount;  // keeps the counter small on a long mask
        }
    }
    if (!mfsSkipIf(reader, 'x')) {
        return kMfsParseSyntaxError;
    }
    // The nested element's ">" is skipped here, while the outermost element's ">" is left to
    // readMfsLinesMarkup.
    if (nextIsLineWrap(reader)) {
        ++reader.depth;
        const int result = readLineWrap(reader, lines, linesRead, false);
        --reader.depth;
        if (result > kMfsParseTolerated) {
            return result;
        }
        if (!mfsSkipIf(reader, '>')) {
            return kMfsParseSyntaxError;
        }
    }
    return kMfsParseOk;
}

// Null when memory runs out, which both callers report as kMfsParseNoMemory.
MfsNode* newEmptySlot() {
    return newMfsNode(kMfsEmpty, nullptr, 0);
}

}  // namespace

// The body is child elements and nothing else. They are hung under the new node as they are read,
// so the slots can be counted only once the last one is in.
int readMfsContainerMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    return checkSlots(*node, readMfsChildElements(*reader, *node));
}

// The hex number stands before the first child and ends at its "<". Without digits it is 0, which
// is also how writeMfsOverMarkParams writes 0.
int readMfsOverMarkMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    mfsTail<MfsBracketTail>(*node)->overMark = static_cast<std::int32_t>(mfsReadHex(*reader));
    return checkSlots(*node, readMfsChildElements(*reader, *node));
}

// One alignment character, then the lines, with line-wrap data allowed between or after them. The
// lines are read here rather than by readMfsChildElements because the line-wrap elements have a
// body format of their own.
int readMfsLinesMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    MfsLinesTail* tail = mfsTail<MfsLinesTail>(*node);
    int result = kMfsParseOk;
    switch (mfsPeek(*reader)) {
        case 'L':
            tail->alignment = kMfsAlignLeft;
            break;
        case 'R':
            tail->alignment = kMfsAlignRight;
            break;
        case 'C':
            tail->alignment = kMfsAlignCentre;
            break;
        // Must be caught before the position is raised below: past the end, mfsRemaining would
        // wrap to a huge count.
        case kMfsEndOfMarkup:
            return kMfsParseSyntaxError;
        default:
            // Any other character is used up as an alignment letter too. The lines are centred and
            // the result is worsened to tolerated, not failed.
            tail->alignment = kMfsAlignCentre;
            result = kMfsParseTolerated;
            break;
    }
    ++reader->position;
    std::int32_t linesRead = 0;
    MfsNode* last = nullptr;
    while (mfsPeek(*reader) == '<' && result <= kMfsParseTolerated) {
        if (nextIsLineWrap(*reader)) {
            // Line-wrap data can mark only the lines read so far, which is why the count goes
            // along and why the writer puts this data after the last line.
            result = worseMfsResult(result, readLineWrap(*reader, *node, linesRead, true));
            if (result <= kMfsParseTolerated && !mfsSkipIf(*reader, '>')) {
                result = kMfsParseSyntaxError;
            }
        } else {
            MfsNode* line = nullptr;
            result = worseMfsResult(result, parseMfsNode(*reader, &line, *node, last));
            // parseMfsNode leaves a node that already has a parent where it is, and may give none.
            // Only a child of this node may serve as the starting point for adding the next line.
            if (line != nullptr && line->parent == *node) {
                last = line;
            }
            ++linesRead;
        }
    }
    return result;
}

// A run is either quoted or counted: 'ab' and 2xab give the same text. A quote can start neither a
// hex count nor its "x", so the first character decides.
int readMfsTextMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    // An empty slot has no body, so the next character should already be the ">" that parseMfsNode
    // skips.
    if (kind == kMfsEmpty) {
        return kMfsParseOk;
    }
    Span run;
    const int quote = mfsPeek(*reader);
    if (quote == '\'' || quote == '"') {
        ++reader->position;
        if (!readEnclosed(*reader, quote, &run)) {
            return kMfsParseSyntaxError;
        }
    } else if (!readCounted(*reader, &run)) {
        return kMfsParseSyntaxError;
    }
    MfsMarkupUnits units;
    // The run's count is in markup units, which are bytes for 8-bit markup, while units.count is
    // in UTF-16 units after conversion. An empty run, or one that could not be converted, leaves
    // the node without text and is no error.
    if (!mfsMarkupUnits(*reader, run.start, run.count, &units) ||
        (units.count > 0 && setMfsText(*node, units.units, units.count, kAllocNoReserve) == 0)) {
        return kMfsParseNoMemory;
    }
    return kMfsParseOk;
}

// The body is a series of style letters, each with a hex value, up to the first child or the
// closing ">". A letter without digits has the value 0.
int readMfsStyleMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    MfsTextStyle style{};
    for (int c = mfsPeek(*reader); c != '<' && c != '>'; c = mfsPeek(*reader)) {
        if (c == kMfsEndOfMarkup) {
            return kMfsParseSyntaxError;
        }
        ++reader->position;
        const int field = styleLetterIndex(c);
        // Keeping the low 16 bits undoes the writer's sign extension: -2 is written as FFFFFFFE,
        // is cut to FFFE here and becomes -2 again.
        auto value = static_cast<std::int16_t>(mfsReadHex(*reader) & 0xFFFFu);
        // An unknown letter is dropped along with its value and does not worsen the result.
        if (field >= kTextStyleFieldCount) {
            continue;
        }
        // Only field 0 is a font id. It is mapped before it is stored, so the tree holds the
        // mapper's ids.
        if (field == 0 && reader->options->fontIdMapper != nullptr) {
            value = reader->options->fontIdMapper(value);
        }
        textStyleField(style, field) = value;
    }
    const int result = readMfsChildElements(*reader, *node);
    // Set even when a child failed, since parseMfsNode then frees the whole node anyway.
    setMfsStyleValues(*node, style);
    return result;
}

int readMfsSymbolMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    // Codes above 0x7FFFFFFF turn negative in the cast. The writer casts back to unsigned, so the
    // same digits come out again.
    mfsTail<MfsSymbolTail>(*node)->code = static_cast<std::int32_t>(mfsReadHex(*reader));
    return kMfsParseOk;
}

// The name may be absent, enclosed in brackets or quotes, a single character, or counted. The
// options' callback then makes the node. It gets the parent and may hang the node there itself, in
// which case parseMfsNode does not adopt it again.
int readMfsPlaceholderMarkup(int, MfsNode** node, MfsNode* parent, MfsMarkupReader* reader) {
    Span name{reader->position, 0};
    const int first = mfsPeek(*reader);
    if (first == '>') {
        // No name.
    } else if (first == '[' || first == '\'' || first == '"') {
        ++reader->position;
        if (!readEnclosed(*reader, first == '[' ? ']' : first, &name)) {
            return kMfsParseSyntaxError;
        }
    } else if (first != kMfsEndOfMarkup && mfsPeek(*reader, 1) == '>') {
        // This form is tested before the counted one, so a lone "5" before the ">" is the name "5"
        // and not a count of 5. The span's start was set above.
        name.count = 1;
        ++reader->position;
    } else if (!readCounted(*reader, &name)) {
        return kMfsParseSyntaxError;
    }
    MfsParseOptions* options = reader->options;
    // The name has been stepped over by now, so without a callback the ">" is still found and an
    // empty slot takes the placeholder's place.
    if (options->placeholder == nullptr) {
        *node = newEmptySlot();
        return *node != nullptr ? kMfsParseTolerated : kMfsParseNoMemory;
    }
    MfsMarkupUnits units;
    if (!mfsMarkupUnits(*reader, name.start, name.count, &units)) {
        return kMfsParseNoMemory;
    }
    MfsNode* made = nullptr;
    // The name points into the markup or into a block that is freed when this function returns, so
    // a callback that needs it later must copy it.
    const int result = options->placeholder(&made, units.units != nullptr ? units.units : u"",
                                            units.count, parent, options);
    *node = made;
    // A negative result would pass the tests against kMfsParseTolerated as a success, so it is
    // turned into a failure.
    return result < kMfsParseOk ? kMfsParseSyntaxError : result;
}

int readMfsChoiceMarkup(int kind, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    *node = newMfsNode(kind, nullptr, 0);
    if (*node == nullptr) {
        return kMfsParseNoMemory;
    }
    // The index comes before the alternatives in the markup, so it can be checked only after they
    // have been read.
    const std::uint32_t index = mfsReadHex(*reader);
    if (mfsSkipIf(*reader, 'x')) {
        (*node)->value = static_cast<std::int32_t>(mfsReadHex(*reader));
    }
    int result = kMfsParseOk;
    // The end of the markup is neither ">" nor "<", so it ends the loop with an error.
    while (mfsPeek(*reader) != '>') {
        if (mfsPeek(*reader) != '<') {
            return kMfsParseSyntaxError;
        }
        MfsNode* alternative = nullptr;
        // Read without a parent, because alternatives are kept in the choice's own list and not
        // among its children. On a failure parseMfsNode has left nothing to free.
        result = worseMfsResult(result, parseMfsNode(*reader, &alternative, nullptr));
        if (result > kMfsParseTolerated) {
            return result;
        }
        if (addMfsAlternative(*node, alternative) == 0) {
            // The choice did not take the tree, so it is still owned here.
            freeMfsTree(alternative);
            return kMfsParseNoMemory;
        }
    }
    // With 3 alternatives the indexes 0 to 3 pass and 4 fails. The comparison is unsigned, so
    // 0xFFFFFFFF cannot pass as -1.
    if (index > static_cast<std::uint32_t>(mfsAlternativeCount(*node))) {
        return kMfsParseSyntaxError;
    }
    mfsTail<MfsChoiceTail>(*node)->current = static_cast<std::int32_t>(index);
    return result;
}

// A "P" starts a fallback part whose elements are read. With any other character the counted units
// are skipped unread and an empty slot stands for them. In both cases the elements after the part
// are read and thrown away.
int readMfsForeignMarkup(int, MfsNode** node, MfsNode*, MfsMarkupReader* reader) {
    const bool fallback = mfsPeek(*reader) == 'P';
    if (mfsPeek(*reader) == kMfsEndOfMarkup) {
        return kMfsParseSyntaxError;
    }
    ++reader->position;  // the version character, or the P
    const std::uint32_t length = mfsReadHex(*reader);
    // A length of 0, or no digits at all, needs no "x" after it.
    if (length != 0 && !mfsSkipIf(*reader, 'x')) {
        return kMfsParseSyntaxError;
    }
    if (!fallback) {
        if (!skipUnits(*reader, length)) {
            return kMfsParseSyntaxError;
        }
        *node = newEmptySlot();
        if (*node == nullptr) {
            return kMfsParseNoMemory;
        }
        return skipMfsElements(*reader);
    }
    // A fallback: the last element read within `length` units stands for it.
    if (length > mfsRemaining(*reader)) {
        // Checked before the end is moved, so the part can only shrink the range the reader may
        // look at.
        return kMfsParseSyntaxError;
    }
    const std::size_t partEnd = reader->position + length;
    // Starting with an empty slot gives the element a node even when the part holds no elements.
    MfsNode* kept = newEmptySlot();
    if (kept == nullptr) {
        return kMfsParseNoMemory;
    }
    // The part's elements are read within the part, so an element that fails
    // has read nothing beyond it and nothing is read twice.
    const std::size_t end = reader->end;
    reader->end = partEnd;
    int result = kMfsParseOk;
    // Each pass either moves the position or leaves the loop, since parseMfsNode fails when no "<"
    // comes next.
    while (reader->position < partEnd) {
        MfsNode* element = nullptr;
        const int read = parseMfsNode(*reader, &element, nullptr);
        if (read == kMfsParseNoMemory) {
            // Running out of memory is the one failure not tolerated here. The real end is put
            // back first, and the kept node is freed because *node does not hold it yet.
            reader->end = end;
            freeMfsTree(kept);
            return read;
        }
        if (read > kMfsParseTolerated) {
            // A part this reader cannot read ends the fallback part.
            reader->position = partEnd;
            result = kMfsParseTolerated;
            break;
        }
        result = worseMfsResult(result, read);
        // The earlier element is freed only once a later one has been read, so a part that breaks
        // off still gives its last good element.
        freeMfsTree(kept);
        kept = element;
    }
    reader->end = end;
    *node = kept;
    return worseMfsResult(result, skipMfsElements(*reader));
}

}  // namespace trellion
