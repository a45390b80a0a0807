// Label text as formatted text: subscripts, named characters, italic and
// upright runs and the shortcut mark of buttons, as markup.
#include "label_fixture.h"
#include "mathtext/labels/label_mfs.h"

namespace trellion {
namespace {

using testing::LabelTest;
using testing::narrow;

// Runs quoted, as a person writes them.
std::u16string writeMarkup(const MfsNode* tree) {
    MfsWriteOptions options;
    // Quoting makes run boundaries visible: the markup shows that "{pi}r" becomes the single run
    // 'πr', while "a-2" splits into 'a' and '-2'.
    options.flags = kMfsWriteQuoteRuns;
    return testing::writeMarkup(tree, &options);
}

// With italic set, the expected SS2 wraps Latin letters and π, while digits, signs, brackets and Δ
// stay upright. Brackets make a subscript only after a base and with something inside, so "[1]"
// and "A[]b" keep theirs as text.
struct MarkupCase {
    const char16_t* label;
    bool italic;
    bool accelerator;
    const char16_t* markup;
    char16_t key;
};

TEST_F(LabelTest, LabelTextAsMarkup) {
    const MarkupCase cases[] = {
        {u"A", true, false, u"<SS2<T'A'>>", 0},
        {u"A", false, false, u"<T'A'>", 0},
        {u"x[1]2", true, false, u"<H<-<SS2<T'x'>><T'1'>><T'2'>>", 0},
        {u"m[12]", true, false, u"<-<SS2<T'm'>><T'12'>>", 0},
        {u"[1]", true, false, u"<T'[1]'>", 0},
        {u"[10]", true, false, u"<T'[10]'>", 0},
        {u"A[]b", true, false, u"<H<SS2<T'A'>><T'[]'><SS2<T'b'>>>", 0},
        {u"{pi}r", true, false, u"<SS2<T'πr'>>", 0},
        {u"{Delta}x", true, false, u"<H<T'Δ'><SS2<T'x'>>>", 0},
        {u"2x+y", true, false, u"<H<T'2x+'><SS2<T'y'>>>", 0},
        {u"a-2", true, false, u"<H<SS2<T'a'>><T'-2'>>", 0},
        {u"&Go", false, true, u"<H<SU2<T'G'>><T'o'>>", u'G'},
        {u"&&", false, true, u"<T'&'>", 0},
        {u"A & B", false, true, u"<T'A & B'>", 0},
        {u"&Go", false, false, u"<T'&Go'>", 0},
        {u"", true, false, u"<0>", 0},
    };
    for (const MarkupCase& c : cases) {
        const std::u16string_view label(c.label);
        SCOPED_TRACE(narrow(label));
        LabelAccelerator accelerator;
        // A null accelerator turns shortcut parsing off, so "&Go" keeps its ampersand. With one
        // passed, "&&" yields a single literal ampersand, and one before a space stays as typed.
        MfsNode* tree = labelToMfs(label, nullptr, c.accelerator ? &accelerator : nullptr, c.italic);
        ASSERT_NE(tree, nullptr);
        EXPECT_EQ(writeMarkup(tree), std::u16string(c.markup));
        EXPECT_EQ(accelerator.key, c.key);
        // The caller owns the tree, so each pass must free it.
        freeMfsTree(tree);
    }
}

TEST_F(LabelTest, EscapesExpandInPlainText) {
    std::u16string text = u"{alpha}+{beta}";
    EXPECT_TRUE(expandLabelEscapes(text, 64));
    EXPECT_EQ(text, u"α+β");
    std::u16string tight = u"{alpha}{beta}";
    // Replacing {alpha} first leaves "α{beta}", 7 characters: not below 7, so nothing changes, but
    // below 8, after which {beta} shrinks it to 2.
    EXPECT_FALSE(expandLabelEscapes(tight, 7)) << "only what keeps the text below the capacity";
    EXPECT_EQ(tight, u"{alpha}{beta}");
    EXPECT_TRUE(expandLabelEscapes(tight, 8));
    EXPECT_EQ(tight, u"αβ");
    std::u16string none = u"{nothing}";
    EXPECT_FALSE(expandLabelEscapes(none, 64));
}

TEST_F(LabelTest, LabelTreeFollowsTheItalicPreference) {
    GObj* a = freePoint(10, 10);
    setUserLabel(a, u"P[1]", false);
    buildLabelMfs(a);
    EXPECT_EQ(writeMarkup(a->label.tree), u"<-<SS2<T'P'>><T'1'>>");
    sketch->prefs.mathItalicization = 0;
    // The preference is read while the tree is built, so changing it takes a rebuild to show.
    buildLabelMfs(a);
    EXPECT_EQ(writeMarkup(a->label.tree), u"<-<T'P'><T'1'>>");
    // Rebuilding marks the box stale, which makes getLabelRect measure again when next asked.
    EXPECT_EQ(a->labelBox.width, kStaleLabelWidth);
}

}  // namespace
}  // namespace trellion
