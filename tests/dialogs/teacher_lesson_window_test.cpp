// What a teacher meets in a lesson, in the program's window as it starts:
// where new captions go beside a figure, which letters new points take,
// the page tabs, the status bar's prompts and the Script View's steps.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QScrollBar>
#include <QAbstractButton>
#include <QDialog>
#include <QMenu>
#include <QMouseEvent>
#include <QTabBar>
#include <QToolButton>
#include <QTest>
#include <algorithm>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "commands/rows/command_entries.h"
#include "commands/state_programs/selection_predicates.h"
#include "compute/calculations/expression_object.h"
#include "compute/measurements/measurement.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/constraint.h"
#include "document/open_document/document_record.h"
#include "document/open_document/page_switching.h"
#include "shell/frames/main_frame.h"
#include "shell/frames/page_tabs.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/doc_options/doc_options_dialog.h"
#include "shell/menus/menu_button.h"
#include "dialog_clicks.h"
#include "model/geometry/rect16_ops.h"
#include "model/kinds/kind_data.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/motion_controller/motion_controller_bar.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/frames/child_frame.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/view/sketch_view.h"
#include "shell_test_support.h"
#include "sketch_window_fixture.h"

namespace trellion {
namespace {

bool isPlacedText(const GObj* obj) {
    return obj->preview == 0 && obj->hidden == kShown && kindClass(obj->kind).placementRow != kNotPlaced;
}

std::string labelOf(const GObj* obj) {
    const std::u16string_view text = labelText(obj->label);
    return QString::fromStdU16String(std::u16string(text)).toStdString();
}

class TeacherLessonTest : public testing::SketchWindowTest {
  protected:
    void click(QPoint at) override { handClick(at); }
    std::vector<GObj*> placedTexts() const {
        std::vector<GObj*> found;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
            if (isPlacedText(obj)) found.push_back(obj);
        return found;
    }
    // Each caption that meets another caption, a drawn object of the figure
    // or a label on it, as "caption i meets ...".
    std::vector<std::string> coveredByCaptions() const {
        const std::vector<GObj*> texts = placedTexts();
        std::vector<std::string> met;
        for (std::size_t i = 0; i < texts.size(); ++i) {
            const Rect16 box = texts[i]->screenBox;
            for (std::size_t j = i + 1; j < texts.size(); ++j)
                if (rectsIntersect(box, texts[j]->screenBox))
                    met.push_back("caption " + std::to_string(i) + " meets caption " + std::to_string(j));
            for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
                if (obj->hidden != kShown || !obj->defined || isPlacedText(obj)) continue;
                const KindClass& kc = kindClass(obj->kind);
                if (obj->kind != kind::Axis && obj->kind != kind::CoordSys && kc.meetsRect != nullptr &&
                    rectsIntersect(obj->screenBox, box) && kc.meetsRect(box, obj))
                    met.push_back("caption " + std::to_string(i) + " meets " + labelOf(obj));
                Rect16 label{};
                if (gobjLabelRect(obj, &label) && rectsIntersect(label, box))
                    met.push_back("caption " + std::to_string(i) + " meets the label " + labelOf(obj));
            }
        }
        return met;
    }
};

// A filled triangle near the top left corner, its vertices labelled, and a
// dozen measurements: each caption keeps off the vertices, their labels, the
// sides and the interior, and off the other captions; so do those made after
// the document is saved and opened again.
TEST_F(TeacherLessonTest, NewCaptionsKeepOffTheFigureAndEachOther) {
    sketch->prefs.labelNewPoints = 1;
    GObj* a = point(60, 70);
    GObj* b = point(260, 110);
    GObj* c = point(90, 260);
    GObj* ab = segment(a, b);
    GObj* bc = segment(b, c);
    GObj* ca = segment(c, a);
    ASSERT_NE(construct({a, b, c}, QStringLiteral("Triangle I&nterior")), nullptr);
    GObj* interior = sketch->lastObject;
    for (GObj* side : {ab, bc, ca}) ASSERT_NE(construct({side}, QStringLiteral("&Length")), nullptr);
    ASSERT_NE(construct({a, b, c}, QStringLiteral("&Angle")), nullptr);
    ASSERT_NE(construct({b, c, a}, QStringLiteral("&Angle")), nullptr);
    ASSERT_NE(construct({c, a, b}, QStringLiteral("&Angle")), nullptr);
    ASSERT_NE(construct({interior}, QStringLiteral("Ar&ea")), nullptr);
    ASSERT_NE(construct({interior}, QStringLiteral("&Perimeter")), nullptr);
    for (std::initializer_list<GObj*> pair : {std::initializer_list<GObj*>{a, b}, {b, c}, {c, a}, {a, bc}})
        ASSERT_NE(construct(pair, QStringLiteral("&Distance")), nullptr);
    selectOnly({});
    settle();
    ASSERT_EQ(placedTexts().size(), 12u);
    viewport()->grab().save(QDir::current().filePath("teacher_captions.png"), "PNG");
    EXPECT_EQ(coveredByCaptions(), std::vector<std::string>{});

    saveAndReopen(QStringLiteral("captions.vqd"));
    ASSERT_EQ(placedTexts().size(), 12u);
    GObj* reopenedB = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        if (obj->kind == kind::Point && labelOf(obj) == "B") reopenedB = obj;
    ASSERT_NE(reopenedB, nullptr);
    GObj* d = point(520, 380);
    ASSERT_NE(construct({d, sketch->firstObject}, QStringLiteral("&Distance")), nullptr);
    ASSERT_NE(construct({d, reopenedB}, QStringLiteral("&Distance")), nullptr);
    selectOnly({});
    settle();
    EXPECT_EQ(placedTexts().size(), 14u);
    EXPECT_EQ(coveredByCaptions(), std::vector<std::string>{});
}

// With "For All New Points" on, every new point takes the next letter: the
// centre and rim of a circle, points put on it with the Point tool, and the
// midpoint and intersection the Construct menu makes, each shown.
TEST_F(TeacherLessonTest, NewPointsTakeConsecutiveLettersOnEveryRoad) {
    sketch->prefs.labelNewPoints = 1;
    pickTool(3);
    click(QPoint(200, 200));
    click(QPoint(280, 200));
    GObj* circle = sketch->lastObject;
    ASSERT_EQ(circle->kind, kind::Circle);
    GObj* top = point(200, 120);
    GObj* bottom = point(200, 280);
    ASSERT_EQ(top->constraint, constraint::PointOnPath);
    ASSERT_EQ(bottom->constraint, constraint::PointOnPath);
    GObj* free = point(420, 120);
    GObj* across = segment(top, bottom);
    GObj* middle = construct({across}, QStringLiteral("&Midpoint"));
    ASSERT_NE(middle, nullptr);
    GObj* chord = segment(free, bottom);
    ASSERT_NE(construct({chord, circle}, QStringLiteral("&Intersection")), nullptr);
    std::vector<std::string> points;
    std::vector<std::string> unshown;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind != kind::Point || obj->preview != 0) continue;
        points.push_back(labelOf(obj));
        if (obj->defined && !obj->label.showLabel) unshown.push_back(labelOf(obj));
    }
    std::vector<std::string> consecutive;
    for (std::size_t i = 0; i < points.size(); ++i) consecutive.push_back(std::string(1, static_cast<char>('A' + i)));
    EXPECT_GE(points.size(), 7u);
    EXPECT_EQ(points, consecutive);
    EXPECT_EQ(unshown, std::vector<std::string>{});
}

// The points of the sketch, left to right, with the labels they show ("-"
// for one whose label is hidden).
std::vector<std::string> shownLabelsLeftToRight(const Sketch* sketch) {
    std::vector<std::pair<double, std::string>> found;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        if (obj->kind == kind::Point && obj->preview == 0)
            found.emplace_back(pointData(obj).location.x, obj->label.showLabel ? labelOf(obj) : "-");
    std::sort(found.begin(), found.end());
    std::vector<std::string> labels;
    for (const auto& [x, label] : found) labels.push_back(label);
    return labels;
}

// Three points made left to right and shown by Display > Show Labels read
// A, B and C left to right, whether they were selected left to right by
// clicks or by Edit > Select All (they read C, B, A and B, A, C before);
// the same on a document saved with the points still unnamed and opened
// again, and they keep their letters through a further saving and opening.
TEST_F(TeacherLessonTest, ShownLabelsFollowTheOrderThePointsWereMade) {
    for (const bool selectAll : {false, true}) {
        SCOPED_TRACE(selectAll ? "Select All" : "selected by clicks");
        for (const bool reopenedFirst : {false, true}) {
            SCOPED_TRACE(reopenedFirst ? "on a reopened document" : "on a new document");
            useDocument(newActiveDocument());
            for (const int x : {150, 300, 450}) point(x, 200);
            if (reopenedFirst) saveAndReopen(QStringLiteral("unnamed.vqd"));
            std::vector<GObj*> made;
            for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
                if (obj->kind == kind::Point) made.push_back(obj);
            ASSERT_EQ(made.size(), 3u);
            pickTool(1);
            // Apart in time, so that no click reads as a double click.
            clock.advance(1000);
            if (selectAll) {
                click(viewPointOf(made[2]));
                choose(QStringLiteral("Select &All"));
            } else {
                click(QPoint(300, 350));  // on nothing: the selection is emptied
                clock.advance(1000);
                click(viewPointOf(made[0]));
                for (GObj* p : {made[1], made[2]}) {
                    clock.advance(1000);
                    handClick(viewPointOf(p), Qt::ShiftModifier);
                }
            }
            {
                CurrentSketchScope scope(sketch);
                ASSERT_EQ(selectedObjects().size(), 3u);
            }
            choose(QStringLiteral("Show La&bels"));
            settle();
            const std::vector<std::string> abc{"A", "B", "C"};
            EXPECT_EQ(shownLabelsLeftToRight(sketch), abc);
            saveAndReopen(QStringLiteral("named.vqd"));
            EXPECT_EQ(shownLabelsLeftToRight(sketch), abc);
            window->close();
            QApplication::processEvents();
        }
    }
}

// A parameter's value typed into its box shows as typed, as it does when
// typed into the Parameter dialog: b = 1 with 0.5 typed over it reads
// b = 0.5 (it read b = 0 while every value used 0.5), also after the
// document is saved and opened again.
TEST_F(TeacherLessonTest, AValueTypedIntoAParameterBoxShowsAsTyped) {
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        dialog->valueEdit()->setFocus();
        dialog->valueEdit()->selectAll();
        QTest::keyClicks(dialog->valueEdit(), QStringLiteral("1"));
        QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
    });
    settle();
    GObj* parameter = sketch->lastObject;
    ASSERT_EQ(parameter->kind, kind::Expression);
    const std::string name = labelOf(parameter);
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(captionText(parameter), name + " = 1");

    Rect16 box{};
    {
        CurrentSketchScope scope(sketch);
        ASSERT_TRUE(textReferenceHooks().valueReferenceBox(parameter, &box));
    }
    const QPoint onValue((box.left + box.right) / 2 - sketch->window.left, (box.top + box.bottom) / 2 - sketch->window.top);
    pickTool(1);
    clock.advance(1000);
    restAt(onValue);
    QTest::mouseClick(viewport(), Qt::LeftButton, Qt::NoModifier, onValue);
    QApplication::processEvents();
    ASSERT_NE(sketch->activeTextEdit, nullptr) << "a click opens the value for typing";
    // The whole value typed over, as Edit > Select All in the edit chooses it.
    choose(QStringLiteral("Select &All"));
    view->setFocus();
    QTest::keyClicks(view, QStringLiteral("0.5"));
    QTest::keyClick(view, Qt::Key_Return);
    settle();
    ASSERT_EQ(sketch->activeTextEdit, nullptr);
    EXPECT_DOUBLE_EQ(expressionData(parameter).measure.value, 0.5);
    EXPECT_EQ(captionText(parameter), name + " = 0.5");

    saveAndReopen(QStringLiteral("parameter.vqd"));
    GObj* reopened = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        if (obj->kind == kind::Expression) reopened = obj;
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(captionText(reopened), name + " = 0.5");
}

// The status bar tells of the sketch in front: a prompt about a point of one
// document is gone when a new document or a new page comes to the front.
TEST_F(TeacherLessonTest, TheStatusBarForgetsWhatItToldOfAnotherSketch) {
    GObj* a = point(150, 150);
    pickTool(1);
    selectOnly({a});
    restAt(viewPointOf(a));
    testing::spinEventLoopUntil([&] { return frame->statusText().startsWith(QStringLiteral("Drag or Deselect")); });
    ASSERT_TRUE(frame->statusText().startsWith(QStringLiteral("Drag or Deselect"))) << frame->statusText().toStdString();

    choose(QStringLiteral("&New Sketch"));
    testing::spinEventLoopUntil([&] { return frame->statusText().isEmpty(); }, 2000);
    EXPECT_EQ(frame->statusText(), QString()) << "a new empty sketch";

    useDocument(newActiveDocument());
    GObj* b = point(200, 200);
    pickTool(1);
    selectOnly({b});
    restAt(viewPointOf(b));
    testing::spinEventLoopUntil([&] { return !frame->statusText().isEmpty(); });
    ASSERT_FALSE(frame->statusText().isEmpty());
    Sketch* firstPage = sketch;
    {
        CurrentSketchScope scope(sketch);
        Sketch* page = nullptr;
        ASSERT_EQ(addNewPage(window->document()->record(), &page, window->document(), true), 0);
        // As a click on its tab goes there.
        goToPage(1, window->document()->record(), true);
    }
    QApplication::processEvents();
    ASSERT_NE(frontSketch(), firstPage);
    testing::spinEventLoopUntil([&] { return frame->statusText().isEmpty(); }, 2000);
    EXPECT_EQ(frame->statusText(), QString()) << "an empty new page";
}

// The selection's summary follows a selection changed from the keyboard or
// a menu, with the pointer resting where it was.
TEST_F(TeacherLessonTest, TheSelectionSummaryFollowsSelectAllWithoutAPointerMove) {
    GObj* a = point(150, 150);
    point(260, 160);
    point(200, 260);
    pickTool(1);
    selectOnly({a});
    flushCommandStates();
    restAt(QPoint(400, 60));
    testing::spinEventLoopUntil([&] { return frame->statusText() == QStringLiteral("Selected: 1 Point"); });
    ASSERT_EQ(frame->statusText(), QStringLiteral("Selected: 1 Point"));

    choose(QStringLiteral("Select &All"));
    testing::spinEventLoopUntil([&] { return frame->statusText() == QStringLiteral("Selected: 3 Points"); }, 2000);
    EXPECT_EQ(frame->statusText(), QStringLiteral("Selected: 3 Points"));
}

// A new parameter is selected in place of the one made before it: the
// summary names the new one, not the one of the same kind it replaced.
TEST_F(TeacherLessonTest, TheSelectionSummaryNamesTheParameterMadeLast) {
    pickTool(1);
    restAt(QPoint(400, 300));
    for (const QString& name : {QStringLiteral("a"), QStringLiteral("b")}) {
        run<ParameterDlg>(QStringLiteral("New &Parameter…"), [&name](ParameterDlg* dialog) {
            dialog->nameEdit()->setText(name);
            QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
        });
        const QString summary = QStringLiteral("Selected: Parameter ") + name;
        testing::spinEventLoopUntil([&] { return frame->statusText() == summary; }, 2000);
        EXPECT_EQ(frame->statusText().toStdString(), summary.toStdString());
    }
}

// Whether every page tab shows whole, with no scroll arrows in the way.
::testing::AssertionResult allTabsShown(CChildFrame* frameWindow) {
    QTabBar* tabs = frameWindow->pageTabs()->tabs();
    if (!tabs->isVisible()) return ::testing::AssertionFailure() << "no tabs";
    int width = 0;
    for (int i = 0; i < tabs->count(); ++i) width += tabs->tabRect(i).width();
    if (tabs->width() < width)
        return ::testing::AssertionFailure() << "tabs " << tabs->width() << " wide for " << width;
    for (QToolButton* arrow : tabs->findChildren<QToolButton*>())
        if (arrow->isVisible()) return ::testing::AssertionFailure() << "scroll arrows shown";
    if (tabs->tabRect(0).left() != 0) return ::testing::AssertionFailure() << "the first tab scrolled away";
    return ::testing::AssertionSuccess();
}

// A page added through Document Options shows its tab and the first's at
// once, and a click on a tab goes to its page; saved on its second page,
// the document opens with both tabs shown again.
TEST_F(TeacherLessonTest, PageTabsShowWholeAfterAddPageAndAfterReopeningOnPageTwo) {
    window->showMaximized();
    QApplication::processEvents();
    point(100, 100);
    run<CDocOptions>(QStringLiteral("&Document Options…"), [](CDocOptions* dialog) {
        dialog->execPopup = [](QMenu* menu, QPoint) -> QAction* {
            for (QAction* action : menu->actions())
                if (action->text() == QStringLiteral("&Blank Page")) return action;
            return nullptr;
        };
        QTest::mouseClick(dialog->addButton(), Qt::LeftButton);
        QTest::mouseClick(static_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
    });
    settle();
    DocumentRecord* record = window->document()->record();
    ASSERT_EQ(record->pages.size(), 2u);
    QTabBar* tabs = window->pageTabs()->tabs();
    EXPECT_TRUE(allTabsShown(window));
    const int shownPage = currentPageIndex(record);
    const int other = 1 - shownPage;
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(other).center());
    EXPECT_EQ(currentPageIndex(record), other);
    if (currentPageIndex(record) != 1) QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(1).center());
    ASSERT_EQ(currentPageIndex(record), 1);

    saveAndReopen(QStringLiteral("second_page.vqd"));
    record = window->document()->record();
    ASSERT_EQ(record->pages.size(), 2u);
    EXPECT_EQ(currentPageIndex(record), 1);
    EXPECT_TRUE(allTabsShown(window));
    tabs = window->pageTabs()->tabs();
    QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(0).center());
    EXPECT_EQ(currentPageIndex(record), 0);
}

// The Motion Controller opens beside the Toolbox, not over it.
TEST_F(TeacherLessonTest, TheMotionControllerOpensClearOfTheToolbox) {
    frame->resize(900, 700);
    QApplication::processEvents();
    QWidget* toolbox = app->toolbox();
    ASSERT_TRUE(toolbox->isVisible());
    choose(QStringLiteral("Show &Motion Controller"));
    QWidget* bar = app->motionBar();
    testing::spinEventLoopUntil([&] { return bar->isVisible(); });
    ASSERT_TRUE(bar->isVisible());
    const QRect toolboxOnScreen(toolbox->mapToGlobal(QPoint(0, 0)), toolbox->size());
    EXPECT_FALSE(bar->frameGeometry().intersects(toolboxOnScreen));
}

// Nor over the front window's page tabs or the start of its horizontal
// scroll bar.
TEST_F(TeacherLessonTest, TheMotionControllerOpensClearOfThePageTabsAndTheScrollBar) {
    frame->resize(900, 700);
    window->showMaximized();
    QApplication::processEvents();
    QWidget* tabs = window->pageTabs();
    QWidget* scrollBar = view->horizontalScrollBar();
    ASSERT_TRUE(scrollBar->isVisible());
    choose(QStringLiteral("Show &Motion Controller"));
    QWidget* bar = app->motionBar();
    testing::spinEventLoopUntil([&] { return bar->isVisible(); });
    ASSERT_TRUE(bar->isVisible());
    for (QWidget* foot : {tabs, scrollBar}) {
        if (!foot->isVisible()) continue;
        const QRect onScreen(foot->mapToGlobal(QPoint(0, 0)), foot->size());
        EXPECT_FALSE(bar->frameGeometry().intersects(onScreen)) << foot->metaObject()->className();
    }
    // Still in the window, near its lower left corner.
    EXPECT_TRUE(frame->frameGeometry().contains(bar->frameGeometry()));
}

// Each dialog a lesson opens from the menus takes the keyboard as it opens,
// the sketch's or not, and gives it back to the sketch when it closes (also
// on a display without a window manager, where nothing else hands it over).
TEST_F(TeacherLessonTest, DialogsTakeTheKeyboardAndGiveItBackToTheSketch) {
    GObj* a = point(150, 150);
    GObj* b = point(300, 200);
    GObj* ab = segment(a, b);
    for (const QString& item : {QStringLiteral("&New Function…"), QStringLiteral("Calc&ulate…"),
                                QStringLiteral("New &Parameter…"), QStringLiteral("Pre&ferences…")}) {
        SCOPED_TRACE(item.toStdString());
        selectOnly({ab});
        frame->activateWindow();
        view->setFocus();
        testing::spinEventLoopUntil([&] { return frame->isActiveWindow(); });
        ASSERT_TRUE(frame->isActiveWindow());
        QAction* action = testing::menuItemStartingWith(frame, item);
        ASSERT_NE(action, nullptr);
        auto tookKeys = std::make_shared<bool>(false);
        auto closed = std::make_shared<bool>(false);
        testing::closeWhen(
            frame,
            [] {
                QDialog* dialog = testing::shownDialog<QDialog>();
                return dialog != nullptr && dialog->isActiveWindow() && QApplication::focusWidget() != nullptr &&
                       dialog->isAncestorOf(QApplication::focusWidget());
            },
            [tookKeys, closed] {
                if (*closed) return;
                *closed = true;
                QDialog* dialog = testing::shownDialog<QDialog>();
                if (dialog == nullptr) return;
                *tookKeys = dialog->isActiveWindow() && QApplication::focusWidget() != nullptr &&
                            dialog->isAncestorOf(QApplication::focusWidget());
                // Escape in the field that has the keys closes it, as a hand's would.
                QTest::keyClick(*tookKeys ? QApplication::focusWidget() : dialog, Qt::Key_Escape);
                if (dialog->isVisible()) dialog->reject();
            },
            3000);
        action->trigger();
        EXPECT_TRUE(*closed);
        EXPECT_TRUE(*tookKeys) << "the keys stayed with the window behind";
        testing::spinEventLoopUntil([&] { return frame->isActiveWindow() && view->hasFocus(); }, 2000);
        EXPECT_TRUE(frame->isActiveWindow()) << "the program's window is not active again";
        EXPECT_TRUE(view->hasFocus() || view->viewport()->hasFocus()) << "the sketch does not have the keys";
    }
}

}  // namespace
}  // namespace trellion
