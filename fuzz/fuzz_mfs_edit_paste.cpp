// Feeds arbitrary clipboard bytes to the formatted-text editor: as markup
// (UTF-8, then the system's code page) or as plain text, into a caret or over
// a selection of a small tree, and as 8-bit text made into lines. Whatever
// lands in the tree must write markup that parses back to the same markup.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "fuzz_engine.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"

using namespace trellion;

namespace {

std::vector<char16_t> markupOf(const MfsNode* tree) {
    const std::size_t count = writeMfsMarkup(tree, nullptr, nullptr);
    std::vector<char16_t> out(count + 1);
    if (writeMfsMarkup(tree, out.data(), nullptr) != count) {
        std::abort();
    }
    out.resize(count);
    return out;
}

void checkRoundTrip(const MfsNode* tree) {
    std::vector<char16_t> first = markupOf(tree);
    MfsNode* again = nullptr;
    if (parseMfsMarkup(nullptr, &again, first.data(), first.size()) > kMfsParseTolerated ||
        markupOf(again) != first) {
        std::abort();
    }
    freeMfsTree(again);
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
    // An exact-length copy without a terminator, as other programs may give.
    const std::vector<char> input(data, data + size);

    const char16_t start[] = u"<H<T2xab></<T1xc><VL<T1xd><T1xe>>>>";
    MfsNode* tree = nullptr;
    parseMfsMarkup(nullptr, &tree, start, sizeof start / sizeof start[0] - 1);
    MfsEditSession* edit = newMfsEditSession(Rect16{0, 0, 100, 40}, tree, DrawContext{});
    if (edit == nullptr) {
        freeMfsTree(tree);
        return 0;
    }
    const std::int32_t count = mfsEditCaretCount(edit);
    setMfsSelection((mode >> 2) % (count + 1), edit, (mode >> 5) % (count + 1));
    pasteIntoMfsEdit(input.data(), edit, input.size(), (mode & 1) != 0);
    checkRoundTrip(edit->tree);
    if ((mode & 2) != 0) {
        swapMfsEditSnapshot(edit, 1);
        checkRoundTrip(edit->tree);
    }
    freeMfsTree(endMfsEdit(edit, 0));

    if (MfsNode* lines = mfsFromPlainText(input.data(), input.size(), mode % 4)) {
        checkRoundTrip(lines);
        freeMfsTree(lines);
    }
    return 0;
}
