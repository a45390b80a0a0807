// The menu sweep: on the program's own main window, for a table of
// selections, every enabled item of every menu and of the sketch's context
// menu is chosen, and each must show what it did. It changes the document
// (and Undo gives it back), opens a dialog (closed here), shows the alert its
// command asks, or changes what the user sees in the way its kind of
// command does (the selection, a bar, the marks, a window). An enabled item
// that does nothing fails. Runs on the X11 platform under the test command's
// virtual display (registered per selection as shell_menu_sweep_*).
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
#include <map>
#include <sstream>

#include "commands/command_entries.h"
#include "commands/commands_state.h"
#include "commands/edit/blink_objects.h"
#include "commands/menu_builder.h"
#include "commands/undo_list.h"
#include "compute/calculations/expression_object.h"
#include "compute/parameters/parameters.h"
#include "core/alert_presenter.h"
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
#include "shell/child_frame.h"
#include "shell/main_frame.h"
#include "shell/shell_state.h"
#include "shell/sketch_view.h"
#include "shell/splash_window.h"
#include "shell/view_mapping.h"
#include "shell/vqd_app.h"
#include "shell/vqd_app_doc.h"
#include "shell/vqd_doc_manager.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

constexpr int kFirstEntryId = 0x9000;
constexpr int kLastEntryId = 0xAFFF;
constexpr int kFirstColorId = 32859;
constexpr int kLastColorId = 32874;
constexpr int kUndoRow = 25;
constexpr int kRedoRow = 26;

// ---- What kind of effect each command shows --------------------------------

// Rows whose work changes what the user sees without an undo record, by the
// convention of the command system (styles, colour, tracing and the marks
// make none) or because they change no document at all.
enum class Effect { Selection, Bar, Style, Marks, Snap, Clipboard, Quit, OpensWindow, ClosesWindow };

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
    {79, Effect::Marks},        {60, Effect::Snap},        {112, Effect::Clipboard},
};

// The alerts a command may answer with, by row: the title of the alert its
// command names.
const std::multimap<int, std::u16string> kAlertsOfRows = {
    {57, u"New Coordinate System"},    // a system is there already
    {68, u"Trigonometric Functions"},  // switch the angle unit to radians?
    {27, u"Split/Merge"},              // these points cannot be merged
    {13, u"Reflecting Mirror Only"},   // the selected straight became the mirror
};

// ---- The figure and the selections ----------------------------------------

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

enum class Picked { Nothing, Point, TwoPoints, Segment, Circle, Measurement, Parameter };

struct SelectionCase {
    const char* name;
    Picked picked;
};

const SelectionCase kSelections[] = {
    {"Nothing", Picked::Nothing},        {"Point", Picked::Point},
    {"TwoPoints", Picked::TwoPoints},    {"Segment", Picked::Segment},
    {"Circle", Picked::Circle},          {"Measurement", Picked::Measurement},
    {"Parameter", Picked::Parameter},
};

std::vector<GObj*> objectsOf(const Figure& figure, Picked picked) {
    switch (picked) {
        case Picked::Nothing: return {};
        case Picked::Point: return {figure.a};
        // Not joined yet, so constructions between them make new objects.
        case Picked::TwoPoints: return {figure.a, figure.centre};
        case Picked::Segment: return {figure.segment};
        case Picked::Circle: return {figure.circle};
        case Picked::Measurement: return {figure.measurement};
        case Picked::Parameter: return {figure.parameter};
    }
    return {};
}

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
  public slots:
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

class MenuSweepTest : public testing::ProgramTest, public ::testing::WithParamInterface<SelectionCase> {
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
        alerts.reset();
        ProgramTest::TearDown();
    }

    // A new document holding two points, their segment, a circle, the
    // segment's length (measured from the Measure menu) and a parameter.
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
            auto at = [&](int x, int y) { return testing::freePointInSketch(seen.left + x, seen.top + y); };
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
        select(Picked::Segment);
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
    }

    // Marks an earlier item set are taken away first, so that marking again
    // shows; the marked coordinate system stays.
    void select(Picked picked) {
        {
            CurrentSketchScope scope(sketch);
            for (int slot = 0; slot < kMarkSlotCount; ++slot)
                if (slot != kMarkCoordSys) clearMark(slot);
            deselectAll();
            for (GObj* o : objectsOf(figure, picked)) selectGObj(o);
        }
        flushCommandStates();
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
        std::string objects, marks, view;
        std::vector<GObj*> selected;
        UndoRecord* undo = nullptr;
        std::int32_t snap = 0;
        int windows = 0, alerts = 0, closed = 0, locations = 0;
        QByteArray clipboard;
        bool checked = false;  // the item itself, when it is a style already chosen
    };
    Before picture(const ModalWatch& watch) const {
        return {objectsPicture(sketch), marksPicture(sketch), viewPicture(), selectedObjects(sketch),
                currentUndoRecord(sketch), sketch->snapToGrid, documentWindows(),
                static_cast<int>(alerts->titles.size()), static_cast<int>(watch.closed.size()), locations.opened,
                clipboardPicture()};
    }
    static QByteArray clipboardPicture() {
        QByteArray picture;
        if (const QMimeData* data = QGuiApplication::clipboard()->mimeData())
            for (const QString& format : data->formats()) picture += format.toUtf8() + data->data(format);
        return picture;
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
        if (objectsPicture(sketch) != before.objects) return effect(Effect::Style) ? QString() : "changed the document without an undo step";
        if (marksPicture(sketch) != before.marks) return effect(Effect::Marks) ? QString() : "changed the marks";
        if (sketch->snapToGrid != before.snap) return effect(Effect::Snap) ? QString() : "changed snapping";
        if (clipboardPicture() != before.clipboard) return effect(Effect::Clipboard) ? QString() : "changed the clipboard";
        if (selectedObjects(sketch) != before.selected) return effect(Effect::Selection) ? QString() : "changed the selection";
        if (viewPicture() != before.view) {
            if (effect(Effect::Bar)) {
                // The item now reads the other way: choose it again.
                if (QAction* again = itemOfRow(row)) again->trigger();
                QApplication::processEvents();
                return {};
            }
            return item.startsWith("&Window") ? QString() : "changed the windows";
        }
        // Choosing the style the selection has already changes nothing.
        if (before.checked && effect(Effect::Style)) return {};
        return "did nothing";
    }
    bool selectionHasColourOf(int id) const {
        if (id < kFirstColorId || id > kLastColorId) return false;
        const std::vector<GObj*> selected = selectedObjects(sketch);
        for (const GObj* obj : selected)
            if ((obj->color & 0xFFFFFF) != standardMenuColor(id - kFirstColorId)) return false;
        return !selected.empty();
    }
    // A dialog or an alert that left a change behind: take it back.
    void undoWhatWasDone(const Before& before) {
        if (currentUndoRecord(sketch) == before.undo) return;
        if (QAction* undo = itemOfRow(kUndoRow); undo != nullptr && undo->isEnabled()) undo->trigger();
        QApplication::processEvents();
    }

    std::unique_ptr<AlertWatch> alerts;
    LocationWatch locations;
    CChildFrame* window = nullptr;
    Sketch* sketch = nullptr;
    Figure figure;
};

// Where to press for the sketch's context menu on the selection (Shift
// keeps the other selected objects), or on empty space for none.
QPoint contextPoint(const Figure& figure, Picked picked) {
    GObj* target = nullptr;
    switch (picked) {
        case Picked::Nothing: return {figure.seen.left + 560, figure.seen.top + 30};
        case Picked::Point:
        case Picked::TwoPoints: target = figure.a; break;
        case Picked::Segment: target = figure.segment; break;
        case Picked::Circle: {
            const CircleGeometry& c = circleData(figure.circle);
            // Its top: the point that defines it lies on its right.
            return {static_cast<int>(c.centre.x), static_cast<int>(c.centre.y - c.radius)};
        }
        case Picked::Measurement: target = figure.measurement; break;
        case Picked::Parameter: target = figure.parameter; break;
    }
    if (target->kind == kind::Point) {
        const DPoint p = pointData(target).location;
        return {static_cast<int>(p.x), static_cast<int>(p.y)};
    }
    const Rect16 box = target->screenBox;
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

TEST_P(MenuSweepTest, EveryEnabledItemDoesSomething) {
    const SelectionCase& selection = GetParam();
    ModalWatch watch;
    buildFigure();
    QStringList failures;
    int tried = 0;

    for (const ItemPlace& place : menuItems()) {
        select(selection.picked);
        QAction* action = itemAt(place);
        if (action == nullptr || !action->isEnabled()) continue;
        const QString text = action->text();
        const int id = action->data().toInt();
        const int row = rowOfId(id);
        // Copying what the clipboard holds already shows no change: start it empty.
        if (const auto it = kEffectWithoutUndo.find(row);
            it != kEffectWithoutUndo.end() && it->second == Effect::Clipboard)
            QGuiApplication::clipboard()->clear();
        Before before = picture(watch);
        // A colour item of the colour the selection has already changes nothing.
        before.checked = action->isChecked() || selectionHasColourOf(id);
        ++tried;
        action->trigger();
        const QString item = place.menus.join('/') + '|' + QString::number(place.position);
        const QString fault = judge(item, row, id >= kFirstColorId && id <= kLastColorId, before, watch);
        if (!fault.isEmpty())
            failures.append(place.menus.join(" > ") + " > \"" + text + "\" (row " + QString::number(row) + ") " + fault);
    }

    // The context menu, opened by a right press on the selection in the view.
    const auto pressForMenu = [&](const std::function<void(QMenu*)>& onMenu) {
        select(selection.picked);
        QApplication::processEvents();
        QPoint at;
        {
            CurrentSketchScope scope(sketch);
            const QPoint p = contextPoint(figure, selection.picked);
            at = sketchPointToViewPoint(window->view()->mapping(),
                                        Point16{static_cast<std::int16_t>(p.x()), static_cast<std::int16_t>(p.y())});
        }
        watch.onContextMenu = onMenu;
        QWidget* viewport = window->view()->viewport();
        // Shift keeps the other selected point; a press on the one selected object keeps it alone.
        const Qt::KeyboardModifiers keep = selection.picked == Picked::TwoPoints ? Qt::ShiftModifier : Qt::NoModifier;
        QTest::mousePress(viewport, Qt::RightButton, keep, at);
        QTest::mouseRelease(viewport, Qt::RightButton, keep, at);
        watch.onContextMenu = nullptr;
        QApplication::processEvents();
    };
    struct ContextItem {
        QString text;
        int row;
    };
    std::vector<ContextItem> contextItems;
    pressForMenu([&](QMenu* menu) {
        for (QAction* a : menu->actions())
            if (!a->isSeparator() && a->menu() == nullptr && a->isEnabled())
                contextItems.push_back({a->text(), rowOfId(a->data().toInt())});
        menu->close();
    });
    EXPECT_FALSE(contextItems.empty()) << "a right press shows the sketch's context menu";
    for (const ContextItem& wanted : contextItems) {
        Before before;
        bool chosen = false;
        pressForMenu([&](QMenu* menu) {
            // Undo and Redo name the last step, which earlier items change: a row is found by its row.
            for (QAction* a : menu->actions())
                if (a->isEnabled() && a->menu() == nullptr &&
                    (wanted.row >= 0 ? rowOfId(a->data().toInt()) == wanted.row : a->text() == wanted.text)) {
                    before = picture(watch);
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
        if (!fault.isEmpty())
            failures.append("context menu > \"" + wanted.text + "\" (row " + QString::number(wanted.row) + ") " + fault);
    }

    EXPECT_GT(tried, 0);
    EXPECT_TRUE(failures.isEmpty()) << "with the selection " << selection.name << ":\n"
                                    << failures.join('\n').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Sweep, MenuSweepTest, ::testing::ValuesIn(kSelections),
                         [](const ::testing::TestParamInfo<SelectionCase>& test) { return std::string(test.param.name); });

}  // namespace
}  // namespace trellion

#include "menu_sweep_test.moc"
