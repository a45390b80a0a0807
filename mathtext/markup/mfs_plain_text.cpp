/*
 * Turns a formatted-text tree into UTF-8 bytes by recursion: putNode looks up a node's writer in
 * the kind table, and a container's writer calls putNode again for its children. The writers
 * answer the number of bytes they produce, and a parent uses the running count as the offset for
 * its next piece. With a null buffer the same code runs and only counts, so a caller can size a
 * buffer first and then fill it. No terminating zero is added. The options pointer is handed down
 * unchanged and must not be null below writeMfsPlainText.
 */
#include "mathtext/markup/mfs_plain_text.h"

#include <iterator>
#include <string>
#include <string_view>

#include "mathtext/symbols/symbol_plain_text.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_kind_ops.h"
#include "mathtext/tree/mfs_kind_table.h"
#include "mathtext/tree/mfs_line_marks.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

constexpr char16_t kEnDash = u'\u2013';

// Keeps null as null: a nonzero offset added to it would look like a real buffer and turn a
// counting pass into a writing one.
char* at(char* out, std::size_t offset) {
    return out != nullptr ? out + offset : nullptr;
}

std::size_t putByte(char* out, char byte) {
    if (out != nullptr) {
        *out = byte;
    }
    return 1;
}

// The terminating zero is neither copied nor counted.
std::size_t putBytes(char* out, const char* bytes) {
    std::size_t count = 0;
    for (; bytes[count] != '\0'; ++count) {
        putByte(at(out, count), bytes[count]);
    }
    return count;
}

// Encodes one code point in one to four bytes, building them locally so that counting and writing
// share one path. U+221A falls in the three-byte range and becomes E2 88 9A.
std::size_t putCodePoint(char* out, char32_t c) {
    char bytes[4];
    std::size_t count = 0;
    if (c < 0x80) {
        bytes[count++] = static_cast<char>(c);
    } else if (c < 0x800) {
        bytes[count++] = static_cast<char>(0xC0 | (c >> 6));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        bytes[count++] = static_cast<char>(0xE0 | (c >> 12));
        bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    } else {
        bytes[count++] = static_cast<char>(0xF0 | (c >> 18));
        bytes[count++] = static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        bytes[count++] = static_cast<char>(0x80 | (c & 0x3F));
    }
    for (std::size_t i = 0; i < count; ++i) {
        putByte(at(out, i), bytes[i]);
    }
    return count;
}

// UTF-16 to UTF-8; a lone surrogate becomes U+FFFD.
std::size_t putUnits(char* out, const char16_t* units, std::size_t length, bool hyphenMinus) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < length; ++i) {
        char32_t c = units[i];
        // The bound on i + 1 comes before the read of the second half, so a high surrogate at the
        // very end falls through to the replacement character.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < length && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D835 DC65 gives 0x10000 + (0x35 << 10) + 0x65 = 0x1D465; the extra step of i then
            // skips the half already used.
            c = 0x10000 + ((c - 0xD800) << 10) + (units[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        } else if (hyphenMinus && c == kEnDash) {
            c = '-';
        }
        count += putCodePoint(at(out, count), c);
    }
    return count;
}

// A missing child and a kind without a plain writer both add nothing, so callers may pass an empty
// slot without testing it.
std::size_t putNode(const MfsNode* node, char* out, MfsWriteOptions* options) {
    if (node == nullptr) {
        return 0;
    }
    const auto write = mfsKindRow(node).writePlain;
    return write != nullptr ? write(node, out, options) : 0;
}

bool hyphenMinus(const MfsWriteOptions* options) {
    return (options->flags & kMfsWriteHyphenMinus) != 0;
}

}  // namespace

std::size_t writeMfsPlainText(const MfsNode* tree, char* out, MfsWriteOptions* options) {
    // Stands in for null options, because writers such as hyphenMinus read the flags without a
    // check.
    MfsWriteOptions defaults;
    return putNode(tree, out, options != nullptr ? options : &defaults);
}

std::size_t writeMfsChildrenPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    std::size_t count = 0;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling) {
        count += putNode(child, at(out, count), options);
    }
    return count;
}

std::size_t writeMfsLinesPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    // Without a wrap width there are no line marks to ask for, and the loop below takes each break
    // as a hard one.
    const bool wraps = mfsTail<MfsLinesTail>(node)->wrapWidth != 0;
    std::size_t count = 0;
    std::int32_t line = 0;
    for (const MfsNode* child = node->firstChild; child != nullptr;
         child = child->nextSibling, ++line) {
        count += putNode(child, at(out, count), options);
        // Breaks stand only between lines, so the last line ends the loop before a mark is looked
        // up for it.
        if (child->nextSibling == nullptr) {
            break;
        }
        const std::uint16_t mark = wraps ? getLineMark(node, line) : kMfsHardBreak;
        // A soft break leaves no trace: the two lines join directly.
        if (mark == kMfsSoftBreak) {
            continue;
        }
        if (mark != kMfsHardBreak) {
            // Any other mark is the character that stood at the break: below 256 it is written as
            // itself, from 256 up as a space.
            count += putCodePoint(at(out, count), mark >= 256 ? U' ' : char32_t{mark});
        } else if ((options->flags & kMfsWriteLinesAsRows) != 0) {
            count += putByte(at(out, count), ' ');
        } else {
            count += putBytes(at(out, count), "\r\n");
        }
    }
    return count;
}

std::size_t writeMfsBracketPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    const BracketPair brackets = bracketCharacters(node->kind);
    std::size_t count = putCodePoint(out, brackets.left);
    count += writeMfsChildrenPlain(node, at(out, count), options);
    return count + putCodePoint(at(out, count), brackets.right);
}

std::size_t writeMfsRadicalPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    std::size_t count = putCodePoint(out, U'\u221A');
    count += putByte(at(out, count), '(');
    count += writeMfsChildrenPlain(node, at(out, count), options);
    return count + putByte(at(out, count), ')');
}

std::size_t writeMfsTextPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    std::int32_t length = 0;
    const char16_t* text = getMfsText(node, &length);
    return putUnits(out, text, static_cast<std::size_t>(length), hyphenMinus(options));
}

std::size_t writeMfsSubscriptPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    const MfsNode* base = node->firstChild;
    const MfsNode* script = base != nullptr ? base->nextSibling : nullptr;
    std::size_t count = putNode(base, out, options);
    // Without a second child the base stands alone, with no empty square brackets after it.
    if (script != nullptr) {
        count += putByte(at(out, count), '[');
        count += putNode(script, at(out, count), options);
        count += putByte(at(out, count), ']');
    }
    return count;
}

namespace {

// Runs the node's writer twice, first to size the string and then to fill it. Both passes must
// yield the same length, since the second writes straight into the sized string.
std::string plainOf(const MfsNode* node, MfsWriteOptions* options) {
    std::string text(putNode(node, nullptr, options), '\0');
    putNode(node, text.data(), options);
    return text;
}

// Whether a slot's text reads as one operand: a name, a number, a call, a
// subscripted name or something whole in brackets (with a sign before
// it when `mayCarrySign`); anything with an operator or a space in it needs
// brackets of its own.
bool readsAsOneOperand(std::string_view text, bool mayCarrySign) {
    if (mayCarrySign) {
        for (std::string_view sign : {std::string_view("-"), std::string_view("\u2212"), std::string_view("\u2013")}) {
            if (text.starts_with(sign)) {
                // Only one sign is taken off, as the second call may not carry one: "-7" passes as
                // "7", while "--7" still holds an operator and fails.
                return readsAsOneOperand(text.substr(sign.size()), false);
            }
        }
    }
    if (text.empty()) {
        return true;
    }
    const char first = text.front();
    const char close = first == '(' ? ')' : first == '[' ? ']' : first == '{' ? '}' : '\0';
    // The first bracket must be closed by the very last character. In "(a)+(b)" the depth is back
    // at 0 after three of seven characters, so the text is not one whole and the operator search
    // below decides.
    if (close != '\0' && text.back() == close) {
        int depth = 0;
        for (std::size_t i = 0; i < text.size(); ++i) {
            depth += text[i] == first ? 1 : text[i] == close ? -1 : 0;
            if (depth == 0) {
                if (i + 1 == text.size()) {
                    return true;
                }
                break;
            }
        }
    }
    static constexpr std::string_view kOperators[] = {
        " ", "+", "-", "*", "/", "^", "=", "<", ">", ",",
        "\u2212", "\u2013", "\u00D7", "\u00B7", "\u00F7", "\u2264", "\u2265", "\u2260", "\u00B1"};
    // The search also looks inside inner brackets, so "a[i]" passes but "a[i+1]" gets brackets of
    // its own.
    for (std::string_view op : kOperators) {
        if (text.find(op) != std::string::npos) {
            return false;
        }
    }
    return true;
}

// "(" first separator second ")", each part in brackets of its own unless it
// reads as one operand, so that the line reads as the formula does:
// ((a + b)/2), (x^(n + 1)). The second part may carry a sign: (10^-7).
std::size_t writeOperation(const MfsNode* node, char* out, MfsWriteOptions* options, char separator) {
    const MfsNode* first = node->firstChild;
    const MfsNode* second = first != nullptr ? first->nextSibling : nullptr;
    std::size_t count = putByte(out, '(');
    for (int slot = 0; slot < 2; ++slot) {
        if (slot == 1) {
            count += putByte(at(out, count), separator);
        }
        // The slot is rendered to a string first because its finished text decides about the
        // brackets. An absent slot gives an empty text, which needs none: a fraction with only a
        // first part a reads "(a/)".
        const std::string text = plainOf(slot == 0 ? first : second, options);
        // A sign is let through only in the second slot: -x squared must read ((-x)^2), whereas 10
        // to the -7 needs no more than (10^-7).
        const bool bracketed = !readsAsOneOperand(text, slot == 1);
        count += bracketed ? putByte(at(out, count), '(') : 0;
        count += putBytes(at(out, count), text.c_str());
        count += bracketed ? putByte(at(out, count), ')') : 0;
    }
    return count + putByte(at(out, count), ')');
}

}  // namespace

std::size_t writeMfsFractionPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    return writeOperation(node, out, options, '/');
}

std::size_t writeMfsSuperscriptPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    return writeOperation(node, out, options, '^');
}

std::size_t writeMfsSymbolPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    const std::int32_t code = mfsTail<MfsSymbolTail>(node)->code;
    if (hyphenMinus(options) && code == 259) {
        return putByte(out, '-');
    }
    char16_t form[64];
    // The length is capped at the buffer's 64 units, so a larger answer cannot make putUnits read
    // past the array. The last argument is false, so an en dash in a symbol's form stays as it is.
    const std::size_t length =
        symbolPlainText(form, std::size(form), code, (options->flags & kMfsWriteAsciiSymbols) != 0);
    return putUnits(out, form, length < std::size(form) ? length : std::size(form), false);
}

std::size_t writeMfsChoicePlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    return putNode(getMfsChoice(node, nullptr), out, options);
}

std::size_t writeMfsCustomPlain(const MfsNode* node, char* out, MfsWriteOptions* options) {
    const auto makeTree = mfsTail<MfsCustomTail>(node)->tree;
    // The callback builds a tree just for this call and gives up its ownership, as it is freed
    // below. A counting and a writing pass each build their own, so both trees must give the same
    // text.
    MfsNode* tree = makeTree != nullptr ? makeTree(const_cast<MfsNode*>(node)) : nullptr;
    const std::size_t count = putNode(tree, out, options);
    freeMfsTree(tree);
    return count;
}

}  // namespace trellion
