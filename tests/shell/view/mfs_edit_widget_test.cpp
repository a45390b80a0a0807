// The formatted-text editor widget driven by QTest under the offscreen
// platform: keys, typed text, clicks, drags, the clipboard and its painting,
// compared with tests/shell/reference (TRELLION_UPDATE_REFERENCE=1 writes a
// new reference; the rendering is also left in the working directory).
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <memory>

#include "mathtext/carets/mfs_caret.h"
#include "mathtext/tree/mfs_lines.h"
#include "shell/view/edit_key_codes.h"
#include "shell/view/mfs_edit_widget.h"
#include "../shell_test_support.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

// Runs one editor widget at a time through real Qt events and reads the outcome from its markup,
// its session's start and end, or its grabbed pixels. Each test calls open() before anything else,
// since the other helpers dereference the widget it creates. Delays come from the fixture's own
// clock, which the tests advance by hand, so click and blink timing doesn't depend on the
// machine's speed. Positions count steps through the formula as well as characters, so going into
// or out of a fraction takes a step of its own.
class EditWidgetTest : public testing::ShellTest {
  protected:
    // The widget goes first, so that its destructor runs while the base fixture is still set up.
    void TearDown() override {
        widget.reset();
        ShellTest::TearDown();
    }
    // The returned pointer is borrowed: the fixture keeps ownership, and a further call destroys
    // the earlier widget.
    CMfsEditWidget* open(const char16_t* markup, int width = 260, int height = 90) {
        widget = std::make_unique<CMfsEditWidget>(markup);
        widget->resize(width, height);
        widget->show();
        return widget.get();
    }
    MfsEditSession* edit() { return widget->session(); }
    // Equal numbers mean a bare caret: {3, 3} is a caret at 3, {0, 4} a selection of four
    // positions.
    std::pair<int, int> selection() { return {edit()->start, edit()->end}; }
    // Just right of the caret line at a position, half way down it.
    QPoint pointAt(std::int32_t position) {
        Point16 top;
        Point16 bottom;
        mfsCaretLine(edit()->tree, edit()->context, position, &top, &bottom);
        return {top.x + 2, (top.y + bottom.y) / 2};
    }
    // `button` is the one that caused the event, `buttons` those held afterwards. A drag's move
    // therefore passes NoButton with LeftButton held, and a release passes LeftButton with none
    // held. sendEvent delivers before it returns, so the event can live on the stack.
    void sendMouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent event(type, QPointF(at), widget->mapToGlobal(QPointF(at)), button, buttons,
                          Qt::NoModifier);
        QApplication::sendEvent(widget.get(), &event);
    }

    std::unique_ptr<CMfsEditWidget> widget;
};

TEST_F(EditWidgetTest, KeysBecomeEngineCodes) {
    struct Case {
        int key;
        Qt::KeyboardModifiers modifiers;
        // Zero means the key is no command, as for a plain A. Shift leaves the code alone (Left is
        // 2 with or without it), so extending a selection can't be told from the code.
        int code;
    } cases[] = {
        {Qt::Key_Left, Qt::NoModifier, 2},        {Qt::Key_Right, Qt::NoModifier, 3},
        {Qt::Key_Up, Qt::NoModifier, 4},          {Qt::Key_Down, Qt::NoModifier, 5},
        {Qt::Key_Backspace, Qt::NoModifier, 6},   {Qt::Key_Delete, Qt::NoModifier, 7},
        {Qt::Key_Return, Qt::NoModifier, 8},      {Qt::Key_Enter, Qt::KeypadModifier, 8},
        {Qt::Key_Tab, Qt::NoModifier, 9},         {Qt::Key_Backtab, Qt::ShiftModifier, 9},
        {Qt::Key_Home, Qt::NoModifier, 11},       {Qt::Key_End, Qt::ShiftModifier, 12},
        {Qt::Key_Left, Qt::AltModifier, 13},      {Qt::Key_Right, Qt::AltModifier, 14},
        {Qt::Key_Up, Qt::AltModifier, 15},        {Qt::Key_Down, Qt::AltModifier, 16},
        {Qt::Key_Right, Qt::ControlModifier, 17}, {Qt::Key_Left, Qt::ControlModifier, 18},
        {Qt::Key_Left, Qt::ShiftModifier, 2},     {Qt::Key_A, Qt::NoModifier, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(editCommandForKey(c.key, c.modifiers), c.code) << c.key;
    }
    // Tab reaches the editor (not the focus chain), which selects the next
    // "?"; Shift+Tab the one before.
    open(u"<H<T1xa></<T1x?><T1x?>>>");
    QTest::keyClick(widget.get(), Qt::Key_Tab);
    // The "a" spans 0 to 1 and the step to 2 enters the numerator, so the first "?" is 2 to 3 and
    // the one below it 4 to 5.
    EXPECT_EQ(selection(), (std::pair{2, 3}));
    QTest::keyClick(widget.get(), Qt::Key_Tab);
    EXPECT_EQ(selection(), (std::pair{4, 5}));
    // Qt reports Shift+Tab as Key_Backtab. It shares code 9 with Tab, so the code alone doesn't
    // give the direction.
    QTest::keyClick(widget.get(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(selection(), (std::pair{2, 3}));
    // Alt+Up centres lines; without lines it beeps.
    QTest::keyClick(widget.get(), Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(beeps(), 1);
}

TEST_F(EditWidgetTest, AScriptedRunOfKeysAndClicks) {
    open(u"<0>");
    QTest::keyClicks(widget.get(), "ab cd");
    // The number after T is the count of characters before the text itself: "ab cd" has five.
    EXPECT_EQ(widget->markup(), u"<T5xab cd>");
    QTest::keyClick(widget.get(), Qt::Key_Home);
    QTest::keyClick(widget.get(), Qt::Key_Right, Qt::ControlModifier);
    QTest::keyClick(widget.get(), Qt::Key_Right, Qt::ControlModifier | Qt::ShiftModifier);
    // The first Ctrl+Right stops at 2, the end of "ab"; the shifted one extends to 3, over the
    // space alone. The "_" typed next replaces that space.
    EXPECT_EQ(selection(), (std::pair{2, 3}));
    QTest::keyClicks(widget.get(), "_");
    QTest::keyClick(widget.get(), Qt::Key_End);
    QTest::keyClick(widget.get(), Qt::Key_Return);
    QTest::keyClicks(widget.get(), "e");
    EXPECT_EQ(widget->markup(), u"<VL<T5xab_cd><T1xe>>");
    QTest::keyClick(widget.get(), Qt::Key_Right, Qt::AltModifier);
    EXPECT_EQ(widget->markup(), u"<VR<T5xab_cd><T1xe>>");
    // The first Backspace removes the "e", the second the empty line, and the lines wrapper goes
    // with it.
    QTest::keyClick(widget.get(), Qt::Key_Backspace);
    QTest::keyClick(widget.get(), Qt::Key_Backspace);
    EXPECT_EQ(widget->markup(), u"<T5xab_cd>");

    // A click before "c" and typing there.
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, pointAt(3));
    EXPECT_EQ(selection(), (std::pair{3, 3}));
    QTest::keyClicks(widget.get(), "x");
    // A second click 300 ms later and 3 px away selects the word; typing
    // replaces it.
    clock.advance(1000);
    // The second that has just passed keeps this click from pairing with the one before "c". The
    // point is taken once, so that both clicks are measured from the same place.
    const QPoint word = pointAt(1);
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, word);
    clock.advance(300);
    QTest::mouseClick(widget.get(), Qt::LeftButton, Qt::NoModifier, word + QPoint(3, 0));
    // The "_" counts as part of the word, so all six characters of "ab_xcd" are selected.
    EXPECT_EQ(selection(), (std::pair{0, 6}));
    QTest::keyClicks(widget.get(), "W");
    EXPECT_EQ(widget->markup(), u"<T1xW>");
    // Undo takes the last step back, redo brings it again.
    QTest::keyClick(widget.get(), Qt::Key_Z, Qt::ControlModifier);
    // Replacing the selection was one step: a single undo removes the "W" and restores the whole
    // word.
    EXPECT_EQ(widget->markup(), u"<T6xab_xcd>");
    QTest::keyClick(widget.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(widget->markup(), u"<T1xW>");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(EditWidgetTest, DragsSelectAndTheRightEdgeWraps) {
    open(u"<T8xaa bb cc>");
    // Four pixels back from pointAt(0) is two pixels left of the first caret line, so the drag
    // begins outside the text and must still resolve to 0.
    const QPoint from = pointAt(0) - QPoint(4, 0);
    const QPoint to = pointAt(4);
    sendMouse(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(selection(), (std::pair{0, 0}));  // still the click phase
    clock.advance(250);
    // The same move is sent again because only the clock has changed. It now selects up to 4,
    // between the two b's, so a drag goes by characters and not by words.
    sendMouse(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(selection(), (std::pair{0, 4}));
    sendMouse(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);

    // A press on the right border takes hold of the wrap width instead of the text. No clock time
    // is needed here, unlike in the drag above.
    const QPoint edge(edit()->rect.right, edit()->rect.top + 5);
    sendMouse(QEvent::MouseButtonPress, edge, Qt::LeftButton, Qt::LeftButton);
    sendMouse(QEvent::MouseMove, QPoint(edit()->rect.left + 40, edge.y()), Qt::NoButton,
              Qt::LeftButton);
    sendMouse(QEvent::MouseButtonRelease, QPoint(edit()->rect.left + 40, edge.y()), Qt::LeftButton,
              Qt::NoButton);
    int count = 0;
    int alignment = 0;
    std::int32_t wrap = 0;
    // The tree is laid out again before its lines are read, so that the count reflects the new
    // width.
    placeMfsEditTree(edit());
    getMfsLinesInfo(edit()->tree, &count, &alignment, &wrap);
    // The drag ended at rect.left + 40, and the width is measured from rect.left.
    EXPECT_EQ(wrap, 40);
    EXPECT_GT(count, 1);
    EXPECT_EQ(edit()->caretVisible, 0);  // a selection stays
}

TEST_F(EditWidgetTest, CopyAndPasteThroughTheClipboard) {
    open(u"<H<T2xab></<T1xc><T1xd>>>");
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(beeps(), 1);  // nothing selected
    QTest::keyClick(widget.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(widget.get(), Qt::Key_C, Qt::ControlModifier);
    const QMimeData* data = clipboard->mimeData();
    ASSERT_NE(data, nullptr);
    const QByteArray markup = data->data(kMfsClipboardFormat);
    // The length is given because the data ends in a zero byte that belongs to it: 33 characters
    // and the terminator make 34. A plain literal would stop short of it.
    EXPECT_EQ(std::string(markup.constData(), static_cast<std::size_t>(markup.size())),
              std::string("<SP1#10<H<T'ab'></<T'c'><T'd'>>>>\0", 34));
    EXPECT_EQ(data->text(), QString("ab(c/d)"));

    auto other = std::make_unique<CMfsEditWidget>(u"<T1xz>");
    QTest::keyClick(other.get(), Qt::Key_End);
    QTest::keyClick(other.get(), Qt::Key_V, Qt::ControlModifier);
    // The pasted "ab" joins the "z" before it in one run of three characters, and the fraction
    // follows as its own item.
    EXPECT_EQ(other->markup(), u"<H<T3xzab></<T1xc><T1xd>>>");

    // Plain text from another program: typed, line ends breaking lines.
    clipboard->setText("x\r\ny");
    QTest::keyClick(other.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(other.get(), Qt::Key_V, Qt::ControlModifier);
    // "\r\n" makes one break: two would have left an empty line between x and y.
    EXPECT_EQ(other->markup(), u"<VL<T1xx><T1xy>>");
    // Markup from another program without its terminator.
    auto* foreign = new QMimeData;
    foreign->setData(kMfsClipboardFormat, QByteArray("<T'\xC3\xA9'>"));
    clipboard->setMimeData(foreign);
    QTest::keyClick(other.get(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(other->markup(), u"<VL<T1xx><T2xy\u00e9>>");
    // Cut leaves the clipboard texts and takes the selection.
    QTest::keyClick(widget.get(), Qt::Key_X, Qt::ControlModifier);
    // The Ctrl+A made earlier in this widget still holds, as the pastes went to the other one.
    // With everything cut, the markup is that of an empty formula.
    EXPECT_EQ(widget->markup(), u"<0>");
    // The clipboard last held the foreign markup, so this text can only come from the cut.
    EXPECT_EQ(clipboard->mimeData()->text(), QString("ab(c/d)"));
}

TEST_F(EditWidgetTest, PaintingMatchesTheReference) {
    open(u"<H<T'x = '></<T'a+1'><T'b'>><T' + '><+<T'y'><T'2'>><T' end'>>");
    QTest::keyClick(widget.get(), Qt::Key_Home);
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(widget.get(), Qt::Key_Right);
    }
    // From 2, eighteen steps reach 20, inside " end". On the way 17 is the end of the script's "2"
    // and 18 the place just after the script, the two positions compared below.
    for (int i = 0; i < 18; ++i) {
        QTest::keyClick(widget.get(), Qt::Key_Right, Qt::ShiftModifier);
    }
    ASSERT_EQ(selection(), (std::pair{2, 20}));
    // The caret after the script's "2" is measured in the script's font: it
    // stands one pixel (the upright slant) left of the script's right edge.
    Point16 top;
    Point16 bottom;
    Point16 edgeTop;
    Point16 edgeBottom;
    mfsCaretLine(edit()->tree, edit()->context, 17, &top, &bottom);
    mfsCaretLine(edit()->tree, edit()->context, 18, &edgeTop, &edgeBottom);
    EXPECT_EQ(top.x, edgeTop.x - 1);
    const QImage selected = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Right without Shift drops the selection, and only then is there a caret to draw.
    QTest::keyClick(widget.get(), Qt::Key_Right);
    ASSERT_EQ(edit()->caretVisible, 1);
    const QImage withCaret = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The caret blinks off: drawn again, which inverts it back.
    clock.advance(500);
    blinkMfsCaret(edit());
    ASSERT_EQ(edit()->caretVisible, 0);
    const QImage withoutCaret = widget->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    mfsCaretLine(edit()->tree, edit()->context, edit()->start, &top, &bottom);
    int inverted = 0;
    int elsewhere = 0;
    for (int y = 0; y < withCaret.height(); ++y) {
        for (int x = 0; x < withCaret.width(); ++x) {
            if (withCaret.pixel(x, y) == withoutCaret.pixel(x, y)) {
                continue;
            }
            const QRgb a = withCaret.pixel(x, y);
            const QRgb b = withoutCaret.pixel(x, y);
            // Inverting maps each channel v to 255 - v, so white against black passes, and so does
            // 100 against 155.
            const bool inverse = qRed(a) == 255 - qRed(b) && qGreen(a) == 255 - qGreen(b) &&
                                 qBlue(a) == 255 - qBlue(b);
            // The two pixels either side leave room for a caret line that slants or is wider than
            // one pixel.
            const bool onLine = y >= top.y && y < bottom.y && std::abs(x - top.x) <= 2;
            (inverse && onLine ? inverted : elsewhere) += 1;
        }
    }
    EXPECT_GE(inverted, bottom.y - top.y - 1);
    EXPECT_EQ(elsewhere, 0);

    QImage sheet(selected.width(), selected.height() * 2, QImage::Format_ARGB32);
    {
        // The inner block ends the painter before the sheet is saved and compared.
        QPainter painter(&sheet);
        painter.drawImage(0, 0, selected);
        painter.drawImage(0, selected.height(), withCaret);
    }
    // Saved ahead of the checks below, so the picture is there to look at when they fail.
    sheet.save(QDir::current().filePath("mfs_edit_widget.png"), "PNG");
    const QImage expected =
        testing::referenceImage("tests/shell/reference/mfs_edit_widget.png", sheet);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/mfs_edit_widget.png";
    EXPECT_LE(testing::differingPixels(sheet, expected, 8), 16)
        << "compare mfs_edit_widget.png in the test's working directory with the reference";
}

}  // namespace
}  // namespace trellion
