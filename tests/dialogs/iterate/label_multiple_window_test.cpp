// Label of several objects in the program's window: with three points
// selected the Label item opens the Label Multiple Objects dialog, whose
// example follows the typed first label; OK labels the points in selection
// order and shows their labels.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QWindow>
#include <memory>
#include <string>

#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/iterate/label_multiple_dialog.h"
#include "../dialogs_program_test.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "model/objects/gobj.h"
#include "model/objects/object_label.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

// Looks through the application's top-level widgets for a visible Label Multiple Objects dialog,
// or gives null. The tests run the real menu items, whose dialog or message box takes over until
// it is answered, so the answer is always arranged before the item is triggered: closeWhen() waits
// for the dialog this function finds, and answerMessageBox() picks a button. After the trigger
// returns, the tests read the labels or the label counters from the sketch.
CLabelMultiple* openLabelDialog() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<CLabelMultiple*>(widget); dialog != nullptr && dialog->isVisible()) return dialog;
    return nullptr;
}

class LabelMultipleWindowTest : public testing::DialogsProgramTest {
  protected:
};

TEST_F(LabelMultipleWindowTest, TheTypedFirstLabelCountsOnOverTheSelection) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.window, nullptr);
    Sketch* sketch = placed.sketch;
    std::vector<GObj*> points;
    {
        CurrentSketchScope scope(sketch);
        // The points stand at x = 80, 150 and 220 and are selected in that order, which is the
        // order the labels are expected in.
        for (int i = 0; i < 3; ++i) points.push_back(testing::freePointInSketch(80 + 70 * i, 120));
        deselectAll();
        for (GObj* point : points) selectGObj(point);
    }
    QAction* label = testing::menuItemStartingWith(frame, QStringLiteral("&Label"));
    ASSERT_NE(label, nullptr);
    // Triggering a disabled action does nothing, so this is checked first.
    ASSERT_TRUE(label->isEnabled()) << label->text().toStdString();
    // Shared with the callback, which holds its own copy of the pointer, so the flag stays alive
    // for as long as the callback does.
    auto acted = std::make_shared<bool>(false);
    testing::closeWhen(
        frame, [] { return openLabelDialog() != nullptr; },
        [acted] {
            CLabelMultiple* dialog = openLabelDialog();
            // Makes the steps run once even if the callback is called again, and leaves when the
            // dialog is already gone.
            if (dialog == nullptr || *acted) return;
            *acted = true;
            QLineEdit* edit = dialog->firstLabelEdit();
            edit->setFocus();
            // The typed label must replace whatever the dialog offers, not be added to it.
            edit->selectAll();
            QTest::keyClicks(edit, QStringLiteral("P[1]"));
            const MfsNode* shown = dialog->exampleButton()->text();
            ASSERT_NE(shown, nullptr);
            // Asks for the length without a buffer, then writes into a string of that size.
            std::string plain(writeMfsPlainText(shown, nullptr, nullptr), '\0');
            writeMfsPlainText(shown, plain.data(), nullptr);
            // The example counts on to five labels although three points are selected.
            EXPECT_EQ(QString::fromStdString(plain), QStringLiteral("Example: P[1], P[2], P[3], P[4], P[5]\u2026"));
            QTest::mouseClick(static_cast<QPushButton*>(dialogControl(dialog, dialog_id::Ok)), Qt::LeftButton);
            // If OK did not close the dialog it is rejected here, so that trigger() below can
            // return and the checks can report the failure.
            if (dialog->isVisible()) dialog->reject();
        });
    label->trigger();
    QApplication::processEvents();
    ASSERT_TRUE(*acted);
    const std::u16string expected[] = {u"P[1]", u"P[2]", u"P[3]"};
    for (int i = 0; i < 3; ++i) {
        // The number in brackets counts up by one for each point: points[1], at x = 150, gets
        // P[2].
        EXPECT_EQ(std::u16string(labelText(points[static_cast<std::size_t>(i)]->label)), expected[i]);
        EXPECT_NE(points[static_cast<std::size_t>(i)]->label.showLabel, 0);
    }
}

// With nothing selected and Shift held the item asks first: No keeps the label sequences
// where they were, Yes starts them afresh.
TEST_F(LabelMultipleWindowTest, ResetNextLabelsAsksAndOnlyYesStartsTheSequencesAfresh) {
    const PlacedDocument placed = newActiveDocument();
    ASSERT_NE(placed.window, nullptr);
    Sketch* sketch = placed.sketch;
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    // Gives every counter values unlike those of a fresh sequence, which has position 0 and
    // numbered 1, so both a reset and the lack of one can be seen.
    const auto advance = [sketch] {
        for (LabelCounter& counter : sketch->labelCounters)
            counter = {.position = 5, .round = 2, .numbered = 9};
    };
    advance();
    // Shift held on the window, as the user holds it while opening the menu.
    QTest::keyPress(frame->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    // No has to come first: it leaves the counters at 5 and 9, and Yes then has something to
    // reset, since advance() runs only once.
    for (const auto& [button, reset] :
         {std::pair{QMessageBox::No, false}, std::pair{QMessageBox::Yes, true}}) {
        QAction* item = testing::menuItemStartingWith(frame, QStringLiteral("&Reset Next &Labels"));
        ASSERT_NE(item, nullptr);
        ASSERT_TRUE(item->isEnabled());
        QString text;
        // Arranged before the trigger, as the message box holds up the code below until it is
        // answered. The box's text is stored in `text`, which is compared afterwards.
        testing::answerMessageBox(button, &text);
        item->trigger();
        QApplication::processEvents();
        EXPECT_EQ(
            text,
            QStringLiteral(
                "Resetting next labels does not affect objects already labeled, but will make "
                "objects you label in the future receive labels in a fresh sequence."));
        const LabelCounter& uppercase = sketch->labelCounters[1];
        EXPECT_EQ(uppercase.position, reset ? 0 : 5) << button;
        EXPECT_EQ(uppercase.numbered, reset ? 1 : 9) << button;
    }
    // Lets go of the key pressed before the loop, so that it does not stay held after the test.
    QTest::keyRelease(frame->windowHandle(), Qt::Key_Shift);
}

}  // namespace
}  // namespace trellion
