/*
 * Turns a label's text into a tree of formatted nodes. labelToMfs cuts the text at its first
 * bracket group, picks a markup template for the parts and lets the markup parser call back into
 * labelPlaceholder for each one. The main part goes to styleLabelText, which cuts it into pieces
 * of one style and builds nodes from them; subscript and rest go through labelToMfs again, so
 * nested and later groups are handled the same way. One accelerator slot is passed down through
 * that recursion. The two string functions, for reading and for escapes, build no tree.
 */
#include "mathtext/labels/label_mfs.h"

#include <algorithm>
#include <vector>

#include "core/text/string_groups.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"

namespace trellion {

namespace {

constexpr int kSeparatorGroup = 3;
constexpr int kSeparatorItem = 67;
constexpr int kEscapeGroup = 23;
// Upper bound of the table walk: pair n has its name at item 2n and its replacement at 2n + 1, so
// items 0 to 127 are looked at.
constexpr int kMaxEscapePairs = 64;
constexpr std::int16_t kStyleOn = 2;

bool isCapitalGreek(char16_t c) {
    return c >= u'\u0391' && c <= u'\u03AB';
}

// Digits and capital Greek letters stand upright.
bool startsUpright(char16_t c) {
    return (c >= u'0' && c <= u'9') || isCapitalGreek(c);
}

bool isSeparator(char16_t c) {
    return groupStringView(kSeparatorGroup, kSeparatorItem).find(c) != std::u16string_view::npos;
}

struct Escape {
    std::u16string_view name;
    std::u16string_view replacement;
};

// The named character whose name starts the text.
bool matchEscape(std::u16string_view text, Escape* found) {
    for (int pair = 0; pair < kMaxEscapePairs; ++pair) {
        const std::u16string_view name = groupStringView(kEscapeGroup, 2 * pair);
        // The first empty name ends the table, so pairs must follow each other without a gap.
        // Where one name begins another, the earlier pair wins.
        if (name.empty()) {
            return false;
        }
        if (text.substr(0, name.size()) == name) {
            *found = {name, groupStringView(kEscapeGroup, 2 * pair + 1)};
            return true;
        }
    }
    return false;
}

// A replacement in angle brackets is markup source to be parsed, not characters to show. Two units
// are the least, so a lone bracket stays text.
bool isMarkupReplacement(std::u16string_view text) {
    return text.size() >= 2 && text.front() == u'<' && text.back() == u'>';
}

// A stretch of one style. With markup set, the text is source for the parser and the piece becomes
// a subtree of its own.
struct Piece {
    std::u16string text;
    bool italic = false;
    bool underline = false;
    bool markup = false;
};

class PieceList {
  public:
    // Text joins the last piece when both are plain and equally italic; an underlined or markup
    // piece stays alone from both sides. So italic "a" then italic "b" make one piece "ab", while
    // an upright "1" after them opens a second.
    void add(std::u16string_view text, bool italic, bool underline = false, bool markup = false) {
        if (!pieces_.empty() && !markup && !underline) {
            Piece& last = pieces_.back();
            if (!last.markup && !last.underline && last.italic == italic) {
                last.text.append(text);
                return;
            }
        }
        pieces_.push_back(Piece{std::u16string(text), italic, underline, markup});
    }
    void add(char16_t c, bool italic, bool underline = false) {
        add(std::u16string_view(&c, 1), italic, underline);
    }
    const std::vector<Piece>& pieces() const { return pieces_; }

  private:
    std::vector<Piece> pieces_;
};

// The style of a run is fixed by its first character and holds until an escape or a separator:
// with italic asked for, "x2" is one italic piece and "2x" one upright piece.
void cutIntoPieces(std::u16string_view text, bool italic, LabelAccelerator* accelerator,
                   PieceList& out) {
    const std::size_t n = text.size();
    // Past the end this gives a zero unit, which the tests below take as no character following.
    const auto next = [&](std::size_t i) { return i + 1 < n ? text[i + 1] : u'\0'; };
    const auto italicFrom = [&](std::size_t i) { return italic && i < n && !startsUpright(text[i]); };
    bool runItalic = italicFrom(0);
    std::size_t i = 0;
    while (i < n) {
        const char16_t c = text[i];
        if (accelerator != nullptr && c == u'&') {
            const char16_t marked = next(i);
            // A doubled mark stands for one plain "&" and leaves the accelerator unset.
            if (marked == u'&') {
                out.add(u'&', runItalic);
                i += 2;
                continue;
            }
            // The marked character becomes a piece of its own, so "&File" gives an underlined "F"
            // and then "ile". A mark before a space, a sign, "!" or the end, or after the first
            // one found, stays in the text as "&".
            const bool markable = marked != u'\0' && marked != u' ' && marked != u'!' &&
                                  marked != u'+' && marked != u'-';
            if (markable && !accelerator->found) {
                accelerator->found = true;
                accelerator->key = marked;
                out.add(marked, runItalic && !startsUpright(marked), true);
                i += 2;
                continue;
            }
            out.add(c, runItalic);
            ++i;
            continue;
        }
        Escape escape;
        if (c == u'{' && matchEscape(text.substr(i), &escape)) {
            // The replacement's own first character decides its style, whatever run it stands in,
            // and the text after it opens a new run: the "2" in "{pi}2" is upright. The matched
            // name is not empty, so the scan moves on.
            const bool escapeItalic = italic && !escape.replacement.empty() &&
                                      !startsUpright(escape.replacement.front());
            out.add(escape.replacement, escapeItalic, false, isMarkupReplacement(escape.replacement));
            i += escape.name.size();
            runItalic = italicFrom(i);
            continue;
        }
        if (isSeparator(c)) {
            // A separator before a digit or capital Greek letter opens that
            // upright run; before anything else it stands alone.
            const char16_t following = next(i);
            out.add(c, false);
            runItalic = italic && following != u'\0' && !startsUpright(following);
            ++i;
            continue;
        }
        out.add(c, runItalic);
        ++i;
    }
}

MfsNode* styleNode(MfsNode* parent, const MfsTextStyle& style) {
    MfsNode* node = newMfsNode(kMfsStyle, parent, 0);
    if (node != nullptr) {
        mfsTail<MfsStyleTail>(node)->style = style;
    }
    return node;
}

// False means a node could not be made or the markup not parsed; what was already hung under the
// parent is left for the caller to free.
bool addPiece(MfsNode* parent, const Piece& piece) {
    if (piece.markup) {
        MfsNode* tree = nullptr;
        if (parseMfsMarkup(nullptr, &tree, piece.text) > kMfsParseTolerated || tree == nullptr) {
            return false;
        }
        adoptMfsChild(parent, tree);
        return true;
    }
    MfsNode* holder = parent;
    if (piece.underline) {
        MfsTextStyle underline;
        underline.underline = kStyleOn;
        holder = styleNode(parent, underline);
        if (holder == nullptr) {
            return false;
        }
    }
    return newMfsText(holder, piece.text.data(), static_cast<std::int32_t>(piece.text.size())) !=
           nullptr;
}

// Upright pieces go straight into the row; each stretch of italic pieces
// shares one style node.
bool buildPieces(MfsNode* row, const std::vector<Piece>& pieces) {
    MfsNode* italicNode = nullptr;
    for (const Piece& piece : pieces) {
        if (!piece.italic) {
            // Without this reset a later italic piece would join the earlier style node and so
            // come before the upright text that separates them.
            italicNode = nullptr;
            if (!addPiece(row, piece)) {
                return false;
            }
            continue;
        }
        if (italicNode == nullptr) {
            MfsTextStyle style;
            style.italic = kStyleOn;
            italicNode = styleNode(row, style);
            if (italicNode == nullptr) {
                return false;
            }
        }
        if (!addPiece(italicNode, piece)) {
            return false;
        }
    }
    return true;
}

// Carries the parts through the parser to labelPlaceholder. The parts are views into the label's
// text, which must outlive the parse.
struct LabelParseOptions : MfsParseOptions {
    std::u16string_view main;
    std::u16string_view subscript;
    std::u16string_view rest;
    LabelAccelerator* accelerator = nullptr;
    bool italic = false;
};

// "1" the styled main text, "2" the subscript, "3" the rest.
int labelPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                     MfsParseOptions* options) {
    // The cast holds because labelToMfs, which installs this callback, passes a LabelParseOptions.
    auto* label = static_cast<LabelParseOptions*>(options);
    if (count != 1) {
        return kMfsParseSyntaxError;
    }
    MfsNode* made = nullptr;
    switch (name[0]) {
        case u'1':
            made = styleLabelText(label->main, label->italic, label->accelerator);
            break;
        case u'2':
            // Subscript and rest are both shorter than the text they were cut from, so the
            // recursion ends. They are made without a parent, since the node is appended below.
            made = labelToMfs(label->subscript, nullptr, label->accelerator, label->italic);
            break;
        case u'3':
            made = labelToMfs(label->rest, nullptr, label->accelerator, label->italic);
            break;
        default:
            return kMfsParseSyntaxError;
    }
    if (made == nullptr) {
        return kMfsParseNoMemory;
    }
    if (parent != nullptr) {
        appendMfsChild(parent, made);
    }
    *node = made;
    return kMfsParseOk;
}

}  // namespace

std::u16string subscriptDigitsForReading(std::u16string_view text) {
    constexpr char16_t kSubscriptZero = u'\u2080';
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    std::u16string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const char16_t c = text[at];
        // A group counts only when it holds nothing but digits, at least one, and follows
        // something other than a space or "[". So both groups of "a[1][2]" are converted, while
        // "[1]", "x [1]" and "x[]" stay as typed.
        const std::size_t close = c == u'[' ? text.find(u']', at) : std::u16string_view::npos;
        const bool afterName = at > 0 && text[at - 1] != u' ' && text[at - 1] != u'[';
        if (close != std::u16string_view::npos && close > at + 1 && afterName &&
            std::all_of(text.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                        text.begin() + static_cast<std::ptrdiff_t>(close), isDigit)) {
            for (std::size_t i = at + 1; i < close; ++i) {
                out.push_back(static_cast<char16_t>(kSubscriptZero + (text[i] - u'0')));
            }
            at = close + 1;
            continue;
        }
        out.push_back(c);
        ++at;
    }
    return out;
}

LabelSubscript splitLabelSubscript(std::u16string_view text) {
    LabelSubscript result;
    if (text.size() < 4) {
        return result;
    }
    const std::size_t open = text.find(u'[');
    if (open == std::u16string_view::npos) {
        return result;
    }
    // Depth finds the matching bracket: in "x[a[1]]" the group opens at 1 and closes at 6. If the
    // first group is empty, as in "x[][1]", the search stops there with no split.
    int depth = 0;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == u'[') {
            ++depth;
        } else if (text[i] == u']' && --depth == 0) {
            if (i == open + 1) {
                return result;
            }
            return LabelSubscript{true, open, i};
        }
    }
    return result;
}

MfsNode* styleLabelText(std::u16string_view text, bool italic, LabelAccelerator* accelerator) {
    // A label such as "[1]ab" has an empty main part, and its subscript still needs a node to hang
    // on. Null is kept for failure.
    if (text.empty()) {
        return newMfsNode(kMfsEmpty, nullptr, 0);
    }
    PieceList pieces;
    cutIntoPieces(text, italic, accelerator, pieces);
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    if (!buildPieces(row, pieces.pieces())) {
        freeMfsTree(row);
        return nullptr;
    }
    // A row of one child is dropped in favour of the child, which must be taken out first or
    // freeing the row would free it too.
    if (row->firstChild != nullptr && row->firstChild->nextSibling == nullptr) {
        MfsNode* only = row->firstChild;
        replaceMfsChild(only, nullptr, row);
        freeMfsTree(row);
        return only;
    }
    return row;
}

MfsNode* labelToMfs(std::u16string_view text, MfsNode* parent, LabelAccelerator* accelerator,
                    bool italic) {
    LabelParseOptions options;
    options.placeholder = labelPlaceholder;
    options.accelerator = accelerator;
    options.italic = italic;
    const LabelSubscript split = splitLabelSubscript(text);
    std::u16string_view markup = u"<%1>";
    options.main = text;
    // Text that is one group from end to end, as "[ab]", has nothing to be a subscript of and is
    // styled whole, brackets included. "x[1]2" splits into "x", "1" and "2" and takes the template
    // with a row.
    if (split.split && !(split.open == 0 && split.close + 1 == text.size())) {
        options.main = text.substr(0, split.open);
        options.subscript = text.substr(split.open + 1, split.close - split.open - 1);
        options.rest = text.substr(split.close + 1);
        markup = options.rest.empty() ? u"<-<%1><%2>>" : u"<H<-<%1><%2>><%3>>";
    }
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(&options, &tree, markup) > kMfsParseTolerated || tree == nullptr) {
        return nullptr;
    }
    // Normalising may hand back another root, so only the returned pointer is used from here on,
    // and the parent adopts the finished tree.
    tree = normalizeMfsTree(tree, nullptr);
    if (parent != nullptr && tree != nullptr) {
        adoptMfsChild(parent, tree);
    }
    return tree;
}

bool expandLabelEscapes(std::u16string& text, std::size_t capacity) {
    bool replaced = false;
    // Bounded, so that a replacement that spells a name cannot go on for ever.
    for (std::size_t round = 0; round < capacity + 1; ++round) {
        bool changed = false;
        for (std::size_t at = text.find(u'{'); at != std::u16string::npos;
             at = text.find(u'{', at + 1)) {
            Escape escape;
            if (!matchEscape(std::u16string_view(text).substr(at), &escape) ||
                isMarkupReplacement(escape.replacement)) {
                continue;
            }
            // The length after replacing must stay below the capacity: eight units with "{pi}"
            // turned into one give 8 - 4 + 1 = 5. One that does not fit is passed over and the
            // next brace is tried.
            if (text.size() - escape.name.size() + escape.replacement.size() >= capacity) {
                continue;
            }
            text.replace(at, escape.name.size(), escape.replacement);
            changed = replaced = true;
            // The search starts again from the front, as the new text may complete a name with
            // what stands before it.
            break;
        }
        if (!changed) {
            break;
        }
    }
    return replaced;
}

}  // namespace trellion
