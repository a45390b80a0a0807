// The program's own message box: sized to its message with the buttons
// moved by the rule, the mask's buttons, Help, the answers, and taking the
// place of the start-up box once the program runs.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLocalServer>
#include <QPushButton>
#include <QTabBar>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <map>

#include "core/alerts/alert_presenter.h"
#include "../dialog_fixture.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/framework/error_dialog.h"
#include "shell_test_support.h"
#include "dialogs/controls/page_tab_control.h"
#include "shell/frames/page_tab_factory.h"
#include "shell/app/shell_state.h"
#include "shell/app/vqd_app.h"

namespace trellion {
namespace {

using ErrorDialogTest = testing::DialogTest;

// Every id listed here needs an entry in kTemplateButtons, since openBox looks each one up with
// at(), which throws when the key is missing.
constexpr int kButtons[] = {dialog_id::Ok, dialog_id::Cancel, dialog_id::Yes, dialog_id::No, dialog_id::Help};

// The box's template, in dialog units: its size and where its buttons start.
const QRect kTemplateBox(0, 0, 222, 78);
// OK and Yes share one rectangle, with Cancel and No to the left of it. The buttons end at 58 + 14
// = 72 of the box's 78 units, which leaves a margin of 6 below them.
const std::map<int, QRect> kTemplateButtons{
    {dialog_id::Ok, {166, 58, 48, 14}}, {dialog_id::Cancel, {114, 58, 48, 14}}, {dialog_id::Yes, {166, 58, 48, 14}},
    {dialog_id::No, {62, 58, 48, 14}},  {dialog_id::Help, {8, 58, 48, 14}},
};

// What one run of the box showed, in pixels. The maps are keyed by button id: the starting places
// are worked out from the template, the final ones are read from the shown box, hidden buttons
// included.
struct Shown {
    QSize before;  // the template's size
    QSize made;    // before it was shown
    QSize after;
    std::map<int, QPoint> from;
    std::map<int, QPoint> to;
    std::map<int, bool> visible;
    int lowestButton = 0;  // the bottom edge of the lowest shown button
    int answer = 0;
};

// Opens the box, notes its layout against the template's and once shown, then acts.
Shown openBox(const QString& message, int buttons, int help, const std::function<void(ErrorDialog&)>& act) {
    // The constructor already fits the box to its message, so the template's size has to be worked
    // out from the units and the dialog's own font instead of being read from the dialog.
    ErrorDialog dialog(QStringLiteral("Caption"), nullptr, message, buttons, help);
    Shown shown;
    shown.before = dialogUnitsToPixels(kTemplateBox, dialog.font()).size();
    shown.made = dialog.size();
    for (int id : kButtons) shown.from[id] = dialogUnitsToPixels(kTemplateButtons.at(id), dialog.font()).topLeft();
    // The timer fires only once doModal runs its event loop, when the box is up and its buttons
    // have their final places. The action must close the box, or doModal does not return.
    QTimer::singleShot(0, &dialog, [&] {
        shown.after = dialog.size();
        for (int id : kButtons) {
            QWidget* button = dialogControl(&dialog, id);
            shown.to[id] = button->pos();
            shown.visible[id] = button->isVisible();
            // QRect::bottom() names the last row inside the rectangle, so one is added to get the
            // edge: a button at y 10 with height 5 has bottom 14 and ends at 15.
            if (button->isVisible()) shown.lowestButton = std::max(shown.lowestButton, button->geometry().bottom() + 1);
        }
        EXPECT_EQ(dialog.windowTitle(), "Caption");
        act(dialog);
    });
    shown.answer = dialog.doModal();
    return shown;
}

// OK and Yes follow the lower right corner, No moves half as far sideways, and Help keeps its x.
// The half is cut toward zero, so a box 31 narrower moves No 15 to the left. Cancel is left out
// because its place depends on the mask: next to OK it moves as No does, alone it stands where OK
// is.
void expectMovedByTheRule(const Shown& shown) {
    const int dx = shown.after.width() - shown.before.width();
    const int dy = shown.after.height() - shown.before.height();
    EXPECT_EQ(shown.to.at(dialog_id::Ok) - shown.from.at(dialog_id::Ok), QPoint(dx, dy));
    EXPECT_EQ(shown.to.at(dialog_id::Yes) - shown.from.at(dialog_id::Yes), QPoint(dx, dy));
    EXPECT_EQ(shown.to.at(dialog_id::No) - shown.from.at(dialog_id::No), QPoint(dx / 2, dy));
    EXPECT_EQ(shown.to.at(dialog_id::Help) - shown.from.at(dialog_id::Help), QPoint(0, dy));
}

TEST_F(ErrorDialogTest, ShortMessagesShrinkTheBoxAndLongOnesGrowIt) {
    const auto ok = [](ErrorDialog& d) { static_cast<QPushButton*>(dialogControl(&d, dialog_id::Ok))->click(); };
    // The mask bits are 1 for OK, 2 for Cancel, 4 for Yes and 8 for No, and the answer is the bit
    // of the button pressed. With OK present, Cancel keeps its own place and moves by half.
    const Shown shortOne = openBox(QStringLiteral("Done."), 1 | 2 | 4 | 8, 0, ok);
    EXPECT_LT(shortOne.after.width(), shortOne.before.width());
    EXPECT_LT(shortOne.after.height(), shortOne.before.height());
    expectMovedByTheRule(shortOne);
    EXPECT_EQ(shortOne.to.at(dialog_id::Cancel) - shortOne.from.at(dialog_id::Cancel),
              shortOne.to.at(dialog_id::No) - shortOne.from.at(dialog_id::No));
    EXPECT_EQ(shortOne.answer, 1);

    const QString many = QStringLiteral("A line of the message that wraps. ").repeated(20);
    const Shown longOne = openBox(many, 1, 0, ok);
    EXPECT_GT(longOne.after.height(), longOne.before.height());
    expectMovedByTheRule(longOne);
    // Help topic 0 leaves the Help button hidden, yet it has to move with the others.
    EXPECT_GT(longOne.to.at(dialog_id::Help).y(), longOne.from.at(dialog_id::Help).y());
}

// Whatever the message, the box has its final size before the window system
// sees it, and below its buttons only the template's margin.
TEST_F(ErrorDialogTest, NoEmptyStripBelowTheButtons) {
    const auto ok = [](ErrorDialog& d) { static_cast<QPushButton*>(dialogControl(&d, dialog_id::Ok))->click(); };
    const QString messages[] = {
        QStringLiteral("Done."),
        QStringLiteral("Some portions of this document could not be opened. The document was probably created "
                       "with a later version of Trellion. The document will open as a copy without that "
                       "information."),
        QStringLiteral("A line of the message that wraps. ").repeated(12),
    };
    for (const QString& message : messages) {
        const Shown shown = openBox(message, 1, 0, ok);
        // The size before showing must equal the size afterwards, so nothing may resize the box
        // while it is being shown.
        EXPECT_EQ(shown.made, shown.after) << message.toStdString();
        const QFont font = QApplication::font();
        // The dialog is gone by now, so the application's font stands in for its font, which holds
        // as long as the box uses the default one. Both bottoms are counted the same way, so their
        // difference is the plain margin.
        const int margin = dialogUnitsToPixels(kTemplateBox, font).bottom() -
                           dialogUnitsToPixels(kTemplateButtons.at(dialog_id::Ok), font).bottom();
        EXPECT_EQ(shown.after.height() - shown.lowestButton, margin) << message.toStdString();
    }
}

TEST_F(ErrorDialogTest, TheMaskPicksTheButtonsAndALoneCancelTakesOksPlace) {
    const Shown cancelOnly = openBox(QStringLiteral("Stopped."), 2, 0, [](ErrorDialog& d) {
        static_cast<QPushButton*>(dialogControl(&d, dialog_id::Cancel))->click();
    });
    // Comparing the whole map also catches a button that shows without being asked for.
    EXPECT_EQ(cancelOnly.visible, (std::map<int, bool>{{dialog_id::Ok, false},
                                                        {dialog_id::Cancel, true},
                                                        {dialog_id::Yes, false},
                                                        {dialog_id::No, false},
                                                        {dialog_id::Help, false}}));
    EXPECT_EQ(cancelOnly.to.at(dialog_id::Cancel), cancelOnly.to.at(dialog_id::Ok));
    EXPECT_EQ(cancelOnly.answer, 2);

    // A help topic other than 0 is what brings up the Help button; the mask has no bit for it.
    const Shown yesNo = openBox(QStringLiteral("Sure?"), 4 | 8, 12, [](ErrorDialog& d) {
        static_cast<QPushButton*>(dialogControl(&d, dialog_id::Yes))->click();
    });
    EXPECT_TRUE(yesNo.visible.at(dialog_id::Yes));
    EXPECT_TRUE(yesNo.visible.at(dialog_id::No));
    EXPECT_TRUE(yesNo.visible.at(dialog_id::Help));
    EXPECT_FALSE(yesNo.visible.at(dialog_id::Ok));
    EXPECT_EQ(yesNo.answer, 4);
}

TEST_F(ErrorDialogTest, HelpKeepsTheBoxOpen) {
    bool stillOpen = false;
    // Help must not end the box, so the action has to accept it afterwards to let doModal return.
    openBox(QStringLiteral("Trouble."), 1, 31, [&](ErrorDialog& d) {
        static_cast<QPushButton*>(dialogControl(&d, dialog_id::Help))->click();
        stillOpen = d.isVisible();
        d.accept();
    });
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(shellState().lastHelpTopic, 31);
}

// Escape and the close box on a box without Cancel answer No, never a
// value a Yes/No caller could mistake.
TEST_F(ErrorDialogTest, EscapeAnswersCancelOrElseNo) {
    struct Case {
        int buttons;
        bool closeBox;
        int answer;
    };
    // Cancel wins over No when both are there, so 4 | 8 | 2 answers 2. A box with OK alone has
    // neither, and Escape answers its 1.
    const Case cases[] = {
        {4 | 8, false, 8}, {4 | 8, true, 8}, {1 | 2, false, 2}, {4 | 8 | 2, false, 2}, {1, false, 1},
    };
    for (const Case& c : cases) {
        const Shown shown = openBox(QStringLiteral("Question?"), c.buttons, 0, [&](ErrorDialog& d) {
            if (c.closeBox) d.close();
            else QTest::keyClick(&d, Qt::Key_Escape);
        });
        EXPECT_EQ(shown.answer, c.answer) << c.buttons << (c.closeBox ? " close box" : " Escape");
    }
}

// Return answers the box's one button: OK for a notice, and the lone Cancel
// of an error, which stands in OK's place.
TEST_F(ErrorDialogTest, ReturnAnswersTheOneButton) {
    struct Case {
        int buttons;
        int answer;
    };
    const Case cases[] = {{1, 1}, {2, 2}, {1 | 2, 1}};
    for (const Case& c : cases) {
        bool closedByReturn = false;
        const Shown shown = openBox(QStringLiteral("Stopped."), c.buttons, 0, [&](ErrorDialog& d) {
            QTest::keyClick(&d, Qt::Key_Return);
            closedByReturn = !d.isVisible();
            // If Return did not close the box, this ends it, so that the test fails on the check
            // below instead of hanging in doModal.
            if (!closedByReturn) d.reject();
        });
        EXPECT_TRUE(closedByReturn) << c.buttons;
        EXPECT_EQ(shown.answer, c.answer) << c.buttons;
    }
}

// After start-up the program's alerts are the error dialog.
class ErrorDialogProgramTest : public testing::ProgramTest {};

TEST_F(ErrorDialogProgramTest, ReplacesTheStartUpBoxOnceTheProgramRuns) {
    // Child frames get the owner-drawn page tabs.
    std::unique_ptr<QTabBar> tabs(makePageTabs(nullptr));
    EXPECT_NE(dynamic_cast<CPageTabCtrl*>(tabs.get()), nullptr);
    QString seen;
    // showAlert blocks until the box is answered and gives no pointer to it, so the timer is set
    // beforehand and looks for the box among the top-level windows. The text is filled in only
    // when a visible ErrorDialog is found, which proves that this class showed the alert.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* box = dynamic_cast<ErrorDialog*>(window); box != nullptr && box->isVisible()) {
                seen = static_cast<QLabel*>(dialogControl(box, error_dialog_id::Message))->text();
                box->accept();
            }
        }
    });
    const std::u16string message = u"Something went wrong.";
    const int answer = alertPresenter()->showAlert(
        {.kind = kAlertKindNotice, .title = u"Oops", .message = message, .helpTopic = 0, .keepTicking = false});
    EXPECT_EQ(seen, QString::fromStdU16String(message));
    EXPECT_EQ(answer, 1);
}

}  // namespace
}  // namespace trellion
