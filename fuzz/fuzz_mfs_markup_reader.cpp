// Feeds arbitrary bytes to the formatted-text markup reader, as UTF-16 or as
// 8-bit text. Whatever parses must write markup that parses back and writes
// the same markup again; copies and plain text must agree with the tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "fuzz_engine.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"

using namespace trellion;

namespace {

// Placeholders become text runs of their names; a name starting with "!"
// becomes a symbol.
int placeholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                MfsParseOptions*) {
    *node = count > 0 && name[0] == u'!' ? newMfsSymbol(parent, count)
                                         : newMfsText(parent, name, count);
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

std::vector<unsigned char> writeAll(const MfsNode* tree, MfsWriteOptions options, bool wide) {
    const std::size_t count = writeMfsMarkup(tree, nullptr, &options);
    std::vector<unsigned char> out(count * (wide ? sizeof(char16_t) : 1) + 1);
    if (writeMfsMarkup(tree, out.data(), &options) != count) {
        std::abort();
    }
    out.resize(count * (wide ? sizeof(char16_t) : 1));
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1 || size > kLargestFuzzInput) {
        return 0;
    }
    startEngineTextOnce();
    const std::uint8_t mode = data[0];
    ++data;
    --size;
    const bool wide = (mode & 1) == 0;
    MfsParseOptions parse;
    parse.encoding = wide ? kMfsUtf16Encoding : kMfsDefault8BitEncoding;
    parse.flags = (mode >> 1) & 3;
    parse.placeholder = (mode & 8) != 0 ? placeholder : nullptr;
    MfsWriteOptions write;
    write.encoding = parse.encoding;
    write.flags = (mode & 16) != 0 ? kMfsWriteQuoteRuns : 0;

    // An exact-length copy, so any read past the end is caught.
    std::vector<unsigned char> input(data, data + size);
    const std::size_t length = wide ? size / 2 : size;
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(&parse, &tree, input.data(), length);
    if (result > kMfsParseTolerated) {
        if (tree != nullptr) {
            std::abort();
        }
        return 0;
    }
    const std::vector<unsigned char> first = writeAll(tree, write, wide);
    MfsNode* again = nullptr;
    const std::size_t firstLength = wide ? first.size() / 2 : first.size();
    std::vector<unsigned char> exact(first);
    if (parseMfsMarkup(&parse, &again, exact.data(), firstLength) > kMfsParseTolerated) {
        std::abort();
    }
    if (writeAll(again, write, wide) != first) {
        std::abort();
    }
    MfsNode* copy = copyMfsTree(tree);
    if (copy == nullptr || writeAll(copy, write, wide) != first) {
        std::abort();
    }
    MfsWriteOptions plain;
    plain.flags = kMfsWritePlainText | (mode & 0x20 ? kMfsWriteLinesAsRows : 0) |
                  (mode & 0x40 ? kMfsWriteAsciiSymbols : 0) |
                  (mode & 0x80 ? kMfsWriteHyphenMinus : 0);
    const std::size_t bytes = writeMfsMarkup(copy, nullptr, &plain);
    std::vector<char> text(bytes + 1);
    if (writeMfsMarkup(copy, text.data(), &plain) != bytes) {
        std::abort();
    }
    copy = normalizeMfsTree(copy, nullptr);
    freeMfsTree(copy);
    freeMfsTree(again);
    freeMfsTree(tree);
    return 0;
}
