// The Script View bar on the program's main window: its rows for a tool with
// assumed and other givens, dragging a given across the boundary, the text
// size buttons, the row menus, the look of done and next rows, and the step
// buttons applying a tool one step or all steps at a time.
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRegularExpression>
#include <QScreen>
#include <QMenu>
#include <QMouseEvent>
#include <QPageSetupDialog>
#include <QPushButton>
#include <QTest>
#include <QWindow>

#include <vector>

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "document/open_document/document_record.h"
#include "interact/pointer/pointer_tracking.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/script_view_port.h"
#include "commands/edit/blink_objects.h"
#include "interact/tools/tool_building.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_playback.h"
#include "interact/tools/tool_sketch.h"
#include "model/constraints/constraint.h"
#include "model/objects/gobj.h"
#include "interact/interact_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell/bars/script_view/script_view.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/printing/sketch_printing.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../../shell_test_support.h"
#include "support/image_compare.h"
#include "support/run_tool.h"
#include "support/sketch_building.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Gives a row a short word so that a test can compare the whole script as one string list. A
// header prints row.index, such as "header 152", while givens and steps print row.number, which
// starts again at 1 under each header. A kind outside the switch gives an empty string.
QString rowText(const ScriptRow& row) {
    switch (row.kind) {
        case ScriptRowKind::Header: return QStringLiteral("header %1").arg(row.index);
        case ScriptRowKind::Given: return QStringLiteral("given %1").arg(row.number);
        case ScriptRowKind::DottedLine: return QStringLiteral("dotted");
        case ScriptRowKind::SolidLine: return QStringLiteral("solid");
        case ScriptRowKind::Step: return QStringLiteral("step %1").arg(row.number);
    }
    return {};
}

// Each test starts with a new active document, its sketch and the program's own Script View bar.
// Tool sketches that the test itself must free are kept in `tools`; a tool handed to a document
// has to be taken out of that list again.
class ScriptViewTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    // The base class must run first, because `app` and the document come from it. A failed ASSERT
    // here makes googletest skip the test body, so the tests can use `sketch` and `bar` without
    // checking them for null.
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        sketch = placed.sketch;
        bar = app->scriptView();
        ASSERT_NE(bar, nullptr);
        // The tool code reaches the bar through scriptViewPort(), so this makes sure that the bar
        // under inspection is the one the tools talk to.
        ASSERT_EQ(scriptViewPort(), bar);
    }
    // The current tool is cleared before the sketches are freed, so that nothing still points at a
    // freed tool, and the base class takes down the program last.
    void TearDown() override {
        setCurrentTool(nullptr, nullptr);
        for (Sketch* tool : tools) freeToolSketch(tool);
        ProgramTest::TearDown();
    }
    // Points a, b and c as givens (the first `assumed` of them assumed), the
    // segment a-b (hidden when `hiddenSide`) and its midpoint as steps.
    Sketch* makeTool(int assumed, bool hiddenSide = false) {
        Sketch* tool = newSketch(nullptr);
        // Recorded before anything is built in it, so that TearDown frees the sketch even when a
        // later check fails.
        tools.push_back(tool);
        // The construction helpers take no sketch argument and build in the current one, so the
        // tool's sketch is made current until this method returns.
        CurrentSketchScope scope(tool);
        GObj* a = testing::freePointInSketch(0, 0);
        GObj* b = testing::freePointInSketch(100, 0);
        GObj* c = testing::freePointInSketch(50, 80);
        GObj* side = testing::constructInSketch(constraint::Segment, {a, b});
        GObj* middle = testing::constructInSketch(constraint::Midpoint, {side});
        if (hiddenSide) side->hidden = kHiddenByUser;
        // The order matters to the tests: the givens take indexes 0 to 2, the segment 3 and the
        // midpoint 4, and the tests fetch objects from the tool's array by these indexes.
        const std::vector<GObj*> objects{a, b, c, side, middle};
        const std::vector<ToolGivenGenus> givens{{a, genus::Point}, {b, genus::Point}, {c, genus::Point}};
        // EXPECT rather than ASSERT, because ASSERT returns without a value and this method
        // returns a pointer.
        EXPECT_EQ(installToolArrays(tool, objects, givens), 0);
        // Marks givens from the front of the array, so `assumed` must stay between 0 and 3; a
        // value of 4 would reach the segment, which is a step and not a given.
        for (int i = 0; i < assumed; ++i) setAssumedGiven(objects[static_cast<std::size_t>(i)], true);
        return tool;
    }
    // Events are processed at the end so that the list has laid out its rows before a test asks
    // for their rectangles or clicks them.
    void choose(Sketch* tool) {
        setCurrentTool(frontDocument(), tool);
        showScriptView(true);
        QApplication::processEvents();
    }
    QStringList rows() const {
        QStringList out;
        for (int i = 0; i < bar->rows().count(); ++i) out << rowText(bar->rows().row(i));
        return out;
    }
    // The point is in viewport coordinates, so events that use it go to the list's viewport, not
    // to the list or the bar. The row must exist, since its item is looked up without a check.
    QPoint rowCentre(int row) const { return bar->list()->visualItemRect(bar->list()->item(row)).center(); }
    // A point just inside the upper edge of a row, used as a drop place: a given released there
    // lands before that row, not after it.
    QPoint rowTop(int row) const { return bar->list()->visualItemRect(bar->list()->item(row)).topLeft() + QPoint(10, 1); }
    // Three free points in the sketch, selected oldest first.
    std::vector<GObj*> selectThreePoints() {
        // The points have to go into the document's sketch and not into a tool's sketch. There are
        // three of them, one for each given that makeTool installs.
        CurrentSketchScope scope(sketch);
        std::vector<GObj*> points{testing::freePointInSketch(40, 40), testing::freePointInSketch(200, 60),
                                  testing::freePointInSketch(120, 200)};
        // Anything still selected would come before the new points and be matched with the givens
        // in their place.
        deselectAll();
        for (GObj* p : points) selectGObj(p);
        // The bar is brought up to date by an explicit call here, after the whole selection is in
        // place.
        syncScriptViewWithSelection();
        return points;
    }
    // Counts visible objects, while objects() below counts hidden ones as well. Comparing the two
    // tells an object that was hidden from one that was never made.
    int shownObjects(std::int32_t constraintId) const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            count += obj->constraint == constraintId && obj->hidden == kShown ? 1 : 0;
        return count;
    }
    int objects(std::int32_t constraintId) const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            count += obj->constraint == constraintId ? 1 : 0;
        return count;
    }

    Sketch* sketch = nullptr;
    CScriptView* bar = nullptr;
    std::vector<Sketch*> tools;
};

TEST_F(ScriptViewTest, RowsOfBothSortsAndDraggingTheOtherGivenAcrossTheBoundary) {
    EXPECT_FALSE(isScriptViewShown()) << "the bar starts hidden";
    choose(makeTool(2));
    EXPECT_TRUE(isScriptViewShown());
    EXPECT_EQ(bar->windowTitle(), "Script View") << "a tool without a name";
    // Two assumed givens and one other give both sorts a header, 152 and 153, with the dotted line
    // between them. Numbering restarts in each sort, so the third point shows as "given 1" in row
    // 5.
    EXPECT_EQ(rows(), QStringList({"header 152", "given 1", "given 2", "dotted", "header 153", "given 1", "solid",
                                   "header 154", "step 1", "step 2"}));
    EXPECT_EQ(bar->rows().count(), scriptToolState().scriptRowCount);
    // The only other given dropped above its header becomes assumed.
    QTest::mousePress(bar->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(5));
    // Row 4 is the header of the other givens, so releasing at its top edge puts the given on the
    // assumed side of the boundary.
    QTest::mouseMove(bar->list()->viewport(), rowTop(4));
    QTest::mouseRelease(bar->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowTop(4));
    QApplication::processEvents();
    // With no other givens left, header 153 and the dotted line both go. The moved point joins the
    // end of the assumed ones as "given 3", which is index 2 in the tool's given list.
    EXPECT_EQ(rows(), QStringList({"header 152", "given 1", "given 2", "given 3", "solid", "header 154", "step 1",
                                   "step 2"}));
    EXPECT_TRUE(isAssumedGiven(toolGivenList(*currentScriptTool())[2].given));
    // Within a sort two givens swap.
    GObj* first = toolGivenList(*currentScriptTool())[0].given;
    // Row 1 holds the first given and the release is at the top of row 3, between the second and
    // third givens. The order a, b, c becomes b, a, c, so the dragged given is then at index 1.
    QTest::mousePress(bar->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(1));
    QTest::mouseMove(bar->list()->viewport(), rowTop(3));
    QTest::mouseRelease(bar->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowTop(3));
    EXPECT_EQ(toolGivenList(*currentScriptTool())[1].given, first);
    // Typing a comment keeps it for the tool and changes the document.
    setDocumentModified(frontDocument(), false);
    // The modified flag was cleared just before, so finding it set below shows that the typing set
    // it and not the drags above.
    QTest::keyClicks(bar->findChild<QPlainTextEdit*>("comment"), "!");
    EXPECT_NE(scriptToolState().comment.find(u'!'), std::u16string::npos);
    EXPECT_TRUE(isDocumentModified(frontDocument()));
    // Without a tool the bar goes back to its help text and hides.
    setCurrentTool(nullptr, nullptr);
    EXPECT_EQ(bar->rows().count(), 0);
    EXPECT_FALSE(isScriptViewShown());
    EXPECT_EQ(bar->windowTitle(), "Script View");
}

// Presses on a given row delivered as the window system delivers them (to the
// window, routed by Qt to whoever holds the pointer): a click or a drag there
// must leave the pointer free for the rest of the program.
TEST_F(ScriptViewTest, AClickOrADragOnAGivenLeavesThePointerToTheRestOfTheProgram) {
    choose(makeTool(0));
    ASSERT_EQ(rows(), QStringList({"header 153", "given 1", "given 2", "given 3", "solid", "header 154", "step 1",
                                   "step 2"}));
    QWidget* viewport = bar->list()->viewport();
    // Events sent to the QWindow pass through Qt's own choice of receiving widget, including a
    // widget that has grabbed the mouse. Events sent straight to the viewport would skip that
    // choice and could not show a pointer that was kept.
    QWindow* barWindow = viewport->window()->windowHandle();
    ASSERT_NE(barWindow, nullptr);
    const auto inBarWindow = [&](QPoint at) { return viewport->mapTo(viewport->window(), at); };
    VQDToolBar* toolbox = app->toolbox();
    // Clicks a toolbox button through its window for the same reason. The argument is a slot and
    // not a tool id: slot 2 selects tool 4 in the cases below.
    const auto clickTool = [&](int slot) {
        ToolboxButton* button = toolbox->buttonOfSlot(slot);
        const QPoint at = button->mapTo(button->window(), button->rect().center());
        QTest::mouseClick(button->window()->windowHandle(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    };
    clickTool(1);
    ASSERT_EQ(currentToolId(), 1) << "the Arrow to start with";

    // The toolbox clicks go from tool 1 to tool 4 and back to tool 1, so each click has to change
    // the current tool and a lost one shows up. The release points are computed once, before the
    // first case runs.
    const struct {
        const char* what;
        int pressRow;
        QPoint releaseAt;
        int toolSlot;
        int toolId;
    } cases[] = {
        {"a click on the second given", 2, rowCentre(2), 2, 4},
        {"a drag of the first given below the second", 1, rowTop(3), 1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Row 0 is the header, so the given in row n is at index n - 1. It is fetched before the
        // press because the drag changes the order of the list.
        GObj* pressed = toolGivenList(*currentScriptTool())[static_cast<std::size_t>(c.pressRow - 1)].given;
        QTest::mousePress(barWindow, Qt::LeftButton, Qt::NoModifier, inBarWindow(rowCentre(c.pressRow)));
        QTest::mouseMove(barWindow, inBarWindow(c.releaseAt));
        QTest::mouseRelease(barWindow, Qt::LeftButton, Qt::NoModifier, inBarWindow(c.releaseAt));
        QApplication::processEvents();
        EXPECT_EQ(QWidget::mouseGrabber(), nullptr) << "the Script View kept the pointer";
        EXPECT_EQ(bar->list()->draggedRow(), -1) << "the press never ended";
        // A release where the press was leaves the given in its row; the drag from row 1 to the
        // top of row 3 lands it in row 2. Both cases therefore look at index 1, the first for a
        // given that stayed and the second for one that moved.
        const int landed = c.releaseAt == rowCentre(c.pressRow) ? c.pressRow : 2;
        EXPECT_EQ(toolGivenList(*currentScriptTool())[static_cast<std::size_t>(landed - 1)].given, pressed);
        // The Toolbox takes the next click.
        clickTool(c.toolSlot);
        EXPECT_EQ(currentToolId(), c.toolId);
    }
}

TEST_F(ScriptViewTest, ClosingTheDocumentOfTheShownToolLeavesTheBarWithoutATool) {
    CVQDAppDoc* other = app->documents()->newDocument();
    ASSERT_NE(other, nullptr);
    Sketch* tool = makeTool(0);
    tools.pop_back();  // the document owns it now
    // The tool is put in the document that is about to be closed and is then made current on that
    // same record, so closing the document takes away the tool the bar is showing.
    other->record()->tools.push_back(ToolElement{.sketch = tool});
    setCurrentTool(other->record(), tool);
    showScriptView(true);
    ASSERT_EQ(currentScriptTool(), tool);
    app->documents()->closeDocument(other);
    EXPECT_EQ(currentScriptTool(), nullptr);
    // Rebuilds the rows after the document has gone, which must work with no current tool and give
    // an empty list.
    bar->refreshRows();
    QApplication::processEvents();
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ScriptViewTest, TextSizeButtonsStopAtTheirLimits) {
    choose(makeTool(0));
    auto* smaller = bar->findChild<QPushButton*>("textSmaller");
    auto* larger = bar->findChild<QPushButton*>("textLarger");
    ASSERT_TRUE(smaller && larger);
    // More clicks than needed, so that the last ones press against the lower limit of 8.
    for (int i = 0; i < 10; ++i) QTest::mouseClick(smaller, Qt::LeftButton);
    EXPECT_EQ(bar->textSize(), 8);
    EXPECT_FALSE(bar->sizeRepeatRunning()) << "no button held, no timer";
    // Held down, "+" repeats on every tick of the 250 ms timer.
    QTest::mousePress(larger, Qt::LeftButton);
    EXPECT_TRUE(bar->sizeRepeatRunning());
    // The tick handler is called directly, since 300 real ticks of 250 ms would take 75 seconds.
    // From 8 to 257 is 249 sizes, so 300 ticks run past the upper limit even at one size per tick.
    for (int i = 0; i < 300; ++i) bar->repeatHeldSizeButton();
    QTest::mouseRelease(larger, Qt::LeftButton);
    EXPECT_EQ(bar->textSize(), 257);
    EXPECT_FALSE(bar->sizeRepeatRunning());
    // The height is read at the largest size, so one click on "-" must make the row lower. Heights
    // remembered from before the click would fail this.
    const int tall = bar->rows().size(0).height();
    QTest::mouseClick(smaller, Qt::LeftButton);
    EXPECT_LT(bar->rows().size(0).height(), tall) << "the rows are measured again";
}

// A double click on a row with an object opens the Properties sheet on its
// Label page with the tool's sketch current; the row menu's item opens it
// on the Object page.
TEST_F(ScriptViewTest, ARowOpensItsObjectsPropertiesOnTheLabelPage) {
    Sketch* tool = makeTool(0);
    choose(tool);
    // One call of the properties service: its two arguments, and the sketch that was current at
    // the moment of the call. The default row of -2 stands for no call recorded yet.
    struct Opened {
        GObj* obj = nullptr;
        int row = -2;
        Sketch* current = nullptr;
    };
    // Static because the lambda below captures nothing and could not reach a local vector. It is
    // cleared since a static keeps its contents when the test is repeated in one process.
    static std::vector<Opened> opened;
    opened.clear();
    const auto saved = interactServices().openProperties;
    // Takes the place of the Properties sheet, so that no dialog opens and the test can see which
    // object and which page were asked for.
    interactServices().openProperties = [](GObj* obj, int row) {
        opened.push_back({obj, row, currentSketch()});
        return false;
    };
    QTest::mouseDClick(bar->list()->viewport(), Qt::LeftButton, {}, rowCentre(1));
    // The menu belongs to the caller, so it is held in a unique_ptr.
    std::unique_ptr<QMenu> menu(bar->rowMenu(1));
    ASSERT_NE(menu, nullptr);
    for (QAction* action : menu->actions())
        if (action->text() == "Pr&operties…") action->trigger();
    interactServices().openProperties = saved;
    // Entry 0 comes from the double click and entry 1 from the menu item, in the order they were
    // triggered. Row 1 of the bar is the first given, which is object 0 of the tool.
    ASSERT_EQ(opened.size(), 2u);
    GObj* given = toolObjectArray(*tool)[0];
    EXPECT_EQ(opened[0].obj, given);
    EXPECT_EQ(opened[0].row, kPropertiesLabelRow);
    EXPECT_EQ(opened[0].current, tool);
    EXPECT_EQ(opened[1].obj, given);
    EXPECT_EQ(opened[1].row, kPropertiesObjectRow);
}

TEST_F(ScriptViewTest, RowMenusOfAGivenAndOfAStep) {
    Sketch* tool = makeTool(0);
    choose(tool);
    // Lists the item texts without separators and puts "menu " before an item that opens a
    // submenu, so that a submenu cannot pass for a plain item of the same name.
    auto texts = [](QMenu* menu) {
        QStringList out;
        for (QAction* action : menu->actions())
            if (!action->isSeparator()) out << (action->menu() != nullptr ? "menu " + action->text() : action->text());
        return out;
    };
    std::unique_ptr<QMenu> given(bar->rowMenu(1));
    ASSERT_NE(given, nullptr);
    const QStringList givenItems = texts(given.get());
    ASSERT_EQ(givenItems.size(), 4);
    EXPECT_FALSE(given->actions()[0]->isEnabled()) << "the name is grayed";
    // The first item is the object's name and is left out of the comparison; the other three must
    // match exactly, with their mnemonic marks and the ellipsis character.
    EXPECT_EQ(givenItems.mid(1), QStringList({"Pr&operties…", "Pa&ge Setup…", "&Print…"}));
    QAction* pageSetup = nullptr;
    for (QAction* action : given->actions()) {
        if (action->text() == "Pa&ge Setup…") pageSetup = action;
        if (action->text() == "&Print…") {
            EXPECT_TRUE(action->isEnabled());
        }
    }
    // Page Setup is the program's own, on the program's printer.
    ASSERT_NE(pageSetup, nullptr);
    EXPECT_TRUE(pageSetup->isEnabled());
    // Stays false unless the handler below finds the dialog, so a Page Setup that opens nothing
    // fails the test too.
    bool programSetup = false;
    testing::closeWhen(
        bar, [] { return qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [&] {
            auto* dialog = qobject_cast<QPageSetupDialog*>(QApplication::activeModalWidget());
            if (dialog == nullptr) return;
            // Compares addresses, so a dialog working on a copy of the printer's settings would
            // not pass.
            programSetup = dialog->printer() == &programPrinter();
            dialog->reject();
        });
    // The modal dialog runs its own event loop inside trigger(), so the handler that closes it had
    // to be in place first.
    pageSetup->trigger();
    EXPECT_TRUE(programSetup);
    EXPECT_EQ(bar->rowMenu(0), nullptr) << "a header has no object";

    // "&Solid" makes the step solid, and the next menu checks it.
    GObj* side = toolObjectArray(*tool)[3];
    // The segment is object 3 and the first step, shown in row 6 when no given is assumed. It
    // starts dotted so that choosing "&Solid" is a real change.
    side->linePattern = kDottedLine;
    // Looks for the text inside the "Li&ne Style" submenu only, and gives null when the submenu or
    // the item is not there.
    auto patternItem = [&](QMenu* menu, const QString& text) -> QAction* {
        for (QAction* action : menu->actions())
            if (action->menu() != nullptr && action->text() == "Li&ne Style")
                for (QAction* item : action->menu()->actions())
                    if (item->text() == text) return item;
        return nullptr;
    };
    std::unique_ptr<QMenu> step(bar->rowMenu(6));
    ASSERT_NE(step, nullptr);
    EXPECT_TRUE(texts(step.get()).contains("menu Li&ne Style"));
    QAction* solid = patternItem(step.get(), "&Solid");
    ASSERT_NE(solid, nullptr);
    EXPECT_FALSE(solid->isChecked());
    EXPECT_TRUE(patternItem(step.get(), "D&otted")->isChecked());
    solid->trigger();
    EXPECT_EQ(side->linePattern, kSolidLine);
    // The check marks are read from a newly built menu, since the first one was made while the
    // line was still dotted. The new menu replaces the old one, so `solid` must not be used from
    // here on.
    step.reset(bar->rowMenu(6));
    EXPECT_TRUE(patternItem(step.get(), "&Solid")->isChecked());
    EXPECT_FALSE(patternItem(step.get(), "D&otted")->isChecked());
}

TEST_F(ScriptViewTest, DoneRowsAreTintedAndTheNextRowFramed) {
    choose(makeTool(0));
    selectThreePoints();
    // Three selected points satisfy all three givens. Rows 1 to 3 are then done and the first
    // step, in row 6, is next.
    ASSERT_EQ(scriptToolState().toolViewMarker, 3);
    QApplication::processEvents();
    // The tint check below counts on a white window colour: 255 AND 153 is 153, so white leaves
    // the tint as 153, 204, 255, while a darker palette would give other values.
    const QImage done = bar->rows().paint(1, 120, scriptRowState(bar->rows().row(1)), false);
    const QImage next = bar->rows().paint(6, 120, scriptRowState(bar->rows().row(6)), false);
    ASSERT_EQ(scriptRowState(bar->rows().row(1)), kScriptRowDone);
    ASSERT_EQ(scriptRowState(bar->rows().row(6)), kScriptRowNext);
    // The frame is sampled at half height and on the bottom line. A row without text would be too
    // low to keep these points apart.
    ASSERT_GT(bar->rows().size(6).height(), 8) << "a step row has its text";
    // The window colour ANDed with the tint, and the frame's colour.
    EXPECT_EQ(QColor(done.pixel(done.width() - 2, 1)), QColor(153, 204, 255));
    EXPECT_EQ(QColor(next.pixel(1, next.height() / 2)), QColor(255, 128, 128));
    // Halfway along the bottom line, after the left side above; together with the check on the
    // right edge this tells a frame with an open side from a filled row.
    EXPECT_EQ(QColor(next.pixel(next.width() / 2, next.height() - 1)), QColor(255, 128, 128));
    EXPECT_NE(QColor(next.pixel(next.width() - 1, next.height() / 2)), QColor(255, 128, 128))
        << "no frame on the right edge";

    // Every row in sight.
    bar->resize(300, 480);
    // The bar and its list get set sizes so that the picture has the same extent as the reference.
    bar->list()->setMinimumHeight(220);
    QApplication::processEvents();
    const QImage shot = bar->list()->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // Saved before the comparison, so that the picture is there to look at when the comparison
    // fails.
    shot.save(QDir::current().filePath("script_view_rows.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/shell/reference/script_view_rows.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/script_view_rows.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 8), 40)
        << "compare script_view_rows.png in the test's working directory with the reference";
}

TEST_F(ScriptViewTest, ABuiltToolAppliedByNextStepAndAllStepsAndTheRowsFollow) {
    // The pause after the last step waits on the clock: every reading moves it on.
    setTimeSource([now = TimeValue{1000}]() mutable { return now += 10; }, 1000);
    // Two points and the midpoint of their (unselected) segment become a tool.
    Sketch* tool = nullptr;
    {
        // The source objects go into the document's sketch, since the tool is built from what is
        // selected there.
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(60, 300);
        GObj* b = testing::freePointInSketch(260, 300);
        GObj* side = testing::constructInSketch(constraint::Segment, {a, b});
        GObj* middle = testing::constructInSketch(constraint::Midpoint, {side});
        deselectAll();
        // The segment is left out on purpose, yet the midpoint depends on it. The tool must
        // therefore bring it in as a step of its own, which is why two steps are expected below.
        for (GObj* obj : {a, b, middle}) selectGObj(obj);
        // Supplies the name without asking the user. It is taken away again after the build so
        // that it does not serve later ones.
        setNewToolNamer([](Sketch*, std::u16string& name) {
            name = u"Tool #1";
            return true;
        });
        ASSERT_EQ(buildToolFromSelection(&tool), 0);
        setNewToolNamer(nullptr);
        tools.push_back(tool);
    }
    setCurrentTool(nullptr, nullptr);
    choose(tool);
    EXPECT_EQ(bar->windowTitle(), "Tool #1 Script");
    ASSERT_EQ(rows(), QStringList({"header 153", "given 1", "given 2", "solid", "header 154", "step 1", "step 2"}));

    std::vector<GObj*> points;
    {
        CurrentSketchScope scope(sketch);
        points = {testing::freePointInSketch(40, 40), testing::freePointInSketch(240, 60)};
        // Clears the earlier selection, so that the two new points alone are matched with the two
        // givens.
        deselectAll();
        for (GObj* p : points) selectGObj(p);
        syncScriptViewWithSelection();
    }
    QApplication::processEvents();
    auto* next = bar->findChild<QPushButton*>("nextStep");
    auto* all = bar->findChild<QPushButton*>("allSteps");
    ASSERT_TRUE(next && all);
    ASSERT_TRUE(next->isVisible()) << "every given is satisfied: the step buttons show";
    EXPECT_EQ(scriptRowState(bar->rows().row(5)), kScriptRowNext);
    // The segment the tool was built from is already in this sketch, so the count is compared with
    // this starting value and not with zero.
    const int segments = objects(constraint::Segment);

    QTest::mouseClick(next, Qt::LeftButton);
    EXPECT_TRUE(toolPlaybackRunning());
    EXPECT_EQ(objects(constraint::Segment), segments + 1);
    EXPECT_EQ(scriptRowState(bar->rows().row(1)), kScriptRowDone);
    EXPECT_EQ(scriptRowState(bar->rows().row(5)), kScriptRowDone);
    // Row 5 is the segment step and row 6 the midpoint step. One press on Next Step makes the
    // segment and moves the "next" mark down by one row.
    EXPECT_EQ(scriptRowState(bar->rows().row(6)), kScriptRowNext);
    EXPECT_FALSE(bar->findChild<QLabel*>("status")->isVisible());
    // A pressed step row shows the object it made until the button comes up.
    GObj* made = sketch->lastObject;
    // New objects go to the end of the sketch's list, so the last object is the one the step made.
    ASSERT_EQ(made->constraint, constraint::Segment);
    QTest::mousePress(bar->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(5));
    EXPECT_NE(made->highlightBits & kHighlighted, 0);
    QTest::mouseRelease(bar->list()->viewport(), Qt::LeftButton, Qt::NoModifier, rowCentre(5));
    EXPECT_EQ(made->highlightBits & kHighlighted, 0);

    // All Steps ends the playback: the intermediate side blinks, then hides;
    // the midpoint stays selected.
    const int shownSegments = shownObjects(constraint::Segment);
    // The source segment and the one made by the first step are both counted as shown at this
    // point. Only the second hides when the blink ends, so the count falls by one.
    QTest::mouseClick(all, Qt::LeftButton);
    EXPECT_FALSE(toolPlaybackRunning());
    EXPECT_EQ(scriptRowState(bar->rows().row(6)), kScriptRowPlain) << "the rows leave the playback";
    EXPECT_TRUE(blinkRunning()) << "the blink runs on the engine's tasks";
    EXPECT_EQ(shownObjects(constraint::Segment), shownSegments) << "shown while it blinks";
    // The blink needs the event loop to move on, so the test runs the loop until it is over, up to
    // a limit.
    testing::spinEventLoopUntil([] { return !blinkRunning(); }, 5000);
    EXPECT_EQ(shownObjects(constraint::Segment), shownSegments - 1) << "hidden once the blink is over";
    // One midpoint from the source construction and one from the tool. objects() also counts
    // hidden ones, so this is about what exists and not what shows.
    EXPECT_EQ(objects(constraint::Midpoint), 2);
    EXPECT_EQ(sketch->lastObject->constraint, constraint::Midpoint);
    EXPECT_TRUE(isSelectedGObj(*sketch->lastObject));

    // One Undo shows the side again.
    QAction* undo = testing::menuItemStartingWith(frame, "&Undo");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    QApplication::processEvents();
    EXPECT_EQ(shownObjects(constraint::Segment), shownSegments);

    // Hiding the bar ends a playback in progress.
    {
        // All Steps left the midpoint selected, so the two points have to be selected again before
        // the givens count as satisfied and the step buttons come back.
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* p : points) selectGObj(p);
        syncScriptViewWithSelection();
    }
    QApplication::processEvents();
    ASSERT_TRUE(next->isVisible());
    // One of the two steps is applied, which leaves the playback waiting for the second when the
    // bar is hidden.
    QTest::mouseClick(next, Qt::LeftButton);
    ASSERT_TRUE(toolPlaybackRunning());
    showScriptView(false);
    EXPECT_FALSE(toolPlaybackRunning());
}

// The text of a PDF as the poppler tools read it, pages split at form feeds.
QStringList pdfPages(const QString& path) {
    // pdftotext ends each page with a form feed, so two pages split into three strings, the last
    // one empty.
    QStringList pages =
        QString::fromStdString(testing::runTool({"pdftotext", "-layout", path.toStdString(), "-"}).output).split(u'\f');
    // Drops that one empty string and no more, so a blank page at the end of the document still
    // counts. Empty output gives an empty list, which fails the page counts in the test.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// Prints to a PDF with set resolution and paper size, so that the page breaks and the reference
// picture do not depend on the machine's default printer.
void printTo(CScriptView* bar, const QString& path) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setResolution(300);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    printer.setPageSize(QPageSize(QPageSize::Letter));
    bar->printScript(&printer);
}

TEST_F(ScriptViewTest, PrintingPutsTitleCommentAndRowsOnPagesWithoutSplittingRows) {
    choose(makeTool(0));
    bar->findChild<QPlainTextEdit*>("comment")->setPlainText("Bisects the side of two points.");
    const QString shortPdf = dir.filePath("short.pdf");
    printTo(bar, shortPdf);
    const QStringList one = pdfPages(shortPdf);
    ASSERT_EQ(one.size(), 1) << "a short script fits one page";
    // "3. " can only come from the third given, as this tool has two steps, and "2. Let" comes
    // from the second step.
    for (const char* text : {"Script View", "Bisects the side of two points.", "Given:", "Steps:", "3. ", "connects Point",
                             "2. Let"})
        EXPECT_TRUE(one[0].contains(text)) << text << "\n" << one[0].toStdString();
    // indexOf gives -1 for a missing text, which would also be less than a real position. The
    // order checks therefore lean on the contains checks above.
    EXPECT_LT(one[0].indexOf("Script View"), one[0].indexOf("Bisects")) << "the title, then the comment";
    EXPECT_LT(one[0].indexOf("Bisects"), one[0].indexOf("Given:"));

    // Page 1 as the reference picture shows it.
    testing::runTool({"pdftoppm", "-r", "40", "-f", "1", "-l", "1", "-png", shortPdf.toStdString(),
                      dir.filePath("page").toStdString()});
    // pdftoppm adds the page number to the prefix it was given, so "page" becomes page-1.png.
    const QImage shot = QImage(dir.filePath("page-1.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(shot.isNull()) << "pdftoppm made no picture";
    shot.save(QDir::current().filePath("script_print_page1.png"), "PNG");
    const QImage expected = testing::referenceImage("tests/shell/reference/script_print_page1.png", shot);
    ASSERT_FALSE(expected.isNull()) << "missing tests/shell/reference/script_print_page1.png";
    EXPECT_LE(testing::differingPixels(shot, expected, 16), 60)
        << "compare script_print_page1.png in the test's working directory with the reference";

    // A long script goes on to a second page: the title again, no comment,
    // and every row on exactly one page.
    Sketch* tool = newSketch(nullptr);
    tools.push_back(tool);
    {
        CurrentSketchScope scope(tool);
        GObj* a = testing::freePointInSketch(0, 0);
        GObj* b = testing::freePointInSketch(100, 0);
        GObj* side = testing::constructInSketch(constraint::Segment, {a, b});
        std::vector<GObj*> objects{a, b, side};
        // With the segment as step 1, these 59 midpoints make 60 steps, enough to run over one
        // Letter page.
        for (int i = 0; i < 59; ++i) objects.push_back(testing::constructInSketch(constraint::Midpoint, {side}));
        ASSERT_EQ(installToolArrays(tool, objects, std::vector<ToolGivenGenus>{{a, genus::Point}, {b, genus::Point}}), 0);
    }
    choose(tool);
    const QString longPdf = dir.filePath("long.pdf");
    printTo(bar, longPdf);
    const QStringList pages = pdfPages(longPdf);
    ASSERT_EQ(pages.size(), 2);
    EXPECT_TRUE(pages[1].contains("Script View"));
    // Nothing was typed for this tool, so the comment box prints its default text, and that text
    // marks where the comment landed.
    EXPECT_FALSE(pages[1].contains("Type your comments")) << "the comment is on page 1 only";
    EXPECT_TRUE(pages[0].contains("Type your comments"));
    const QString all = pages.join(QString());
    for (int step = 1; step <= 60; ++step) {
        // The number must stand at the start of a line and be followed by a dot, so the pattern
        // for step 1 does not match "10. " or "21. ".
        const QRegularExpression row(QStringLiteral("^\\s*%1\\. ").arg(step), QRegularExpression::MultilineOption);
        int count = 0;
        for (auto it = row.globalMatch(all); it.hasNext(); it.next()) ++count;
        // At least one match and not exactly one, because the two givens are numbered as well: "1.
        // " and "2. " each turn up under both headers.
        EXPECT_GE(count, 1) << "step " << step;
    }
    EXPECT_TRUE(pages[1].contains("60. Let")) << "the last step ends page 2";
}

// The floating bar resized by a drag from an edge or a corner: the grabbed
// sides follow the pointer, except where the bar would leave the desktop.
TEST_F(ScriptViewTest, AFloatingBarResizesFromItsEdgesButNeverOffTheDesktop) {
    bar->show(true);
    QApplication::processEvents();
    ASSERT_TRUE(bar->isFloating());
    ASSERT_NE(bar->screen(), nullptr);
    // The virtual geometry spans all screens of the desktop, so a bar on a second monitor still
    // counts as on the desktop.
    const QRect desktop = bar->screen()->virtualGeometry();
    // The narrowest width expected below is 380, so a minimum under 300 cannot be what stops a
    // drag.
    ASSERT_LT(bar->minimumSizeHint().width(), 300);
    // The local position is worked out again for each event, because a drag from the left or top
    // edge moves the bar under the pointer. The events are then processed so that the new geometry
    // is in place before the next one is sent.
    const auto send = [&](QEvent::Type type, QPoint global, Qt::MouseButtons held) {
        QMouseEvent event(type, QPointF(bar->mapFromGlobal(global)), QPointF(global), Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(bar, &event);
        QApplication::processEvents();
    };
    struct Case {
        const char* name;
        QRect start;
        QPoint grab;  // in the bar, from its top-left
        QPoint drag;
        QRect expected;
    };
    // QRect::right() is the last column inside the rectangle. With a desktop from 0 to 1919 this
    // gives 1890, and columns 1890 to 1919 are 30 pixels.
    const int edge = desktop.right() - 29;  // 30 pixels of the bar on the desktop
    // A drag from the top left by -20, -10 moves that corner to 80, 90 and grows the bar to 380 by
    // 330, so the opposite corner stays put. In the last case even half the drag, 50 pixels,
    // exceeds the 30 left on the desktop, so the bar must stay as it was.
    const Case cases[] = {
        {"the bottom-right corner", {100, 100, 360, 320}, {359, 319}, {40, 30}, {100, 100, 400, 350}},
        {"the top-left corner", {100, 100, 360, 320}, {0, 0}, {-20, -10}, {80, 90, 380, 330}},
        {"the left edge, the bar still reachable", {edge, 100, 400, 320}, {1, 150}, {10, 0}, {edge + 10, 100, 390, 320}},
        {"the left edge past the desktop's right", {edge, 100, 400, 320}, {1, 150}, {100, 0}, {edge, 100, 400, 320}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setGeometry(c.start);
        QApplication::processEvents();
        // Makes sure that the starting geometry was accepted, so that a wrong result below can be
        // put down to the drag.
        ASSERT_EQ(bar->geometry(), c.start);
        const QPoint from = c.start.topLeft() + c.grab;
        send(QEvent::MouseButtonPress, from, Qt::LeftButton);
        // In two steps, the second from where the first left the bar.
        send(QEvent::MouseMove, from + c.drag / 2, Qt::LeftButton);
        // Offsets are counted from the press point and not from the last move: a drag of 10 sends
        // 5 and then 10, and must end at 10 and not 15.
        send(QEvent::MouseMove, from + c.drag, Qt::LeftButton);
        send(QEvent::MouseButtonRelease, from + c.drag, Qt::NoButton);
        EXPECT_EQ(bar->geometry(), c.expected);
    }
}

}  // namespace
}  // namespace trellion
