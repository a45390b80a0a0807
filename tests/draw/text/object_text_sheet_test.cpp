// Texts about objects drawn through the port in DejaVu Sans: value displays
// (scientific, infinite, fractions of pi, term styles), names under their
// kind's sign, lists and expressions, compared with the reference image in
// tests/draw/reference. Set TRELLION_UPDATE_REFERENCE=1 to write a new
// reference after a deliberate change; the rendered sheet is also left in
// the working directory.
#include <gtest/gtest.h>

#include <QDir>
#include <cstdlib>
#include <limits>
#include <vector>

#include "compute/expressions/expression_mfs.h"
#include "core/memory/list_arena.h"
#include "draw/text/font_list.h"
#include "../draw_test_support.h"
#include "mathtext/layout/mfs_layout.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj_alloc.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/fixed_font_source.h"

namespace trellion {
namespace {

using testing::FixedFontSource;

// Builds a fixed set of text trees, draws them side by side in rows on one canvas and compares the
// picture with a stored one. trees() makes the nodes, partly from objects that object() links into
// the fixture's sketch, and passes their ownership to render(). render() lays out, draws and frees
// them one at a time, and the test saves and compares the result. The sketch has to be current
// before the trees are built, so SetUp creates and installs it first. The order in trees() decides
// positions, so a new item in the middle moves what follows.
class ObjectTextSheetTest : public testing::DrawTest {
  protected:
    void SetUp() override {
        DrawTest::SetUp();
        source.faces = {{u"Tahoma"}, {u"Symbol"}};
        startFontList(&source);
        sketch = newSketch(nullptr);
        ASSERT_NE(sketch, nullptr);
        setCurrentSketch(sketch);
    }
    void TearDown() override {
        // The current sketch is cleared before the sketch is freed, so that the global setting
        // does not refer to freed memory.
        setCurrentSketch(nullptr);
        freeSketch(sketch);
        DrawTest::TearDown();
    }

    // Fills in an object by hand and links it into the sketch and to its parents, in the order
    // they are given. The caller gets a pointer to an object that is already in the sketch's list.
    GObj* object(KindId kind, std::int32_t genus, std::u16string_view label, std::int32_t origin,
                 std::initializer_list<GObj*> parents = {}) {
        GObjHead head;
        GObj* obj = allocGObj(kind, head);
        EXPECT_NE(obj, nullptr);
        obj->genus = genus;
        obj->defined = 1;
        // The label array is filled to its full length: units past the end of the label become 0,
        // an empty label gives all zeros, and a label longer than kInlineLabelUnits is cut.
        for (std::size_t i = 0; i < kInlineLabelUnits; ++i) {
            obj->label.inlineText[i] = i < label.size() ? label[i] : 0;
        }
        obj->label.originLevel = origin;
        // The link is kept on both sides: the object lists its parent and the parent lists the
        // object as a child.
        for (GObj* parent : parents) {
            listAppendPointer(&obj->parents, parent);
            listAppendPointer(&parent->children, obj);
        }
        // The object goes to the tail of a doubly linked list. The old tail's next, or firstObject
        // when the list is empty, is set while lastObject still holds the old tail, so lastObject
        // must change last.
        obj->previous = sketch->lastObject;
        obj->next = nullptr;
        (sketch->lastObject != nullptr ? sketch->lastObject->next : sketch->firstObject) = obj;
        sketch->lastObject = obj;
        return obj;
    }

    // The trees of the sheet, in rows.
    std::vector<MfsNode*> trees() {
        std::vector<MfsNode*> out;
        // Value displays in a row of one slot list each.
        const struct {
            double value;
            int precision;
            int style;
        } values[] = {{2.5e6, 2, kPlainNumber},
                      {-0.0006, 3, kPlainNumber},
                      {-1, 2, kFollowingCoefficient},
                      {-std::numeric_limits<double>::infinity(), 2, kPlainNumber},
                      {3.26e-9 * 1e16, 1, kAddedConstant}};
        for (const auto& v : values) {
            // A separate slot list serves each value. The text node is made from the slots first,
            // because setValueMfsNumber gets only the slot list and no node. The list is freed
            // before the row is laid out, so the row must not depend on it later.
            ListRef valueSlots = 0;
            newListWithCount(kValueSlotCount, &valueSlots, kValueSlotCount);
            for (int i = 0; i < kValueSlotCount; ++i) {
                listItems(valueSlots, nullptr)[i] = 0;
            }
            MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
            MfsNode* text = nullptr;
            newValueTextNode(row, &text, valueSlots, 0);
            setValueMfsNumber(valueSlots, v.value, 0, v.precision, v.style);
            out.push_back(row);
            freeList(&valueSlots);
        }
        // 2.0943951 is two thirds of pi and -3.14159265 is minus pi, to the digits given, which
        // covers a fraction and a negative whole multiple.
        out.push_back(newValueMfs(2.0943951, 2, true));
        out.push_back(newValueMfs(-3.14159265, 2, true));
        // Names under their signs, with and without nouns.
        GObj* a = object(kind::Point, genus::Point, u"A", 7);
        GObj* b = object(kind::Point, genus::Point, u"B", 7);
        GObj* c = object(kind::Point, genus::Point, u"C", 7);
        out.push_back(buildObjectNameMfs(object(kind::Straight, genus::Segment, u"AB", 2, {a, b}),
                                         nullptr, kNounWithArticle, false));
        out.push_back(buildObjectNameMfs(object(kind::Straight, genus::Ray, u"AB", 2, {a, b}),
                                         nullptr, kNounTitle, false));
        out.push_back(buildObjectNameMfs(object(kind::Circle, genus::Circle, u"AB", 2, {a, b}),
                                         nullptr, kNounTitle, false));
        out.push_back(
            buildObjectNameMfs(object(kind::Polygon, genus::Triangle, u"ABC", 2, {a, b, c}),
                               nullptr, kNounTitle, false));
        // A list of seven, cut after six.
        std::vector<GObj*> seven;
        for (const char16_t* label : {u"P", u"Q", u"R", u"S", u"T", u"U", u"V"}) {
            seven.push_back(object(kind::Point, genus::Point, label, 7));
        }
        GObj* polygon =
            object(kind::Polygon, genus::Polygon, u"", 7,
                   {seven[0], seven[1], seven[2], seven[3], seven[4], seven[5], seven[6]});
        out.push_back(objectListMfs(polygon, 1, nameItem, nullptr));
        // Expressions: (a + b)^2 / c and the square root of a with a unary minus.
        ExprToken ops1[] = {0x6000, 0x6001,   kOpAdd, kOpParenMarker,
                            0x3000, kOpPower, 0x6002, kOpDivide};
        // Tokens are in postfix order: 0x6000 plus n is the operand named by index n, and 0x3000
        // plus n picks constants[n]. The first list reads a, b, add, marker, 2, power, c, divide;
        // this one takes the root of a, negates it and multiplies by constants[1].
        ExprToken ops2[] = {0x6000, functionToken(kFnSqrt), kOpNegate, 0x3001, kOpMultiply};
        double constants[] = {2, 3.1415926535898};
        // The arrays decay to pointers inside the pairs, so the counts 8 and 5 are written out and
        // must follow any change to the token lists.
        for (auto [ops, count] : {std::pair{ops1, 8}, std::pair{ops2, 5}}) {
            CalcCode code;
            code.ops = ops;
            code.opCount = count;
            code.constants = constants;
            code.constCount = 2;
            ExprMfsContext context;
            context.code = &code;
            // Index 0 gives a, 1 gives b and 2 gives c, matching the tokens 0x6000 to 0x6002.
            context.name = [](int index, bool* ownName, void*) {
                *ownName = false;
                const char16_t letter = static_cast<char16_t>(u'a' + index);
                return newMfsText(nullptr, &letter, 1);
            };
            // The start is the last token, which in postfix order is the outermost operator: index
            // 7, the division, and index 4, the multiplication.
            out.push_back(expressionMfs(count - 1, nullptr, 0, 0, nullptr, context));
        }
        return out;
    }

    QImage render() {
        testing::TestCanvas canvas(360, 300);
        DrawPort port;
        openPortOnDC(&port, canvas.dc.get());
        port.pageRect = {-1000, -1000, 1000, 1000};
        port.backgroundColor = makeColorRef(255, 255, 255);
        DrawContext context;
        context.port = &port;
        context.style = MfsTextStyle{1, 16, 1, 1, 1, 1, 1, 1, 1, 1, 0};
        int y = 30;
        int x = 10;
        for (MfsNode* tree : trees()) {
            // A function that returns a value cannot use ASSERT_NE, so a missing tree is reported
            // and skipped while the rest are still drawn.
            EXPECT_NE(tree, nullptr);
            if (tree == nullptr) {
                continue;
            }
            // Layout comes first because the wrap test needs the width. With x at 300, a tree 60
            // wide would end at 360, past 350, so it starts the next row at x 10, 40 lower.
            layoutMfsTree(context, tree);
            if (x + tree->width > 350) {
                x = 10;
                y += 40;
            }
            context.originX = static_cast<std::int16_t>(x);
            context.originY = static_cast<std::int16_t>(y);
            drawMfsTree(context, tree, nullptr);
            // The width is read here, before the tree is freed.
            x += tree->width + 24;
            freeMfsTree(tree);
        }
        closePortGraphics(&port);
        canvas.surface->finish();
        return canvas.image.convertToFormat(QImage::Format_ARGB32);
    }

    FixedFontSource source;
    Sketch* sketch = nullptr;
};

TEST_F(ObjectTextSheetTest, MatchesTheReferenceImage) {
    const QImage sheet = render();
    // Saved ahead of the assertions, so a failed comparison still leaves a sheet to look at.
    sheet.save(QDir::current().filePath("object_text_sheet.png"), "PNG");
    const char* sourceDir = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const QString reference =
        QString::fromUtf8(sourceDir) + "/tests/draw/reference/object_text_sheet.png";
    // Only the presence of the variable counts, so even the value 0 writes the reference. The new
    // file is then read back and compared like any other.
    if (std::getenv("TRELLION_UPDATE_REFERENCE") != nullptr) {
        ASSERT_TRUE(sheet.save(reference, "PNG"));
    }
    QImage expected(reference);
    ASSERT_FALSE(expected.isNull()) << "missing " << reference.toStdString();
    // Up to 16 differing pixels are accepted.
    EXPECT_LE(testing::differingPixels(sheet, expected, 8), 16)
        << "compare object_text_sheet.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion
