// Every dialog and property page the program's menus open, at the size it
// opens in, looked at as a user looks at it: no two controls drawn over each
// other, every drop-down one field high and showing its value, no "&" drawn
// as such, OK and Cancel taking a mouse click, and Cancel closing it. A
// sheet's pages are visited by clicking their tabs, and the sheet keeps its
// size. Each picture is kept as a reference.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTabBar>
#include <QTest>
#include <functional>

#include "compute/parameters/parameters.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/coordinates/coord_sys_creation.h"
#include "dialog_layout_check.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "dialogs_program_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

enum class Picked { Nothing, Point, TwoPoints, Segment, Circle, Measurement, Parameter, Caption, ToneGraph, Table, TableWithRows };

struct GalleryCase {
    const char* name;  // the pictures' names start with it
    Picked picked;
    const char* item;  // the start of the menu item's text
    bool cancelOnly = false;  // a message with Cancel alone (nothing to iterate yet)
};

const GalleryCase kCases[] = {
    {"preferences", Picked::Nothing, "Pre&ferences…"},
    {"document_options", Picked::Nothing, "&Document Options…"},
    {"new_parameter", Picked::Nothing, "New &Parameter…"},
    {"calculate", Picked::Nothing, "Calc&ulate…"},
    {"point_properties", Picked::Point, "Pr&operties…"},
    {"segment_properties", Picked::Segment, "Pr&operties…"},
    {"circle_properties", Picked::Circle, "Pr&operties…"},
    {"measurement_properties", Picked::Measurement, "Pr&operties…"},
    {"parameter_properties", Picked::Parameter, "Pr&operties…"},
    {"animation_button", Picked::Point, "&Animation…"},
    {"movement_button", Picked::TwoPoints, "&Movement…"},
    {"translate", Picked::Point, "&Translate…"},
    {"rotate", Picked::Point, "&Rotate…"},
    {"dilate", Picked::Point, "&Dilate…"},
    {"text_style", Picked::Caption, "Te&xt Style…"},
    {"sound_button", Picked::ToneGraph, "Sound"},
    {"iterate", Picked::Point, "&Iterate…", true},  // a free point: what to construct first
    {"table_properties", Picked::Table, "Pr&operties…"},
    {"add_table_data", Picked::Table, "&Add Table Data…"},
    {"remove_table_data", Picked::TableWithRows, "R&emove Table Data…"},
    {"plot_table_data", Picked::Table, "Plot &Table Data…"},
};

class DialogGalleryWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        sketch = placed.sketch;
        CurrentSketchScope scope(sketch);
        const Rect16 seen = sketch->window;
        const auto at = [&](int x, int y) { return testing::freePointInSketch(seen.left + x, seen.top + y); };
        point = at(100, 100);
        end = at(260, 150);
        segment = testing::constructInSketch(constraint::Segment, {point, end});
        GObj* centre = at(380, 260);
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {centre, at(450, 260)});
        parameter = newParameterFromValue(2);
        ASSERT_NE(parameter, nullptr);
    }
    void pick(Picked picked) {
        if (picked == Picked::Measurement && measurement == nullptr) {
            pick(Picked::Segment);
            choose(QStringLiteral("&Length"));
            CurrentSketchScope scope(sketch);
            for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
                if (genusIsA(o->genus, genus::UniMeasure) && o != parameter) measurement = o;
            ASSERT_NE(measurement, nullptr);
        }
        if (picked == Picked::Table && table == nullptr) {
            pick(Picked::Measurement);
            GObj* last = sketch->lastObject;
            choose(QStringLiteral("&Tabulate"));
            ASSERT_NE(sketch->lastObject, last) << "Tabulate made a table";
            table = sketch->lastObject;
        }
        if (picked == Picked::TableWithRows && !tableHasRows) {
            pick(Picked::Table);
            // One more row, so that there is one to remove.
            run<QDialog>(QStringLiteral("&Add Table Data…"), [](QDialog* dialog) {
                QWidget* ok = testing::dialogButton(dialog, QStringLiteral("OK"));
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            tableHasRows = true;
        }
        if (picked == Picked::Caption && caption == nullptr) {
            CurrentSketchScope scope(sketch);
            deselectAll();
            ASSERT_EQ(createCaption(0, 60, 320, true, &caption), 0);
            typeIntoTextEdit(u"Words", 5);
            commitInPlaceEdit();
        }
        if (picked == Picked::ToneGraph && toneGraph == nullptr) {
            CurrentSketchScope scope(sketch);
            GObj* function = testing::functionInSketch("sin(2*pi*440*x)");
            GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
            ASSERT_NE(system, nullptr);
            toneGraph = testing::constructInSketch(constraint::FunctionPlot, {function, system});
        }
        if (picked == Picked::ToneGraph) {
            // A tone asks whether its angles should be in radians: yes.
            testing::answerMessageBox(QMessageBox::Yes, &question);
        }
        CurrentSketchScope scope(sketch);
        deselectAll();
        GObj* chosen = picked == Picked::Point         ? point
                       : picked == Picked::Segment     ? segment
                       : picked == Picked::Circle      ? circle
                       : picked == Picked::Measurement ? measurement
                       : picked == Picked::Parameter   ? parameter
                       : picked == Picked::Caption     ? caption
                       : picked == Picked::ToneGraph   ? toneGraph
                       : picked == Picked::Table || picked == Picked::TableWithRows ? table
                                                       : nullptr;
        if (chosen != nullptr) selectGObj(chosen);
        if (picked == Picked::TwoPoints) {
            selectGObj(point);
            selectGObj(end);
        }
        QApplication::processEvents();
    }

    Sketch* sketch = nullptr;
    GObj* point = nullptr;
    GObj* end = nullptr;
    GObj* segment = nullptr;
    GObj* circle = nullptr;
    GObj* measurement = nullptr;
    GObj* parameter = nullptr;
    GObj* caption = nullptr;
    GObj* toneGraph = nullptr;
    QString question;
    GObj* table = nullptr;
    bool tableHasRows = false;
};

QString joined(const QStringList& lines) {
    return lines.join(QStringLiteral("\n  "));
}

// Visits a sheet's pages by their tabs, then goes back to the first one.
void lookAtSheet(CVQDPropSheet* sheet, const QString& name) {
    const QSize opened = sheet->size();
    QTabBar* tabs = sheet->tabBar();
    for (int i = 0; i < tabs->count(); ++i) {
        QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(i).center());
        QApplication::processEvents();
        VQDPropPage* page = sheet->activePage();
        ASSERT_NE(page, nullptr);
        const QString pageName = name + u'_' + QString::number(i);
        EXPECT_EQ(tabs->currentIndex(), i) << pageName.toStdString();
        const QStringList faults = testing::layoutFaults(page) + testing::layoutFaults(sheet);
        EXPECT_TRUE(faults.isEmpty()) << pageName.toStdString() << " (" << tabs->tabText(i).toStdString()
                                      << "):\n  " << joined(faults).toStdString();
        testing::expectMatchesReference(sheet, pageName);
    }
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(0).center());
    QApplication::processEvents();
    EXPECT_EQ(sheet->size(), opened) << name.toStdString() << ": the sheet is back on its first page";
}

TEST_F(DialogGalleryWindowTest, EveryDialogReadsAndClicksRight) {
    for (const GalleryCase& c : kCases) {
        SCOPED_TRACE(c.name);
        pick(c.picked);
        const QString name = QString::fromUtf8(c.name);
        bool closedByCancel = false;
        run<QDialog>(QString::fromUtf8(c.item), [&](QDialog* dialog) {
            QApplication::processEvents();
            if (auto* sheet = dynamic_cast<CVQDPropSheet*>(dialog)) {
                lookAtSheet(sheet, name);
            } else {
                const QStringList faults = testing::layoutFaults(dialog);
                EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n  " << joined(faults).toStdString();
                testing::expectMatchesReference(dialog, name);
            }
            // OK, or the default button that stands for it ("Translate").
            if (c.cancelOnly) {
                int buttons = 0;
                for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons += button->isVisible() ? 1 : 0;
                EXPECT_EQ(buttons, 1) << c.name << ": Cancel alone";
            } else {
                EXPECT_TRUE(testing::buttonTakesClicks(dialog, QStringLiteral("OK")) ||
                            testing::defaultButtonTakesClicks(dialog))
                    << c.name;
            }
            EXPECT_TRUE(testing::buttonTakesClicks(dialog, QStringLiteral("Cancel"))) << c.name;
            QWidget* cancel = testing::dialogButton(dialog, QStringLiteral("Cancel"));
            ASSERT_NE(cancel, nullptr);
            QTest::mouseClick(cancel, Qt::LeftButton);
            closedByCancel = !dialog->isVisible();
        });
        EXPECT_TRUE(closedByCancel) << c.name;
    }
}

}  // namespace
}  // namespace trellion
