// The "Parametric Color" dialogs: the ramps drawn column by column, the
// defaults and texts, the singular or plural label by the selection, the
// start and end echoed under the ramps as they are typed, a ramp click
// choosing its repeat mode, and OK taking any pair of ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <cmath>

#include "../dialog_clicks.h"
#include "../dialog_fixture.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/colour_by_value_dialog.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/colour_by_value.h"
#include "model/update/selection.h"
#include "support/sketch_construction.h"

namespace trellion::testing {
namespace {

using namespace colour_dialog_id;

// The cast is unchecked, so the id must name a button of this dialog. The base class fits the
// radio buttons and OK alike.
QAbstractButton* button(QWidget* dialog, int id) {
    return static_cast<QAbstractButton*>(dialogControl(dialog, id));
}

// Reads the label's text whether or not it is visible; the id must name a QLabel, since nothing
// checks the cast.
QString labelText(QWidget* dialog, int id) {
    return static_cast<QLabel*>(dialogControl(dialog, id))->text();
}

// Rebuilds each ramp from its definition. The columns between the outline's sides cover t from
// -0.9 up to, not including, 1.9, and the columns nearest t = 0 and t = 1 are black. At width 60
// the step is 2.8 / 58, about 0.0483, so the marks fall at lround(19.64) = 20 and lround(40.36) =
// 40.
TEST(ColorRamp, EveryColumnShowsItsValuesColourWithBlackMarksAndOutline) {
    struct Case {
        int width;
        int height;
        int mode;
        bool grey;
    };
    // Each repeat mode is drawn once, at its own size, and the last case is also grey.
    for (const Case c : {Case{60, 14, 0, false}, Case{150, 20, 1, false}, Case{151, 9, 2, true}}) {
        SCOPED_TRACE(c.width);
        const QImage ramp = colorRampImage(c.width, c.height, c.mode, c.grey);
        ASSERT_EQ(ramp.size(), QSize(c.width, c.height));
        const double b = 2.8 / (c.width - 2);
        const long zero = std::lround(1 + 0.9 / b);
        const long one = std::lround(1 + 1.9 / b);
        double t = -0.9;
        // t grows by repeated addition, and the pixels are compared exactly: computing it afresh
        // from j could round differently and change a colour byte.
        for (int j = 1; j <= c.width - 2; ++j, t += b) {
            // The last argument asks for colour, the opposite of the case's grey flag.
            const RgbBytes expected = parametricColor(0, 1, t, static_cast<std::uint32_t>(c.mode), !c.grey);
            const QRgb wanted = j == zero || j == one ? qRgb(0, 0, 0) : qRgb(expected.red, expected.green, expected.blue);
            // Rows just inside the top and bottom outline and one in the middle: 1, 4 and 7 at
            // height 9.
            for (int y : {1, c.height / 2, c.height - 2}) ASSERT_EQ(ramp.pixel(j, y), wanted) << j << ',' << y;
            if (c.grey) {
                EXPECT_TRUE(qRed(wanted) == qGreen(wanted) && qGreen(wanted) == qBlue(wanted));
            }
        }
        for (int x = 0; x < c.width; ++x) {
            EXPECT_EQ(ramp.pixel(x, 0), qRgb(0, 0, 0));
            EXPECT_EQ(ramp.pixel(x, c.height - 1), qRgb(0, 0, 0));
        }
        for (int y = 0; y < c.height; ++y) {
            EXPECT_EQ(ramp.pixel(0, y), qRgb(0, 0, 0));
            EXPECT_EQ(ramp.pixel(c.width - 1, y), qRgb(0, 0, 0));
        }
    }
}

// Gives each test a current sketch with four free points and a fresh set of default options.
class ColorizeDialogTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        sketch = newSketch(nullptr);
        previous = setCurrentSketch(sketch);
        // Made only once the new sketch is current, because the helper is given no sketch to put
        // them in.
        for (int i = 0; i < 4; ++i) points.push_back(freePointInSketch(10 * i, 20));
    }
    void TearDown() override {
        // The old sketch becomes current again before this one is freed, so the current sketch is
        // never a freed one.
        setCurrentSketch(previous);
        freeSketch(sketch);
        DialogTest::TearDown();
    }
    // Leaves exactly the first count points selected; count may be at most 4, the number SetUp
    // makes.
    void select(int count) {
        deselectAll();
        for (int i = 0; i < count; ++i) selectGObj(points[static_cast<std::size_t>(i)]);
    }

    Sketch* sketch = nullptr;
    Sketch* previous = nullptr;
    std::vector<GObj*> points;
    // The dialog writes into this record while it is open. Entry 0 is the choice counted from
    // Colour, 1 the repeat mode counted from DontRepeat, 2 the start and 3 the end.
    ColorizeOptions options = defaultColorizeOptions();
};

TEST_F(ColorizeDialogTest, TheDefaultsAndTheSingularLabelForOneColouredObject) {
    struct Case {
        bool three;
        int selected;
        bool singular;
    };
    // The label goes by the number selected, as the points here are all alike. It is singular at 2
    // in the plain dialog and at 4 in the three-value one; 2 in the latter is plural, so a small
    // selection alone does not make it singular.
    for (const Case c : {Case{false, 2, true}, Case{false, 3, false}, Case{true, 4, true}, Case{true, 2, false}}) {
        SCOPED_TRACE(c.selected);
        select(c.selected);
        ColorizeDialog dialog(options, c.three);
        dialog.show();
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Parametric Color"));
        EXPECT_TRUE(button(&dialog, Colour)->isChecked());
        EXPECT_TRUE(button(&dialog, DontRepeat + 2)->isChecked());
        // Neither default is -1, so a value left unwritten by getValue would show.
        double from = -1;
        double to = -1;
        ASSERT_TRUE(dialog.fromEdit()->getValue(&from, nullptr));
        ASSERT_TRUE(dialog.toEdit()->getValue(&to, nullptr));
        EXPECT_EQ(from, 0);
        EXPECT_EQ(to, 1);
        // Both labels exist in every dialog and only one is shown. isVisible is true only once the
        // dialog itself is shown, hence the show() above.
        EXPECT_EQ(dialogControl(&dialog, ShowObject)->isVisible(), c.singular);
        EXPECT_EQ(dialogControl(&dialog, ShowObjects)->isVisible(), !c.singular);
        EXPECT_EQ(labelText(&dialog, c.singular ? ShowObject : ShowObjects),
                  c.three ? (c.singular ? QStringLiteral("Show Object Using:") : QStringLiteral("Show Objects Using:"))
                          : (c.singular ? QStringLiteral("Show Object In:") : QStringLiteral("Show Objects In:")));
        EXPECT_EQ(button(&dialog, Colour + 1)->text(),
                  c.three ? QStringLiteral("&Hue, Saturation, Value") : QStringLiteral("&Grayscale"));
        EXPECT_EQ(dialog.ramp(0) != nullptr, !c.three);
    }
}

TEST_F(ColorizeDialogTest, TypedEndsShowUnderEveryRampAndARampClickChoosesItsRepeat) {
    ColorizeDialog dialog(options, false);
    dialog.show();
    dialog.fromEdit()->setFocus();
    dialog.fromEdit()->selectAll();
    QTest::keyClicks(dialog.fromEdit(), QStringLiteral("0.5"));
    for (int id : {1225, 1221, 1219}) EXPECT_EQ(labelText(&dialog, id), QStringLiteral("0.5"));
    // The untouched end is compared with its own field, so the test does not depend on how the
    // default is formatted.
    for (int id : {1226, 1222, 1220}) EXPECT_EQ(labelText(&dialog, id), dialog.toEdit()->text());
    EXPECT_DOUBLE_EQ(options[2].real(), 0.5) << "saved as the user goes";
    // Half typed: the record keeps the last number, without a message.
    QTest::keyClicks(dialog.fromEdit(), QStringLiteral("+"));
    EXPECT_DOUBLE_EQ(options[2].real(), 0.5);
    EXPECT_TRUE(alertMessages().empty());

    QTest::mouseClick(dialog.ramp(1), Qt::LeftButton);
    EXPECT_TRUE(button(&dialog, DontRepeat + 1)->isChecked());
    EXPECT_EQ(options[1].integer(), 1);

    testing::clickRadio(&dialog, Colour + 1);
    EXPECT_EQ(options[0].integer(), 1);
    const QImage shown = dialog.ramp(2)->grab().toImage();
    // A fifth of the way across, t is about -0.9 + 2.8 / 5 = -0.34, clear of the black marks at 0
    // and 1, which would pass the equal-channels check even on a coloured ramp.
    const QRgb middle = shown.pixel(shown.width() / 5, shown.height() / 2);
    EXPECT_TRUE(qRed(middle) == qGreen(middle) && qGreen(middle) == qBlue(middle)) << "repainted in grey";
}

// Every text of the two dialogs as written, and each ramp's click ticking
// its own repeat choice and clearing the others.
TEST_F(ColorizeDialogTest, TheTextsReadAsWrittenAndEachRampTicksItsRepeat) {
    struct Case {
        bool three;
        QStringList texts;
    };
    const QStringList repeats{QStringLiteral("&Don't Repeat"), QStringLiteral("Repeat &One-Way"),
                              QStringLiteral("Repeat &Bidirectionally"), QStringLiteral("&From:"),
                              QStringLiteral("&To:")};
    const Case cases[] = {
        {false, QStringList{QStringLiteral("&Color"), QStringLiteral("&Grayscale"), QStringLiteral("Show Object In:"),
                            QStringLiteral("Show Objects In:")} +
                    repeats},
        {true, QStringList{QStringLiteral("&Red, Green, Blue"), QStringLiteral("&Hue, Saturation, Value"),
                           QStringLiteral("Show Object Using:"), QStringLiteral("Show Objects Using:")} +
                   repeats},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.three);
        ColorizeDialog dialog(options, c.three);
        dialog.show();
        QStringList shown;
        // findChildren also returns hidden widgets, so the singular and the plural label are both
        // found although only one is visible.
        for (const QLabel* label : dialog.findChildren<QLabel*>()) shown << label->text();
        for (const QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) shown << b->text();
        for (const QString& text : c.texts) EXPECT_TRUE(shown.contains(text)) << text.toStdString();
    }
    ColorizeDialog dialog(options, false);
    dialog.show();
    struct Ramp {
        int ramp;
        int repeat;
    };
    // The default is already the both-ways mode, so that ramp comes last: clicked first, it would
    // pass even if the click did nothing.
    for (const Ramp r : {Ramp{RampOneWay, DontRepeat + 1}, Ramp{RampDontRepeat, DontRepeat},
                         Ramp{RampBothWays, DontRepeat + 2}}) {
        SCOPED_TRACE(r.ramp);
        QTest::mouseClick(dialogControl(&dialog, r.ramp), Qt::LeftButton);
        for (int id = DontRepeat; id <= DontRepeat + 2; ++id)
            EXPECT_EQ(button(&dialog, id)->isChecked(), id == r.repeat) << "one repeat choice at a time";
        EXPECT_EQ(options[1].integer(), r.repeat - DontRepeat);
    }
}

TEST_F(ColorizeDialogTest, OkTakesAStartAboveTheEndAndABadNumberKeepsTheDialogOpen) {
    bool answered = false;
    // Queued before runColorizeDialog, which returns only when the dialog closes; the timer fires
    // in the dialog's own event loop and plays the user.
    QTimer::singleShot(0, [&] {
        auto* dialog = dynamic_cast<ColorizeDialog*>(QApplication::activeModalWidget());
        if (dialog == nullptr) {
            // Falls back to a visible dialog among the top-level windows when the active modal
            // widget is not the one wanted.
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* d = dynamic_cast<ColorizeDialog*>(w); d != nullptr && d->isVisible()) dialog = d;
        }
        ASSERT_NE(dialog, nullptr);
        dialog->toEdit()->setFocus();
        dialog->toEdit()->selectAll();
        // An unfinished expression is left alone while it is typed, but OK needs a number, so the
        // press raises an alert.
        QTest::keyClicks(dialog->toEdit(), QStringLiteral("2*"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
        EXPECT_TRUE(dialog->isVisible()) << "a bad end keeps it open";
        EXPECT_FALSE(alertMessages().empty());
        dialog->fromEdit()->selectAll();
        QTest::keyClicks(dialog->fromEdit(), QStringLiteral("3"));
        dialog->toEdit()->selectAll();
        QTest::keyClicks(dialog->toEdit(), QStringLiteral("-1"));
        // Set before the press that closes the dialog; checked at the end, it shows that the
        // result came from these steps.
        answered = true;
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    EXPECT_TRUE(runColorizeDialog(options, false));
    EXPECT_TRUE(answered);
    // The ends are stored as typed, 3 down to -1, neither swapped nor clamped.
    EXPECT_DOUBLE_EQ(options[2].real(), 3);
    EXPECT_DOUBLE_EQ(options[3].real(), -1);
}

}  // namespace
}  // namespace trellion::testing
