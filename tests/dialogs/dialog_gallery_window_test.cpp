// Every dialog and property page the program's menus open, at the size it
// opens in, looked at as a user looks at it: no two controls drawn over each
// other, no text clipped, every drop-down one field high and showing its
// value, every set of radio buttons showing a choice, no "&" drawn as such,
// OK and Cancel taking a mouse click, and Cancel closing it. A sheet's pages
// are visited by clicking their tabs, and the sheet keeps its size. Each
// picture is kept as a reference. The dialogs, the objects' property sheets,
// the action buttons' sheets and the online collections' dialogs are tests
// of their own, so that they run side by side.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTabBar>
#include <QTest>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/iteration/iteration.h"
#include "compute/iteration/iteration_map.h"
#include "compute/parameters/parameters.h"
#include "commands/rows/command_execution.h"
#include "core/memory/list_arena.h"
#include "dialogs/preferences/pref_dialog.h"
#include "dialogs/preferences/pref_session.h"
#include "document/open_document/document_record.h"
#include "interact/interact_services.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/script_view_port.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/labels/object_labels.h"
#include "model/coordinates/coord_sys_creation.h"
#include "dialog_layout_check.h"
#include "dialogs/collections/collection_code_dialog.h"
#include "dialogs/collections/remote_document_browser.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "dialogs/framework/vqd_prop_sheet.h"
#include "dialogs_program_test.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/creation/new_gobj.h"
#include "model/kinds/path_markers/path_marker_geometry.h"
#include "model/objects/queries/effective_genus.h"
#include "model/objects/object_kind.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/propagation.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell/bars/toolbox/custom_tool_popup.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell/frames/main_frame.h"
#include "shell_test_support.h"
#include "support/picture_building.h"
#include "support/test_http_server.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

// What is selected when the item is chosen; the objects are made as the
// first case needing them comes, so that earlier pictures keep their sketch.
enum class Picked {
    Nothing, Point, TwoPoints, Segment, Circle, Measurement, Parameter, Caption, ToneGraph, Table, TableWithRows,
    Interior, Function, FunctionPlot, Axis, Locus, Calculation, AngleMarker, PathMarker, PictureFunction,
    Picture, IteratedImage, IteratedPoint, IteratedPointAndParameter, PointAndParameter, ImageAndPreImage,
    WithCustomTransform, HideShowButton, PointAndThreeValues, ToolGivens, WithTool, WithAssumingTool
};

struct GalleryCase {
    const char* name;  // the pictures' names start with it
    Picked picked;
    const char* item;  // the start of the menu item's text
    // A message has Cancel alone (nothing to iterate yet), or a default
    // button that closes it and nothing to cancel.
    enum Buttons { OkAndCancel, CancelOnly, DefaultOnly } buttons = OkAndCancel;
    // Where the item is: the menu bar, or the Custom Tool button's menu
    // (with Alt: the tool is applied to the selection); or no item, the
    // picked parameter double-clicked in the sketch.
    enum From { MenuBar, ToolMenu, ToolMenuWithAlt, DoubleClick } from = MenuBar;
};

const GalleryCase kDialogCases[] = {
    {"preferences", Picked::Nothing, "Pre&ferences…"},
    {"document_options", Picked::Nothing, "&Document Options…"},
    {"new_parameter", Picked::Nothing, "New &Parameter…"},
    {"calculate", Picked::Nothing, "Calc&ulate…"},
    {"translate", Picked::Point, "&Translate…"},
    {"rotate", Picked::Point, "&Rotate…"},
    {"dilate", Picked::Point, "&Dilate…"},
    {"text_style", Picked::Caption, "Te&xt Style…"},
    {"iterate", Picked::Point, "&Iterate…", GalleryCase::CancelOnly},  // a free point: what to construct first
    {"add_table_data", Picked::Table, "&Add Table Data…"},
    {"remove_table_data", Picked::TableWithRows, "R&emove Table Data…"},
    {"plot_table_data", Picked::Table, "Plot &Table Data…"},
    {"label_multiple", Picked::TwoPoints, "&Label "},
    {"new_function", Picked::Nothing, "&New Function…"},
    {"plot_new_function", Picked::Nothing, "Plot New &Function…"},
    {"edit_function", Picked::Function, "&Edit Function…"},
    {"edit_calculation", Picked::Calculation, "&Edit Calculation…"},
    {"edit_parameter", Picked::Parameter, "&Edit Parameter…"},
    {"parameter_value", Picked::Parameter, "", GalleryCase::OkAndCancel, GalleryCase::DoubleClick},
    {"plot_points", Picked::Nothing, "&Plot Points…"},
    {"plot_value", Picked::Measurement, "Plot &Value on"},
    {"plot_parametric_curve", Picked::Nothing, "Plot Parametric &Curve…"},
    {"colour_parametric", Picked::PointAndParameter, "&Parametric…"},
    {"iterate_points", Picked::IteratedPoint, "&Iterate…"},
    {"define_custom_transform", Picked::ImageAndPreImage, "Define &Custom Transform…"},
    {"edit_custom_transforms", Picked::WithCustomTransform, "&Edit Custom Transforms…"},
    {"colour_parametric_three", Picked::PointAndThreeValues, "&Parametric…"},
    {"create_new_tool", Picked::ToolGivens, "Create New Tool…", GalleryCase::OkAndCancel, GalleryCase::ToolMenu},
    {"tool_options", Picked::WithTool, "Tool Options…", GalleryCase::OkAndCancel, GalleryCase::ToolMenu},
    // Used (Alt: on the selection) where the point it assumes is not.
    {"missing_givens", Picked::WithAssumingTool, "Half", GalleryCase::DefaultOnly, GalleryCase::ToolMenuWithAlt},
};

// Offered by the menus while Shift is held.
const GalleryCase kShiftDialogCases[] = {
    {"iterate_to_depth", Picked::IteratedPointAndParameter, "&Iterate to Depth…"},
    {"advanced_preferences", Picked::Nothing, "Advanced Pre&ferences…"},
};

const GalleryCase kPropertySheetCases[] = {
    {"point_properties", Picked::Point, "Pr&operties…"},
    {"segment_properties", Picked::Segment, "Pr&operties…"},
    {"circle_properties", Picked::Circle, "Pr&operties…"},
    {"measurement_properties", Picked::Measurement, "Pr&operties…"},
    {"parameter_properties", Picked::Parameter, "Pr&operties…"},
    {"table_properties", Picked::Table, "Pr&operties…"},
    {"interior_properties", Picked::Interior, "Pr&operties…"},
    {"function_properties", Picked::Function, "Pr&operties…"},
    {"function_plot_properties", Picked::FunctionPlot, "Pr&operties…"},
    {"axis_properties", Picked::Axis, "Pr&operties…"},
    {"locus_properties", Picked::Locus, "Pr&operties…"},
    {"calculation_properties", Picked::Calculation, "Pr&operties…"},
    {"caption_properties", Picked::Caption, "Pr&operties…"},
    {"angle_marker_properties", Picked::AngleMarker, "Pr&operties…"},
    {"path_marker_properties", Picked::PathMarker, "Pr&operties…"},
    {"picture_function_properties", Picked::PictureFunction, "Pr&operties…"},
    {"picture_properties", Picked::Picture, "Pr&operties…"},
    {"iterated_image_properties", Picked::IteratedImage, "Pr&operties…"},
};

const GalleryCase kButtonCases[] = {
    {"animation_button", Picked::Point, "&Animation…"},
    {"movement_button", Picked::TwoPoints, "&Movement…"},
    {"sound_button", Picked::ToneGraph, "Sound"},
    {"scroll_button", Picked::Point, "&Scroll…"},
    {"hide_show_button", Picked::Point, "&Hide/Show"},
    {"presentation_button", Picked::HideShowButton, "&Presentation…"},
    {"link_button", Picked::Nothing, "&Link…"},
};

constexpr int kCustomToolSlot = 9;

class DialogGalleryWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        // Preferences reopen on the page last shown in this process; the
        // pictures are of a first opening.
        setLastPrefPageType(0);
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        sketch = placed.sketch;
        CurrentSketchScope scope(sketch);
        point = at(100, 100);
        end = at(260, 150);
        segment = testing::constructInSketch(constraint::Segment, {point, end});
        GObj* centre = at(380, 260);
        circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {centre, at(450, 260)});
        parameter = newParameterFromValue(2);
        ASSERT_NE(parameter, nullptr);
    }
    void TearDown() override {
        setShiftMenuMode(false);
        customToolPopupHooks().execMenu = nullptr;
        showScriptView(false);
        selectDefaultTool();
        ProgramTest::TearDown();
    }
    GObj* at(int x, int y) const {
        const Rect16 seen = sketch->window;
        return testing::freePointInSketch(seen.left + x, seen.top + y);
    }
    GObj* lastObjectOf(bool (*wanted)(const GObj*)) const {
        GObj* found = nullptr;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
            if (wanted(o)) found = o;
        return found;
    }
    GObj* expression(ConstraintId c, GenusId g, std::int32_t form, std::vector<ExprToken> tokens) {
        CurrentSketchScope scope(sketch);
        StagedExpression staged;
        staged.tokens = {form, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        GObj* obj = createExpressionObject(c, g, &staged, 0);
        if (obj != nullptr) recomputeGObj(obj, nullptr, false);
        return obj;
    }
    static GObj* button(std::int32_t type, std::initializer_list<GObj*> targets) {
        ListRef parents = 0;
        for (GObj* target : targets) listAppendPointer(&parents, target);
        return createActionButton(type, parents, 0, nullptr, false);
    }
    // Makes the objects `picked` stands for, once.
    void make(Picked picked) {
        GObj*& made = objects[picked];
        if (made != nullptr) return;
        switch (picked) {
        case Picked::Measurement: {
            pick(Picked::Segment);
            choose(QStringLiteral("&Length"));
            CurrentSketchScope scope(sketch);
            for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
                if (genusIsA(o->genus, genus::UniMeasure) && o != parameter) made = o;
            break;
        }
        case Picked::Table: {
            pick(Picked::Measurement);
            GObj* last = sketch->lastObject;
            choose(QStringLiteral("&Tabulate"));
            EXPECT_NE(sketch->lastObject, last) << "Tabulate made a table";
            made = sketch->lastObject;
            break;
        }
        case Picked::TableWithRows:
            pick(Picked::Table);
            // One more row, so that there is one to remove.
            run<QDialog>(QStringLiteral("&Add Table Data…"), [](QDialog* dialog) {
                QWidget* ok = testing::dialogButton(dialog, QStringLiteral("OK"));
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            made = objects[Picked::Table];
            break;
        case Picked::Caption: {
            CurrentSketchScope scope(sketch);
            deselectAll();
            EXPECT_EQ(createCaption(0, 60, 320, true, &made), 0);
            typeIntoTextEdit(u"Words", 5);
            commitInPlaceEdit();
            break;
        }
        case Picked::ToneGraph: {
            CurrentSketchScope scope(sketch);
            GObj* function = testing::functionInSketch("sin(2*pi*440*x)");
            GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
            EXPECT_NE(system, nullptr);
            made = testing::constructInSketch(constraint::FunctionPlot, {function, system});
            break;
        }
        case Picked::Interior: {
            CurrentSketchScope scope(sketch);
            made = testing::constructInSketch(constraint::PolygonFromPoints, {at(60, 300), at(180, 300), at(120, 380)});
            break;
        }
        case Picked::Function: {
            CurrentSketchScope scope(sketch);
            made = testing::functionInSketch("x^2");
            break;
        }
        case Picked::FunctionPlot: {
            make(Picked::Function);
            CurrentSketchScope scope(sketch);
            GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
            EXPECT_NE(system, nullptr);
            made = testing::constructInSketch(constraint::FunctionPlot, {objects[Picked::Function], system});
            break;
        }
        case Picked::Axis:
            make(Picked::FunctionPlot);
            made = lastObjectOf([](const GObj* o) { return o->kind == kind::Axis; });
            break;
        case Picked::Locus: {
            CurrentSketchScope scope(sketch);
            GObj* rim = testing::constructInSketch(constraint::CircleFromTwoPoints, {at(500, 120), at(540, 120)});
            GObj* driver = testing::constructInSketch(constraint::PointOnPath, {rim});
            GObj* traced = testing::constructInSketch(
                constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {driver, at(420, 60)})});
            ListRef parents = 0;
            for (GObj* parent : {traced, rim, driver, traced}) listAppendPointer(&parents, parent);
            std::int16_t status = 0;
            made = newGObjOfConstraint(kShown, parents, constraint::GeomLocus, nullptr, 0, true, false, &status);
            if (made != nullptr) recomputeGObj(made, nullptr, false);
            break;
        }
        case Picked::Calculation:
            made = expression(constraint::Calculation, genus::UniMeasure, kFormPlainCalculation, {1, kOpAdd, 2});
            break;
        case Picked::AngleMarker: {
            CurrentSketchScope scope(sketch);
            made = testing::constructInSketch(constraint::AngleMarker_Simple, {end, point, at(100, 220)});
            break;
        }
        case Picked::PathMarker: {
            CurrentSketchScope scope(sketch);
            ListRef parents = 0;
            listAppendPointer(&parents, segment);
            PathMarkerProperties look{0.5, 1, kTickMarks, 1};
            std::int16_t status = 0;
            made = newGObjOfConstraint(kShown, parents, constraint::PathMarker, &look, 0, true, false, &status);
            if (made != nullptr) recomputeGObj(made, nullptr, true);
            break;
        }
        case Picked::PictureFunction: {
            // Defined from a picture, as the menu defines it. A rectangular
            // picture gives a flat function: asked whether to go on, yes.
            pick(Picked::Picture);
            bool asked = false;
            testing::closeWhen(
                frame, [] { return QApplication::activeModalWidget() != nullptr; },
                [&asked] {
                    QWidget* modal = QApplication::activeModalWidget();
                    if (modal == nullptr) return;
                    asked = true;
                    for (QPushButton* button : modal->findChildren<QPushButton*>())
                        if (button->isVisible() && button->isDefault()) return button->click();
                    modal->close();
                });
            choose(QStringLiteral("Define Function from"));
            EXPECT_TRUE(asked);
            made = lastObjectOf([](const GObj* o) { return o->constraint == constraint::PictureFunction_C; });
            break;
        }
        case Picked::Picture: {
            CurrentSketchScope scope(sketch);
            const Rect16 seen = sketch->window;
            made = testing::pictureInSketch(constraint::Free, {}, 40, 30, seen.left + 300, seen.top + 340);
            break;
        }
        case Picked::IteratedPoint: {
            // A point, and the midpoint that is to be its image.
            CurrentSketchScope scope(sketch);
            made = at(200, 380);
            GObj* to = at(320, 400);
            iteratedImage =
                testing::constructInSketch(constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {made, to})});
            break;
        }
        case Picked::IteratedImage: {
            make(Picked::IteratedPoint);
            CurrentSketchScope scope(sketch);
            GObj* pairs[] = {objects[Picked::IteratedPoint], iteratedImage};
            GObj* map = makeIteration(1, 1, pairs, nullptr, 3, IterationOptions{});
            EXPECT_NE(map, nullptr);
            if (map == nullptr) break;
            recomputeDependents(map);
            for (GObj* child : listPointers<GObj>(map->children))
                if (isIterateImage(child)) made = child;
            break;
        }
        case Picked::ImageAndPreImage:
            make(Picked::IteratedPoint);
            made = iteratedImage;
            break;
        case Picked::WithCustomTransform:
            pick(Picked::ImageAndPreImage);
            run<QDialog>(QStringLiteral("Define &Custom Transform…"), [](QDialog* dialog) {
                QWidget* ok = testing::dialogButton(dialog, QStringLiteral("OK"));
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            made = point;
            break;
        case Picked::PointAndThreeValues: {
            CurrentSketchScope scope(sketch);
            made = newParameterFromValue(3);
            moreValue = newParameterFromValue(4);
            break;
        }
        case Picked::WithTool:
            // A tool from the segment and its ends.
            pick(Picked::ToolGivens);
            runFromToolMenu(QStringLiteral("Create New Tool…"), [](QDialog* dialog) {
                QWidget* ok = testing::dialogButton(dialog, QStringLiteral("OK"));
                ASSERT_NE(ok, nullptr);
                QTest::mouseClick(ok, Qt::LeftButton);
            });
            EXPECT_EQ(sketch->document->tools.size(), 1u);
            made = point;
            break;
        case Picked::WithAssumingTool: {
            // "Half": the midpoint of a chosen point and a point labelled Q it assumes.
            Sketch* tool = newSketch(nullptr);
            {
                CurrentSketchScope scope(tool);
                GObj* assumed = testing::freePointInSketch(0, 0);
                GObj* chosen = testing::freePointInSketch(10, 0);
                GObj* side = testing::constructInSketch(constraint::Segment, {assumed, chosen});
                const std::vector<GObj*> steps = {assumed, chosen, side,
                                                  testing::constructInSketch(constraint::Midpoint, {side})};
                const std::vector<ToolGivenGenus> givens = {{assumed, genus::Point}, {chosen, genus::Point}};
                EXPECT_EQ(installToolArrays(tool, steps, givens), 0);
                setUserLabel(assumed, u"Q", false);
                setAssumedGiven(assumed, true);
            }
            setSketchName(u"Half", tool);
            EXPECT_EQ(insertPage(tool, sketch->document, kToolList, nullptr), 0);
            made = end;
            break;
        }
        case Picked::HideShowButton: {
            CurrentSketchScope scope(sketch);
            made = button(button_type::Hide, {end});
            break;
        }
        default:
            made = picked == Picked::Point     ? point
                   : picked == Picked::Segment ? segment
                   : picked == Picked::Circle  ? circle
                                               : parameter;
            break;
        }
        EXPECT_NE(made, nullptr) << "made " << static_cast<int>(picked);
    }
    void pick(Picked picked) {
        std::vector<GObj*> chosen;
        switch (picked) {
        case Picked::Nothing:
            break;
        case Picked::TwoPoints:
            chosen = {point, end};
            break;
        case Picked::PointAndParameter:
            chosen = {point, parameter};
            break;
        case Picked::PointAndThreeValues:
            make(picked);
            chosen = {point, parameter, objects[picked], moreValue};
            break;
        case Picked::ToolGivens:
            chosen = {point, end, segment};
            break;
        case Picked::IteratedPointAndParameter:
            make(Picked::IteratedPoint);
            // The depth first, then the pre-image.
            chosen = {parameter, objects[Picked::IteratedPoint]};
            break;
        case Picked::ImageAndPreImage:
            // The image first: the point it comes from is the pre-image.
            make(picked);
            chosen = {iteratedImage, objects[Picked::IteratedPoint]};
            break;
        case Picked::WithCustomTransform:
        case Picked::WithTool:
            make(picked);
            break;
        default:
            make(picked);
            chosen = {objects[picked]};
            break;
        }
        if (picked == Picked::ToneGraph) {
            // A tone asks whether its angles should be in radians: yes.
            testing::answerMessageBox(QMessageBox::Yes, &question);
        }
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : chosen)
            if (obj != nullptr) selectGObj(obj);
        QApplication::processEvents();
    }
    // Opens every case's dialog from its menu item and looks at it.
    static QAction* findIn(QMenu* menu, const QString& item) {
        for (QAction* action : menu->actions()) {
            if (action->menu() != nullptr) {
                if (QAction* inner = findIn(action->menu(), item)) return inner;
            } else if (action->text() == item && action->isEnabled()) {
                return action;
            }
        }
        return nullptr;
    }
    // Runs `act` once on the next dialog that becomes the active window and
    // cancels it if it is still open afterwards; the flag says whether it ran.
    std::shared_ptr<bool> actOnNextDialog(const std::function<void(QDialog*)>& act) {
        auto acted = std::make_shared<bool>(false);
        testing::closeWhen(
            frame,
            [] {
                QDialog* dialog = testing::shownDialog<QDialog>();
                return dialog != nullptr && dialog->isActiveWindow();
            },
            [acted, act] {
                QDialog* dialog = testing::shownDialog<QDialog>();
                if (dialog == nullptr || *acted) return;
                *acted = true;
                act(dialog);
                if (dialog->isVisible()) dialog->reject();
            });
        return acted;
    }
    // Chooses `item` in the Custom Tool button's menu and runs `act` on the
    // dialog it opens; a dialog still open afterwards is cancelled.
    void runFromToolMenu(const QString& item, const std::function<void(QDialog*)>& act,
                         Qt::KeyboardModifiers keys = Qt::NoModifier) {
        auto offered = std::make_shared<bool>(false);
        customToolPopupHooks().execMenu = [offered, item](QMenu* menu, QPoint) -> QAction* {
            *offered = true;
            return findIn(menu, item);
        };
        const std::shared_ptr<bool> acted = actOnNextDialog(act);
        ToolboxButton* button = app->toolbox()->buttonOfSlot(kCustomToolSlot);
        ASSERT_NE(button, nullptr);
        QTest::mousePress(button, Qt::LeftButton, keys);
        testing::spinEventLoopUntil([offered] { return *offered; }, 2000);
        QTest::mouseRelease(button, Qt::LeftButton, keys);
        QApplication::processEvents();
        customToolPopupHooks().execMenu = nullptr;
        EXPECT_TRUE(*acted) << item.toStdString();
    }
    // Double-clicks the parameter `picked` stands for in the sketch and runs
    // `act` on the dialog that opens; a dialog still open afterwards is cancelled.
    void runFromDoubleClick(Picked picked, const std::function<void(QDialog*)>& act) {
        GObj* obj = objects[picked];
        ASSERT_NE(obj, nullptr);
        const std::shared_ptr<bool> acted = actOnNextDialog(act);
        {
            // What the pointer's double click on a parameter calls.
            CurrentSketchScope scope(sketch);
            interactServices().editParameterValue(obj);
        }
        QApplication::processEvents();
        EXPECT_TRUE(*acted) << "a double click";
    }
    // With `shift`, as offered while Shift is held.
    void lookAtEvery(std::span<const GalleryCase> cases, bool shift = false);

    Sketch* sketch = nullptr;
    GObj* point = nullptr;
    GObj* end = nullptr;
    GObj* segment = nullptr;
    GObj* circle = nullptr;
    GObj* parameter = nullptr;
    GObj* iteratedImage = nullptr;
    GObj* moreValue = nullptr;
    std::map<Picked, GObj*> objects;
    QString question;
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

// Looks at the open dialog and closes it (by Cancel, or by the default
// button of a message with nothing to cancel): whether it closed.
bool lookAt(QDialog* dialog, const GalleryCase& c) {
    const QString name = QString::fromUtf8(c.name);
    QApplication::processEvents();
    if (auto* sheet = dynamic_cast<CVQDPropSheet*>(dialog)) {
        lookAtSheet(sheet, name);
    } else {
        const QStringList faults = testing::layoutFaults(dialog);
        EXPECT_TRUE(faults.isEmpty()) << c.name << ":\n  " << joined(faults).toStdString();
        testing::expectMatchesReference(dialog, name);
    }
    if (c.buttons == GalleryCase::CancelOnly) {
        int buttons = 0;
        for (QPushButton* button : dialog->findChildren<QPushButton*>()) buttons += button->isVisible() ? 1 : 0;
        EXPECT_EQ(buttons, 1) << c.name << ": Cancel alone";
    } else {
        // OK, or the default button that stands for it ("Translate", "Continue").
        EXPECT_TRUE(testing::buttonTakesClicks(dialog, QStringLiteral("OK")) || testing::defaultButtonTakesClicks(dialog))
            << c.name;
    }
    QWidget* close = nullptr;
    if (c.buttons == GalleryCase::DefaultOnly) {
        for (QPushButton* button : dialog->findChildren<QPushButton*>())
            if (button->isVisible() && button->isDefault()) close = button;
    } else {
        EXPECT_TRUE(testing::buttonTakesClicks(dialog, QStringLiteral("Cancel"))) << c.name;
        close = testing::dialogButton(dialog, QStringLiteral("Cancel"));
    }
    if (close == nullptr) {
        ADD_FAILURE() << c.name << ": nothing to close it by";
        return false;
    }
    QTest::mouseClick(close, Qt::LeftButton);
    return !dialog->isVisible();
}

void DialogGalleryWindowTest::lookAtEvery(std::span<const GalleryCase> cases, bool shift) {
    for (const GalleryCase& c : cases) {
        SCOPED_TRACE(c.name);
        pick(c.picked);
        setShiftMenuMode(shift);
        bool closed = false;
        const std::function<void(QDialog*)> look = [&](QDialog* dialog) { closed = lookAt(dialog, c); };
        if (c.from == GalleryCase::DoubleClick)
            runFromDoubleClick(c.picked, look);
        else if (c.from != GalleryCase::MenuBar)
            runFromToolMenu(QString::fromUtf8(c.item), look,
                            c.from == GalleryCase::ToolMenuWithAlt ? Qt::AltModifier : Qt::NoModifier);
        else
            run<QDialog>(QString::fromUtf8(c.item), look);
        EXPECT_TRUE(closed) << c.name;
    }
}

TEST_F(DialogGalleryWindowTest, EveryDialogReadsAndClicksRight) {
    lookAtEvery(kDialogCases);
    // Shift held: the menus offer other items, and Preferences asks the
    // keyboard (installed again, it keeps the program's open documents).
    const auto everyDocument = prefApplyServices().forEachOpenDocument;
    installPreferencesCommand([] { return true; });
    prefApplyServices().forEachOpenDocument = everyDocument;
    lookAtEvery(kShiftDialogCases, true);
}

TEST_F(DialogGalleryWindowTest, EveryPropertySheetReadsAndClicksRight) {
    lookAtEvery(kPropertySheetCases);
}

TEST_F(DialogGalleryWindowTest, EveryButtonSheetReadsAndClicksRight) {
    {
        // Named, so that the buttons' titles and descriptions name them.
        CurrentSketchScope scope(sketch);
        setUserLabel(point, u"A", false);
        setUserLabel(end, u"B", false);
    }
    lookAtEvery(kButtonCases);
}

// The online collections' dialogs: the code a collection is asked by, and
// the browser of the collection it names (served by the test's server).
class OnlineGalleryWindowTest : public DialogGalleryWindowTest {
  protected:
    void beforeStart(CVQDApp&) override {
        QSettings().setValue("OnlineCollections/RoomcodeLocation",
                             QString::fromStdString("duv://127.0.0.1:" + std::to_string(server.port()) +
                                                    "/room/^A_index.duv"));
    }
    testing::TestHttpServer server;
};

TEST_F(OnlineGalleryWindowTest, TheCollectionDialogsReadAndClickRight) {
    server.route("/room/ABC_index.duv",
                 {200,
                  "[CollectionInfo]\nDescription=Room ABC\n"
                  "[Document]\nURL=lessons/one.vqd\nPrimaryDescription=Lesson One\n"
                  "[Document]\nURL=lessons/two.vqd\nPrimaryDescription=Lesson Two\n"});
    const GalleryCase code{"collection_code", Picked::Nothing, "Coursetap…"};
    lookAtEvery(std::span(&code, 1));
    // The code typed and OK: the collection's browser.
    const GalleryCase browser{"collection_browser", Picked::Nothing, ""};
    bool browsed = false;
    bool closed = false;
    run<CTCQDialog>(QString::fromUtf8(code.item), [&](CTCQDialog* dialog) {
        auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, collection_code_id::Code));
        edit->setText(QStringLiteral("ABC"));
        testing::closeWhen(
            frame, [] { return dynamic_cast<CRDBDialog*>(QApplication::activeModalWidget()) != nullptr; },
            [&] {
                auto* shown = dynamic_cast<CRDBDialog*>(QApplication::activeModalWidget());
                if (shown == nullptr || browsed) return;
                browsed = true;
                SCOPED_TRACE(browser.name);
                closed = lookAt(shown, browser);
            });
        QTest::mouseClick(dialogControl(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    EXPECT_TRUE(browsed);
    EXPECT_TRUE(closed);
}

}  // namespace
}  // namespace trellion
