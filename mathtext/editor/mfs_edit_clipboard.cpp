// The editor's clipboard texts, pasting, and formatted text made from plain
// 8-bit text.
#include <cstring>
#include <vector>

#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "mathtext/carets/mfs_caret.h"
#include "mathtext/editor/mfs_edit_internal.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

namespace trellion {

namespace {

// The markup is written twice: a pass with a null buffer only measures it, then the second fills a
// block of exactly that size plus a terminator. When memory runs out the output entry is left
// untouched.
bool writeClipText(const MfsNode* tree, std::uint32_t flags, MfsClipText* out) {
    MfsWriteOptions options;
    options.flags = flags;
    options.encoding = kUtf8TextEncoding;
    const std::size_t count = writeMfsMarkup(tree, nullptr, &options);
    auto* bytes = static_cast<char*>(allocWithReserve(count + 1, 0));
    if (bytes == nullptr) {
        return false;
    }
    // Both passes must run with the same flags, or the measured count would not fit what the
    // second one writes.
    options.flags = flags;
    writeMfsMarkup(tree, bytes, &options);
    bytes[count] = 0;
    out->bytes = bytes;
    // The length includes the terminating zero: a text of 5 bytes reports 6.
    out->length = count + 1;
    return true;
}

// The three texts of the selection, taken from a copy of the tree.
int selectionTexts(MfsEditSession* edit, MfsClipTexts* texts) {
    *texts = MfsClipTexts{};
    // cutMfsRange takes the selection out of the tree it is given, so it gets a copy and the
    // edited tree keeps its text.
    MfsNode* copy = copyMfsTree(edit->tree);
    if (copy == nullptr) {
        return 0;
    }
    MfsNode* part = nullptr;
    cutMfsRange(&part, nullptr, &copy, edit->start, edit->end, edit->context);
    freeMfsTree(copy);
    if (part == nullptr) {
        return 0;
    }
    // The filter gets the part's address and may replace it or leave null, hence the null check
    // after the call; a zero result refuses the whole copy.
    const auto filter = edit->callbacks.copyFilter;
    const bool ok =
        (filter == nullptr || filter(edit, &part) != 0) && part != nullptr &&
        writeClipText(part, kMfsWriteQuoteRuns, &texts->markup) &&
        writeClipText(part, kMfsWritePlainText, &texts->plain) &&
        writeClipText(part, kMfsWritePlainText | kMfsWriteAsciiSymbols, &texts->asciiPlain);
    freeMfsTree(part);
    // The texts are written one after another and the chain stops at the first failure. The ones
    // already made are released here, so the caller gets all three or none.
    if (!ok) {
        freeMfsClipTexts(texts);
        return 0;
    }
    return 1;
}

// Markup as UTF-8; when that fails, or its runs are no UTF-8, as 8-bit text
// in the system's code page.
MfsNode* readPastedMarkup(const char* text, std::size_t length) {
    MfsParseOptions utf8;
    utf8.encoding = kUtf8TextEncoding;
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(&utf8, &tree, text, length);
    if (result <= kMfsParseTolerated && utf8.lossy == 0) {
        return tree;
    }
    // The UTF-8 tree is held until the second reading has succeeded. If the code page fails too,
    // the first result is returned after all, which may be null.
    MfsParseOptions local;
    local.encoding = currentTextLanguageIndex();
    MfsNode* other = nullptr;
    if (parseMfsMarkup(&local, &other, text, length) <= kMfsParseTolerated) {
        freeMfsTree(tree);
        return other;
    }
    return tree;
}

// A run of the converted bytes, or an empty slot for none.
MfsNode* lineOf(const char* bytes, std::size_t length, int encoding, bool* failed) {
    // An empty line still needs a node, or it would lose its place between its neighbours.
    if (length == 0) {
        return newMfsNode(kMfsEmpty, nullptr, 0);
    }
    char16_t* wide = nullptr;
    int lossy = 0;
    const int units =
        encodedTextToWide(encoding, 0, bytes, static_cast<int>(length), &wide, &lossy);
    // A line that converts to no units becomes an empty slot and is not an error; only a node that
    // cannot be made sets the failure flag.
    MfsNode* run = units > 0 ? newMfsText(nullptr, wide, units) : newMfsNode(kMfsEmpty, nullptr, 0);
    freeWithReserve(wide);
    if (run == nullptr) {
        *failed = true;
    }
    return run;
}

bool isLineEnd(char byte) {
    return byte == '\r' || byte == '\n';
}

}  // namespace

void freeMfsClipTexts(MfsClipTexts* texts) {
    freeWithReserve(texts->markup.bytes);
    freeWithReserve(texts->plain.bytes);
    freeWithReserve(texts->asciiPlain.bytes);
    *texts = MfsClipTexts{};
}

// An empty selection beeps here, while cutMfsSelection passes over it silently.
int copyMfsSelection(MfsClipTexts* texts, MfsEditSession* edit) {
    *texts = MfsClipTexts{};
    if (edit->start == edit->end || selectionTexts(edit, texts) == 0) {
        mfsEditBeep();
        return 0;
    }
    return 1;
}

int cutMfsSelection(MfsClipTexts* texts, MfsEditSession* edit) {
    *texts = MfsClipTexts{};
    if (edit->start == edit->end) {
        return 0;
    }
    // The texts are secured before anything is deleted, so a failed copy leaves the edited text as
    // it was.
    if (selectionTexts(edit, texts) == 0) {
        mfsEditBeep();
        return 0;
    }
    deleteMfsSelection(edit, edit->start, edit->end);
    return 1;
}

// Markup is parsed, filtered and inserted as a tree; anything else is converted from UTF-8 and
// goes in through insertMfsText. Returns 0 with a beep when nothing went in.
int pasteIntoMfsEdit(const char* text, MfsEditSession* edit, std::size_t length, bool isMarkup) {
    // Data from other programs may lack the terminator: the length bounds it.
    std::size_t count = 0;
    while (count < length && text[count] != 0) {
        ++count;
    }
    int inserted = 0;
    if (isMarkup) {
        MfsNode* tree = count > 0 ? readPastedMarkup(text, count) : nullptr;
        // The filter may change or replace the tree, for example to detach or rebind its
        // references. When it returns 0 the paste is refused and the tree is freed here.
        const auto filter = edit->callbacks.pasteFilter;
        if (tree != nullptr && filter != nullptr && filter(edit, &tree) == 0) {
            freeMfsTree(tree);
            tree = nullptr;
        }
        if (tree != nullptr) {
            inserted = insertMfsTree(edit, tree);
        }
    } else if (count > 0) {
        char16_t* wide = nullptr;
        int lossy = 0;
        const int units =
            encodedTextToWide(kUtf8TextEncoding, 0, text, static_cast<int>(count), &wide, &lossy);
        if (units > 0) {
            insertMfsText(edit, wide, units);
            // insertMfsText returns nothing, so text that converts to at least one unit counts as
            // pasted.
            inserted = 1;
        }
        freeWithReserve(wide);
    }
    if (inserted == 0) {
        mfsEditBeep();
    }
    refreshMfsCurrentStyle(edit);
    return inserted;
}

// The caller owns the copy. Normalizing may return another root, so its result replaces the
// pointer. On failure the pointer is null.
int copyMfsResult(const MfsNode* tree, MfsNode** copy) {
    *copy = copyMfsTree(tree);
    if (*copy == nullptr) {
        return kMfsParseNoMemory;
    }
    *copy = normalizeMfsTree(*copy, nullptr);
    return 0;
}

// Returns a single run for one line, a lines node for several, and null when a node cannot be
// made. Input ends at the length or at the first zero byte.
MfsNode* mfsFromPlainText(const char* bytes, std::size_t length, int encoding) {
    std::size_t count = 0;
    while (count < length && bytes[count] != 0) {
        ++count;
    }
    struct Line {
        std::size_t first;
        std::size_t length;
    };
    std::vector<Line> lines;
    std::size_t first = 0;
    for (std::size_t i = 0; i < count;) {
        if (!isLineEnd(bytes[i])) {
            ++i;
            continue;
        }
        lines.push_back({first, i - first});
        std::size_t next = i + 1;
        // Two different end bytes in a row count as one line end, two equal ones as two.
        // "ab\r\ncd" gives the lines {0, 2} and {4, 2}; "a\n\nb" gives {0, 1}, {2, 0} and {3, 1},
        // the middle one empty.
        if (next < count && isLineEnd(bytes[next]) && bytes[next] != bytes[i]) {
            ++next;
        }
        i = first = next;
    }
    // A line end at the very end adds no empty line: "a\n" stays one line. Empty text still yields
    // one line, so the list has at least one entry below.
    if (first < count || lines.empty()) {
        lines.push_back({first, count - first});
    }
    bool failed = false;
    if (lines.size() == 1) {
        // A sole line starts at byte 0, so its offset can be left out.
        return lineOf(bytes, lines[0].length, encoding, &failed);
    }
    MfsNode* node = newMfsNode(kMfsLines, nullptr, 0);
    for (const Line& line : lines) {
        MfsNode* run =
            node != nullptr ? lineOf(bytes + line.first, line.length, encoding, &failed) : nullptr;
        // A missing lines node ends here too, since no run is made without it. Freeing the node
        // also drops the lines adopted so far.
        if (run == nullptr) {
            freeMfsTree(node);
            return nullptr;
        }
        adoptMfsChild(node, run);
    }
    return node;
}

}  // namespace trellion
