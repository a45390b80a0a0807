/*
 * Runs a modal sheet over one shared state: openPropertiesDialog notes the current sketch and its
 * labels, loads control records for the object, shows the sheet, then stores or reverts the
 * records and frees them. CPropDlg builds a page for a row whose record block is filled, so the
 * records must be loaded before the pages are made. A switch to another object, from a pick or
 * from the Object page, goes through objects.switchTo and switchPropertiesObject, which stores the
 * old object and loads the new one. Pages after the first are dropped before that load and built
 * again after it.
 */
#include "dialogs/properties/prop_dlg.h"

#include <QGuiApplication>
#include <QTabBar>
#include <array>
#include <cmath>

#include "commands/rows/command_entries.h"
#include "commands/rows/command_handlers.h"
#include "core/alerts/status_prompt.h"
#include "core/text/string_groups.h"
#include "core/text/wide_text.h"
#include "dialogs/button_pages/button_prop_page.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/properties/iteration_page.h"
#include "dialogs/properties/object_pages.h"
#include "dialogs/properties/parameter_page.h"
#include "dialogs/properties/plot_value_pages.h"
#include "dialogs/properties/property_records.h"
#include "dialogs/properties/sheet_names.h"
#include "document/open_document/document_record.h"
#include "draw/render/view_redraw.h"
#include "interact/interact_services.h"
#include "interact/picking/object_pick.h"
#include "interact/tools/current_script_tool.h"
#include "mathtext/labels/label_mfs.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/label_undo.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/command_groups.h"
#include "model/update/selection.h"

namespace trellion {

namespace {

constexpr int kTitleItem = 19;
constexpr std::size_t kTitleLimit = 45;
// Well above kTitleLimit, so an expansion too long for a title still comes back with a length that
// shows it.
constexpr std::size_t kTitleCapacity = 256;
constexpr int kPickHintItem = 61;
constexpr std::uint32_t kDocumentCommandGroup = commandGroupBit(4);

// The order pages are added after the Object page: the presentation page
// comes before the scroll and link pages.
constexpr std::array<int, 16> kPageOrder = {
    property_row::Label,      property_row::Marker,       property_row::Opacity,   property_row::Plot,
    property_row::Value,      property_row::Animate,      property_row::HideShow,  property_row::Move,
    property_row::Presentation, property_row::Scroll,     property_row::Link,      property_row::Iteration,
    property_row::Parameter,  property_row::Table,        property_row::Axis,      property_row::Function,
};

// The one argument carries the object as an integer-sized pointer, and argType tells the expansion
// what to write for it. The string is cut to the length the expansion reports.
std::u16string expandedTitle(std::int32_t argType, GObj* obj) {
    std::array<char16_t, kTitleCapacity> buffer{};
    const CaretArg args[] = {{argType, reinterpret_cast<std::intptr_t>(obj), 0}};
    const std::u16string templ(groupStringView(kToolMenuAndTemplateGroup, kTitleItem));
    const std::size_t length = expandCaretMarkers(buffer.data(), args, templ.c_str(), 1, buffer.size());
    return {buffer.data(), length};
}

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// Rounds to the nearest whole unit, halves away from zero: (10.5, -2.5) becomes (11, -3). The
// results are expected to fit in 16 bits.
Point16 sketchPoint(QPointF point) {
    return {static_cast<std::int16_t>(std::lround(point.x())), static_cast<std::int16_t>(std::lround(point.y()))};
}

// The page a row shows, or null for a row whose page this sheet lacks.
VQDPropPage* makeRowPage(CPropDlg* sheet, int row, ControlRecord* records, GObj* obj) {
    switch (row) {
    case property_row::Object:
        return new PropObjectPage(records, obj, [sheet](GObj* target) {
            // Shift is read when the menu choice arrives, not when the page is built.
            const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
            sheet->switchToObject(target, shift);
        });
    case property_row::Label:
        return new PropLabelPage(records, obj);
    case property_row::Opacity:
        return new PropLayerPage(records, obj);
    case property_row::Table:
        return new PropTablePage(records, obj);
    case property_row::Axis:
        return new CPropAxisPage(records, obj);
    case property_row::Function:
        return new PropFunctionPage(records, obj);
    case property_row::Marker:
        return new CPropMarkerPage(records, obj);
    case property_row::Iteration:
        return new PropIterationPage(records, obj);
    case property_row::Parameter:
        return new PropParameterPage(records, obj);
    case property_row::Plot:
        return new PropLocusPage(records, obj);
    case property_row::Value:
        return new PropMeasurePage(records, obj);
    default:
        // Rows not named above, such as Move, Scroll and Link, are button pages; the row is passed
        // on to tell them apart.
        return makeButtonPage(row, records, obj);
    }
}

// The hint while an object is under the pointer.
void pickHint(char16_t** text, const StatusPromptProvider*) {
    const std::u16string hint(groupStringView(kPointerPromptGroup, kPickHintItem));
    *text = wideDuplicate(hint.c_str());
}
const StatusPromptProvider kPickHintProvider{pickHint, nullptr};

int acceptEveryObject(GObj*, int, void*) {
    return 1;
}

// Without a target the tool's own hint comes back through the service; when no such service is
// set, the prompt is just cleared.
void pickHovered(GObj*, GObj* target, int, void*) {
    if (target != nullptr) {
        setStatusPrompt(&kPickHintProvider, 0);
    } else if (auto restore = interactServices().showToolHint) {
        restore();
    } else {
        clearStatusPrompt(0);
    }
}

// Notes the target and hands back the switch as an operation, so nothing is stored or reloaded
// until the caller runs it. `data` is the records pointer given to beginObjectPick, and `out` must
// point to an ApplyCallback, here the one in sheetPicking's commit.
void pickCommitted(GObj* target, GObj*, int, void* data, void* out) {
    auto* records = static_cast<PropertyRecords*>(data);
    propertiesState().objects.switchTo = target;
    *static_cast<ApplyCallback*>(out) = [records](void*) { return switchPropertiesObject(records); };
}

// Both callbacks make the sheet's own sketch current while they run, since the pick functions take
// a point and no sketch.
ObjectPicking sheetPicking() {
    return {.track = [](QPointF point) {
                CurrentSketchScope scope(propertiesState().sketch);
                return trackObjectPick(sketchPoint(point)) != 0;
            },
            .commit = [](QPointF point) {
                CurrentSketchScope scope(propertiesState().sketch);
                // Filled through pickCommitted; if the pick commits no object, it goes back empty.
                ApplyCallback operation;
                commitObjectPick(&operation, sketchPoint(point));
                return operation;
            }};
}

// What the engine opens: a new button asks with no page (its own page), a
// new plot with the Plot page; both are just made.
bool openFromEngine(GObj* obj, int row) {
    // Worked out before `row` is replaced: -1 for a button turns into that button's page on the
    // next line and would no longer tell that the object is new.
    const bool justCreated = row < 0 || row == property_row::Plot;
    if (row < 0) row = obj->kind == kind::Button ? buttonPropertiesPage(obj) : property_row::Object;
    return openPropertiesDialog(justCreated, obj, row, nullptr);
}

std::int32_t propertiesCommand(std::int32_t) {
    reopenPropertiesDialog();
    return 0;
}

}  // namespace

// Tries three texts in turn: one of 45 characters is kept, one of 46 gives way to the next. The
// last, the bare label, is used whatever its length. Lengths are compared before subscripts are
// converted, so m[1] counts as four characters.
QString propertiesSheetTitle(GObj* obj) {
    constexpr std::int32_t kKindAndLabel = 3;
    constexpr std::int32_t kLabel = 4;
    // A title reads the name as the sketch draws it: m₁, not m[1].
    std::u16string title = expandedTitle(kKindAndLabel, obj);
    if (title.size() > kTitleLimit) title = expandedTitle(kLabel, obj);
    if (title.size() > kTitleLimit) title = getObjectLabel(obj, label_origin::SequenceWanted);
    return qText(subscriptDigitsForReading(title));
}

// The pages are built here from the shared records, so loadPropertyRecords must have run first.
// Picking in the sketch is set up just when worksInSketch is true, which openPropertiesDialog
// passes as false for a custom tool's sketch.
CPropDlg::CPropDlg(bool worksInSketch)
    : CVQDPropSheet(QString(), worksInSketch, &propertiesState().records, applyPropertiesLive) {
    buildPropertyPages(propertiesState().records.pageToShow);
    if (worksInSketch) setObjectPicking(sheetPicking());
}

VQDPropPage* CPropDlg::pageOfRow(int row) const {
    for (int i = 0; i < pageCount(); ++i)
        if (page(i)->pageRow() == row) return page(i);
    return nullptr;
}

// Expects the records to hold objects.current already, and no pages beyond the first: the loop
// adds pages without looking for ones that exist.
void CPropDlg::buildPropertyPages(int pageToShow) {
    PropertiesState& state = propertiesState();
    GObj* obj = state.objects.current;
    if (pageCount() > 0) {
        // The Object page outlives a switch and is refreshed from its records. Row 0 applies to
        // any object, so its block is refilled in place by the load and the pointer this page was
        // made with stays good.
        DataExchange load{.save = false};
        page(0)->doDataExchange(load);
    } else if (VQDPropPage* first = makeRowPage(this, property_row::Object, state.records.row(0), obj)) {
        addPage(first);
    }
    for (int row : kPageOrder) {
        ControlRecord* block = state.records.row(row);
        // An empty block means that the row does not apply to the object.
        if (block == nullptr) continue;
        if (VQDPropPage* made = makeRowPage(this, row, block, obj)) addPage(made);
    }
    relayOut();
    // Index 0, the Object page, stands when no page has the wanted row. With the pages Object,
    // Label and Opacity and pageToShow 3 (Opacity), the active index becomes 2.
    int active = 0;
    for (int i = 0; i < pageCount(); ++i)
        if (page(i)->pageRow() == pageToShow) active = i;
    setActivePage(active);
    setWindowTitle(propertiesSheetTitle(obj));
}

// The two halves of a switch: with tearDown before the records are reloaded, without it
// afterwards.
void CPropDlg::rebuildPages(bool tearDown) {
    PropertiesState& state = propertiesState();
    if (!tearDown) {
        buildPropertyPages(state.records.pageToShow);
        return;
    }
    if (VQDPropPage* shown = activePage()) state.records.pageToShow = shown->pageRow();
    // These pages were made with pointers into record blocks that the next load may clear, so they
    // have to go first.
    removePagesFrom(1);
    if (pageCount() > 0) {
        DataExchange save{.save = true};
        // The first page is not removed, so its edits are written to the records here, where the
        // coming store reads them.
        page(0)->doDataExchange(save);
    }
}

void CPropDlg::switchToObject(GObj* target, bool keepPage) {
    PropertiesState& state = propertiesState();
    CurrentSketchScope scope(state.sketch);
    const int shown = activePage() != nullptr ? activePage()->pageRow() : 0;
    // Done before switchPropertiesObject, whose load clears the blocks of rows the new object
    // lacks.
    removePagesFrom(1);
    state.objects.switchTo = target;
    state.records.pageToShow = keepPage ? shown : property_row::Object;
    switchPropertiesObject(&state.records);
    buildPropertyPages(property_row::Object);
}

// Returns 0 and changes nothing without a target, 1 after a switch. The order matters: the old
// object is stored while it is still objects.current, and the load then replaces it.
int switchPropertiesObject(void* data) {
    auto* records = static_cast<PropertyRecords*>(data);
    PropertiesState& state = propertiesState();
    GObj* target = state.objects.switchTo;
    if (target == nullptr) return 0;
    deselectAll();
    // The switch stores the old object, so even a later Cancel reports that something was stored.
    state.nothingStored = false;
    GObj* left = state.objects.current;
    if (left != state.explicitObject)
        state.storedOnOther = true;
    finishPropertyRecords(true);
    // What was stored on the object left stays; the names the sheet gives
    // only to show objects are still taken back by Cancel.
    if (left != nullptr) keepLabelAsItReads(state.namesAtStore, left);
    // Counted after the store, so that steps the store itself made are not taken for steps made in
    // the sketch, which would keep Cancel from taking names back.
    if (state.sketch != nullptr) state.stepsAtStore = state.sketch->changeCount;
    int row = property_row::Object;
    const bool shift = QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier);
    // With Shift held on the Opacity page, the new object opens on Opacity if it has that row and
    // on the Object page if not.
    if (shift && propertyPageApplies(records->pageToShow, target)) row = records->pageToShow;
    // Names are given before the load, which copies labels and descriptions into the records.
    nameSheetObjectsTogether(target);
    loadPropertyRecords(target, row);
    return 1;
}

bool openPropertiesDialog(bool justCreated, GObj* obj, int row, bool* nothingStored) {
    PropertiesState& state = propertiesState();
    // One sheet at a time: the records are module-wide, and the sketch stays
    // usable while the sheet is open.
    static bool open = false;
    // A second opening, or one without an object, is refused before any shared state is touched.
    if (open || obj == nullptr) {
        if (nothingStored != nullptr) *nothingStored = true;
        return false;
    }
    // Clears the flag on every way out of the function, so a failed load does not block later
    // openings.
    struct OpenScope {
        bool& flag;
        explicit OpenScope(bool& f) : flag(f) { flag = true; }
        ~OpenScope() { flag = false; }
    } scope(open);
    state.sketch = currentSketch();
    state.explicitObject = justCreated ? obj : nullptr;
    state.storedOnOther = false;
    bool ok = false;
    // The sheet names the objects it shows; cancelled, it takes back the
    // names it gave only to show them (what a switch stored on the object it
    // left stays), unless a step taken in the sketch meanwhile stays.
    state.namesAtStore = {};
    // Compared again on Cancel; switchPropertiesObject moves it forward at each store.
    state.stepsAtStore = state.sketch != nullptr ? state.sketch->changeCount : 0;
    if (state.sketch != nullptr)
        state.namesAtStore = takeLabelStates(state.sketch);
    nameSheetObjectsTogether(obj);
    if (loadPropertyRecords(obj, propertyPageApplies(row, obj) ? row : property_row::Object)) {
        const bool picking = !inToolSketch();
        if (picking) {
            beginObjectPick({.accept = acceptEveryObject, .commit = pickCommitted, .hoverChanged = pickHovered},
                            &state.records);
            clearObjectPickTarget(true);
        }
        // Cleared by a switch or by OK, so it stays true just for a sheet cancelled without a
        // switch.
        state.nothingStored = true;
        {
            // A dialog the sheet opens over takes no input until it closes.
            const ActiveDialogPause pause;
            // The sheet is destroyed at the end of this block, ahead of the store and of
            // freePropertyRecords, which empties the blocks its pages were built on.
            CPropDlg sheet(picking);
            ok = sheet.doModal() == dialog_result::Ok;
            if (VQDPropPage* shown = sheet.activePage()) state.records.pageToShow = shown->pageRow();
        }
        // Storing and reverting rows consult the current sketch, so the sheet's sketch is made
        // current for the rest of the block.
        CurrentSketchScope sketchScope(state.sketch);
        if (ok) state.nothingStored = false;
        if (picking) endObjectPick();
        invalidateCommandGroups(kSelectionCommandGroups);
        // Remembered after Cancel too; the Properties command opens on this row next time.
        state.reopenRow = state.records.pageToShow;
        // Has to be tested before freePropertyRecords resets objects.current.
        if (ok && state.objects.current != state.explicitObject)
            state.storedOnOther = true;
        finishPropertyRecords(ok);
        freePropertyRecords();
        // Opened at step count 12 and cancelled at 12, the sheet takes its names back; at 13 a
        // step was made meanwhile and the names stay.
        if (!ok && state.sketch != nullptr && state.sketch->changeCount == state.stepsAtStore)
            takeBackLabelChanges(state.namesAtStore, state.sketch);
        state.namesAtStore = {};
        // What the sheet stored on the object just made is part of the
        // command's undo step: the mark follows the undo position.
        if (ok && (state.explicitObject == nullptr || state.storedOnOther))
            if (DocumentRecord* document = currentDocument()) {
                setDocumentModified(document, true);
                invalidateCommandGroups(kDocumentCommandGroup);
            }
        if (inToolSketch()) refreshScriptStepCounts(!state.nothingStored);
        requestViewRedraw(false);
    }
    // Reset also when the load failed, so that no later store treats this object as just made.
    state.explicitObject = nullptr;
    if (nothingStored != nullptr) *nothingStored = state.nothingStored;
    return ok;
}

// Does nothing without a selection. The remembered row may not suit this object;
// openPropertiesDialog then uses the Object page.
void reopenPropertiesDialog() {
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr || sketch->firstSelected == nullptr) return;
    openPropertiesDialog(false, sketch->firstSelected, propertiesState().reopenRow, nullptr);
}

void installPropertiesSheet() {
    interactServices().openProperties = openFromEngine;
    setCommandHandler(handler_slot::Properties, propertiesCommand);
}

void removePropertiesSheet() {
    // Each hook is cleared just when it still points to this sheet, so a replacement installed
    // since then stays in place.
    if (interactServices().openProperties == openFromEngine) interactServices().openProperties = nullptr;
    if (commandHandler(handler_slot::Properties) == propertiesCommand) setCommandHandler(handler_slot::Properties, nullptr);
}

}  // namespace trellion
