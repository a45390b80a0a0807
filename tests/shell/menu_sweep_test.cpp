// The menu sweep: on the program's own main window, for each case of a
// corpus of sketches and selections, every enabled item of every menu and of
// the sketch's context menu is chosen, and each must show what it did. It
// changes the document (and Undo gives it back), opens a dialog (closed
// here), shows the alert its command asks, or changes what the user sees in
// the way its kind of command does (the selection, a bar, the marks, the
// motions, the traces, a window). An enabled item that does nothing fails.
// Over the whole corpus every command row must be enabled somewhere, or be
// listed with the reason no case can enable it. Runs on the X11 platform,
// each case on a display of its own (registered per case as
// shell_menu_sweep_<case>, the corpus check as shell_menu_sweep_rows).
#include "actions/entries/entry_targets.h"
#include "actions/motions/motion_record.h"
#include "actions/motions/sketch_motions.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QDesktopServices>
#include <QDialog>
#include <QDockWidget>
#include <QLocalServer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QUrl>
#include <algorithm>
#include <functional>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "actions/buttons/button_kind.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_rows.h"
#include "commands/constructions/locus_check.h"
#include "commands/pages/page_copy.h"
#include "commands/commands_state.h"
#include "commands/edit/blink_objects.h"
#include "commands/menus/menu_builder.h"
#include "commands/undo/undo_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/iteration/iteration.h"
#include "compute/sampling/sampler_data.h"
#include "compute/tables/table_commands.h"
#include "commands/transform/custom_transforms.h"
#include "compute/iteration/iteration_map.h"
#include "document/open_document/document_record.h"
#include "interact/toolbox/current_tool.h"
#include "interact/pointer/hit_test.h"
#include "interact/toolbox/tool_palette.h"
#include "interact/tools/tool_list.h"
#include "interact/tools/tool_sketch.h"
#include "mathtext/captions/caption_creation.h"
#include "draw/text/font_list.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/update/propagation.h"
#include "compute/parameters/parameters.h"
#include "core/alerts/alert_presenter.h"
#include "core/tasks/task_list.h"
#include "document/engine_startup.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/objects/gobj.h"
#include "model/order/point_glide.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/invalidate.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/shell_state.h"
#include "shell/view/sketch_view.h"
#include "shell/app/startup/splash_window.h"
#include "shell/view/view_mapping.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "shell_test_support.h"
#include "support/picture_building.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr int kFirstEntryId = 0x9000;
constexpr int kLastEntryId = 0xAFFF;
constexpr int kFirstColorId = 32859;
constexpr int kLastColorId = 32874;
constexpr int kUndoRow = 25;
constexpr int kRedoRow = 26;
constexpr int kLocusRow = 21;
constexpr int kSegmentRow = 3;
constexpr int kReflectRow = 13;
constexpr int kAnimateRow = 28;
constexpr int kMarkMirrorRow = 75;
constexpr int kArcThroughThreePointsRow = 116;
constexpr int kTraceRow = 29;
constexpr int kTabulateRow = 124;

// ---- What kind of effect each command shows --------------------------------

// Rows whose work changes what the user sees without an undo record, by the
// convention of the command system (styles, colour, tracing and the marks
// make none) or because they change no document at all.
enum class Effect { Selection, Bar, Style, Order, Samples, Marks, Snap, Clipboard, Traces, Motions, Quit, OpensWindow, ClosesWindow };

const std::map<int, Effect> kEffectWithoutUndo = {
    {15, Effect::Quit},         {24, Effect::OpensWindow}, {101, Effect::ClosesWindow},
    {48, Effect::Selection},    {49, Effect::Selection},   {50, Effect::Selection},
    {82, Effect::Bar},          {99, Effect::Bar},         {105, Effect::Bar},
    {29, Effect::Style},        {87, Effect::Style},       {88, Effect::Style},
    {89, Effect::Style},        {90, Effect::Style},       {91, Effect::Style},
    {92, Effect::Style},        {93, Effect::Style},       {94, Effect::Style},
    {95, Effect::Style},        {96, Effect::Style},       {97, Effect::Style},
    {103, Effect::Style},       {104, Effect::Style},      {140, Effect::Style},
    {73, Effect::Style},        {141, Effect::Style},      {142, Effect::Style},      {143, Effect::Style},
    {144, Effect::Style},       {145, Effect::Style},      {14, Effect::Marks},
    {58, Effect::Marks},        {74, Effect::Marks},       {75, Effect::Marks},
    {76, Effect::Marks},        {77, Effect::Marks},       {78, Effect::Marks},
    {79, Effect::Marks},        {60, Effect::Snap},        {112, Effect::Clipboard},  {71, Effect::Traces},
    {28, Effect::Motions},      {30, Effect::Motions},     {31, Effect::Motions},     {72, Effect::Motions},
    // Bring to Front and Send to Back renumber the drawing order and only mark the document changed.
    {128, Effect::Order},       {129, Effect::Order},
    // Increase and Decrease Resolution change a plot's or a locus's sample count, with no undo step.
    {132, Effect::Samples},     {133, Effect::Samples},
};

// The alerts a command may answer with, by row: the title of the alert its
// command names.
const std::multimap<int, std::u16string> kAlertsOfRows = {
    {57, u"New Coordinate System"},    // a system is there already
    {68, u"Trigonometric Functions"},  // switch the angle unit to radians?
    {27, u"Split/Merge"},              // these points cannot be merged
    {13, u"Reflecting Mirror Only"},   // the selected straight became the mirror
    {147, u"Missing Function"},        // there is no function to plot
    {118, u"Missing Destination Images"},  // the selection maps to nothing yet
    {56, u"Sound Problem"},            // no sound output here
    {146, u"Data-Defined Function"},   // the picture holds no drawing to read
    {139, u"Picture Problem"},         // the polygon does not meet the picture
    {102, u"Presentation"},            // a link can only go last
    {111, u"Step-By-Step Warning"},    // a custom tool is being applied step by step
    {112, u"Step-By-Step Warning"},
    {21, u"Locus"},                    // the point does not depend on the driver
};

// Items whose effect the sweep does not see, each with why: findings reported
// to be looked into (each leaves this list once mended), and effects the
// pictures do not hold yet. Their findings are printed, not failed.
const std::map<int, const char*> kEffectsNotSeen = {
};
// The Text submenu's style items (no command rows): the pictures hold no text styles.
const std::set<QString> kTextItemsNotSeen = {"&Bold", "&Italic", "&Underline", "In&crease Size", "&Decrease Size"};

// Rows that may select what is there already instead of making it again (a
// function's plot, the crossing of two paths, an iteration).
const std::set<int> kRowsThatMaySelectWhatIsThere = {2, 64, 118};

// Grid forms (polar, square, rectangular): the form the system has already,
// chosen again, changes nothing.
const std::set<int> kRowsOfAForm = {65, 66, 67};

// ---- The corpus: sketches and selections ------------------------------------

// Every case starts from one figure: two points a and b with their segment,
// a circle about a third point, the segment's length (measured from the
// Measure menu) and a parameter. A case adds what it needs and says what is
// selected.
struct Figure {
    Rect16 seen;
    GObj* a = nullptr;
    GObj* b = nullptr;
    GObj* segment = nullptr;
    GObj* circle = nullptr;
    GObj* centre = nullptr;
    GObj* measurement = nullptr;
    GObj* parameter = nullptr;
};

enum class Case {
    Nothing, Point, TwoPoints, SeveralPoints, Segment, Circle, Polygon, Measurement, Calculation,
    Function, FunctionPlot, Parameter, Table, Buttons, Picture, Caption, CaptionAndPoint, Locus,
    Iteration, ToolGivens, SecondPage, Clipboard, TracedPoint, Animation, SegmentAndPoint, TwoSegments,
    SegmentAndCircle, CircleAndPointsOnIt, Arc, CoordinateSystem, PointAndMeasurement, PictureAndPolygon,
    CustomTransform, PointAndImage, Undone, CollectionLocations,
};

struct CorpusCase {
    const char* name;
    Case which;
};

// Each is one test (and one ctest entry: shell_menu_sweep_<name>).
const CorpusCase kCorpus[] = {
    {"Nothing", Case::Nothing},
    {"Point", Case::Point},
    {"TwoPoints", Case::TwoPoints},
    {"SeveralPoints", Case::SeveralPoints},
    {"Segment", Case::Segment},
    {"Circle", Case::Circle},
    {"Polygon", Case::Polygon},
    {"Measurement", Case::Measurement},
    {"Calculation", Case::Calculation},
    {"Function", Case::Function},
    {"FunctionPlot", Case::FunctionPlot},
    {"Parameter", Case::Parameter},
    {"Table", Case::Table},
    {"Buttons", Case::Buttons},
    {"Picture", Case::Picture},
    {"Caption", Case::Caption},
    {"CaptionAndPoint", Case::CaptionAndPoint},
    {"Locus", Case::Locus},
    {"Iteration", Case::Iteration},
    {"ToolGivens", Case::ToolGivens},
    {"SecondPage", Case::SecondPage},
    {"Clipboard", Case::Clipboard},
    {"TracedPoint", Case::TracedPoint},
    {"Animation", Case::Animation},
    {"SegmentAndPoint", Case::SegmentAndPoint},
    {"TwoSegments", Case::TwoSegments},
    {"SegmentAndCircle", Case::SegmentAndCircle},
    {"CircleAndPointsOnIt", Case::CircleAndPointsOnIt},
    {"Arc", Case::Arc},
    {"CoordinateSystem", Case::CoordinateSystem},
    {"PointAndMeasurement", Case::PointAndMeasurement},
    {"PictureAndPolygon", Case::PictureAndPolygon},
    {"CustomTransform", Case::CustomTransform},
    {"PointAndImage", Case::PointAndImage},
    {"Undone", Case::Undone},
    {"CollectionLocations", Case::CollectionLocations},
};

// ---- Pictures of the state, compared before and after an item --------------

std::string objectsPicture(Sketch* sketch) {
    CurrentSketchScope scope(sketch);
    std::ostringstream out;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
        out << o << " kind " << o->kind << " c " << o->constraint << " hidden " << o->hidden << " traced "
            << o->traced << " style " << o->lineWidth << '/' << o->linePattern << '/' << o->pointSize << " colour "
            << o->color << " layer " << o->layerOrder << " label " << o->label.showLabel << " defined "
            << o->defined;
        double value = 0;
        if (valueObjectValue(o, &value)) out << " value " << value;
        if (o->kind == kind::Point) out << " at " << pointData(o).location.x << ',' << pointData(o).location.y;
        if (o->kind == kind::Sampler) out << " samples " << samplerData(o).settings.sampleCount;
        out << '\n';
    }
    // The objects of each drawing layer's ring. Their order is left out:
    // Undo of a deletion puts free points back by the ring's insertion rule,
    // not in their old places.
    for (GObj* ring : sketch->layerRings) {
        if (ring == nullptr) continue;
        std::vector<GObj*> members;
        GObj* o = ring;
        do {
            members.push_back(o);
            o = o->ringNext;
        } while (o != nullptr && o != ring && o != kUnlinked);
        std::sort(members.begin(), members.end(), std::less<GObj*>());
        out << "ring";
        for (GObj* member : members) out << ' ' << member;
        out << '\n';
    }
    out << "hidden " << sketch->hiddenCount << '\n';
    return out.str();
}

std::string marksPicture(const Sketch* sketch) {
    std::ostringstream out;
    for (const MarkSlot& slot : sketch->markSlots) out << slot.object << '/' << slot.state << ' ';
    return out.str();
}

// The running motions: what each moves, and how fast.
std::string motionsPicture(const Sketch* sketch) {
    std::ostringstream out;
    for (const MotionRec* m = sketchMotions(sketch).first; m != nullptr; m = m->next)
        if (!m->freed)
            out << m->target << '/' << m->kind << '/' << m->path.speed << '/' << m->wander.speed << '/' << m->move.speed
                << '/' << m->parameter.speed << ' ';
    return out.str();
}

std::vector<GObj*> selectedObjects(const Sketch* sketch) {
    std::vector<GObj*> selected;
    for (GObj* o = sketch->firstSelected; o != nullptr && o != kUnlinked; o = o->nextSelected) selected.push_back(o);
    return selected;
}

// ---- Dialogs, alerts and locations, watched while an item runs -----------

// Records every alert the engine asks for and shows it as the program does.
class AlertWatch : public AlertPresenter {
  public:
    explicit AlertWatch(AlertPresenter* shown) : shown_(shown) { setAlertPresenter(this); }
    ~AlertWatch() override { setAlertPresenter(shown_); }
    int showAlert(const AlertDialogRequest& request) override {
        titles.emplace_back(request.title);
        return shown_ != nullptr ? shown_->showAlert(request) : kAlertButtonCancel;
    }
    int showPlainMessageBox(const MessageBoxRequest& request) override {
        titles.emplace_back(request.title);
        return shown_ != nullptr ? shown_->showPlainMessageBox(request) : kAlertButtonNo;
    }
    std::vector<std::u16string> titles;

  private:
    AlertPresenter* shown_;
};

// Locations the program asks the desktop to open.
class LocationWatch : public QObject {
    Q_OBJECT
  public:
    LocationWatch() {
        for (const char* scheme : {"file", "http", "https", "help", "mailto"})
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LocationWatch() override {
        for (const char* scheme : {"file", "http", "https", "help", "mailto"})
            QDesktopServices::unsetUrlHandler(scheme);
    }
    int opened = 0;
  public Q_SLOTS:
    void open(const QUrl&) { ++opened; }
};

// Closes whatever modal window comes up while an item runs (a dialog, an
// alert, a file dialog), and handles the sketch's context menu as told.
class ModalWatch {
  public:
    ModalWatch() {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] { look(); });
        timer_.start();
    }
    std::vector<QString> closed;
    // The context menu: listed, or item `choose` taken.
    std::function<void(QMenu*)> onContextMenu;

  private:
    void look() {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            if (onContextMenu) {
                auto act = std::move(onContextMenu);
                onContextMenu = nullptr;
                act(menu);
            }
            return;
        }
        // The About box is a window of its own, not modal.
        if (openSplashWindow() != nullptr) {
            closed.push_back(QStringLiteral("CSplashWnd"));
            closeSplash();
            return;
        }
        QWidget* modal = QApplication::activeModalWidget();
        // Dialogs that let the user work in the sketch meanwhile (the
        // Properties sheet) run a loop of their own without being modal.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (modal == nullptr && top->isVisible() && qobject_cast<QDialog*>(top) != nullptr) modal = top;
        if (modal == nullptr) return;
        closed.push_back(QString::fromLatin1(modal->metaObject()->className()) + " \"" + modal->windowTitle() + '"');
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QTimer timer_;
};

// ---- The fixture ------------------------------------------------------------

class MenuSweepFixture : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        if (QGuiApplication::platformName() != "xcb") GTEST_SKIP() << "the sweep runs on the X11 platform";
        // The help pages as they lie beside the program, for the Help menu's items.
        shellState().documentUrl.programFolder = qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/resources";
        alerts = std::make_unique<AlertWatch>(alertPresenter());
    }
    void TearDown() override {
        selectDefaultTool();
        if (tool != nullptr) freeToolSketch(tool);
        alerts.reset();
        ProgramTest::TearDown();
    }

    // A new document holding the figure and what the case adds to it; the
    // case's selection is made by select().
    void buildFigure() {
        app->newDocument();
        window = activeWindow();
        ASSERT_NE(window, nullptr);
        window->showNormal();
        window->setGeometry(0, 0, 600, 420);
        QApplication::processEvents();
        sketch = window->document()->sketch();
        {
            CurrentSketchScope scope(sketch);
            const Rect16 seen = sketch->window;
            figure.seen = seen;
            figure.a = at(100, 100);
            figure.b = at(260, 150);
            figure.segment = testing::constructInSketch(constraint::Segment, {figure.a, figure.b});
            figure.centre = at(380, 260);
            GObj* rim = at(450, 260);
            figure.circle = testing::constructInSketch(constraint::CircleFromTwoPoints, {figure.centre, rim});
            figure.parameter = newParameterFromValue(2);
            ASSERT_NE(figure.parameter, nullptr);
            sketchInvalidateRect(sketch->window);
        }
        selection = {figure.segment};
        select();
        QAction* length = findItem({"&Measure"}, "&Length");
        ASSERT_NE(length, nullptr);
        ASSERT_TRUE(length->isEnabled());
        length->trigger();
        {
            CurrentSketchScope scope(sketch);
            for (GObj* o = sketch->firstObject; o != nullptr; o = o->next)
                if (genusIsA(o->genus, genus::UniMeasure) && o != figure.parameter) figure.measurement = o;
        }
        ASSERT_NE(figure.measurement, nullptr);
        QApplication::processEvents();
        addCase();
        QApplication::processEvents();
    }
    // A free point at (x, y) from the seen part's top left corner.
    GObj* at(int x, int y) const {
        return testing::freePointInSketch(figure.seen.left + x, figure.seen.top + y);
    }
    // Chooses the command item of the row on the selection; what it made
    // and left selected.
    std::vector<GObj*> made(std::initializer_list<GObj*> selected, int row) {
        selection = selected;
        select();
        QAction* item = nullptr;
        // Some rows (Locus) are enabled once an idle check has run.
        testing::spinEventLoopUntil([&] {
            item = itemOfRow(row);
            return item != nullptr && item->isEnabled();
        });
        EXPECT_TRUE(item != nullptr && item->isEnabled()) << "row " << row;
        if (item == nullptr || !item->isEnabled()) return {};
        item->trigger();
        QApplication::processEvents();
        return selectedObjects(sketch);
    }
    GObj* firstMade(std::initializer_list<GObj*> selected, int row) {
        const std::vector<GObj*> objects = made(selected, row);
        EXPECT_FALSE(objects.empty()) << "row " << row;
        return objects.empty() ? nullptr : objects.front();
    }
    // y = x·x − 1 on a new coordinate system, and its plot.
    std::pair<GObj*, GObj*> functionAndPlot() {
        CurrentSketchScope scope(sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
        EXPECT_NE(system, nullptr);
        std::vector<ExprToken> tokens = {kTokenVariable, kOpMultiply, kTokenVariable, kOpSubtract, 1};
        StagedExpression staged;
        staged.tokens = {kFormYOfX, static_cast<std::int32_t>(tokens.size()), tokens.data()};
        GObj* function = createExpressionObject(constraint::Function, genus::Function, &staged, 0);
        EXPECT_NE(function, nullptr);
        if (function == nullptr || system == nullptr) return {};
        recomputeGObj(function, nullptr, false);
        return {function, testing::constructInSketch(constraint::FunctionPlot, {function, system})};
    }

    // What the case adds to the figure, and its selection.
    void addCase() {
        GObj* caption = nullptr;
        const auto makeCaption = [&] {
            CurrentSketchScope scope(sketch);
            ASSERT_EQ(createCaption(0, figure.seen.left + 40, figure.seen.top + 300, true, &caption), 0);
            typeIntoTextEdit(u"Words", 5);
            commitInPlaceEdit();
        };
        switch (current) {
            case Case::Nothing: selection = {}; break;
            case Case::Point: selection = {figure.a}; break;
            // Not joined yet, so constructions between them make new objects.
            case Case::TwoPoints: selection = {figure.a, figure.centre}; break;
            case Case::SeveralPoints: selection = {figure.a, figure.b, figure.centre}; break;
            case Case::Segment: selection = {figure.segment}; break;
            case Case::Circle: selection = {figure.circle}; break;
            case Case::Polygon:
                selection = {firstMade({figure.a, figure.b, figure.centre}, command_row::Interior)};
                break;
            case Case::Measurement: selection = {figure.measurement}; break;
            case Case::Calculation: {
                CurrentSketchScope scope(sketch);
                // Twice the length.
                std::vector<ExprToken> tokens = {static_cast<ExprToken>(kClassReference | 0), kOpMultiply, 2};
                StagedExpression staged;
                staged.tokens = {kFormPlainCalculation, static_cast<std::int32_t>(tokens.size()), tokens.data()};
                ListRef parents = 0;
                listAppendPointer(&parents, figure.measurement);
                GObj* calculation = createExpressionObject(constraint::Calculation, genus::UniMeasure, &staged, parents);
                ASSERT_NE(calculation, nullptr);
                recomputeGObj(calculation, nullptr, false);
                selection = {calculation};
                break;
            }
            case Case::Function: selection = {functionAndPlot().first}; break;
            case Case::FunctionPlot: selection = {functionAndPlot().second}; break;
            case Case::Parameter: selection = {figure.parameter}; break;
            case Case::Table: {
                // With a second entry, so that one can be taken out again.
                GObj* table = firstMade({figure.measurement}, kTabulateRow);
                ASSERT_NE(table, nullptr);
                {
                    CurrentSketchScope scope(sketch);
                    EXPECT_TRUE(addTableEntryNow(table));
                }
                selection = {table};
                break;
            }
            case Case::Buttons: {
                GObj* function = functionAndPlot().first;
                CurrentSketchScope scope(sketch);
                const auto button = [&](std::int32_t type, std::initializer_list<GObj*> parents) {
                    ListRef list = 0;
                    for (GObj* parent : parents) listAppendPointer(&list, parent);
                    GObj* obj = createActionButton(type, list, 0, nullptr, false);
                    EXPECT_NE(obj, nullptr) << "button type " << type;
                    if (obj != nullptr) selection.push_back(obj);
                    return obj;
                };
                selection = {};
                GObj* hide = button(button_type::Hide, {figure.a});
                button(button_type::Show, {figure.a});
                button(button_type::Move, {figure.a, figure.b});
                button(button_type::Scroll, {});
                button(button_type::LinkToPage, {});
                button(button_type::Sound, {function});
                button(button_type::Presentation, {hide});
                GObj* driver = testing::constructInSketch(constraint::PointOnPath, {figure.circle});
                ListRef parents = 0;
                ListRef entries = 0;
                GObj* const moved[] = {driver};
                ASSERT_NE(newAnimationEntries(moved, &parents, &entries), 0);
                GObj* animate = createActionButton(button_type::Animate, parents, entries, nullptr, false);
                ASSERT_NE(animate, nullptr);
                selection.push_back(animate);
                break;
            }
            case Case::Picture: {
                CurrentSketchScope scope(sketch);
                // Another image, for the clipboard to hold when the selected one is
                // replaced; made first, so the selected one stays in front.
                otherPicture = testing::pictureInSketch(constraint::Free, {}, 24, 16, figure.seen.left + 500,
                                                        figure.seen.top + 300, 0xFFCC3300);
                ASSERT_NE(otherPicture, nullptr);
                GObj* picture = testing::pictureInSketch(constraint::Free, {}, 40, 30, figure.seen.left + 440,
                                                         figure.seen.top + 60);
                ASSERT_NE(picture, nullptr);
                selection = {picture};
                break;
            }
            case Case::Caption:
                makeCaption();
                selection = {caption};
                break;
            case Case::CaptionAndPoint:
                makeCaption();
                selection = {caption, figure.a};
                break;
            case Case::Locus: {
                GObj* driver = nullptr;
                GObj* traced = nullptr;
                {
                    CurrentSketchScope scope(sketch);
                    driver = testing::constructInSketch(constraint::PointOnPath, {figure.circle});
                    traced = testing::constructInSketch(
                        constraint::Midpoint, {testing::constructInSketch(constraint::Segment, {driver, figure.a})});
                }
                GObj* locus = firstMade({driver, traced}, kLocusRow);
                ASSERT_NE(locus, nullptr);
                // Its samples come in idle time on the engine's clock, and with them its place in the view.
                testing::spinEventLoopUntil([&] {
                    clock.advance(50);
                    runDueTasks();
                    window->view()->viewport()->repaint();
                    return locus->defined != 0;
                });
                EXPECT_NE(locus->defined, 0);
                selection = {locus};
                break;
            }
            case Case::Iteration: {
                CurrentSketchScope scope(sketch);
                GObj* middle = testing::constructInSketch(constraint::Midpoint, {figure.segment});
                GObj* pairs[] = {figure.a, middle};
                GObj* map = makeIteration(1, 1, pairs, nullptr, 4, IterationOptions{});
                ASSERT_NE(map, nullptr);
                recomputeDependents(map);
                selection = {};
                for (GObj* child : listPointers<GObj>(map->children))
                    if (isIterateImage(child) && selection.empty()) selection = {child};
                ASSERT_FALSE(selection.empty());
                break;
            }
            case Case::ToolGivens: {
                // A tool of two points and their segment, chosen, with two points selected.
                if (tool != nullptr) {
                    selectDefaultTool();
                    freeToolSketch(tool);
                }
                tool = newSketch(nullptr);
                ASSERT_NE(tool, nullptr);
                {
                    CurrentSketchScope scope(tool);
                    GObj* p = testing::freePointInSketch(0, 0);
                    GObj* q = testing::freePointInSketch(100, 0);
                    GObj* side = testing::constructInSketch(constraint::Segment, {p, q});
                    const std::vector<GObj*> objects{p, q, side};
                    const std::vector<ToolGivenGenus> givens{{p, genus::Point}, {q, genus::Point}};
                    ASSERT_EQ(installToolArrays(tool, objects, givens), 0);
                }
                CurrentSketchScope scope(sketch);
                ASSERT_TRUE(activateCustomTool(tool));
                selection = {figure.a, figure.centre};
                break;
            }
            case Case::SecondPage:
                ASSERT_TRUE(addBlankPage(window->document()->record()));
                selection = {figure.a};
                break;
            case Case::Clipboard:
                made({figure.a, figure.b, figure.segment}, command_row::Copy);
                ASSERT_FALSE(clipboardPicture().isEmpty());
                selection = {};
                break;
            case Case::TracedPoint: {
                made({figure.a}, kTraceRow);
                ASSERT_TRUE(figure.a->traced);
                // The view takes the pointer once it is active.
                window->view()->activateWindow();
                testing::spinEventLoopUntil([&] { return window->view()->isActiveWindow() && frontSketch() == sketch; });
                // Dragged, it leaves its trace.
                const QPoint from = pressPoint(figure.a);
                QWidget* viewport = window->view()->viewport();
                QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
                for (int step = 1; step <= 4; ++step) {
                    QTest::mouseMove(viewport, from + QPoint(10 * step, 5 * step));
                    QApplication::processEvents();
                    viewport->repaint();
                }
                QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 20));
                QApplication::processEvents();
                EXPECT_FALSE(sketch->traceBounds == kEmptyRect16) << "the dragged traced point left a trace";
                selection = {figure.a};
                break;
            }
            case Case::Animation: {
                // A point running round the circle (the test's clock stands still).
                GObj* driver = nullptr;
                {
                    CurrentSketchScope scope(sketch);
                    driver = testing::constructInSketch(constraint::PointOnPath, {figure.circle});
                }
                made({driver}, kAnimateRow);
                EXPECT_NE(sketchMotions(sketch).first, nullptr) << "the point runs";
                selection = {driver};
                break;
            }
            case Case::SegmentAndPoint: selection = {figure.segment, figure.centre}; break;
            case Case::TwoSegments:
            case Case::SegmentAndCircle: {
                // From b to the circle's centre: it meets the segment at b and crosses the circle.
                GObj* second = nullptr;
                {
                    CurrentSketchScope scope(sketch);
                    second = testing::constructInSketch(constraint::Segment, {figure.b, figure.centre});
                }
                selection = {current == Case::TwoSegments ? figure.segment : figure.circle, second};
                break;
            }
            case Case::CircleAndPointsOnIt: {
                // Two points lying on the circle (its radius is 70).
                CurrentSketchScope scope(sketch);
                selection = {figure.circle, at(380, 190), at(310, 260)};
                break;
            }
            case Case::Arc: selection = {firstMade({figure.a, figure.b, figure.centre}, kArcThroughThreePointsRow)}; break;
            case Case::CoordinateSystem: {
                // The first of two systems: the second one made is the marked one.
                CurrentSketchScope scope(sketch);
                GObj* system = newFittedCoordinateSystem(0, nullptr, false, false, nullptr);
                ASSERT_NE(system, nullptr);
                ASSERT_NE(newFittedCoordinateSystem(0, nullptr, false, false, nullptr), nullptr);
                selection = {system};
                break;
            }
            case Case::PointAndMeasurement: selection = {figure.a, figure.measurement}; break;
            case Case::PictureAndPolygon: {
                GObj* interior = firstMade({figure.a, figure.b, figure.centre}, command_row::Interior);
                GObj* picture = nullptr;
                {
                    CurrentSketchScope scope(sketch);
                    picture = testing::pictureInSketch(constraint::Free, {}, 40, 30, figure.seen.left + 440,
                                                       figure.seen.top + 60);
                }
                ASSERT_NE(picture, nullptr);
                selection = {picture, interior};
                break;
            }
            case Case::CustomTransform: {
                // The centre reflected in the segment, kept as a transformation of the sketch.
                made({figure.segment}, kMarkMirrorRow);
                GObj* image = firstMade({figure.centre}, kReflectRow);
                ASSERT_NE(image, nullptr);
                ASSERT_NE(addCustomTransform(sketch, u"Mirror", figure.centre, image), nullptr);
                invalidateCommandGroups(0xFFFFFFFFu);
                selection = {figure.a};
                break;
            }
            case Case::PointAndImage: {
                // The centre and the midpoint between it and b: a point and an image of it.
                CurrentSketchScope scope(sketch);
                GObj* side = testing::constructInSketch(constraint::Segment, {figure.centre, figure.b});
                GObj* image = testing::constructInSketch(constraint::Midpoint, {side});
                ASSERT_NE(image, nullptr);
                selection = {figure.centre, image};
                break;
            }
            case Case::Undone:
                // A segment made and taken back: Redo can bring it.
                made({figure.a, figure.centre}, kSegmentRow);
                made({}, kUndoRow);
                selection = {};
                break;
            case Case::CollectionLocations:
                // The settings name the collections' locations (see beforeStart).
                invalidateCommandGroups(0xFFFFFFFFu);
                selection = {};
                break;
        }
    }

    // Marks an earlier item set are taken away first, so that marking again
    // shows; the marked coordinate system stays.
    void select() {
        {
            CurrentSketchScope scope(sketch);
            for (int slot = 0; slot < kMarkSlotCount; ++slot)
                if (slot != kMarkCoordSys) clearMark(slot);
            deselectAll();
            for (GObj* o : selection)
                if (o != nullptr) selectGObj(o);
        }
        flushCommandStates();
    }

    // Where in the view a press finds the object: a point of its screen box
    // that the hit test gives it for (the middle of a circle is no circle).
    QPoint pressPoint(GObj* target) const {
        // Drawn, so that what is on show has its place.
        window->view()->viewport()->repaint();
        CurrentSketchScope scope(sketch);
        // A selected object under others is found as the press finds it.
        const auto finds = [target](Point16 p) {
            GObj* selected = nullptr;
            GObj* top = hitTestSketch(p, &selected, false, nullptr, nullptr);
            return top == target || selected == target;
        };
        Point16 found{};
        bool hit = false;
        if (target->kind == kind::Point) {
            const DPoint p = pointData(target).location;
            found = {static_cast<std::int16_t>(p.x), static_cast<std::int16_t>(p.y)};
            hit = true;
        }
        // Objects that keep no box of their own (a locus) are looked for over the seen part.
        const Rect16 box = target->screenBox.right > target->screenBox.left ? target->screenBox : sketch->window;
        if (const auto known = pressPoints_.find(target); known != pressPoints_.end()) {
            found = known->second;
            hit = true;
        }
        const Point16 middle{static_cast<std::int16_t>((box.left + box.right) / 2),
                             static_cast<std::int16_t>((box.top + box.bottom) / 2)};
        if (!hit && finds(middle)) {
            found = middle;
            hit = true;
        }
        for (int y = box.top; !hit && y <= box.bottom; y += 2)
            for (int x = box.left; !hit && x <= box.right; x += 2) {
                const Point16 p{static_cast<std::int16_t>(x), static_cast<std::int16_t>(y)};
                if (finds(p)) {
                    found = p;
                    hit = true;
                }
            }
        EXPECT_TRUE(hit) << "no place in the view finds the object (defined " << target->defined << ", hidden "
                         << target->hidden << ", constraint " << target->constraint << ')';
        pressPoints_[target] = found;
        return sketchPointToViewPoint(window->view()->mapping(), found);
    }
    // Where a right press opens the context menu on the selection, or on
    // empty space for none.
    QPoint contextPoint() const {
        if (selection.empty()) {
            const Point16 empty{static_cast<std::int16_t>(figure.seen.left + 560),
                                static_cast<std::int16_t>(figure.seen.top + 30)};
            CurrentSketchScope scope(sketch);
            return sketchPointToViewPoint(window->view()->mapping(), empty);
        }
        return pressPoint(selection.front());
    }

    // Every command item of the menu bar, as a menu path and a position.
    struct ItemPlace {
        QStringList menus;
        int position;
    };
    static void collect(QMenu* menu, QStringList path, std::vector<ItemPlace>& places) {
        path.append(menu->title());
        const QList<QAction*> actions = menu->actions();
        for (int i = 0; i < actions.size(); ++i) {
            if (actions[i]->isSeparator()) continue;
            if (QMenu* sub = actions[i]->menu())
                collect(sub, path, places);
            else
                places.push_back({path, i});
        }
    }
    std::vector<ItemPlace> menuItems() const {
        std::vector<ItemPlace> places;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr) collect(top->menu(), {}, places);
        return places;
    }
    QAction* itemAt(const ItemPlace& place) const {
        QMenu* menu = nullptr;
        for (QAction* top : frame->menuBar()->actions())
            if (top->menu() != nullptr && top->menu()->title() == place.menus.front()) menu = top->menu();
        for (int i = 1; menu != nullptr && i < place.menus.size(); ++i) {
            QMenu* next = nullptr;
            for (QAction* a : menu->actions())
                if (a->menu() != nullptr && a->menu()->title() == place.menus[i]) next = a->menu();
            menu = next;
        }
        if (menu == nullptr || place.position >= menu->actions().size()) return nullptr;
        QAction* action = menu->actions().at(place.position);
        return action->menu() == nullptr && !action->isSeparator() ? action : nullptr;
    }
    QAction* findItem(const QStringList& menus, const QString& prefix) const {
        flushCommandStates();
        for (const ItemPlace& place : menuItems())
            if (place.menus == menus)
                if (QAction* a = itemAt(place); a != nullptr && a->text().startsWith(prefix)) return a;
        return nullptr;
    }
    static int rowOfId(int id) {
        if (id < kFirstEntryId || id > kLastEntryId) return -1;
        const CommandEntry* entry = commandEntryAt(id - kFirstEntryId);
        return entry != nullptr ? entry->row : -1;
    }
    QAction* itemOfRow(int row) const {
        flushCommandStates();
        for (const ItemPlace& place : menuItems())
            if (QAction* a = itemAt(place); a != nullptr && rowOfId(a->data().toInt()) == row) return a;
        return nullptr;
    }

    std::string viewPicture() const {
        std::ostringstream out;
        for (QToolBar* bar : frame->findChildren<QToolBar*>()) out << bar->isVisible();
        for (QDockWidget* dock : frame->findChildren<QDockWidget*>()) out << dock->isVisible();
        for (QMdiSubWindow* w : frame->mdiArea()->subWindowList()) {
            const QRect g = w->geometry();
            out << ' ' << g.x() << ',' << g.y() << ',' << g.width() << ',' << g.height() << '/'
                << int(w->windowState());
        }
        out << " active " << frame->mdiArea()->activeSubWindow();
        return out.str();
    }
    int documentWindows() const {
        int n = 0;
        for (QMdiSubWindow* w : frame->mdiArea()->subWindowList())
            if (w->isVisible()) ++n;
        return n;
    }

    // What an item did, from pictures taken around it.
    struct Before {
        std::string objects, marks, view, motions;
        std::vector<GObj*> selected;
        UndoRecord* undo = nullptr;
        std::int32_t snap = 0;
        Rect16 traces{};
        int windows = 0, alerts = 0, closed = 0, locations = 0;
        QByteArray clipboard;
        bool checked = false;  // the item itself, when it is a style already chosen
    };
    Before picture(const ModalWatch& watch) const {
        return {objectsPicture(sketch), marksPicture(sketch), viewPicture(), motionsPicture(sketch), selectedObjects(sketch),
                currentUndoRecord(sketch), sketch->snapToGrid, sketch->traceBounds, documentWindows(),
                static_cast<int>(alerts->titles.size()), static_cast<int>(watch.closed.size()), locations.opened,
                clipboardPicture()};
    }
    static QByteArray clipboardPicture() {
        QByteArray picture;
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
            for (const QString& format : data->formats()) picture += format.toUtf8() + data->data(format);
        return picture;
    }
    // Whether the selection's text is in the face of this name.
    static bool selectionFontIs(const QString& face) {
        Sketch* front = frontSketch();
        if (front == nullptr) return false;
        CurrentSketchScope scope(front);
        MfsTextStyle style{};
        if (!getSelectionTextStyle(&style)) return false;
        // Font 0 is the default face.
        const FontEntry* entry = fontEntryAt(style.font > 0 ? style.font - 1 : defaultFontIndex());
        return entry != nullptr && QString::fromStdU16String(entry->face) == face;
    }

    // Judges what the item with `row` (or -1 for an item that is not a
    // command row) did after `before`, and puts things back for the next
    // item. Empty when it did something its kind of command does.
    QString judge(const QString& item, int row, bool colour, const Before& before, ModalWatch& watch) {
        const auto effect = [&](Effect e) {
            const auto it = kEffectWithoutUndo.find(row);
            return (it != kEffectWithoutUndo.end() && it->second == e) || (colour && e == Effect::Style);
        };
        // A merge glides the point to its target over half a second, and Hide
        // fades its objects out first; the next click would end either, and
        // so does the judge.
        finishPointGlide();
        finishBlink();
        if (quitRequest().requested != 0) {
            quitRequest().requested = 0;
            return effect(Effect::Quit) ? QString() : "asked to quit";
        }
        QApplication::processEvents();
        if (documentWindows() != before.windows) {
            const bool closed = documentWindows() < before.windows;
            // Put the figure back for the next items.
            for (QMdiSubWindow* w : frame->mdiArea()->subWindowList())
                if (auto* child = dynamic_cast<CChildFrame*>(w); child != nullptr && child != window) {
                    child->document()->setModified(false);
                    child->close();
                }
            QApplication::processEvents();
            if (closed) {
                figure = {};
                pressPoints_.clear();
                buildFigure();
                return effect(Effect::ClosesWindow) ? QString() : "closed the document window";
            }
            frame->mdiArea()->setActiveSubWindow(window);
            QApplication::processEvents();
            return effect(Effect::OpensWindow) ? QString() : "opened a document window";
        }
        // A modal dialog may leave the document window inactive: that is no effect.
        if (frame->mdiArea()->activeSubWindow() != window) {
            frame->mdiArea()->setActiveSubWindow(window);
            QApplication::processEvents();
        }
        if (static_cast<int>(alerts->titles.size()) > before.alerts) {
            const std::u16string title = alerts->titles.back();
            undoWhatWasDone(before);
            const auto [first, last] = kAlertsOfRows.equal_range(row);
            for (auto it = first; it != last; ++it)
                if (it->second == title) return {};
            return "showed the alert \"" + QString::fromStdU16String(title) + "\"";
        }
        if (static_cast<int>(watch.closed.size()) > before.closed) {
            undoWhatWasDone(before);
            return {};  // a dialog, closed
        }
        if (locations.opened > before.locations) return {};
        if (currentUndoRecord(sketch) != before.undo) {
            // Undo itself is given back by Redo; everything else by Undo.
            QAction* undo = itemOfRow(row == kUndoRow ? kRedoRow : kUndoRow);
            if (undo == nullptr || !undo->isEnabled()) return "left no enabled Undo";
            undo->trigger();
            QApplication::processEvents();
            if (objectsPicture(sketch) != before.objects)
                return "was not undone:\nbefore\n" + QString::fromStdString(before.objects) + "after Undo\n" +
                       QString::fromStdString(objectsPicture(sketch));
            return {};
        }
        if (objectsPicture(sketch) != before.objects)
            return effect(Effect::Style) || effect(Effect::Order) || effect(Effect::Samples)
                       ? QString()
                       : "changed the document without an undo step";
        if (marksPicture(sketch) != before.marks) return effect(Effect::Marks) ? QString() : "changed the marks";
        if (sketch->snapToGrid != before.snap) return effect(Effect::Snap) ? QString() : "changed snapping";
        if (motionsPicture(sketch) != before.motions) return effect(Effect::Motions) ? QString() : "changed the motions";
        if (!(sketch->traceBounds == before.traces)) return effect(Effect::Traces) ? QString() : "changed the traces";
        if (clipboardPicture() != before.clipboard) return effect(Effect::Clipboard) ? QString() : "changed the clipboard";
        if (selectedObjects(sketch) != before.selected)
            return effect(Effect::Selection) || kRowsThatMaySelectWhatIsThere.contains(row) ? QString()
                                                                                            : "changed the selection";
        if (viewPicture() != before.view) {
            if (effect(Effect::Bar)) {
                // The item now reads the other way: choose it again.
                if (QAction* again = itemOfRow(row)) again->trigger();
                QApplication::processEvents();
                return {};
            }
            return item.startsWith("&Window") ? QString() : "changed the windows";
        }
        // Choosing the style or the face (items of no row) the selection has
        // already changes nothing.
        if (before.checked && (effect(Effect::Style) || row < 0 || kRowsOfAForm.contains(row))) return {};
        return "did nothing";
    }
    bool selectionHasColourOf(int id) const {
        if (id < kFirstColorId || id > kLastColorId) return false;
        const std::vector<GObj*> selected = selectedObjects(sketch);
        for (const GObj* obj : selected)
            // Pictures keep their own colours; the rest take the item's.
            if (obj->kind != kind::Picture && (obj->color & 0xFFFFFF) != standardMenuColor(id - kFirstColorId))
                return false;
        return !selected.empty();
    }
    // A dialog or an alert that left a change behind: take it back.
    void undoWhatWasDone(const Before& before) {
        if (currentUndoRecord(sketch) == before.undo) return;
        if (QAction* undo = itemOfRow(kUndoRow); undo != nullptr && undo->isEnabled()) undo->trigger();
        QApplication::processEvents();
    }

    // A right press on the selection in the view (Shift keeps the other
    // selected objects), or on empty space for none; `onMenu` handles the
    // context menu it opens.
    void pressForMenu(ModalWatch& watch, const std::function<void(QMenu*)>& onMenu) {
        select();
        QApplication::processEvents();
        const QPoint at = contextPoint();
        watch.onContextMenu = onMenu;
        QWidget* viewport = window->view()->viewport();
        const Qt::KeyboardModifiers keep = selection.size() > 1 ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mousePress(viewport, Qt::RightButton, keep, at);
        QTest::mouseRelease(viewport, Qt::RightButton, keep, at);
        watch.onContextMenu = nullptr;
        QApplication::processEvents();
    }
    struct ContextItem {
        QString text;
        int row;
    };
    // Closes the case's document for the next case.
    void closeCase() {
        selectDefaultTool();
        for (auto& document : app->documents()->documents()) document->setModified(false);
        window->close();
        QApplication::processEvents();
        if (tool != nullptr) freeToolSketch(tool);
        tool = nullptr;
        otherPicture = nullptr;
        figure = {};
        selection.clear();
        pressPoints_.clear();
    }

    std::unique_ptr<AlertWatch> alerts;
    LocationWatch locations;
    CChildFrame* window = nullptr;
    Sketch* sketch = nullptr;
    Figure figure;
    Case current = Case::Nothing;
    std::vector<GObj*> selection;
    Sketch* tool = nullptr;
    GObj* otherPicture = nullptr;
    mutable std::map<GObj*, Point16> pressPoints_;
};

class MenuSweepTest : public MenuSweepFixture, public ::testing::WithParamInterface<CorpusCase> {
  protected:
    // The menus are built as the program starts: where the online collections
    // are must be in the settings by then, as a site's set-up would put it.
    void beforeStart(CVQDApp& program) override {
        MenuSweepFixture::beforeStart(program);
        if (GetParam().which != Case::CollectionLocations) return;
        QSettings().setValue("OnlineCollections/RoomcodeLocation", "http://127.0.0.1:9/room/^A");
        QSettings().setValue("OnlineCollections/BazaarKeyLocation", "http://127.0.0.1:9/bazaar/^A");
    }
};

TEST_P(MenuSweepTest, EveryEnabledItemDoesSomething) {
    current = GetParam().which;
    ModalWatch watch;
    buildFigure();
    QStringList failures;
    int tried = 0;

    for (const ItemPlace& place : menuItems()) {
        select();
        // What the idle check finds about the selection (whether it makes a
        // locus or defines a transformation) is in place before a user
        // opens a menu: the items it decides read as it found.
        {
            CurrentSketchScope scope(sketch);
            finishLocusCheck();
        }
        flushCommandStates();
        QAction* action = itemAt(place);
        if (action == nullptr || !action->isEnabled()) continue;
        const QString text = action->text();
        const int id = action->data().toInt();
        const int row = rowOfId(id);
        // Copying what the clipboard holds already shows no change: start it empty.
        if (const auto it = kEffectWithoutUndo.find(row);
            it != kEffectWithoutUndo.end() && it->second == Effect::Clipboard)
            QGuiApplication::clipboard()->clear();
        // Pasting over the selected picture replaces its image with another
        // one, copied here: an earlier Copy left the selected one's own.
        if (row == command_row::Paste && otherPicture != nullptr) {
            const std::vector<GObj*> kept = selection;
            made({otherPicture}, command_row::Copy);
            selection = kept;
            select();
            action = itemAt(place);
            if (action == nullptr || !action->isEnabled() || action->text() != text) {
                failures.append("the Paste item changed with another picture copied");
                continue;
            }
        }
        Before before = picture(watch);
        // A colour item of the colour the selection has already changes
        // nothing, nor does the font it is written in (the Font menu marks
        // it only as it opens).
        before.checked = action->isChecked() || selectionHasColourOf(id) ||
                         (place.menus.contains(QStringLiteral("&Font")) && selectionFontIs(text));
        ++tried;
        action->trigger();
        const QString item = place.menus.join('/') + '|' + QString::number(place.position);
        const QString fault = judge(item, row, id >= kFirstColorId && id <= kLastColorId, before, watch);
        if (!fault.isEmpty() && (kEffectsNotSeen.contains(row) || (row < 0 && kTextItemsNotSeen.contains(text)))) {
            std::cout << "not seen (listed): " << text.toStdString() << " (row " << row << ") " << fault.toStdString()
                      << '\n';
            continue;
        }
        if (!fault.isEmpty())
            failures.append(place.menus.join(" > ") + " > \"" + text + "\" (row " + QString::number(row) + ") " + fault);
    }

    std::vector<ContextItem> contextItems;
    pressForMenu(watch, [&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->menu() == nullptr && a->isEnabled())
                contextItems.push_back({a->text(), rowOfId(a->data().toInt())});
        menu->close();
    });
    EXPECT_FALSE(contextItems.empty()) << "a right press shows the sketch's context menu";
    for (const ContextItem& wanted : contextItems) {
        Before before;
        bool chosen = false;
        pressForMenu(watch, [&](QMenu* menu) {
            // Undo and Redo name the last step, which earlier items change: a row is found by its row.
            for (QAction* a : menu->actions())
                if (a->isEnabled() && a->menu() == nullptr &&
                    (wanted.row >= 0 ? rowOfId(a->data().toInt()) == wanted.row : a->text() == wanted.text)) {
                    before = picture(watch);
                    before.checked = a->isChecked();
                    menu->setActiveAction(a);
                    QTest::keyClick(menu, Qt::Key_Return);
                    chosen = true;
                    return;
                }
            menu->close();
        });
        // An item an earlier one made needless (Show All Hidden once nothing is hidden) is not offered again.
        if (!chosen) continue;
        ++tried;
        const QString fault = judge("context", wanted.row, false, before, watch);
        if (!fault.isEmpty() && kEffectsNotSeen.contains(wanted.row)) {
            std::cout << "not seen (listed): context " << wanted.text.toStdString() << " (row " << wanted.row << ") "
                      << fault.toStdString() << '\n';
            continue;
        }
        if (!fault.isEmpty())
            failures.append("context menu > \"" + wanted.text + "\" (row " + QString::number(wanted.row) + ") " + fault);
    }

    EXPECT_GT(tried, 0);
    EXPECT_TRUE(failures.isEmpty()) << "with the case " << GetParam().name << ":\n"
                                    << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sweep, MenuSweepTest, ::testing::ValuesIn(kCorpus),
                         [](const ::testing::TestParamInfo<CorpusCase>& test) { return std::string(test.param.name); });

// Over the whole corpus, every command row of the menu bar and the context
// menu is enabled in some case, or is listed here with why no case of the
// corpus can enable it. A listed row that some case enables fails too, so
// that the list stays true.
const std::map<int, const char*> kRowsTheCorpusCannotEnable = {};

using MenuSweepRowsTest = MenuSweepFixture;

TEST_F(MenuSweepRowsTest, EveryRowIsEnabledInSomeCase) {
    ModalWatch watch;
    std::map<int, QString> present;         // row → an item's text
    std::map<int, QStringList> enabledIn;   // row → the cases
    for (const CorpusCase& c : kCorpus) {
        SCOPED_TRACE(c.name);
        current = c.which;
        buildFigure();
        select();
        for (const ItemPlace& place : menuItems()) {
            QAction* action = itemAt(place);
            const int row = action != nullptr ? rowOfId(action->data().toInt()) : -1;
            if (row < 0) continue;
            present.emplace(row, place.menus.join(" > ") + " > " + action->text());
            if (action->isEnabled()) enabledIn[row].append(c.name);
        }
        pressForMenu(watch, [&](QMenu* menu) {
            for (QAction* a : menu->actions()) {
                const int row = a->menu() == nullptr ? rowOfId(a->data().toInt()) : -1;
                if (row < 0) continue;
                present.emplace(row, "context menu > " + a->text());
                if (a->isEnabled()) enabledIn[row].append(c.name);
            }
            menu->close();
        });
        closeCase();
    }
    QStringList never;
    for (const auto& [row, text] : present)
        if (!enabledIn.contains(row) && !kRowsTheCorpusCannotEnable.contains(row))
            never.append(QString::number(row) + " " + text);
    EXPECT_TRUE(never.isEmpty()) << "rows no case enables:\n" << never.join('\n').toStdString();
    QStringList stale;
    for (const auto& [row, reason] : kRowsTheCorpusCannotEnable)
        if (enabledIn.contains(row))
            stale.append(QString::number(row) + " (" + reason + ") is enabled with " + enabledIn[row].join(", "));
    EXPECT_TRUE(stale.isEmpty() ) << "listed rows that a case enables:\n" << stale.join('\n').toStdString();
}

}  // namespace
}  // namespace trellion

#include "menu_sweep_test.moc"
