// Action buttons through the program's window: each Edit > Action Buttons
// item makes its button on the selection, a click on the button in the view
// (pressed on the release inside) performs its action, and its shortcut key
// presses it.
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStringList>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <set>
#include <vector>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_press.h"
#include "commands/command_services.h"
#include "commands/edit/blink_objects.h"
#include "commands/rows/command_entries.h"
#include "core/tasks/task_list.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/framework/error_dialog.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/geometry/display_units.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/app/shell_state.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "action_buttons_fixture.h"
#include "shell_test_support.h"
#include "support/fake_sound_output.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

TEST_F(ActionButtonsTest, EachItemMakesItsButtonAndAClickPerformsIt) {
    GObj* p = point(300, 300);
    GObj* q = point(350, 320);

    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    EXPECT_EQ(buttonData(hide).buttonType, button_type::Hide);
    click(hide);
    EXPECT_EQ(p->hidden, kShown) << "still blinking out";
    blinkOut();
    EXPECT_EQ(p->hidden, kHiddenByUser);

    GObj* presentation = make("&Presentation…", {hide});
    ASSERT_NE(presentation, nullptr);
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(p, kShown, false);
    }
    click(presentation);
    blinkOut();
    EXPECT_EQ(p->hidden, kHiddenByUser);

    GObj* goal = point(400, 250);
    GObj* move = make("&Movement…", {q, goal});
    ASSERT_NE(move, nullptr);
    click(move);
    for (int i = 0; i < 300 && buttonActionRunning(move); ++i) beat();
    EXPECT_NEAR(pointData(q).location.x, 400, 0.05);
    QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text().section(u'\t', 0, 0), QStringLiteral("&Undo Move Point"));
    EXPECT_NEAR(pointData(q).location.y, 250, 0.05);

    GObj* animate = make("&Animation…", {goal});
    ASSERT_NE(animate, nullptr);
    click(animate);
    EXPECT_TRUE(buttonActionRunning(animate));
    const DPoint before = pointData(goal).location;
    beat();
    EXPECT_NE(pointData(goal).location, before);
    click(animate);
    EXPECT_FALSE(buttonActionRunning(animate));

    GObj* far = point(900, 700);
    GObj* scroll = make("&Scroll…", {far});
    ASSERT_NE(scroll, nullptr);
    click(scroll);
    EXPECT_NE(sketch->window.left, 0);
}

// The prompt over a button's face says what a press does; when the pointer
// moves from the face to empty space in one move, clicked or not, the
// prompt goes with it.
TEST_F(ActionButtonsTest, ThePressPromptLeavesWithThePointerInOneMove) {
    GObj* p = point(300, 300);
    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    const QString press = QStringLiteral("Press to perform this action");
    const ButtonKindData& data = buttonData(hide);
    const QPoint face(data.x + data.frameRight / 2 - sketch->window.left,
                      data.y + data.frameBottom / 2 - sketch->window.top);
    for (const bool clicked : {false, true}) {
        SCOPED_TRACE(clicked ? "after a click" : "without a click");
        QTest::mouseMove(view->viewport(), face + QPoint(1, 0));
        QTest::mouseMove(view->viewport(), face);
        testing::spinEventLoopUntil([&] { return frame->statusText() == press; }, 2000);
        ASSERT_EQ(frame->statusText(), press);
        if (clicked) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, face);
            QApplication::processEvents();
            blinkOut();
        }
        QTest::mouseMove(view->viewport(), QPoint(500, 150));
        testing::spinEventLoopUntil([&] { return frame->statusText() != press; }, 2000);
        EXPECT_NE(frame->statusText(), press) << "over empty space";
    }
}

// Over a running button the status bar offers to stop it; once the action
// is over, stopped by a click or ended by itself, the offer goes, though the
// pointer rests where it was.
TEST_F(ActionButtonsTest, ThePromptToStopGoesWhenTheActionEnds) {
    GObj* p = point(300, 300);
    GObj* goal = point(420, 260);
    GObj* animate = make("&Animation…", {p});
    GObj* move = make("&Movement…", {p, goal});
    ASSERT_TRUE(animate != nullptr && move != nullptr);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    const QString stop = QStringLiteral("Press to stop this action");
    const auto face = [this](GObj* button) { return testing::buttonFace(sketch, button); };
    enum class End { Click, Itself };
    for (const auto& [button, end] :
         {std::pair{animate, End::Click}, std::pair{move, End::Itself}}) {
        SCOPED_TRACE(end == End::Click ? "stopped by a click" : "ended by itself");
        const QPoint at = face(button);
        QTest::mouseMove(view->viewport(), at + QPoint(1, 0));
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        ASSERT_TRUE(buttonActionRunning(button));
        // The pointer moves on the face while it runs.
        QTest::mouseMove(view->viewport(), at + QPoint(1, 0));
        QTest::mouseMove(view->viewport(), at);
        testing::spinEventLoopUntil([&] { return frame->statusText() == stop; }, 2000);
        ASSERT_EQ(frame->statusText(), stop);
        if (end == End::Click) {
            QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        } else {
            for (int i = 0; i < 300 && buttonActionRunning(button); ++i)
                beat();
        }
        ASSERT_FALSE(buttonActionRunning(button));
        testing::spinEventLoopUntil([&] { return frame->statusText() != stop; }, 2000);
        EXPECT_NE(frame->statusText(), stop);
    }
}

// A press on the colour strip at a button's left edge selects it and drags
// it; a press on its face presses it, at the place it was moved to, also
// after arrow-key nudges and after a presentation.
TEST_F(ActionButtonsTest, AButtonMovesByItsHandleStripAndAnswersClicksWhereItIs) {
    GObj* p = point(300, 300);
    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    // The new button's Properties sheet had the keyboard: the view takes it back.
    view->activateWindow();
    testing::spinEventLoopUntil([this] { return view->isActiveWindow(); });
    const QPoint strip(buttonData(hide).x + 2 - sketch->window.left,
                       (hide->screenBox.top + hide->screenBox.bottom) / 2 - sketch->window.top);
    const Rect16 start = hide->screenBox;
    QTest::mouseMove(view->viewport(), strip);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, strip);
    for (int step = 1; step <= 4; ++step) {
        const QPoint at = strip + QPoint(25 * step, 15 * step);
        QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton, Qt::LeftButton,
                         Qt::NoModifier);
        QApplication::sendEvent(view->viewport(), &move);
        beat();
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, strip + QPoint(100, 60));
    QApplication::processEvents();
    beat();
    EXPECT_EQ(hide->screenBox.left, start.left + 100);
    EXPECT_EQ(hide->screenBox.top, start.top + 60);
    EXPECT_EQ(buttonData(hide).x, hide->screenBox.left);
    EXPECT_EQ(buttonData(hide).y, hide->screenBox.top);
    EXPECT_EQ(p->hidden, kShown) << "a drag by the strip does not press the button";
    EXPECT_TRUE(isSelectedGObj(*hide));

    // Three presses of the Right arrow: three pixels, the selection kept.
    for (int i = 0; i < 3; ++i) {
        QTest::keyClick(view->viewport(), Qt::Key_Right);
        QApplication::processEvents();
        // The step lands on the next heartbeat; the nudge ends once the key is up.
        for (int b = 0; b < 15; ++b) beat();
    }
    EXPECT_EQ(hide->screenBox.left, start.left + 103);
    EXPECT_EQ(buttonData(hide).x, start.left + 103);

    // Its face answers where it is now.
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    click(hide);
    blinkOut();
    EXPECT_EQ(p->hidden, kHiddenByUser);

    // A presentation lays its member out again: it stays where it was put.
    GObj* presentation = make("&Presentation…", {hide});
    ASSERT_NE(presentation, nullptr);
    click(presentation);
    blinkOut();
    for (int i = 0; i < 20; ++i) beat();
    EXPECT_EQ(hide->screenBox.left, start.left + 103);
    EXPECT_EQ(hide->screenBox.top, start.top + 60);
}

// Where buttons overlap, the click goes to the one on top, selected or not;
// a Move button's undo names the move.
TEST_F(ActionButtonsTest, OverlappingButtonsAnswerFromTheTopAndMoveUndoesAsMove) {
    GObj* p = point(300, 300);
    GObj* q = point(360, 300);
    GObj* top = make("&Hide/Show", {p});
    GObj* below = make("&Hide/Show", {q});
    ASSERT_NE(top, nullptr);
    ASSERT_NE(below, nullptr);
    {
        CurrentSketchScope scope(sketch);
        // A new button goes to the bottom of the buttons' stack.
        ASSERT_EQ(sketch->layerRings[9]->ringPrevious, top);
        buttonData(below).x = buttonData(top).x - 12;
        buttonData(below).y = buttonData(top).y - 10;
        layoutButtonFrame(below);
        invalidateGObj(below);
    }
    for (const bool belowSelected : {false, true}) {
        SCOPED_TRACE(belowSelected ? "the lower one selected" : "nothing selected");
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            if (belowSelected) selectGObj(below);
            setGObjHidden(p, kShown, false);
            setGObjHidden(q, kShown, false);
        }
        QApplication::processEvents();
        const QPoint at(top->screenBox.left + 20 - sketch->window.left, top->screenBox.top + 4 - sketch->window.top);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        blinkOut();
        EXPECT_EQ(p->hidden, kHiddenByUser);
        EXPECT_EQ(q->hidden, kShown);
    }

    GObj* goal = point(400, 250);
    GObj* move = make("&Movement…", {q, goal});
    ASSERT_NE(move, nullptr);
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(q, kShown, false);
    }
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    click(move);
    EXPECT_TRUE(buttonActionRunning(move));
    for (int i = 0; i < 300 && buttonActionRunning(move); ++i) beat();
    EXPECT_NEAR(pointData(q).location.x, 400, 0.05);
    QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text().section(u'\t', 0, 0), QStringLiteral("&Undo Move Point"));
}

TEST_F(ActionButtonsTest, ALinkGoesToTheOtherPageAndSoundWantsFunctions) {
    DocumentRecord* document = sketch->document;
    ASSERT_NE(document, nullptr);
    Sketch* second = nullptr;
    ASSERT_EQ(addNewPage(document, &second, document->owner, false), 0);
    GObj* p = point(100, 100);
    GObj* link = make("&Link…", {});
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(buttonData(link).buttonType, button_type::LinkToPage);
    EXPECT_EQ(buttonData(link).buttonState, second->pageId);
    click(link);
    for (int i = 0; i < 10 && document->currentPage != second; ++i) beat();
    EXPECT_EQ(document->currentPage, second);
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    QAction* sound = item("Sound");
    ASSERT_NE(sound, nullptr);
    EXPECT_FALSE(sound->isEnabled());
    (void)p;
}

TEST_F(ActionButtonsTest, SoundButtonsPlayUntilASecondPressEscapeOrTheSketchStops) {
    // The program's own output was installed at start-up; this one stands in.
    testing::FakeSoundOutput output;
    GObj* tone = nullptr;
    GObj* toneGraph = nullptr;
    GObj* fifthGraph = nullptr;
    {
        CurrentSketchScope scope(sketch);
        tone = testing::functionInSketch("sin(2*pi*440*x)");
        GObj* fifth = testing::functionInSketch("sin(2*pi*660*x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        toneGraph = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
        fifthGraph = testing::constructInSketch(constraint::FunctionPlot, {fifth, system});
    }
    // The sketch measures angles in degrees: the first button offers radians.
    ASSERT_NE(sketch->prefs.angleUnit, kRadians);
    QString question;
    testing::answerMessageBox(QMessageBox::Yes, &question);
    GObj* one = make("Sound", {toneGraph});
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(question.startsWith("Trig function angles repeat every 2π units in radians")) << question.toStdString();
    EXPECT_EQ(sketch->prefs.angleUnit, kRadians);
    EXPECT_EQ(buttonData(one).buttonType, button_type::Sound);
    GObj* two = make("Sound", {toneGraph, fifthGraph});
    ASSERT_NE(two, nullptr);
    EXPECT_EQ(buttonData(two).buttonType, button_type::SoundOfTwo);
    {
        CurrentSketchScope scope(sketch);
        EXPECT_EQ(listPointer<GObj>(one->parents, 0), tone);
        const std::u16string first(getObjectLabel(one, 0));
        const std::u16string both(getObjectLabel(two, 0));
        EXPECT_EQ(first.rfind(u"Hear ", 0), 0u);
        EXPECT_EQ(both.rfind(first + u" and ", 0), 0u);
    }

    click(one);
    EXPECT_TRUE(buttonActionRunning(one));
    ASSERT_EQ(output.blocks().size(), 2u);
    output.playQueued();
    beat();
    EXPECT_EQ(output.blocks().size(), 4u);
    click(one);
    EXPECT_FALSE(buttonActionRunning(one));
    EXPECT_EQ(output.resets(), 1);

    click(two);
    EXPECT_TRUE(buttonActionRunning(two));
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    QTest::keyClick(view, Qt::Key_Escape);
    EXPECT_FALSE(buttonActionRunning(two));
    EXPECT_EQ(output.resets(), 2);

    click(one);
    EXPECT_TRUE(buttonActionRunning(one));
    testing::answerMessageBox(QMessageBox::No, &question);
    window->close();
    QApplication::processEvents();
    EXPECT_EQ(output.resets(), 3);
    // One output served every sound.
    EXPECT_EQ(output.opens(), 1);
}

TEST_F(ActionButtonsTest, TheShortcutKeyOfATypedLabelPressesTheButton) {
    GObj* p = point(300, 300);
    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    {
        CurrentSketchScope scope(sketch);
        setUserLabel(hide, u"&Keep out", true);
        buildLabelMfs(hide);
        deselectAll();
    }
    ASSERT_EQ(buttonData(hide).shortcutKey, u'K');
    QTest::keyClick(view, Qt::Key_K);
    blinkOut();
    EXPECT_EQ(p->hidden, kHiddenByUser);
}

// The close box ends a running blink before the document goes, so nothing
// is left blinking objects that are gone.
TEST_F(ActionButtonsTest, TheCloseBoxEndsARunningBlink) {
    GObj* p = point(300, 300);
    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    click(hide);
    ASSERT_TRUE(blinkRunning());
    QString question;
    testing::answerMessageBox(QMessageBox::No, &question);
    window->close();
    QApplication::processEvents();
    EXPECT_FALSE(blinkRunning());
    EXPECT_FALSE(question.isEmpty());
    beat();
}

TEST_F(ActionButtonsTest, ANewButtonIsDrawnInTheView) {
    GObj* p = point(300, 300);
    GObj* hide = make("&Hide/Show", {p});
    ASSERT_NE(hide, nullptr);
    {
        CurrentSketchScope scope(sketch);
        invalidateGObj(hide);
    }
    QApplication::processEvents();
    const QImage shot = view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    // The grey face right of the bevel, and the strip in the button's colour.
    const Rect16& box = hide->screenBox;
    const int left = box.left - sketch->window.left;
    const int y = (box.top + box.bottom) / 2 - sketch->window.top;
    EXPECT_EQ(shot.pixel(left + 9, y), qRgb(0xC0, 0xC0, 0xC0));
    EXPECT_EQ(shot.pixel(left + 3, y),
              qRgb(colorRefRed(hide->color), colorRefGreen(hide->color), colorRefBlue(hide->color)));
}

// Every kind of button keeps its frame through a save and File > Open, and a
// click in the middle of the frame it had before the save presses it there.
TEST_F(ActionButtonsTest, EveryKindOfButtonWorksAgainAfterTheDocumentIsReopened) {
    testing::FakeSoundOutput output;
    DocumentRecord* document = sketch->document;
    ASSERT_NE(document, nullptr);
    Sketch* second = nullptr;
    ASSERT_EQ(addNewPage(document, &second, document->owner, false), 0);
    GObj* hidden = point(300, 300);
    GObj* mover = point(350, 320);
    GObj* goal = point(400, 250);
    GObj* spinner = point(450, 300);
    GObj* far = point(900, 700);
    GObj* toneGraph = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* tone = testing::functionInSketch("sin(2*pi*440*x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        toneGraph = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
    }
    QString question;
    testing::answerMessageBox(QMessageBox::Yes, &question);
    // Made in this order; the reopened sketch keeps it.
    std::vector<GObj*> made{make("&Hide/Show", {hidden}), make("&Animation…", {spinner}),
                            make("&Movement…", {mover, goal}), make("&Scroll…", {far}),
                            make("Sound", {toneGraph}), make("&Link…", {})};
    ASSERT_EQ(std::count(made.begin(), made.end(), nullptr), 0);
    made.push_back(make("&Presentation…", {made[0]}));
    ASSERT_NE(made.back(), nullptr);
    const std::vector<std::int32_t> types{button_type::Hide,  button_type::Animate, button_type::Move,
                                          button_type::Scroll, button_type::Sound,   button_type::LinkToPage,
                                          button_type::Presentation};
    struct Frame {
        std::int32_t x, y, right, bottom;
    };
    std::vector<Frame> frames;
    for (GObj* button : made) {
        const ButtonKindData& data = buttonData(button);
        frames.push_back({data.x, data.y, data.frameRight, data.frameBottom});
    }
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    ASSERT_TRUE(reopenThroughFileOpen("every_button.vqd"));

    std::vector<GObj*> buttons;
    std::vector<GObj*> points;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind == kind::Button) buttons.push_back(obj);
        if (obj->kind == kind::Point && obj->constraint == constraint::Free) points.push_back(obj);
    }
    ASSERT_EQ(buttons.size(), made.size());
    ASSERT_GE(points.size(), 5u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        SCOPED_TRACE(i);
        const ButtonKindData& data = buttonData(buttons[i]);
        EXPECT_EQ(data.buttonType, types[i]);
        EXPECT_EQ(data.x, frames[i].x);
        EXPECT_EQ(data.y, frames[i].y);
        EXPECT_EQ(data.frameRight, frames[i].right) << "the frame holds the whole label";
        EXPECT_EQ(data.frameBottom, frames[i].bottom);
    }
    // A click in the middle of the frame as it was drawn before the save.
    const auto press = [&](std::size_t i) {
        const QPoint at(frames[i].x + frames[i].right / 2 - sketch->window.left,
                        frames[i].y + frames[i].bottom / 2 - sketch->window.top);
        QTest::mouseMove(view->viewport(), at);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
    };
    GObj* const hiddenAgain = points[0];
    GObj* const moverAgain = points[1];
    GObj* const spinnerAgain = points[3];

    press(0);
    blinkOut();
    EXPECT_EQ(hiddenAgain->hidden, kHiddenByUser) << "Hide";
    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(hiddenAgain, kShown, false);
    }
    press(6);
    blinkOut();
    EXPECT_EQ(hiddenAgain->hidden, kHiddenByUser) << "Presentation";

    press(1);
    EXPECT_TRUE(buttonActionRunning(buttons[1])) << "Animate";
    const DPoint before = pointData(spinnerAgain).location;
    beat();
    EXPECT_NE(pointData(spinnerAgain).location, before);
    press(1);
    EXPECT_FALSE(buttonActionRunning(buttons[1]));

    press(2);
    for (int i = 0; i < 300 && buttonActionRunning(buttons[2]); ++i) beat();
    EXPECT_NEAR(pointData(moverAgain).location.x, 400, 0.05) << "Move";

    press(4);
    EXPECT_TRUE(buttonActionRunning(buttons[4])) << "Sound";
    press(4);
    EXPECT_FALSE(buttonActionRunning(buttons[4]));

    press(3);
    EXPECT_NE(sketch->window.left, 0) << "Scroll";
    // Back to the top-left, where the link button is.
    const std::int16_t width = sketch->window.right - sketch->window.left;
    const std::int16_t height = sketch->window.bottom - sketch->window.top;
    sketch->window = Rect16{0, 0, width, height};
    view->scrollToSketchOrigin(sketch, false);
    QApplication::processEvents();
    DocumentRecord* reopened = sketch->document;
    ASSERT_NE(reopened, nullptr);
    ASSERT_EQ(reopened->pages.size(), 2u);
    press(5);
    for (int i = 0; i < 10 && reopened->currentPage != reopened->pages[1]; ++i) beat();
    EXPECT_EQ(reopened->currentPage, reopened->pages[1]) << "Link";
    window->document()->setModified(false);
}

// A Hide/Show button on a function plot keeps the plot's name, the equation
// the sketch shows for it, on every press, after Undo of a press and in the
// reopened document.
TEST_F(ActionButtonsTest, AHideShowButtonKeepsItsPlotsNameOnEveryPressUndoAndReopening) {
    GObj* plot = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* function = testing::functionInSketch("sin(x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        plot = testing::constructInSketch(constraint::FunctionPlot, {function, system});
    }
    GObj* button = make("&Hide/Show", {plot});
    ASSERT_NE(button, nullptr);
    const auto caption = [&] {
        CurrentSketchScope scope(sketch);
        return QString::fromStdU16String(std::u16string(getObjectLabel(button, 1))).toStdString();
    };
    const std::string hide = "Hide Function Plot y = f(x)";
    const std::string show = "Show Function Plot y = f(x)";
    EXPECT_EQ(caption(), hide);
    for (const std::string& next : {show, hide, show}) {
        click(button);
        blinkOut();
        EXPECT_EQ(caption(), next);
    }
    click(button);
    blinkOut();
    ASSERT_EQ(plot->hidden, kShown);
    QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
    ASSERT_TRUE(undo != nullptr && undo->isEnabled());
    undo->trigger();
    QApplication::processEvents();
    EXPECT_NE(plot->hidden, kShown);
    EXPECT_EQ(caption(), show) << "after Undo of the press";

    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    ASSERT_TRUE(reopenThroughFileOpen("plot_button.vqd"));
    button = nullptr;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind == kind::Button) button = obj;
    }
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(caption(), show) << "reopened";
    click(button);
    blinkOut();
    EXPECT_EQ(caption(), hide) << "pressed after reopening";
    window->document()->setModified(false);
}

// Buttons saved selected are not pressed when File > Open shows their
// document, whatever else the selection holds: it opens as it was saved,
// unchanged and unmarked.
TEST_F(ActionButtonsTest, SelectedButtonsAreNotPressedWhenTheDocumentOpens) {
    enum Selection { HideAlone, HideAndItsPoint, ShowThenHide, AnimateAlone };
    struct Case {
        const char* file;
        Selection selection;
    };
    for (const Case& c : {Case{"hide.vqd", HideAlone}, Case{"mixed.vqd", HideAndItsPoint},
                          Case{"order.vqd", ShowThenHide}, Case{"animate.vqd", AnimateAlone}}) {
        SCOPED_TRACE(c.file);
        GObj* p = point(300, 300);
        GObj* hide = make("&Hide/Show", {p});
        // Made after the Hide button, selected before it.
        GObj* show = make("&Hide/Show", {p});
        GObj* animate = make("&Animation…", {p});
        ASSERT_TRUE(hide != nullptr && show != nullptr && animate != nullptr);
        {
            CurrentSketchScope scope(sketch);
            buttonData(show).buttonType = button_type::Show;
            // Neither turns into the other when the point is hidden or shown.
            buttonData(hide).buttonFlags &= ~kButtonToggle;
            buttonData(show).buttonFlags &= ~kButtonToggle;
            deselectAll();
            const std::vector<GObj*> selection =
                c.selection == HideAlone         ? std::vector<GObj*>{hide}
                : c.selection == HideAndItsPoint ? std::vector<GObj*>{hide, p}
                : c.selection == ShowThenHide    ? std::vector<GObj*>{show, hide}
                                                 : std::vector<GObj*>{animate};
            for (GObj* obj : selection) selectGObj(obj);
        }
        const DPoint where = pointData(p).location;
        ASSERT_TRUE(reopenThroughFileOpen(c.file));
        GObj* reopenedPoint = sketch->firstObject;
        ASSERT_TRUE(reopenedPoint != nullptr && reopenedPoint->kind == kind::Point);
        EXPECT_EQ(reopenedPoint->hidden, kShown);
        beat();
        EXPECT_EQ(pointData(reopenedPoint).location, where);
        EXPECT_FALSE(buttonActionRunning(sketch->lastObject));
        const bool changed = window->document()->isModified();
        EXPECT_FALSE(changed);
        // The next round starts from a new document; a changed one would ask first.
        QString question;
        if (changed) testing::answerMessageBox(QMessageBox::No, &question);
        window->close();
        QApplication::processEvents();
        EXPECT_EQ(question.isEmpty(), !changed);
        app->newDocument();
        QApplication::processEvents();
        ASSERT_TRUE(takeWindow());
    }
}

// A Sound button saved selected stays silent as its document opens: with no
// audio server nothing is tried, so neither an alert nor the status bar
// speaks of a sound. A press by the user, with no server, alerts.
TEST_F(ActionButtonsTest, ASoundButtonSavedSelectedStaysSilentAtOpeningAndAPressStillAlerts) {
    // No audio server: the program's own output finds none at this address.
    const QByteArray oldServer = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", ("unix:" + dir.filePath("no-server")).toLocal8Bit());
    // Every alert from the opening on is answered and noted, whenever it comes.
    QStringList alerts;
    auto* watch = new QTimer(frame);
    QObject::connect(watch, &QTimer::timeout, [&alerts] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            alerts << box->text();
            box->reject();
        } else if (auto* dialog = dynamic_cast<ErrorDialog*>(QApplication::activeModalWidget())) {
            alerts << static_cast<QLabel*>(dialogControl(dialog, error_dialog_id::Message))->text();
            qobject_cast<QAbstractButton*>(dialogControl(dialog, dialog_id::Ok))->click();
        }
    });
    const QString problem =
        QStringLiteral("Your computer encountered a problem playing this sound.");

    GObj* graph = nullptr;
    {
        CurrentSketchScope scope(sketch);
        GObj* tone = testing::functionInSketch("sin(2*pi*440*x)");
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        graph = testing::constructInSketch(constraint::FunctionPlot, {tone, system});
    }
    // The button offers radians first.
    QString question;
    testing::answerMessageBox(QMessageBox::Yes, &question);
    GObj* sound = make("Sound", {graph});
    ASSERT_NE(sound, nullptr);
    ASSERT_FALSE(question.isEmpty());
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(sound);
    }
    watch->start(10);
    ASSERT_TRUE(reopenThroughFileOpen("sound.vqd"));
    for (int i = 0; i < 10; ++i) {
        QApplication::processEvents();
        beat();
    }
    EXPECT_TRUE(alerts.isEmpty()) << alerts.join('|').toStdString();
    EXPECT_NE(frame->statusText(), problem);
    EXPECT_FALSE(window->document()->isModified());
    GObj* reopened = sketch->lastObject;
    ASSERT_TRUE(reopened != nullptr && reopened->kind == kind::Button);
    EXPECT_FALSE(buttonActionRunning(reopened));

    alerts.clear();
    click(reopened);
    testing::spinEventLoopUntil([&] { return !alerts.isEmpty(); });
    EXPECT_EQ(alerts, QStringList{problem});
    EXPECT_FALSE(buttonActionRunning(reopened));
    watch->stop();
    if (oldServer.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", oldServer);
}

// A link button's address in a saved document: a document it names opens in
// the program (a path beside the document, a file address, a web address, a
// collection), other web pages and mail go to the desktop, and anything else
// is refused with the link alert. The web routes record instead of
// downloading; nothing leaves the machine.
TEST_F(ActionButtonsTest, ALinkToADocumentOpensItHereAndOnlyWebAndMailReachTheDesktop) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    for (const char* name : {"lesson.vqd", "old.vq4", "sub/deep.vqd"}) {
        CVQDAppDoc* target = app->newDocument();
        ASSERT_TRUE(target->doSave(dir.filePath(name), false)) << name;
        ASSERT_TRUE(app->documents()->closeDocument(target));
    }
    QApplication::processEvents();
    frame->mdiArea()->setActiveSubWindow(window);
    QApplication::processEvents();
    CVQDAppDoc* linking = window->document();
    ASSERT_TRUE(linking->doSave(dir.filePath("linker.vqd"), true));
    GObj* link = make("&Link…", {});
    ASSERT_NE(link, nullptr);
    std::set<CVQDAppDoc*> present;
    for (const auto& document : app->documents()->documents()) present.insert(document.get());

    std::vector<QString> desktop;
    std::vector<std::u16string> remote;
    std::vector<std::u16string> collections;
    DocumentUrlRoutes& routes = shellState().documentUrl;
    routes.openOnDesktop = [&](const QUrl& url) {
        desktop.push_back(url.toString());
        return true;
    };
    routes.openRemoteDocument = [&](const std::optional<std::u16string>&, const std::u16string& url) {
        remote.push_back(url);
        return 0;
    };
    routes.openCollectionIndex = [&](const std::u16string& url) {
        collections.push_back(url);
        return 0;
    };

    enum Outcome { Opens, Desktop, Remote, Collection, Refused };
    const QString lessonUrl = QUrl::fromLocalFile(dir.filePath("lesson.vqd")).toString();
    const struct {
        QString address;
        Outcome outcome;
        QString target;  // the opened file, or the address handed on
    } cases[] = {
        {"lesson.vqd", Opens, dir.filePath("lesson.vqd")},
        {"old.vq4", Opens, dir.filePath("old.vq4")},
        {"sub\\deep.vqd", Opens, dir.filePath("sub/deep.vqd")},
        {lessonUrl, Opens, dir.filePath("lesson.vqd")},
        {"https://example.org/lessons/one.vqd", Remote, "https://example.org/lessons/one.vqd"},
        {"http://example.org/lessons/two.VQ4", Remote, "http://example.org/lessons/two.VQ4"},
        {"duv://example.org/class_index.duv", Collection, "http://example.org/class_index.duv"},
        {"https://example.org/page.html", Desktop, "https://example.org/page.html"},
        {"mailto:teacher@example.org", Desktop, "mailto:teacher@example.org"},
        {"javascript:alert(1)", Refused, {}},
        {"ftp://example.org/x.vqd", Refused, {}},
        {"file:///etc/passwd", Refused, {}},
        {"/usr/bin/xterm", Refused, {}},
        {"../outside.vqd", Refused, {}},
        {"notes.txt", Refused, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address.toStdString());
        desktop.clear();
        remote.clear();
        collections.clear();
        {
            CurrentSketchScope scope(sketch);
            ButtonKindData& data = buttonData(link);
            data.buttonType = button_type::LinkToAddress;
            freeButtonAddress(&data.linkAddress);
            ASSERT_TRUE(copyButtonAddress(c.address.toStdU16String(), &data.linkAddress));
            layoutButtonFrame(link);
        }
        // Every press has an answer ready, so that an alert where none is
        // due fails the case instead of waiting; the text outlives the test
        // for answers still looking after it ends.
        static QString alert;
        alert.clear();
        testing::answerMessageBox(QMessageBox::Ok, &alert);
        click(link);
        if (c.outcome == Refused) testing::spinEventLoopUntil([&] { return !alert.isEmpty(); });
        EXPECT_EQ(alert, c.outcome == Refused ? QString("That URL cannot be opened in a browser.") : QString());

        std::vector<QString> opened;
        for (const auto& document : app->documents()->documents())
            if (!present.contains(document.get())) opened.push_back(document->pathName());
        EXPECT_EQ(opened, c.outcome == Opens ? std::vector<QString>{c.target} : std::vector<QString>{});
        EXPECT_EQ(remote, c.outcome == Remote ? std::vector<std::u16string>{c.target.toStdU16String()}
                                              : std::vector<std::u16string>{});
        EXPECT_EQ(collections, c.outcome == Collection ? std::vector<std::u16string>{c.target.toStdU16String()}
                                                       : std::vector<std::u16string>{});
        EXPECT_EQ(desktop, c.outcome == Desktop ? std::vector<QString>{c.target} : std::vector<QString>{});

        // Back to the linking document in front, the opened ones closed.
        std::vector<CVQDAppDoc*> others;
        for (const auto& document : app->documents()->documents())
            if (!present.contains(document.get())) others.push_back(document.get());
        for (CVQDAppDoc* other : others) {
            other->setModified(false);
            ASSERT_TRUE(app->documents()->closeDocument(other));
        }
        QApplication::processEvents();
        frame->mdiArea()->setActiveSubWindow(window);
        QApplication::processEvents();
    }
}

}  // namespace
}  // namespace trellion
