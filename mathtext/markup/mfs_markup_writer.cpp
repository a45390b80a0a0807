/*
 * Writes a node tree as markup, in 8-bit or UTF-16 units. writeMfsMarkup sets up the writer and
 * mfsWriteElement walks the tree, calling each kind's writeParams for what stands between the tag
 * and the children. The output steps raise the writer's count whether or not there is a buffer, so
 * a call with a null buffer measures and a second call with the same tree and options fills.
 * Nothing checks the buffer's size while writing, so it must hold the measured count, and the
 * markup gets no terminating zero.
 */
#include "mathtext/markup/mfs_markup_writer.h"

#include <algorithm>
#include <cstring>

#include "core/encodings/text_encoding.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

// 0x1F4 has 3 digits and 0 has none. So 0 is written as nothing, which mfsReadHex reads back as 0.
int hexDigitCount(std::uint32_t value) {
    int digits = 0;
    for (; value != 0; value >>= 4) {
        ++digits;
    }
    return digits;
}

void writeAscii(MfsMarkupWriter& writer, const char* text) {
    for (; *text != '\0'; ++text) {
        mfsWriteChar(writer, *text);
    }
}

// Null while only measuring, which a node writer must expect.
void* outputPosition(const MfsMarkupWriter& writer) {
    if (writer.wide != nullptr) {
        return writer.wide + writer.count;
    }
    if (writer.bytes != nullptr) {
        return writer.bytes + writer.count;
    }
    return nullptr;
}

// The line-wrap data of a lines node: one element per distinct non-zero mark,
// smallest value outermost.
void writeLineWrap(MfsMarkupWriter& writer, const MfsNode* lines) {
    const MfsLinesTail* tail = mfsTail<MfsLinesTail>(lines);
    const int lineCount = mfsChildCount(lines);
    // Without a width, without marks or with a single line there is no wrap to record.
    if (tail->wrapWidth == 0 || lineCount <= 1 || tail->marks == nullptr) {
        return;
    }
    // The number of children can differ from the number of marks, so neither may be read past the
    // smaller count.
    const int marked = std::min(lineCount, static_cast<int>(tail->markCount));
    std::uint32_t previous = 0;
    int depth = 0;
    const auto width = static_cast<std::uint32_t>(tail->wrapWidth);
    // One hex digit for every four lines, rounded up: 5 lines need 2 digits.
    const int maskDigits = (lineCount + 3) / 4;
    for (;;) {
        // The next larger value.
        std::uint32_t value = 0x10000;
        for (int line = 0; line < marked; ++line) {
            // Zero marks are never above the starting value of 0, so unmarked lines give no
            // element. Marks 3, 0, 7, 3 give an element for 3 and then one for 7.
            if (tail->marks[line] > previous && tail->marks[line] < value) {
                value = tail->marks[line];
            }
        }
        if (value == 0x10000) {
            break;
        }
        // The distance from just after the first "x" to the bracket that ends or nests, which
        // readLineWrap checks. Width 0x64, value 3 and 5 lines give 1 + 2 + 1 + 1 + 1 + 2 + 1 = 9.
        const std::uint32_t n = static_cast<std::uint32_t>(
            1 + hexDigitCount(width) + 1 + hexDigitCount(value) + 1 + maskDigits + 1);
        writeAscii(writer, "<F1");
        mfsWriteHex(writer, n);
        writeAscii(writer, "xx");
        mfsWriteHex(writer, width);
        mfsWriteChar(writer, 'x');
        mfsWriteHex(writer, value);
        mfsWriteChar(writer, 'x');
        for (int digit = 0; digit < maskDigits; ++digit) {
            int bits = 0;
            for (int bit = 0; bit < 4; ++bit) {
                const int line = digit * 4 + bit;
                // The first line of each four takes the highest bit. For marks 3, 0, 7, 3 the mask
                // is 9 for value 3 and 2 for value 7.
                if (line < marked && tail->marks[line] == value) {
                    bits |= 8 >> bit;
                }
            }
            mfsWriteChar(writer, "0123456789ABCDEF"[bits]);
        }
        mfsWriteChar(writer, 'x');
        previous = value;
        ++depth;
    }
    // The closing characters are held back until here, so that each further value's element lies
    // inside the one before it.
    for (; depth > 0; --depth) {
        mfsWriteChar(writer, '>');
    }
}

}  // namespace

// The character goes out as it is, without conversion to the output's encoding. Text from the tree
// goes through mfsWriteUnits instead.
void mfsWriteChar(MfsMarkupWriter& writer, char character) {
    if (writer.wide != nullptr) {
        writer.wide[writer.count] = static_cast<char16_t>(character);
    } else if (writer.bytes != nullptr) {
        writer.bytes[writer.count] = character;
    }
    ++writer.count;
}

void mfsWriteHex(MfsMarkupWriter& writer, std::uint32_t value) {
    // Highest digit first, without leading zeros.
    for (int digit = hexDigitCount(value) - 1; digit >= 0; --digit) {
        mfsWriteChar(writer, "0123456789ABCDEF"[(value >> (digit * 4)) & 0xF]);
    }
}

std::size_t mfsMeasureUnits(MfsMarkupWriter& writer, const char16_t* units, std::int32_t count) {
    if (writer.wideOutput || count <= 0) {
        return count > 0 ? static_cast<std::size_t>(count) : 0;
    }
    int lost = 0;
    // With no destination the converter only reports the size it needs. The lost count is gathered
    // here, so a measuring call sets the flag as well.
    const int bytes = wideToEncodedText(writer.options->encoding, units, count, nullptr, 0, &lost);
    if (lost != 0) {
        writer.options->flags |= kMfsWriteLostCharacters;
    }
    return static_cast<std::size_t>(bytes);
}

void mfsWriteUnits(MfsMarkupWriter& writer, const char16_t* units, std::int32_t count) {
    if (count <= 0) {
        return;
    }
    if (writer.wideOutput) {
        if (writer.wide != nullptr) {
            std::memcpy(writer.wide + writer.count, units,
                        static_cast<std::size_t>(count) * sizeof(char16_t));
        }
        // Raised outside the buffer test, so that measuring and writing give the same count.
        writer.count += static_cast<std::size_t>(count);
        return;
    }
    // The size is needed in either case, and this call also records lost characters, so the
    // conversion below does not ask for them again.
    const std::size_t measure = mfsMeasureUnits(writer, units, count);
    if (writer.bytes != nullptr && measure > 0) {
        // A copy, because the converter takes the address of the pointer and writer.bytes must
        // stay at the start of the buffer.
        char* destination = writer.bytes + writer.count;
        wideToEncodedText(writer.options->encoding, units, count, &destination,
                          static_cast<int>(measure), nullptr);
    }
    writer.count += measure;
}

void mfsWriteElement(MfsMarkupWriter& writer, const MfsNode* node) {
    MfsWriteOptions& options = *writer.options;
    if (node == nullptr) {
        return;
    }
    if (node->kind == kMfsStyle && (options.flags & kMfsWriteWithoutStyles) != 0) {
        // The style node is left out and every one of its children written in
        // its place. Where one element must stand (a slot, a line, the root)
        // several children stay together in a row, so the markup still reads.
        const bool amongRowChildren =
            node != writer.root && node->parent != nullptr && node->parent->kind == kMfsRow;
        const bool several =
            node->firstChild != nullptr && node->firstChild->nextSibling != nullptr;
        // A style with two children in a fraction's slot becomes a row holding both, while a
        // single child is written bare.
        const bool inRow = several && !amongRowChildren;
        if (inRow) {
            mfsWriteChar(writer, '<');
            mfsWriteChar(writer, mfsKindTable[kMfsRow].tag);
        }
        for (const MfsNode* child = node->firstChild; child != nullptr;
             child = child->nextSibling) {
            mfsWriteElement(writer, child);
        }
        if (inRow) {
            mfsWriteChar(writer, '>');
        }
        return;
    }
    if (node->kind == kMfsChoice && (options.flags & kMfsWriteResolveChoices) != 0) {
        // Only the current alternative is written, in the choice's place. Without one an empty
        // element keeps the slot filled.
        if (const MfsNode* current = getMfsChoice(node, nullptr)) {
            mfsWriteElement(writer, current);
        } else {
            writeAscii(writer, "<0>");
        }
        return;
    }
    if (options.nodeWriter != nullptr) {
        std::size_t length = 0;
        // A non-zero return means the node is fully written, children included, and only the count
        // has to follow. On zero the length is ignored and the node is written as usual. Styles
        // left out and choices resolved above do not get here.
        if (options.nodeWriter(node, outputPosition(writer), &length, &options) != 0) {
            writer.count += length;
            return;
        }
    }
    if (node->kind == kMfsCustom) {
        const auto makeTree = mfsTail<MfsCustomTail>(node)->tree;
        // The custom node supplies a tree to be written in its place. That tree belongs to this
        // function and is freed straight after.
        if (MfsNode* tree = makeTree != nullptr ? makeTree(const_cast<MfsNode*>(node)) : nullptr) {
            mfsWriteElement(writer, tree);
            freeMfsTree(tree);
        } else {
            writeAscii(writer, "<0>");
        }
        return;
    }
    const MfsKindRow& row = mfsKindRow(node);
    // Written as a row, the lines lose their alignment letter and their wrap data, since both
    // belong to the lines element alone.
    const bool linesAsRow = node->kind == kMfsLines && (options.flags & kMfsWriteLinesAsRows) != 0;
    mfsWriteChar(writer, '<');
    mfsWriteChar(writer, linesAsRow ? mfsKindTable[kMfsRow].tag : row.tag);
    if (row.writeParams != nullptr && !linesAsRow) {
        row.writeParams(node, &writer);
    }
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        mfsWriteElement(writer, child);
        if (linesAsRow && child->nextSibling != nullptr) {
            // One counted space between two lines keeps them apart in the row. None follows the
            // last line.
            writeAscii(writer, "<T1x >");
        }
    }
    // This has to come after the children, because the reader applies the marks only to lines it
    // has already read.
    if (node->kind == kMfsLines && !linesAsRow) {
        writeLineWrap(writer, node);
    }
    mfsWriteChar(writer, '>');
}

void writeMfsLinesParams(const MfsNode* node, MfsMarkupWriter* writer) {
    switch (mfsTail<MfsLinesTail>(node)->alignment) {
        case kMfsAlignLeft:
            mfsWriteChar(*writer, 'L');
            break;
        case kMfsAlignRight:
            mfsWriteChar(*writer, 'R');
            break;
        // Any other alignment value goes out as centred, so the output always has a letter the
        // reader knows.
        default:
            mfsWriteChar(*writer, 'C');
            break;
    }
}

void writeMfsTextParams(const MfsNode* node, MfsMarkupWriter* writer) {
    const MfsTextTail* tail = mfsTail<MfsTextTail>(node);
    const char16_t* text = tail->text;
    // A null text counts as empty whatever the stored length says.
    const std::int32_t length = text != nullptr ? tail->length : 0;
    const std::uint32_t flags = writer->options->flags;
    if (length == 0) {
        writeAscii(*writer, "''");
        return;
    }
    if ((flags & kMfsWriteEscapedRuns) != 0) {
        mfsWriteChar(*writer, '\'');
        std::int32_t start = 0;
        for (std::int32_t i = 0; i < length; ++i) {
            if (text[i] == u'\'' || text[i] == u'"' || text[i] == u'\\') {
                mfsWriteUnits(*writer, text + start, i - start);
                mfsWriteChar(*writer, '\\');
                // The next piece starts at the escaped character itself, so it is written right
                // behind its backslash.
                start = i;
            }
        }
        mfsWriteUnits(*writer, text + start, length - start);
        mfsWriteChar(*writer, '\'');
        return;
    }
    if ((flags & kMfsWriteQuoteRuns) != 0) {
        const std::u16string_view run(text, static_cast<std::size_t>(length));
        // The reader ends a quoted run at the first matching quote, so the quote must not occur in
        // the run. A run with an apostrophe gets double quotes, and one with both kinds falls
        // through to the counted form.
        const char quote = run.find(u'\'') == std::u16string_view::npos  ? '\''
                           : run.find(u'"') == std::u16string_view::npos ? '"'
                                                                         : '\0';
        if (quote != '\0') {
            mfsWriteChar(*writer, quote);
            mfsWriteUnits(*writer, text, length);
            mfsWriteChar(*writer, quote);
            return;
        }
    }
    // The count is in output units, since the reader counts units of the markup. A single "é"
    // written as UTF-8 is 2 bytes, so its count is 2.
    mfsWriteHex(*writer, static_cast<std::uint32_t>(mfsMeasureUnits(*writer, text, length)));
    mfsWriteChar(*writer, 'x');
    mfsWriteUnits(*writer, text, length);
}

void writeMfsStyleParams(const MfsNode* node, MfsMarkupWriter* writer) {
    const MfsTextStyle& style = mfsTail<MfsStyleTail>(node)->style;
    for (int field = 0; field < kTextStyleFieldCount; ++field) {
        std::int16_t value = textStyleField(style, field);
        // Tested before the mapper, so a font id of 0 is left out and not mapped.
        if (value == 0) {
            continue;
        }
        if (field == 0 && writer->options->fontIdMapper != nullptr) {
            value = writer->options->fontIdMapper(value);
        }
        mfsWriteChar(*writer, styleLetter(field));
        // Negative values go out as their sign-extended 32 bits.
        mfsWriteHex(*writer, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
    }
}

void writeMfsSymbolParams(const MfsNode* node, MfsMarkupWriter* writer) {
    // A negative code goes out as 8 digits, and 0 as no digits at all.
    mfsWriteHex(*writer, static_cast<std::uint32_t>(mfsTail<MfsSymbolTail>(node)->code));
}

void writeMfsChoiceParams(const MfsNode* node, MfsMarkupWriter* writer) {
    const MfsChoiceTail* tail = mfsTail<MfsChoiceTail>(node);
    mfsWriteHex(*writer, static_cast<std::uint32_t>(tail->current));
    // The value is optional in the markup, and readMfsChoiceMarkup looks for it only after an "x".
    if (node->value != 0) {
        mfsWriteChar(*writer, 'x');
        mfsWriteHex(*writer, static_cast<std::uint32_t>(node->value));
    }
    for (std::int32_t i = 0; i < tail->count; ++i) {
        if (tail->alternatives[i].tree != nullptr) {
            mfsWriteElement(*writer, tail->alternatives[i].tree);
        } else {
            // An empty element holds the place, so that the written index still picks the same
            // alternative.
            writeAscii(*writer, "<0>");
        }
    }
}

void writeMfsOverMarkParams(const MfsNode* node, MfsMarkupWriter* writer) {
    mfsWriteHex(*writer, static_cast<std::uint32_t>(mfsTail<MfsBracketTail>(node)->overMark));
}

std::size_t writeMfsMarkup(const MfsNode* tree, void* buffer, MfsWriteOptions* options) {
    MfsWriteOptions defaults;
    MfsWriteOptions* used = options != nullptr ? options : &defaults;
    // Cleared first, so that after the call the flag speaks for this call alone. With no options
    // given it is set on the local defaults and lost.
    used->flags &= ~kMfsWriteLostCharacters;
    if ((used->flags & kMfsWritePlainText) != 0) {
        return writeMfsPlainText(tree, static_cast<char*>(buffer), used);
    }
    MfsMarkupWriter writer;
    writer.options = used;
    writer.wideOutput = used->encoding == kMfsUtf16Encoding;
    if (writer.wideOutput) {
        writer.wide = static_cast<char16_t*>(buffer);
    } else {
        writer.bytes = static_cast<char*>(buffer);
    }
    // The root must come out as one element, so mfsWriteElement has to know it when styles are
    // left out.
    writer.root = tree;
    mfsWriteElement(writer, tree);
    return writer.count;
}

}  // namespace trellion
