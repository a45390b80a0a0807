// A caption's exponent in the program's window follows the caption's text
// style: x² made by selecting the 2 of "x2" and pressing the Exponent button
// of the Symbolic Notation bar draws as x² typed as x, Exponent, 2 does,
// before and after Bold, a size and a face are applied to both captions,
// and after Undo and Redo.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

#include "../../../mathtext/mfs_markup_fixture.h"
#include "../../selected_caption_fixture.h"
#include "../../shell_test_support.h"
#include "commands/command_services.h"
#include "commands/rows/command_entries.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/text/format_bar.h"
#include "shell/bars/text/notation_bar.h"
#include "shell/frames/main_frame.h"
#include "shell/menus/text_style_commands.h"
#include "shell/view/sketch_view.h"

namespace trellion {
namespace {

constexpr int kExponentCommand = 32806;

class CaptionScriptStyleTest : public testing::SelectedCaptionTest {
  protected:
    // A new caption at (60, y) typed in the view as `steps` say: text, or
    // "^" for a click on the Exponent button, or "<" for Shift+Left.
    GObj* captionTyped(int y, std::initializer_list<const char*> steps) {
        GObj* made = nullptr;
        {
            CurrentSketchScope scope(placed.sketch);
            deselectAll();
            EXPECT_EQ(createCaption(0, 60, static_cast<std::int16_t>(y), true, &made), 0);
        }
        flushCommandStates();
        CMfsEditBar* notation = app->notationBar();
        if (!notation->isVisible())
            app->formatBar()->commandAction(format_bar_id::Notation)->trigger();
        EXPECT_TRUE(notation->isVisible());
        placed.view->setFocus();
        for (const char* step : steps) {
            if (std::string_view(step) == "^") {
                QTest::mouseClick(notation->button(kExponentCommand), Qt::LeftButton);
            } else if (std::string_view(step) == "<") {
                QTest::keyClick(placed.view, Qt::Key_Left, Qt::ShiftModifier);
            } else {
                QTest::keyClicks(placed.view, QString::fromLatin1(step));
            }
            QApplication::processEvents();
        }
        QTest::keyClick(placed.view, Qt::Key_Escape);  // ends the edit, keeping the text
        QApplication::processEvents();
        EXPECT_FALSE(isTextEditActive());
        return made;
    }
    // What the view draws of the caption's box.
    QImage drawn(const GObj* obj) {
        placed.view->viewport()->update();
        QApplication::processEvents();
        const QImage view =
            placed.view->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const qreal ratio = view.devicePixelRatio();
        const Rect16& box = obj->screenBox;
        const QRect rect(qRound((box.left - placed.sketch->window.left) * ratio),
                         qRound((box.top - placed.sketch->window.top) * ratio),
                         qRound((box.right - box.left) * ratio),
                         qRound((box.bottom - box.top) * ratio));
        return view.copy(rect);
    }
    void selectOnly(std::initializer_list<GObj*> objects) {
        {
            CurrentSketchScope scope(placed.sketch);
            deselectAll();
            for (GObj* obj : objects)
                selectGObj(obj);
        }
        flushCommandStates();
    }
    void trigger(const QString& prefix) {
        QAction* action = testing::menuItemStartingWith(frame, prefix);
        ASSERT_NE(action, nullptr) << prefix.toStdString();
        ASSERT_TRUE(action->isEnabled()) << prefix.toStdString();
        action->trigger();
        QApplication::processEvents();
    }
};

TEST_F(CaptionScriptStyleTest, AnExponentMadeOverASelectionFollowsTheCaptionsStyle) {
    GObj* selected = captionTyped(140, {"x2", "<", "^"});
    GObj* typed = captionTyped(220, {"x", "^", "2"});
    ASSERT_NE(selected, nullptr);
    ASSERT_NE(typed, nullptr);
    selectOnly({});
    EXPECT_EQ(testing::narrow(testing::writeMarkup(textData(selected).tree)),
              testing::narrow(testing::writeMarkup(textData(typed).tree)));
    const QImage plain = drawn(typed);
    ASSERT_FALSE(plain.isNull());
    EXPECT_TRUE(drawn(selected) == plain);

    // Bold, 24 points and another face, on both captions selected as objects.
    selectOnly({selected, typed});
    runTextStyleCommand(text_style_command::Bold, false);
    runTextStyleCommand(text_style_command::LastSize, false);
    CFormatBar* bar = app->formatBar();
    bar->fontCombo()->lineEdit()->setFocus();
    bar->fontCombo()->lineEdit()->selectAll();
    QTest::keyClicks(bar->fontCombo()->lineEdit(), QStringLiteral("Sym"));
    QTest::keyClick(bar->fontCombo()->lineEdit(), Qt::Key_Return);
    QApplication::processEvents();
    ASSERT_EQ(selected->labelStyle.size, 24);
    ASSERT_EQ(selected->labelStyle.bold, 2);
    ASSERT_EQ(selected->labelStyle, typed->labelStyle);
    selectOnly({});
    const QImage styled = drawn(typed);
    EXPECT_NE(styled.size(), plain.size()) << "the style took";
    EXPECT_TRUE(drawn(selected) == styled) << "the exponent kept its old face, size or weight";

    // Undo takes all three back; Redo brings them again.
    for (int i = 0; i < 3; ++i)
        trigger(QStringLiteral("&Undo"));
    selectOnly({});
    EXPECT_TRUE(drawn(typed) == plain);
    EXPECT_TRUE(drawn(selected) == plain);
    for (int i = 0; i < 3; ++i)
        trigger(QStringLiteral("&Redo"));
    selectOnly({});
    EXPECT_TRUE(drawn(typed) == styled);
    EXPECT_TRUE(drawn(selected) == styled);
}

}  // namespace
}  // namespace trellion
