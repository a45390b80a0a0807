// The steps that drive the formatted-text editor over nested trees, read
// from bytes: key commands (moves, deletes, line breaks, templates, symbols),
// typing with line ends, pastes of lines and styles into any selection,
// styles, cut, copy, undo and redo. After every step the tree must keep its
// invariants (findMfsTreeFault) and the selection must lie within it. Shared
// by the fuzz target and the editor's tests, which replay random bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>

#include "core/rect16.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/mfs_tree_invariants.h"
#include "model/update/draw_port_interface.h"

namespace trellion::editor_steps {

// Inputs end after this many steps, so one input stays quick.
inline constexpr int kMostSteps = 1000;

inline const char16_t* const kStartTrees[] = {
    u"<0>",
    u"<T'abc'>",
    u"<VL<T'ab'><T'cd'>>",
    u"<SW2<VL<T'ab'><T'cd'>>>",
    u"<VC<H<T'x'></<T'1'><+<T'y'><T'2'>>>><SS2<T'z'><!70>>>",
    u"<H<R<(<T'a'>>><-<T'b'><T'i'>><O3<T'v'>><[<{<|<T'w'>>>>>>",
    u"<VL<T'aa bb'><T'cc dd'><T'ee'><F19xxC8x20xCx>>",
    u"<H<T'k'><?1<T'alt'>><S#FFFFFFFE<T'm'>>>",
    u"</<H<T'n'><T'd'>><SW2<T'p'><T'q'>>>",
};

inline const char* const kPastes[] = {
    "<VL<T'ab'><T'cd'>>",
    "<SW2<VL<T'ab'><T'cd'>>>",
    "<VL<T'ab'><T'cd'><F19xxC8x20x8x>>",
    "</<T'1'><VL<T'x'><T'y'>>>",
    "<H<SI2<T'u'>><+<T'e'><T'2'>>>",
    "<VC<SW2<T'a'>><ST2<T'b'>>>",
    "<0>",
};

inline constexpr char16_t kTyped[] = u"ab ?\n\r1";

inline constexpr int kKeys[] = {
    kMfsKeyLeft,        kMfsKeyRight,          kMfsKeyUp,          kMfsKeyDown,
    kMfsKeyBackspace,   kMfsKeyDelete,         kMfsKeyEnter,       kMfsKeyTab,
    kMfsKeySelectAll,   kMfsKeyHome,           kMfsKeyEnd,         kMfsKeyAlignLeft,
    kMfsKeyAlignRight,  kMfsKeyAlignCentre,    kMfsKeyNextWord,    kMfsKeyPreviousWord,
    kMfsKeyFraction,    kMfsKeySquareBrackets, kMfsKeyParentheses, kMfsKeyBraces,
    kMfsKeySuperscript, kMfsKeyRadical,        kMfsKeyBars,        kMfsKeySubscript,
};

// The bytes, one at a time; zeros after the end.
class StepBytes {
  public:
    StepBytes(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    std::uint8_t take() {
        if (size_ == 0) {
            return 0;
        }
        --size_;
        return *data_++;
    }
    std::size_t size() const { return size_; }

  private:
    const std::uint8_t* data_;
    std::size_t size_;
};

// What the step broke, with the step's name; empty when nothing.
inline std::string faultAfter(MfsEditSession* edit, const char* step) {
    const std::string fault = findMfsTreeFault(edit->tree);
    const std::int32_t count = mfsEditCaretCount(edit);
    if (fault.empty() && edit->start >= 0 && edit->start <= edit->end && edit->end <= count) {
        return {};
    }
    return std::string("after ") + step + ": " + (fault.empty() ? "a selection outside" : fault);
}

inline void paste(MfsEditSession* edit, const char* text, bool markup) {
    // An exact-length copy without a terminator, as the clipboard gives it.
    const std::size_t length = std::strlen(text);
    char* exact = new char[length];
    std::memcpy(exact, text, length);
    pasteIntoMfsEdit(exact, edit, length, markup);
    delete[] exact;
}

// One step; what it broke.
inline std::string step(MfsEditSession* edit, StepBytes& input) {
    const std::uint8_t op = input.take();
    const std::uint8_t arg = input.take();
    switch (op % 9) {
        case 0:
        case 1:
            mfsEditKey(edit, kKeys[arg % std::size(kKeys)], (op & 0x10) != 0);
            return faultAfter(edit, "a key");
        case 2: {
            const std::int32_t count = mfsEditCaretCount(edit);
            const std::uint8_t other = input.take();
            setMfsSelection(arg % (count + 1), edit, other % (count + 1));
            return faultAfter(edit, "a selection");
        }
        case 3: {
            const std::size_t length = 1 + arg % 3;
            char16_t typed[3];
            for (std::size_t i = 0; i < length; ++i) {
                typed[i] = kTyped[input.take() % (std::size(kTyped) - 1)];
            }
            insertMfsText(edit, typed, static_cast<std::int32_t>(length));
            return faultAfter(edit, "typing");
        }
        case 4:
            paste(edit, kPastes[arg % std::size(kPastes)], true);
            return faultAfter(edit, "a markup paste");
        case 5:
            paste(edit, (arg & 1) != 0 ? "x\ny" : "p\r\n\r\nq", false);
            return faultAfter(edit, "a text paste");
        case 6: {
            MfsTextStyle style;
            style.bold = static_cast<std::int16_t>(1 + arg % 2);
            style.scriptLevel = static_cast<std::int16_t>((arg >> 1) % 2);
            applyMfsEditStyle(style, edit);
            return faultAfter(edit, "a style");
        }
        case 7: {
            MfsClipTexts texts;
            const int taken =
                (arg & 1) != 0 ? cutMfsSelection(&texts, edit) : copyMfsSelection(&texts, edit);
            if (taken != 0) {
                pasteIntoMfsEdit(texts.markup.bytes, edit, texts.markup.length, true);
                freeMfsClipTexts(&texts);
            }
            return faultAfter(edit, "cut or copy and paste");
        }
        default:
            if ((arg & 1) != 0) {
                mfsEditKey(edit, kMfsKeySymbolBit | (arg >> 1), false);
                return faultAfter(edit, "a symbol");
            }
            if (canSwapMfsEditSnapshot(edit, (arg >> 1) & 1)) {
                swapMfsEditSnapshot(edit, (arg >> 1) & 1 ? 0 : 1);
                return faultAfter(edit, "undo or redo");
            }
            return {};
    }
}

// Opens the start tree the first byte names and runs the steps the rest
// give; the first fault, or empty.
inline std::string runEditorSteps(const std::uint8_t* data, std::size_t size) {
    StepBytes input(data, size);
    const std::u16string start(kStartTrees[input.take() % std::size(kStartTrees)]);
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(nullptr, &tree, start.data(), start.size()) > kMfsParseTolerated) {
        return "a start tree that does not read";
    }
    MfsEditSession* edit = newMfsEditSession(Rect16{0, 0, 200, 60}, tree, DrawContext{});
    if (edit == nullptr) {
        freeMfsTree(tree);
        return {};
    }
    std::string fault;
    for (int i = 0; i < kMostSteps && input.size() > 0 && fault.empty(); ++i) {
        fault = step(edit, input);
    }
    freeMfsTree(endMfsEdit(edit, 0));
    return fault;
}

}  // namespace trellion::editor_steps
