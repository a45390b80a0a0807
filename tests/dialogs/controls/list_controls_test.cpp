// The reorderable list (drops, deleting, renaming), the owner-drawn lists
// (sizes measured once and cached) and the page tabs (ampersands shown as
// typed, the selected tab white and pushed forward).
#include <gtest/gtest.h>

#include <QDir>
#include <QLineEdit>
#include <QStyleFactory>
#include <QTest>

#include "../dialog_fixture.h"
#include "dialogs/controls/owner_drawn_list.h"
#include "dialogs/controls/page_tab_control.h"
#include "dialogs/controls/user_string_list_box.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

// Drives list and tab controls through calls and mouse events and checks what they show against
// what they store. The drop rule is tested as a pure function on row numbers. The list fixture
// then gives one string list to a list box and a line edit, so a drag, a deletion or a rename can
// be checked in the rows, in the stored ids and texts, in the editor and in the reported
// selections. Owner-drawn lists are checked through a subclass that records its calls. Page tabs
// are checked first as stored text with a mask, then as a picture.
TEST(ReorderableList, DropRules) {
    struct Case {
        int source, target, destination;
    };
    // The target is a gap between rows, from 0 to 3 for three items, and the destination is the
    // row after the source is taken out. Moving down therefore loses one: source 0 to gap 3 ends
    // at row 2. Moving up does not: source 2 to gap 1 ends at row 1. A result of -1 means no move.
    const Case cases[] = {
        {0, 0, -1}, {0, 1, -1},  // on itself or just below: nothing
        {0, 3, 2},               // the first below the last: to the end
        {2, 0, 0},               // the last above the first: to the front
        {1, 3, 2}, {2, 1, 1},
        {0, -1, -1}, {3, 0, -1},  // no target, no such item
    };
    for (const Case& c : cases)
        EXPECT_EQ(VQDUserStringListBox::dropDestination(c.source, c.target, 3), c.destination)
            << c.source << " on " << c.target;
}

// The list box works on the fixture's own strings, not on a copy, so the tests read the outcome of
// a gesture straight from them. The current value there counts from 1: the 3 set here is row 2 of
// the box, and 0 would be no item.
class ListTest : public testing::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        strings.ids = {11, 12, 13};
        strings.texts = {u"a", u"b", u"c"};
        strings.current = 3;
        // Collects the id of each newly selected item, so that the tests can look at the last one
        // reported.
        strings.selectionChanged = [this](std::int32_t id) { reported.push_back(id); };
        box = std::make_unique<VQDUserStringListBox>(strings);
        box->setEditor(&editor);
        box->resize(200, 200);
        box->fillFromStrings();
        box->show();
    }
    std::vector<std::u16string> shown() const {
        std::vector<std::u16string> texts;
        for (int i = 0; i < box->count(); ++i) texts.push_back(box->item(i)->text().toStdU16String());
        return texts;
    }

    // Members are destroyed in reverse order, so the box goes before the strings and the editor it
    // refers to.
    UserStringList strings;
    std::vector<std::int32_t> reported;
    QLineEdit editor;
    std::unique_ptr<VQDUserStringListBox> box;
};

TEST_F(ListTest, DraggingTheFirstBelowTheLastMovesItToTheEnd) {
    const QRect first = box->visualItemRect(box->item(0));
    const QRect last = box->visualItemRect(box->item(2));
    // One row height below the centre of the last row is past its end, which is gap 3.
    const QPoint below = last.center() + QPoint(0, last.height());
    QTest::mousePress(box->viewport(), Qt::LeftButton, {}, first.center());
    // A move during a drag has no button of its own but lists the left one as held, so the event
    // is built by hand with both values.
    QMouseEvent move(QEvent::MouseMove, QPointF(below), box->viewport()->mapToGlobal(QPointF(below)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(box->viewport(), &move);
    EXPECT_TRUE(box->isDragging());
    EXPECT_EQ(box->insertMark(), 3);
    QTest::mouseRelease(box->viewport(), Qt::LeftButton, {}, below);
    // Row 0 dropped in gap 3 lands at row 2. The ids move with the texts, the selection follows
    // the moved item and the insert mark is cleared.
    EXPECT_EQ(shown(), (std::vector<std::u16string>{u"b", u"c", u"a"}));
    EXPECT_EQ(strings.ids, (std::vector<std::int32_t>{12, 13, 11}));
    EXPECT_EQ(box->currentRow(), 2);
    EXPECT_EQ(box->insertMark(), -1);

    // Without the drag flag nothing moves.
    strings.draggable = false;
    EXPECT_FALSE(box->beginDrag(first.center()));
}

TEST_F(ListTest, DeletingTheSelectedLastItemSelectsTheNewLast) {
    ASSERT_EQ(box->currentRow(), 2);
    // With row 2 gone the selection falls back to row 1, which is stored as 2, reported as id 12
    // and loaded into the editor.
    box->deleteItem(2);
    EXPECT_EQ(box->currentRow(), 1);
    EXPECT_EQ(strings.current, 2);
    EXPECT_EQ(reported.back(), 12);
    EXPECT_EQ(editor.text(), "b");
    // The second call removes what was row 1, since the rows move up. The empty list reports id 0
    // and leaves the editor blank and disabled.
    box->deleteItem(0);
    box->deleteItem(0);
    EXPECT_EQ(box->count(), 0);
    EXPECT_EQ(box->currentRow(), -1);
    EXPECT_EQ(reported.back(), 0);
    EXPECT_FALSE(editor.isEnabled());
    EXPECT_TRUE(editor.text().isEmpty());
    EXPECT_EQ(strings.count(), 0);
}

TEST_F(ListTest, ARenameCallbackMayRewriteTheName) {
    // Returning 0 after changing the text stores the changed text. For another id the callback
    // returns 1 and leaves the text alone, and the typed name is stored as it is.
    strings.rename = [](std::int32_t id, std::u16string& text) {
        if (id != 13) return 1;
        text = u"[" + text + u"]";
        return 0;
    };
    editor.setText("new");
    box->commitEditText();
    EXPECT_EQ(shown().back(), u"[new]");
    EXPECT_EQ(strings.texts.back(), u"[new]");
    EXPECT_EQ(editor.text(), "new");  // the editor keeps what was typed
    box->setCurrentRow(0);
    editor.setText("kept");
    box->commitEditText();
    EXPECT_EQ(strings.texts.front(), u"kept");
    // A list that may not be edited makes its editor read-only.
    UserStringList fixed;
    fixed.editable = false;
    QLineEdit other;
    VQDUserStringListBox readOnly(fixed);
    readOnly.setEditor(&other);
    EXPECT_TRUE(other.isReadOnly());
}

// Stands in for a list with drawn text: widths are 40, 50 and 60, heights 14, 30 and 14, and both
// hooks note the index they were called with.
class TextList : public CMFSListBox {
  public:
    std::vector<int> measured;
    std::vector<int> drawn;

  protected:
    QSize measureItemText(int index) override {
        measured.push_back(index);
        return {40 + 10 * index, index == 1 ? 30 : 14};  // item 1: two lines
    }
    void drawItemText(QPainter&, int index, const QRect&) override { drawn.push_back(index); }
};

TEST_F(ListTest, OwnerDrawnItemsAreMeasuredOnceAndSizedPlusTwo) {
    COwnerDrawListBox plain;
    plain.resetItems(2);
    EXPECT_EQ(plain.count(), 2);
    EXPECT_EQ(plain.currentRow(), 0);
    EXPECT_EQ(plain.sizeHintForRow(1), 12);
    EXPECT_EQ(plain.sizeHintForColumn(0), 100);

    TextList texts;
    texts.resize(200, 200);
    texts.resetItems(3);
    EXPECT_EQ(texts.measured, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(texts.sizeHintForRow(0), 16);
    EXPECT_EQ(texts.sizeHintForRow(1), 32);
    texts.show();
    // Grabbing paints the rows. The count of measurements stays at three, so painting used the
    // cached sizes.
    texts.grab();
    EXPECT_EQ(texts.measured.size(), 3u);
    EXPECT_FALSE(texts.drawn.empty());
    for (int i = 0; i < texts.count(); ++i) EXPECT_TRUE(texts.item(i)->text().isEmpty());
    texts.resetItems(0);
    EXPECT_EQ(texts.cachedCount(), 0);
    EXPECT_EQ(texts.count(), 0);
}

TEST(PageTabs, AmpersandsAreStoredMaskedAndShownAsTyped) {
    // The ampersands stand at positions 8, 12 and 13 counted from 0, and those are the bits set in
    // the mask.
    const StoredTabText stored = storePageTabText(QStringLiteral("Proof:1 & 2 &&"));
    EXPECT_EQ(stored.text.count(u'&'), 0);
    EXPECT_EQ(stored.mask, (1u << 8) | (1u << 12) | (1u << 13));
    EXPECT_EQ(pageTabDisplayText(stored.text, stored.mask), QStringLiteral("Proof:1 & 2 &&"));
    EXPECT_EQ(pageTabDisplayText(QString(50, u'x'), 0).size(), 40);
    // Past the 32nd character an ampersand stays as typed, with no mask bit.
    const StoredTabText longName = storePageTabText(QString(32, u'x') + QStringLiteral("&y"));
    EXPECT_EQ(longName.mask, 0u);
    EXPECT_EQ(longName.text.right(2), QStringLiteral("&y"));
}

TEST_F(ListTest, PageTabsLookLikeTheirReference) {
    // Style and font belong to the whole application and are put back below. The name of the style
    // is kept, not its pointer, because setStyle deletes the style it replaces.
    const QString oldStyle = QApplication::style()->name();
    const QFont oldFont = QApplication::font();
    QApplication::setStyle(QStyleFactory::create("Fusion"));
    QApplication::setFont(QFont("DejaVu Sans", 9));
    QImage shot;
    QRect selected;
    QRect other;
    {
        CPageTabCtrl tabs;
        tabs.setScrollBarHeight(17);
        addPageTab(&tabs, QStringLiteral("Proof:1 & 2"));
        addPageTab(&tabs, QStringLiteral("Page 2"));
        tabs.setCurrentIndex(0);
        tabs.resize(tabs.sizeHint());
        tabs.show();
        shot = tabs.grab().toImage().convertToFormat(QImage::Format_ARGB32);
        selected = tabs.tabRect(0);
        other = tabs.tabRect(1);
    }
    QApplication::setStyle(QStyleFactory::create(oldStyle));
    QApplication::setFont(oldFont);
    // The selected tab is white, the other one the face colour, at their corners.
    EXPECT_EQ(QColor(shot.pixel(selected.topLeft())), QColor(Qt::white));
    EXPECT_NE(QColor(shot.pixel(other.bottomRight() - QPoint(1, 1))), QColor(Qt::white));
    // Saved before the reference is looked up, so the picture is there to compare even when an
    // assertion stops the test.
    shot.save(QDir::current().filePath("page_tabs.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/dialogs/reference/page_tabs.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/page_tabs.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
        << "compare page_tabs.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion
