// The Text tool in the program's window: what the pointer at rest over a
// label, a point, a caption, values and empty space says a press would do;
// and while a caption is edited, a click on an object puts a live reference
// to it at the caret (a drag from a vertex makes an angle marker and puts
// that in), while the edit's state shows in the Edit menu.
#include <QAction>
#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include <string>
#include <vector>

#include "commands/state_programs/selection_predicates.h"
#include "core/memory/list_arena.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "core/tasks/task_list.h"
#include "interact/toolbox/current_tool.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_names.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/bars/text/format_bar.h"
#include "shell/frames/main_frame.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr int kHintGroup = 16;

class TextToolWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        VQDToolBar* toolbox = app->toolbox();
        ToolboxButton* textTool = nullptr;
        for (int slot = 0; slot < 16 && textTool == nullptr; ++slot) {
            ToolboxButton* button = toolbox->buttonOfSlot(slot);
            textTool = button != nullptr && button->tool() == tool::Text ? button : nullptr;
        }
        ASSERT_NE(textTool, nullptr);
        QTest::mouseClick(textTool, Qt::LeftButton);
        ASSERT_EQ(currentToolId(), tool::Text);
    }
    QPoint viewPoint(int x, int y) const { return QPoint(x - sketch->window.left, y - sketch->window.top); }
    QPoint centreOf(const Rect16& box) const {
        return viewPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    }
    // The pointer comes to rest from just beside the point, so that the
    // hover is worked out there anew; the status text it left.
    std::u16string restAt(QPoint at) {
        for (const QPoint p : {at + QPoint(3, 3), at, at + QPoint(0, 1), at}) {
            QTest::mouseMove(view->viewport(), p);
            QApplication::processEvents();
        }
        const char16_t* text = nullptr;
        getStatusPrompt(&text);
        return text != nullptr ? std::u16string(text) : std::u16string();
    }
    static std::u16string hint(int item) { return std::u16string(groupStringView(kHintGroup, item)); }
    void beat() {
        clock.advance(33);
        runDueTasks();
        QApplication::processEvents();
    }
    // Lets a reference's flight into the text land.
    void settle() {
        for (int i = 0; i < 60 && nextTaskDueTime(nullptr) != 0; ++i) beat();
    }
    // A new caption opened by a double click on empty space, "See " typed.
    GObj* openCaptionAt(int x, int y) {
        QWidget* viewport = view->viewport();
        QWindow* handle = viewport->window()->windowHandle();
        if (handle == nullptr) return nullptr;
        QTest::mouseDClick(handle, Qt::LeftButton, Qt::NoModifier, viewport->mapTo(viewport->window(), viewPoint(x, y)));
        if (!isTextEditActive()) return nullptr;
        view->setFocus();
        QTest::keyClicks(view, "See ");
        return inPlaceEdit().object;
    }
    void click(QPoint at) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    }
    // A press, moves with the button down and the release.
    void drag(QPoint from, QPoint to) {
        QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        for (const QPoint at : {from + (to - from) / 20, from + (to - from) / 2, to}) {
            QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(view->viewport()->mapToGlobal(at)), Qt::NoButton,
                             Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
            QApplication::processEvents();
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        QApplication::processEvents();
    }
    // Saves the document under `name`, closes its window and opens it again
    // by File > Open; the opened window becomes the one the test works in.
    bool reopenThroughFileOpen(const char* name) {
        const QString saved = dir.filePath(QString::fromUtf8(name));
        CChildFrame* window = placedWindow();
        if (window == nullptr || !window->document()->doSave(saved, false)) return false;
        window->document()->setModified(false);
        window->close();
        QApplication::processEvents();
        testing::answerFileDialog(saved);
        QAction* open = testing::menuItemStartingWith(frame, QStringLiteral("&Open"));
        if (open == nullptr) return false;
        open->trigger();
        QApplication::processEvents();
        window = placedWindow();
        if (window == nullptr) return false;
        view = window->view();
        sketch = window->document()->sketch();
        return true;
    }
    bool hasParent(GObj* obj, GObj* parent) const {
        CurrentSketchScope scope(sketch);
        for (GObj* p : listPointers<GObj>(obj->parents))
            if (p == parent) return true;
        return false;
    }

    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

TEST_F(TextToolWindowTest, HoverShowsWhatAPressWouldDo) {
    GObj* labelled = nullptr;
    GObj* caption = nullptr;
    GObj* distance = nullptr;
    Rect16 label{};
    {
        CurrentSketchScope scope(sketch);
        const int left = sketch->window.left;
        const int top = sketch->window.top;
        labelled = testing::freePointInSketch(left + 100, top + 300);
        GObj* other = testing::freePointInSketch(left + 400, top + 300);
        showObjectLabel(labelled, true, nullptr, false);
        ASSERT_TRUE(getLabelRect(labelled, &label));
        ASSERT_EQ(createCaption(0, static_cast<std::int16_t>(left + 250), static_cast<std::int16_t>(top + 220), true,
                                &caption),
                  0);
        typeIntoTextEdit(u"A caption", 9);
        commitInPlaceEdit();
        distance = testing::constructInSketch(constraint::MeasurementDistance, {labelled, other});
        deselectAll();
    }
    ASSERT_NE(caption, nullptr);
    ASSERT_NE(distance, nullptr);
    // Values and captions sit where the creation put them; each is rested on
    // in the middle of its box.
    struct Case {
        const char* what;
        QPoint at;
        int shape;
        int hintItem;
    };
    const Case cases[] = {
        {"empty space", viewPoint(sketch->window.left + 300, sketch->window.top + 150), 9, 9},
        {"a label", centreOf(label), 11, 11},
        {"a point", viewPoint(sketch->window.left + 400, sketch->window.top + 300), 10, 10},
        {"a caption", centreOf(caption->screenBox), 12, 34},
        {"a measured value", centreOf(distance->screenBox), 12, 34},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::u16string status = restAt(c.at);
        EXPECT_EQ(pointerShape(), c.shape);
        EXPECT_EQ(status, hint(c.hintItem));
    }
}

// A click on a segment while a new caption is edited does not end the edit:
// the segment's reference goes in at the caret, and the committed caption
// refers to it. Meanwhile the Edit menu's text rows follow the edit.
TEST_F(TextToolWindowTest, ClickingASegmentWhileEditingInsertsItsReference) {
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(sketch);
        const int left = sketch->window.left;
        const int top = sketch->window.top;
        segment = testing::constructInSketch(constraint::Segment, {testing::freePointInSketch(left + 300, top + 300),
                                                                   testing::freePointInSketch(left + 450, top + 300)});
    }
    ASSERT_NE(segment, nullptr);
    GObj* caption = openCaptionAt(sketch->window.left + 60, sketch->window.top + 60);
    ASSERT_NE(caption, nullptr);

    EXPECT_TRUE(selectionPredicate(9, 0)) << "a caption's text takes style commands";
    EXPECT_FALSE(selectionPredicate(10, 0)) << "only a caret";
    QAction* cut = testing::menuItemStartingWith(frame, QStringLiteral("Cu&t"));
    ASSERT_NE(cut, nullptr);
    EXPECT_FALSE(cut->isEnabled());
    {
        CurrentSketchScope scope(sketch);
        textEditSpecialKey(kMfsKeySelectAll, 0);
    }
    EXPECT_TRUE(selectionPredicate(10, 0));
    cut = testing::menuItemStartingWith(frame, QStringLiteral("Cu&t"));
    ASSERT_NE(cut, nullptr);
    EXPECT_TRUE(cut->isEnabled()) << "Cut takes the edit's selection";
    {
        CurrentSketchScope scope(sketch);
        textEditSpecialKey(kMfsKeyEnd, 0);
    }

    const QPoint onSegment = viewPoint(sketch->window.left + 375, sketch->window.top + 300);
    EXPECT_EQ(restAt(onSegment), hint(36)) << "the hover offers the link";
    EXPECT_EQ(pointerShape(), 34);
    click(onSegment);
    settle();
    ASSERT_TRUE(isTextEditActive()) << "the click went into the caption, not past it";
    click(viewPoint(sketch->window.left + 500, sketch->window.top + 150));
    EXPECT_FALSE(isTextEditActive());
    EXPECT_EQ(caption->constraint, constraint::CompositeText);
    EXPECT_TRUE(hasParent(caption, segment));
}

// From inside a caption edit a drag from where two lines meet makes an angle
// marker, which goes into the caption as a reference.
TEST_F(TextToolWindowTest, AMarkerDraggedFromACaptionEditGoesIntoIt) {
    {
        CurrentSketchScope scope(sketch);
        const int left = sketch->window.left;
        const int top = sketch->window.top;
        GObj* vertex = testing::freePointInSketch(left + 300, top + 250);
        testing::constructInSketch(constraint::Line, {vertex, testing::freePointInSketch(left + 450, top + 250)});
        testing::constructInSketch(constraint::Line, {vertex, testing::freePointInSketch(left + 300, top + 400)});
    }
    GObj* caption = openCaptionAt(sketch->window.left + 40, sketch->window.top + 40);
    ASSERT_NE(caption, nullptr);
    const QPoint from = viewPoint(sketch->window.left + 300, sketch->window.top + 250);
    restAt(from);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    for (const QPoint by : {QPoint(15, 15), QPoint(30, 30), QPoint(60, 60)}) {
        QMouseEvent move(QEvent::MouseMove, QPointF(from + by), QPointF(view->viewport()->mapToGlobal(from + by)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        beat();
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(60, 60));
    QApplication::processEvents();
    settle();
    GObj* marker = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr && obj != kUnlinked; obj = obj->next)
        if (obj->kind == kind::AngleMarker) marker = obj;
    ASSERT_NE(marker, nullptr) << "the drag made an angle marker";
    ASSERT_TRUE(isTextEditActive());
    click(viewPoint(sketch->window.left + 550, sketch->window.top + 80));
    EXPECT_FALSE(isTextEditActive());
    EXPECT_TRUE(hasParent(caption, marker));
}

// A box drawn with the Text tool keeps the drawn width: a short caption
// typed into it spans the whole box while edited and once made, and a long
// one wraps inside it. A caption made by a double click stays as wide as its
// text. The edit's margin, dragged, gives the caption its new width, which
// undo and redo take back and give again; File > Open gives every box and
// line back as saved, and a copy pasted is as wide as the box it copies.
TEST_F(TextToolWindowTest, ADrawnTextBoxKeepsItsWidth) {
    struct Case {
        const char* typed;
        bool wraps;
    };
    const Case cases[] = {
        {"Area", false},
        {"The area of a triangle is half its base times its height", true},
    };
    std::vector<GObj*> made;
    int row = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const QPoint from = viewPoint(sketch->window.left + 60, sketch->window.top + 40 + 120 * row++);
        const QPoint to = from + QPoint(300, 60);
        drag(from, to);
        ASSERT_TRUE(isTextEditActive()) << "the drawn box opened a caption";
        GObj* caption = inPlaceEdit().object;
        view->setFocus();
        QTest::keyClicks(view, c.typed);
        QApplication::processEvents();
        // The edit's frame, drawn 5 pixels outside it, covers the box drawn.
        const Rect16 frame = inPlaceEdit().frame;
        EXPECT_NEAR(frame.right + 5, sketch->window.left + to.x(), 2);
        click(viewPoint(sketch->window.left + 600, sketch->window.top + 450));
        ASSERT_FALSE(isTextEditActive());
        const Rect16 box = caption->screenBox;
        EXPECT_NEAR(box.left, sketch->window.left + from.x(), 2);
        EXPECT_NEAR(box.right, sketch->window.left + to.x(), 3) << "the made caption is as wide as the box drawn";
        EXPECT_EQ(textLineCount(caption) > 1, c.wraps);
        made.push_back(caption);
    }
    GObj* fitted = openCaptionAt(sketch->window.left + 60, sketch->window.top + 300);
    ASSERT_NE(fitted, nullptr);
    click(viewPoint(sketch->window.left + 600, sketch->window.top + 450));
    ASSERT_FALSE(isTextEditActive());
    const int margins = 2 * captionMargins(fitted).horizontal;
    EXPECT_LT(fitted->screenBox.right - fitted->screenBox.left, margins + 40) << "\"See \" alone";
    made.push_back(fitted);

    // The short caption's margin dragged 140 pixels in while it is edited.
    GObj* area = made[0];
    const Rect16 drawn = area->screenBox;
    click(centreOf(drawn));
    ASSERT_TRUE(isTextEditActive());
    ASSERT_EQ(inPlaceEdit().object, area);
    const Rect16 frame = inPlaceEdit().frame;
    const QPoint grip = viewPoint(frame.right + 3, (frame.top + frame.bottom) / 2);
    drag(grip, grip - QPoint(140, 0));
    EXPECT_NEAR(inPlaceEdit().frame.right, frame.right - 140, 2) << "the frame follows the margin";
    click(viewPoint(sketch->window.left + 600, sketch->window.top + 450));
    ASSERT_FALSE(isTextEditActive());
    const Rect16 narrowed = area->screenBox;
    EXPECT_NEAR(narrowed.right, drawn.right - 140, 2);
    EXPECT_EQ(narrowed.left, drawn.left);
    choose("&Undo");
    EXPECT_EQ(area->screenBox, drawn);
    choose("&Redo");
    EXPECT_EQ(area->screenBox, narrowed);

    std::vector<Rect16> boxes;
    std::vector<int> lines;
    for (GObj* caption : made) {
        boxes.push_back(caption->screenBox);
        lines.push_back(textLineCount(caption));
    }
    ASSERT_TRUE(reopenThroughFileOpen("boxes.vqd"));
    std::vector<GObj*> opened;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) opened.push_back(obj);
    ASSERT_EQ(opened.size(), made.size());
    for (std::size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(opened[i]->screenBox, boxes[i]);
        EXPECT_EQ(textLineCount(opened[i]), lines[i]);
    }

    // A copy pasted is as wide as the copied box.
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(opened[1]);
    }
    choose("&Copy");
    choose("&Paste");
    GObj* pasted = sketch->lastObject;
    ASSERT_NE(pasted, opened.back());
    ASSERT_EQ(pasted->kind, kind::Text);
    EXPECT_EQ(pasted->screenBox.right - pasted->screenBox.left, boxes[1].right - boxes[1].left);
    EXPECT_EQ(textLineCount(pasted), lines[1]);
}

// While a caption is edited only the band right of its text drags the
// margin, and only there does the pointer offer the drag; beside the text's
// left edge, above and below it a press places the caret.
TEST_F(TextToolWindowTest, OnlyTheBandRightOfAnEditOffersItsMargin) {
    ASSERT_NE(openCaptionAt(sketch->window.left + 100, sketch->window.top + 100), nullptr);
    const Rect16 frame = inPlaceEdit().frame;
    const int middle = (frame.top + frame.bottom) / 2;
    const int centre = (frame.left + frame.right) / 2;
    struct Case {
        const char* where;
        int x, y;
        bool grip;
    };
    const Case cases[] = {
        {"right", frame.right + 3, middle, true},
        {"left", frame.left - 3, middle, false},
        {"above", centre, frame.top - 2, false},
        {"below", centre, frame.bottom + 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.where);
        EXPECT_EQ(onTextEditMarginGrip(Point16{static_cast<std::int16_t>(c.x), static_cast<std::int16_t>(c.y)}),
                  c.grip);
        EXPECT_EQ(restAt(viewPoint(c.x, c.y)) == hint(32), c.grip);
    }
}

// The prompt the pointer beside an edit shows, "Click to stop editing text",
// goes with the edit when a command ends it (Save As here) while the
// pointer stays where it was.
TEST_F(TextToolWindowTest, ACommandThatEndsTheEditTakesItsPromptAway) {
    ASSERT_NE(openCaptionAt(sketch->window.left + 60, sketch->window.top + 60), nullptr);
    ASSERT_EQ(restAt(viewPoint(sketch->window.left + 400, sketch->window.top + 300)), hint(35));
    testing::answerFileDialog(dir.filePath(QStringLiteral("ended.vqd")));
    QAction* saveAs = testing::menuItemStartingWith(frame, QStringLiteral("Save &As"));
    ASSERT_NE(saveAs, nullptr);
    saveAs->trigger();
    QApplication::processEvents();
    ASSERT_FALSE(isTextEditActive());
    const char16_t* text = nullptr;
    getStatusPrompt(&text);
    EXPECT_NE(text != nullptr ? std::u16string(text) : std::u16string(), hint(35));
}

// The first caption of the program's life opens the Text Palette naming the
// font and size the text is typed in, its boxes ready for a change.
TEST_F(TextToolWindowTest, TheFirstCaptionOpensTheTextPaletteFilledIn) {
    CFormatBar* bar = app->formatBar();
    ASSERT_NE(bar, nullptr);
    // The program has settled: the menus and bars show the empty selection.
    testing::spinEventLoopUntil([] { return !idleTaskWaiting(); }, 2000);
    ASSERT_FALSE(bar->fontCombo()->isEnabled());
    ASSERT_NE(openCaptionAt(sketch->window.left + 60, sketch->window.top + 60), nullptr);
    // The bar follows at the program's next idle moment.
    testing::spinEventLoopUntil([&] { return bar->fontCombo()->isEnabled(); }, 2000);
    ASSERT_TRUE(bar->isVisible());
    EXPECT_TRUE(bar->fontCombo()->isEnabled());
    EXPECT_FALSE(bar->fontCombo()->currentText().isEmpty());
    EXPECT_TRUE(bar->sizeCombo()->isEnabled());
    EXPECT_FALSE(bar->sizeCombo()->currentText().isEmpty());
}

}  // namespace
}  // namespace trellion
