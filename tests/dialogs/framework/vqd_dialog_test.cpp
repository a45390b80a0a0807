// The dialog base with a fixture object dialog: live apply while typing,
// validation on OK and its suppression on the way out, help, the engine
// ticking in the modal run, and picking in the sketch while it is open.
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "../dialog_fixture.h"
#include "dialogs/framework/control_record.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/framework/vqd_dialog.h"
#include "shell/app/engine_loop/engine_ticker.h"
#include "shell/app/shell_state.h"

namespace trellion {
namespace {

enum Id { kAngle = 1002, kCount = 1003, kStep = 1004, kCombo = 1005 };

// The limits of count are what the alert text quotes, and its start value 5 is what a rejected
// entry falls back to.
struct Form {
    ControlRecord angle{.type = record_type::Real, .value = 1.0};
    ControlRecord count{.type = record_type::Integer, .value = std::int32_t{5}, .maximum = 10, .minimum = 0};
};

// The ids 1 and 2 of OK and Cancel are also the answers the tests expect from doModal. kStep and
// kCombo have no record behind them and take no part in the data exchange.
DialogTemplate formTemplate() {
    using K = ControlKind;
    return {.caption = QStringLiteral("Form"),
            .size = {180, 90},
            .controls = {
                {.id = kAngle, .kind = K::NumberEdit, .text = {}, .bounds = {5, 5, 60, 12}},
                {.id = kCount, .kind = K::Edit, .text = {}, .bounds = {5, 20, 60, 12}},
                {.id = kStep, .kind = K::CheckBox, .text = "Step", .bounds = {5, 35, 60, 10}},
                {.id = kCombo, .kind = K::ComboBox, .text = {}, .bounds = {80, 5, 60, 60}},
                {.id = 1, .kind = K::DefaultButton, .text = "OK", .bounds = {5, 70, 40, 14}},
                {.id = 2, .kind = K::PushButton, .text = "Cancel", .bounds = {50, 70, 40, 14}},
                {.id = 57670, .kind = K::PushButton, .text = "Help", .bounds = {95, 70, 40, 14}},
            }};
}

class FormDialog : public CVQDDialog {
  public:
    FormDialog(Form* form, ApplyCallback apply, bool worksInSketch = false)
        : CVQDDialog(std::move(apply), formTemplate(), form, worksInSketch), form_(form) {
        // The base constructor has already built the controls from the template, so they can be
        // looked up here. The static casts rely on the kinds given in formTemplate.
        auto* ok = static_cast<QPushButton*>(dialogControl(this, 1));
        auto* cancel = static_cast<QPushButton*>(dialogControl(this, 2));
        connect(ok, &QPushButton::clicked, this, &FormDialog::accept);
        connect(cancel, &QPushButton::clicked, this, &FormDialog::reject);
        static_cast<QComboBox*>(dialogControl(this, kCombo))->addItems({"one", "two", "three"});
        setHelpTopic(17);
    }
    SmartEdit* angle() { return dynamic_cast<SmartEdit*>(dialogControl(this, kAngle)); }
    QLineEdit* count() { return qobject_cast<QLineEdit*>(dialogControl(this, kCount)); }
    QPushButton* button(int id) { return static_cast<QPushButton*>(dialogControl(this, id)); }

  protected:
    // Exchanges both records even when the first fails: the call stands left of "&& ok", so it is
    // not short-circuited. With a bad angle and a good count, ok turns false, count is still
    // exchanged, and the result is false.
    bool doDataExchange(DataExchange& exchange) override {
        bool ok = exchangeControlRecord(this, exchange, kAngle, form_->angle, false);
        ok = exchangeControlRecord(this, exchange, kCount, form_->count, false) && ok;
        return ok;
    }

  private:
    Form* form_;
};

// Runs the dialog modally while `script` acts on it once it is shown.
int runWith(FormDialog& dialog, const std::function<void()>& script) {
    // The zero timer cannot fire before doModal starts its event loop, so the script finds the
    // dialog running. A script has to end by closing the dialog, or doModal does not return.
    QTimer::singleShot(0, &dialog, script);
    return dialog.doModal();
}

using DialogBaseTest = testing::DialogTest;

TEST_F(DialogBaseTest, TypingAppliesLiveAndAReloadShowsTheCallbacksChange) {
    Form form;
    std::vector<double> applied;
    // The callback is built before the dialog it calls back into exists, so it goes through this
    // pointer, which is set before the dialog runs.
    FormDialog* open = nullptr;
    bool nestedReturnedAtOnce = true;
    FormDialog dialog(&form, [&](void* data) {
        auto* f = static_cast<Form*>(data);
        applied.push_back(f->angle.real());
        // A nested call while the exchange runs returns at once.
        const std::size_t before = applied.size();
        // The nested call must report success without adding to applied. The old value is and-ed
        // in, so one failure in any apply stays visible to the end.
        nestedReturnedAtOnce = open->exchangeAndApply(true) && applied.size() == before && nestedReturnedAtOnce;
        if (f->angle.real() > 40) {
            // The callback may change the data it is given; returning 1 asks the dialog to load
            // its controls again, while 0 leaves them as typed.
            f->angle.value = 40.0;
            return 1;
        }
        return 0;
    });
    open = &dialog;
    const int answer = runWith(dialog, [&] {
        EXPECT_EQ(dialog.angle()->text(), "1.0");
        dialog.angle()->setFocus();
        // With the old text selected, the first digit replaces "1.0" instead of being added to it.
        dialog.angle()->selectAll();
        QTest::keyClicks(dialog.angle(), "45");
        EXPECT_EQ(dialog.angle()->text(), "40.0");  // reloaded
        dialog.button(1)->click();
    });
    EXPECT_EQ(answer, 1);
    // Each keystroke applies: "4" gives 4, and "45" gives 45, which the callback cuts to 40 and
    // reloads. OK then applies the 40 once more.
    EXPECT_EQ(applied, (std::vector<double>{4, 45, 40}));
    EXPECT_TRUE(nestedReturnedAtOnce);
    EXPECT_TRUE(alerts->alerts.empty());
}

// With the main window hidden, or with none, a dialog still shows and
// answers what the user chose, instead of Cancel unasked.
TEST_F(DialogBaseTest, ADialogRunsWithoutAVisibleMainWindow) {
    for (const bool none : {false, true}) {
        for (const bool worksInSketch : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "no main window " << none << ", works in sketch " << worksInSketch);
            main->hide();
            // The hook then answers with no window at all, which is a different case from a window
            // that exists but is hidden.
            if (none) dialogsState().mainWindow = []() -> QWidget* { return nullptr; };
            Form form;
            FormDialog dialog(&form, nullptr, worksInSketch);
            // Visibility is noted during the run, since the dialog is closed again by the time
            // doModal returns.
            bool shown = false;
            const int answer = runWith(dialog, [&] {
                shown = dialog.isVisible();
                dialog.button(1)->click();
            });
            EXPECT_TRUE(shown);
            EXPECT_EQ(answer, 1);
        }
    }
}

TEST_F(DialogBaseTest, OkWithABadFieldComplainsAndStaysOpen) {
    Form form;
    FormDialog dialog(&form, nullptr);
    const int answer = runWith(dialog, [&] {
        // One run covers both outcomes: the refused OK leaves the loop going, puts back the
        // record's 5 and returns the focus to the field, and the second OK takes the 8 and ends
        // the run.
        dialog.count()->setText("abc");
        dialog.button(1)->click();
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(alertMessages(), std::vector<std::u16string>{u"Please type a value between 0 and 10."});
        EXPECT_EQ(dialog.count()->text(), "5");
        EXPECT_EQ(dialog.focusWidget(), dialog.count());
        dialog.count()->setText("8");
        dialog.button(1)->click();
    });
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(form.count.integer(), 8);
}

// Leaving the dialog with a bad number: Cancel, Escape and Help say nothing.
TEST_F(DialogBaseTest, LeavingWithABadNumberIsSilent) {
    // One way of leaving the dialog: a label for the trace, the action, and the answer doModal
    // should then give.
    struct Case {
        const char* how;
        std::function<void(FormDialog&)> leave;
        int answer;
    };
    // The clicks are sent as real mouse events because a press can take the focus from the field
    // before the button reacts, and that is a moment at which a field could complain. Calling
    // click() would skip it.
    const Case cases[] = {
        {"Cancel", [](FormDialog& d) { QTest::mouseClick(d.button(2), Qt::LeftButton); }, 2},
        {"Escape", [](FormDialog& d) { QTest::keyClick(d.angle(), Qt::Key_Escape); }, 2},
        {"Help, then Cancel",
         [](FormDialog& d) {
             QTest::mouseClick(d.button(57670), Qt::LeftButton);
             d.reject();
         },
         2},
        {"a listed control, then Cancel",
         [](FormDialog& d) {
             QTest::mouseClick(dialogControl(&d, kStep), Qt::LeftButton);
             d.reject();
         },
         2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        Form form;
        FormDialog dialog(&form, nullptr);
        // Lists the check box as a control that may be clicked without validating the field being
        // left; the last case depends on it.
        dialog.setNoValidateControls({kStep});
        const int answer = runWith(dialog, [&] {
            dialog.activateWindow();
            // Focus changes reach a widget only in an active window, so the script waits for
            // activation before it focuses the field.
            EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
            dialog.angle()->setFocus();
            // A lone bracket is no number, so the field is bad at the moment of leaving.
            QTest::keyClicks(dialog.angle(), "(");
            c.leave(dialog);
        });
        EXPECT_EQ(answer, c.answer);
        EXPECT_TRUE(alerts->alerts.empty());
        // The half-typed text must not have reached the record, which still holds its start value.
        EXPECT_EQ(form.angle.real(), 1.0);
    }
}

TEST_F(DialogBaseTest, F1GivesTheHelpTopicToTheShell) {
    Form form;
    FormDialog dialog(&form, nullptr);
    runWith(dialog, [&] {
        // The key goes to the dialog itself and not to a field. Help leaves the dialog open, so
        // the script has to close it; the topic is the 17 set in the constructor.
        QTest::keyClick(&dialog, Qt::Key_F1);
        EXPECT_TRUE(dialog.isVisible());
        dialog.reject();
    });
    EXPECT_EQ(shellState().lastHelpTopic, 17);
}

// The engine keeps its heartbeat in the modal run and in the loop of a
// dialog that works in the sketch.
TEST_F(DialogBaseTest, TheEngineTicksWhileADialogIsOpen) {
    setTimeSource(nullptr, 0);  // the real clock: the heartbeat runs in real time
    shellState().menusReady = true;
    EngineTicker ticker;
    // Static, so that the task's lambda can use it without a capture. It keeps its value between
    // runs of the test in one process and is therefore set to zero again.
    static int beats = 0;
    beats = 0;
    TaskRecord heartbeat;
    addTimedTask(&heartbeat, [](TaskRecord*, std::int32_t) -> std::int32_t {
        ++beats;
        return 1;
    }, 0, 20);
    for (bool inSketch : {false, true}) {
        Form form;
        FormDialog dialog(&form, nullptr, inSketch);
        // The count runs on across both passes, so each one measures from its own start.
        const int before = beats;
        // Closes the dialog after five more beats. If the engine stood still in the modal run,
        // this condition would never come true.
        testing::closeWhen(&dialog, [&] { return beats - before >= 5; },
                           [&] { dialog.reject(); });
        EXPECT_EQ(dialog.doModal(), 2);
        EXPECT_GE(beats - before, 5) << inSketch;
    }
    // The record lives on this function's stack, so it has to leave the task list before the
    // function returns.
    unlinkTask(&heartbeat);
    resetShellState();
}

// A view of the fixture: sketch units are the view's pixels halved.
class PickTest : public testing::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        view = new QWidget(main.get());
        view->setGeometry(100, 100, 400, 300);
        view->show();
        other = new QWidget(main.get());
        other->setGeometry(600, 100, 100, 100);
        other->show();
        // Only the view counts as sketch; for any other widget the hook returns false and leaves
        // the point alone. Halving keeps the two coordinate systems apart: pixel (40, 60) is
        // sketch point (20, 30), so a missing conversion would show.
        dialogsState().sketchView = [this](QWidget* widget, QPoint global, QPointF* sketch) {
            if (widget != view) return false;
            *sketch = QPointF(view->mapFromGlobal(global)) / 2;
            return true;
        };
    }
    QWidget* view = nullptr;
    QWidget* other = nullptr;
};

TEST_F(PickTest, AClickInTheViewPicksAndOneElsewhereBeeps) {
    Form form;
    std::vector<QPointF> tracked;
    std::vector<QPointF> picked;
    FormDialog dialog(&form, [](void*) { return 0; }, true);
    // Both steps draw the line at 50 sketch units, which is pixel 100 in the view. Track only says
    // whether something could be taken; commit returns the operation, or null when there is
    // nothing to take.
    dialog.setObjectPicking({
        .track = [&](QPointF p) {
            tracked.push_back(p);
            return p.x() < 50;
        },
        .commit = [&](QPointF p) -> ApplyCallback {
            if (p.x() >= 50) return nullptr;
            return [&picked, p](void* data) {
                picked.push_back(p);
                // The operation works on the dialog's own data, and its 1 asks for the reload that
                // puts 90.0 in the field.
                static_cast<Form*>(data)->angle.value = 90.0;
                return 1;
            };
        },
    });
    const int answer = runWith(dialog, [&] {
        // The global position has to be right too, as the hook maps from it and not from the local
        // one. sendEvent delivers the move at once, before the click that follows.
        QMouseEvent move(QEvent::MouseMove, QPointF(40, 60), view->mapToGlobal(QPointF(40, 60)),
                         Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(view, &move);
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(40, 60));
        EXPECT_EQ(dialog.angle()->text(), "90.0");  // the operation asked for a reload
        EXPECT_EQ(beeps(), 0);
        // Nothing to take there: one beep.
        QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(300, 60));
        EXPECT_EQ(beeps(), 1);
        // Another window of the program: swallowed with one beep.
        QTest::mouseClick(other, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(beeps(), 2);
        // The dialog's face beeps; its own controls still work.
        QTest::mouseClick(&dialog, Qt::LeftButton, {}, QPoint(dialog.width() - 3, dialog.height() - 3));
        EXPECT_EQ(beeps(), 3);
        QTest::mouseClick(dialog.button(1), Qt::LeftButton);
    });
    EXPECT_EQ(answer, 1);
    // The click on OK must not have added a beep of its own.
    EXPECT_EQ(beeps(), 3);
    // The refused clicks ran no operation.
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], QPointF(20, 30));
    ASSERT_FALSE(tracked.empty());
    // Only the first entry is checked, since the clicks may track points as well.
    EXPECT_EQ(tracked.front(), QPointF(20, 30));
    EXPECT_EQ(form.angle.real(), 90.0);
    EXPECT_EQ(dialogsState().pickOwner, nullptr);
}

// The frame's registered sketch dialog is a chain: the one opened last is
// registered, and closing it brings back the one it displaced.
TEST_F(PickTest, SketchDialogsRegisterAsAChain) {
    Form form;
    // Held by pointer so that the test can end the outer dialog at a chosen moment, after the
    // inner one has gone at the end of its block.
    auto outer = std::make_unique<FormDialog>(&form, nullptr, true);
    outer->show();
    EXPECT_EQ(dialogsState().sketchDialog, outer.get());
    {
        FormDialog inner(&form, nullptr, true);
        inner.show();
        EXPECT_EQ(dialogsState().sketchDialog, &inner);
        EXPECT_TRUE(dialogsState().sketchDialogActive);
    }
    EXPECT_EQ(dialogsState().sketchDialog, outer.get());
    outer.reset();
    EXPECT_EQ(dialogsState().sketchDialog, nullptr);
    EXPECT_FALSE(dialogsState().sketchDialogActive);
}

TEST_F(PickTest, AnOpenComboListStillGetsItsClicks) {
    Form form;
    FormDialog dialog(&form, nullptr, true);
    const int answer = runWith(dialog, [&] {
        auto* combo = static_cast<QComboBox*>(dialogControl(&dialog, kCombo));
        combo->showPopup();
        QWidget* popup = QApplication::activePopupWidget();
        ASSERT_NE(popup, nullptr);
        auto* list = popup->findChild<QAbstractItemView*>();
        ASSERT_NE(list, nullptr);
        // Row 1 is "two". The rectangle is in viewport coordinates, so the click has to go to the
        // list's viewport and not to the list.
        const QPoint second = list->visualRect(list->model()->index(1, 0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, second);
        EXPECT_EQ(combo->currentIndex(), 1);
        // The popup is a window of its own, not a child inside the dialog's area, yet clicks in it
        // must not be swallowed with a beep as those in other windows are.
        EXPECT_EQ(beeps(), 0);
        dialog.reject();
    });
    EXPECT_EQ(answer, 2);
}

}  // namespace
}  // namespace trellion
