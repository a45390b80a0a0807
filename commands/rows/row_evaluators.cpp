/*
 * Computes the menu state of command rows and writes it to the entries and the menu.
 * evaluateCommandEntry picks an evaluator by the row's kind; the evaluator fills text, state,
 * handler and argument and returns whether the command is enabled. storeEntryState compares the
 * result with the entry, has writeMenuItem update the host where something changed, and keeps the
 * values for the run that may follow. The evaluators share the selection census, the Shift mode
 * and the services in the commands state. The state value also tells evaluatedMenuText which nouns
 * to put into the text.
 */
#include "commands/transform/custom_transform_commands.h"
#include "commands/transform/custom_transforms.h"
#include "commands/rows/row_evaluators.h"

#include "commands/menus/arc_interior_menu.h"
#include "commands/commands_state.h"
#include "commands/edit/clipboard_state.h"
#include "commands/edit/clipboard_commands.h"
#include "commands/state_programs/selection_predicates.h"
#include "actions/pictures/picture_kind.h"
#include "mathtext/editor/in_place_edit.h"
#include "commands/handlers/arrange_command.h"
#include "commands/menus/menu_host.h"
#include "commands/state_programs/state_program_interpreter.h"
#include "commands/undo/undo_menu_text.h"
#include "compute/coordinates/coord_sys_commands.h"
#include "core/text/string_groups.h"
#include "interact/toolbox/current_tool.h"
#include "interact/pointer/pointer_tracking.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/kinds/path_markers/path_marker_edits.h"
#include "model/marks/mark_slots.h"
#include "model/order/merge_command.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// Menu texts the evaluators choose (items of the command-text group).
namespace text {
constexpr std::uint16_t HideToolbox = 221;
constexpr std::uint16_t ShowToolbox = 222;
constexpr std::uint16_t ShowGrid = 223;
constexpr std::uint16_t HideGrid = 224;
constexpr std::uint16_t ShowCoordinateSystem = 225;
constexpr std::uint16_t HideCoordinateSystem = 226;
constexpr std::uint16_t ShowAllHidden = 227;
constexpr std::uint16_t EraseTraces = 228;
constexpr std::uint16_t SnapPoints = 229;
constexpr std::uint16_t HideTextPalette = 230;
constexpr std::uint16_t ShowTextPalette = 231;
constexpr std::uint16_t SaveNew = 232;
constexpr std::uint16_t Save = 233;
constexpr std::uint16_t SaveAs = 234;
constexpr std::uint16_t SaveAsHtml = 235;
constexpr std::uint16_t CloseModified = 236;
constexpr std::uint16_t Close = 237;
constexpr std::uint16_t Preferences = 162;
constexpr std::uint16_t AdvancedPreferences = 163;
constexpr std::uint16_t MergeTextToPoint = 210;
constexpr std::uint16_t ArcInteriors = 29;
// Added to the row number itself: row 65 gives text 144 and row 68 gives 147, just below
// DottedGrid.
constexpr std::uint16_t FirstGridForm = 79;  // + row
constexpr std::uint16_t DottedGrid = 148;
constexpr std::uint16_t FirstArrowHead = 269;
constexpr std::uint16_t Paste = 251;
constexpr std::uint16_t PasteText = 252;
constexpr std::uint16_t PasteReplacementPicture = 253;
constexpr std::uint16_t PasteReplacementDrawing = 254;
constexpr std::uint16_t PastePicture = 255;
constexpr std::uint16_t PasteDrawing = 256;
constexpr std::uint16_t SplitMerge = 72;
constexpr std::uint16_t EditCustomTransforms = 240;
}  // namespace text

constexpr int kMenuTextUnits = 256;

CommandsState& S() {
    return commandsState();
}

// A service that is not installed answers false, so rows fall back to their text for a hidden
// palette or an unmodified document.
bool query(bool (*q)()) {
    return q != nullptr && q();
}

bool shift() {
    return S().shiftMenuMode;
}

bool hasSketch() {
    return currentSketch() != nullptr;
}

// Gives -1 for an index without an entry, which the callers pass on as a row number.
int entryRow(int entry) {
    const CommandEntry* e = commandEntryAt(entry);
    return e != nullptr ? e->row : -1;
}

// Text and handler are packed in the parameter and the row becomes the argument. For example 2566
// is 20 * 128 + 6, so text 20 and handler 6.
bool evalPlainRow(int entry, std::uint16_t parameter, EvaluatedState* out) {
    *out = {.text = static_cast<std::uint16_t>(plainRowText(parameter)),
            .state = 0,
            .handler = static_cast<std::uint16_t>(plainRowHandler(parameter)),
            .argument = entryRow(entry)};
    return true;
}

// The state is filled before the sketch test, so a disabled item still has its text.
bool evalPlainRowWithSketch(int entry, std::uint16_t parameter, EvaluatedState* out) {
    evalPlainRow(entry, parameter, out);
    return hasSketch();
}

// Without the undo service the row stays disabled but keeps a plain name: parameter 0 reads as
// undo, another value as redo.
bool evalUndoRedoRow(int, std::uint16_t parameter, EvaluatedState* out) {
    if (S().services.evaluateUndoRedo != nullptr) {
        return S().services.evaluateUndoRedo(parameter, out);
    }
    *out = {.text = static_cast<std::uint16_t>(parameter == 0 ? kUndoText : kRedoText),
            .state = 0,
            .handler = handler_slot::UndoRedo,
            .argument = parameter};
    return false;
}

bool evalSplitMergeRow(int, std::uint16_t, EvaluatedState* out) {
    const SelectionCensus& c = S().census;
    // The two counters alone would allow further objects in the selection; the total of 2 rules
    // them out.
    if (shift() && c.counter(genus::Caption) == 1 && c.counter(genus::Point) == 1 && c.count == 2) {
        *out = {.text = text::MergeTextToPoint,
                .state = 0,
                .handler = handler_slot::MergeTextToPoint,
                .argument = 0};
        return true;
    }
    // Without a split or merge to offer the item keeps its plain name.
    MergeCommandState merge{.text = text::SplitMerge};
    // mergeCommandState fills `merge`, which is read below even when the row is disabled. Without
    // a sketch the call is skipped and the initial text stands.
    const bool enabled = hasSketch() && mergeCommandState(merge);
    // The texts' ^A and ^B: a split names the point and its parents, a
    // merge the point (or the picture) and what it goes to.
    const bool merging = merge.row == kMergeCommandRow;
    // The noun choice travels in the state field to caretArgs. A split with one object selected
    // takes ParentNouns; a merge, or a split with more selected, takes PointAndOthers.
    int nouns = menu_state::CommonNoun;
    if (merge.kind == 1) {
        // A point split alone names its parents; with them selected, those.
        nouns = merging || c.count > 1 ? menu_state::PointAndOthers : menu_state::ParentNouns;
    } else if (merge.kind == 2) {
        nouns = menu_state::PictureAndOthers;
    }
    *out = {.text = static_cast<std::uint16_t>(merge.text),
            .state = static_cast<std::uint16_t>(nouns),
            .handler = static_cast<std::uint16_t>(
                merge.row == kMergeCommandRow ? handler_slot::Merge : handler_slot::Split),
            .argument = merge.operation};
    return enabled;
}

bool evalToolboxRow(int, std::uint16_t, EvaluatedState* out) {
    // The argument is the visibility to change to: 0 while the palette shows, 1 while it is
    // hidden.
    const bool visible = query(S().services.toolPaletteVisible);
    *out = {.text = visible ? text::HideToolbox : text::ShowToolbox,
            .state = 0,
            .handler = handler_slot::Toolbox,
            .argument = visible ? 0 : 1};
    return true;
}

// The current tool decides what Select All takes and how it reads.
bool evalSelectAllRow(int, std::uint16_t, EvaluatedState* out) {
    const SelectAllForm form = selectAllForTool(currentToolId());
    *out = {.text = static_cast<std::uint16_t>(form.text),
            .state = 0,
            .handler = handler_slot::SelectAll,
            .argument = form.genus};
    // This row asks for the front sketch, while the rows around it ask for the current one.
    return frontSketch() != nullptr;
}

// Null when there is no sketch, no marked system or the marked one is hidden. A hidden system
// therefore makes the grid row read as Show and disables point snapping.
const GObj* markedCoordinateSystem() {
    const Sketch* sketch = currentSketch();
    // A system undo took out keeps its slot, detached, until it comes back.
    const GObj* system = sketch != nullptr ? markSlotObject(kMarkCoordSys) : nullptr;
    return system != nullptr && system->hidden == kShown ? system : nullptr;
}

bool evalGridFormRow(int entry, std::uint16_t, EvaluatedState* out) {
    const int row = entryRow(entry);
    // Rows 65 to 68 become arguments 0 to 3. The dotted grid is row 148, far from the others, so
    // it needs its own text, handler and argument.
    if (row == command_row::DottedGrid) {
        *out = {.text = text::DottedGrid,
                .state = 0,
                .handler = handler_slot::DottedGrid,
                .argument = 1};
    } else {
        *out = {.text = static_cast<std::uint16_t>(text::FirstGridForm + row),
                .state = 0,
                .handler = handler_slot::GridForm,
                .argument = row - command_row::PolarGrid};
    }
    // The marked system's form, trigonometric axes and dotted look.
    const GridCommandState grid = row == 148 ? dottedGridCommandState() : gridFormCommandState(row - 65);
    // The check mark is set apart from the enabled result, so a disabled form can still show as
    // checked.
    if (grid.checked) {
        out->state = menu_state::Checked;
    }
    return hasSketch() && grid.enabled;
}

bool evalGridRow(int, std::uint16_t, EvaluatedState* out) {
    // Visibility is bit 0 of the argument and Shift is bit 1. A shown system with Shift held gives
    // 3 and the text for hiding the coordinate system; without Shift it gives 1 and the text for
    // hiding the grid.
    const bool visible = markedCoordinateSystem() != nullptr;
    const std::uint16_t plain = visible ? text::HideGrid : text::ShowGrid;
    const std::uint16_t system = visible ? text::HideCoordinateSystem : text::ShowCoordinateSystem;
    *out = {.text = shift() ? system : plain,
            .state = 0,
            .handler = handler_slot::Grid,
            .argument = (visible ? 1 : 0) | (shift() ? 2 : 0)};
    return hasSketch();
}

bool evalShowAllHiddenRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = text::ShowAllHidden,
            .state = 0,
            .handler = handler_slot::ShowAllHidden,
            .argument = 0};
    const Sketch* sketch = currentSketch();
    // The sketch keeps a count of hidden objects, so no walk over its objects is needed.
    return sketch != nullptr && sketch->hiddenCount != 0;
}

bool evalEraseTracesRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {
        .text = text::EraseTraces, .state = 0, .handler = handler_slot::EraseTraces, .argument = 0};
    const Sketch* sketch = currentSketch();
    // Empty trace bounds stand for a sketch with no traces to erase.
    return sketch != nullptr && !(sketch->traceBounds == kEmptyRect16);
}

bool evalSnapPointsRow(int, std::uint16_t, EvaluatedState* out) {
    const Sketch* sketch = currentSketch();
    // The check mark follows the sketch's own setting and enabling follows the marked system, so a
    // sketch that snaps without a shown system has a checked, disabled item.
    const bool snaps = sketch != nullptr && sketch->snapToGrid != 0;
    *out = {.text = text::SnapPoints,
            .state = static_cast<std::uint16_t>(snaps ? menu_state::Checked : menu_state::Plain),
            .handler = handler_slot::SnapPoints,
            .argument = 0};
    return markedCoordinateSystem() != nullptr;
}

bool evalTextPaletteRow(int, std::uint16_t, EvaluatedState* out) {
    const bool visible = query(S().services.textPaletteVisible);
    *out = {.text = visible ? text::HideTextPalette : text::ShowTextPalette,
            .state = 0,
            .handler = handler_slot::TextPalette,
            .argument = visible ? 0 : 1};
    return true;
}

// Having a file decides the text, while being modified or an unsaved copy decides enabling. An
// unmodified document that is no such copy has the row disabled under either text.
bool evalSaveRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = query(S().services.frontDocumentHasFile) ? text::Save : text::SaveNew,
            .state = 0,
            .handler = handler_slot::Save,
            .argument = 0};
    // An unchanged copy can still be saved: it has no file of its own.
    return frontDocument() != nullptr && (query(S().services.frontDocumentModified) ||
                                          query(S().services.frontDocumentIsUnsavedCopy));
}

// Shares the Save handler and differs by argument: 0 comes from the Save row, 1 from here, and 2
// from here with Shift for HTML.
bool evalSaveAsRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = shift() ? text::SaveAsHtml : text::SaveAs,
            .state = 0,
            .handler = handler_slot::Save,
            .argument = shift() ? 2 : 1};
    return frontDocument() != nullptr;
}

// The modified state changes the text but not the argument, and an open front document is enough
// to enable the row.
bool evalCloseRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = query(S().services.frontDocumentModified) ? text::CloseModified : text::Close,
            .state = 0,
            .handler = handler_slot::Close,
            .argument = 0};
    return frontDocument() != nullptr;
}

// Shift changes text and argument together, so the item's name and the form the handler is asked
// for agree.
bool evalPreferencesRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = shift() ? text::AdvancedPreferences : text::Preferences,
            .state = 0,
            .handler = handler_slot::Preferences,
            .argument = shift() ? 1 : 0};
    return true;
}

// Edit Custom Transforms is enabled while the sketch has transformations;
// its evaluation also lays out their items in the Transform menu.
bool evalEditCustomTransformsRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = text::EditCustomTransforms, .state = 0, .handler = handler_slot::EditCustomTransforms, .argument = 0};
    const int count = customTransformCount(currentSketch());
    // This changes the menu as a side effect of evaluating, and it runs for a count of zero too.
    rebuildCustomTransformItems(count);
    return count > 0;
}

// Paste names what the clipboard holds: text while a text is edited in
// place, else objects, else a picture (replacing the one selected picture's
// image when there is one), else a whole document, which opens.
bool evalPasteRow(int, std::uint16_t, EvaluatedState* out) {
    *out = {.text = text::Paste, .state = 0, .handler = handler_slot::Paste, .argument = 0};
    if (!hasSketch()) {
        return false;
    }
    const ClipboardState& clipboard = clipboardState();
    // An active text edit settles the answer alone: with objects or a picture but no text on the
    // clipboard, the row is disabled.
    if (isTextEditActive()) {
        out->text = text::PasteText;
        return clipboard.anyText();
    }
    // Objects come before a picture, so a clipboard holding both keeps the plain text and argument
    // 0.
    if (clipboard.objects) {
        return true;
    }
    if (!clipboard.picture) {
        return clipboard.document;
    }
    const bool drawing = clipboard.pictureGenus == genus::Drawing;
    const std::vector<GObj*> selected = selectedObjects(2);
    // Exactly one selected object that resolves to a picture makes this a replacement. With none
    // or more than one, the picture is pasted as a new object.
    if (selected.size() == 1 && resolvePictureObject(selected.front()) != nullptr) {
        out->argument = kPasteReplacesPicture;
        out->text = drawing ? text::PasteReplacementDrawing : text::PasteReplacementPicture;
    } else {
        out->text = drawing ? text::PasteDrawing : text::PastePicture;
    }
    // The bit is on by default and Shift leaves it out. It is added with OR so that a replacement
    // chosen above stays in the argument.
    if (!shift()) {
        out->argument |= kPasteKeyColourBit;
    }
    return true;
}

// Head types and end flags of the selected path markers, read from the
// markers once per census.
bool evalArrowHeadRow(int, std::uint16_t parameter, EvaluatedState* out) {
    // Taken by reference because the heads read below are written back as a cache in the census.
    SelectionCensus& c = S().census;
    // Type 4 means the heads have not been read yet; it equals none of the parameters 0 to 3
    // compared below.
    if (c.arrowHeadType == 4 && hasSketch()) {
        const PathMarkerHeads heads = selectedPathMarkerHeads();
        c.arrowHeadType = heads.type;
        c.arrowHeadEnd = heads.end;
    }
    const int p = parameter;
    *out = {.text = static_cast<std::uint16_t>(text::FirstArrowHead + p),
            .state = 0,
            .handler = handler_slot::ArrowHead,
            .argument = p + (shift() ? 0x100 : 0)};
    bool enabled = hasSketch() && c.counter(genus::PathMarker) != 0;
    // Parameters 0 to 3 stand for head types, higher ones for ends. Parameter 4 is checked when
    // the end value is 1 and parameter 5 when it is 0. An end value of 3 disables both, and 2
    // leaves them unchecked without disabling them.
    if (p <= 3) {
        if (p == c.arrowHeadType) {
            out->state = menu_state::Checked;
        }
    } else if (c.arrowHeadEnd == 5 - p) {
        out->state = menu_state::Checked;
    } else if (c.arrowHeadEnd == 3) {
        enabled = false;
    }
    return enabled;
}

bool evalStateProgramRow(int entry, std::uint16_t, EvaluatedState* out) {
    // The parameter is not needed: the row number selects the program.
    return runStateProgram(entryRow(entry), out);
}

std::array<RowEvaluator, kCommandKindCount> makeEvaluators() {
    // Kind 4 gets no evaluator and stays null, which evaluateRow treats as disabled. A new kind
    // needs a line here and room in kCommandKindCount.
    std::array<RowEvaluator, kCommandKindCount> table{};
    table[row_kind::Plain] = evalPlainRow;
    table[row_kind::StateProgram] = evalStateProgramRow;
    table[row_kind::UndoRedo] = evalUndoRedoRow;
    table[row_kind::SplitMerge] = evalSplitMergeRow;
    table[row_kind::Toolbox] = evalToolboxRow;
    table[row_kind::SelectAll] = evalSelectAllRow;
    table[row_kind::GridForm] = evalGridFormRow;
    table[row_kind::Grid] = evalGridRow;
    table[row_kind::ShowAllHidden] = evalShowAllHiddenRow;
    table[row_kind::EraseTraces] = evalEraseTracesRow;
    table[row_kind::SnapPoints] = evalSnapPointsRow;
    table[row_kind::TextPalette] = evalTextPaletteRow;
    table[row_kind::PlainWithSketch] = evalPlainRowWithSketch;
    table[row_kind::Save] = evalSaveRow;
    table[row_kind::SaveAs] = evalSaveAsRow;
    table[row_kind::Close] = evalCloseRow;
    table[row_kind::Preferences] = evalPreferencesRow;
    table[row_kind::Paste] = evalPasteRow;
    table[row_kind::Arrange] = evalArrangeRow;
    table[row_kind::ArrowHead] = evalArrowHeadRow;
    table[row_kind::EditCustomTransforms] = evalEditCustomTransformsRow;
    return table;
}

// Filled during static initialisation, so a row evaluated from another file's static initialiser
// may still find null slots.
const std::array<RowEvaluator, kCommandKindCount> kEvaluators = makeEvaluators();

// Argument type 2 carries a genus as its value and the plural flag as its extra.
CaretArg noun(GenusId g, bool plural) {
    return {.type = 2, .value = g, .extra = plural ? 1 : 0};
}

// The common genus of the selected objects that pass `accept`, with their count.
template <typename Accept>
std::pair<GenusId, int> commonOf(Accept accept) {
    // The result stays genus::No with count 0 when there is no sketch or no object passes.
    GenusId common = genus::No;
    int count = 0;
    const Sketch* sketch = currentSketch();
    if (sketch == nullptr) {
        return {common, count};
    }
    // The selection chain can end in null or in the kUnlinked marker, which must not be followed.
    for (GObj* obj = sketch->firstSelected; obj != nullptr && obj != kUnlinked;
         obj = obj->nextSelected) {
        if (accept(obj)) {
            common = commonGenus(common, obj->genus);
            ++count;
        }
    }
    return {common, count};
}

// Chooses the nouns for the text's markers. The first argument starts as the noun for the whole
// selection, and the cases below replace it or add a second one.
std::array<CaretArg, 3> caretArgs(const EvaluatedState& state) {
    const SelectionCensus& c = S().census;
    std::array<CaretArg, 3> args{};
    // Each argument gets a valid string first, so a marker that no case fills does not read a null
    // pointer. The literal is static and outlives this call.
    args.fill({.type = 6, .value = reinterpret_cast<std::intptr_t>(u""), .extra = 0});
    // Coordinates are named as such, not by the genus their value gives them.
    const GenusId named =
        c.count > 0 && c.coordinateCount == c.count ? genus::Coordinate : c.commonGenus;
    // Plural from two objects on; the last flag is set when the whole selection consists of
    // calculations.
    args[0] = nounMarkerArg(named, c.count > 1, c.count > 0 && c.calculationCount == c.count);
    switch (state.state) {
        case menu_state::AnimatableNoun:
            args[0] = noun(c.animatableGenus, c.animatableCount > 1);
            break;
        // Looks at the first selected object alone and names its parents in the second argument.
        // Parents outside genus::gObject are skipped, so they affect neither the common noun nor
        // the plural.
        case menu_state::ParentNouns: {
            const Sketch* sketch = currentSketch();
            GObj* first = sketch != nullptr ? sketch->firstSelected : nullptr;
            GenusId parents = genus::No;
            int n = 0;
            if (first != nullptr && first != kUnlinked) {
                for (GObj* parent : listPointers<GObj>(first->parents)) {
                    if (genusIsA(parent->genus, genus::gObject)) {
                        parents = commonGenus(parents, parent->genus);
                        ++n;
                    }
                }
            }
            args[1] = noun(parents, n > 1);
            break;
        }
        case menu_state::PointAndOthers:
        case menu_state::PictureAndOthers: {
            const KindId k =
                state.state == menu_state::PointAndOthers ? kind::Point : kind::Picture;
            // The selection is divided by kind but named by genus. With one point and two other
            // objects selected, the first noun is singular and the second is the plural of what
            // the two have in common.
            const auto [one, ones] = commonOf([k](const GObj* o) { return o->kind == k; });
            const auto [others, n] = commonOf([k](const GObj* o) { return o->kind != k; });
            args[0] = noun(one, false);
            args[1] = noun(others, n > 1);
            break;
        }
        case menu_state::PolygonNoun:
            // The genus number is computed from the number of selected points: three give 47, four
            // give 48. Renumbering the genera would break this.
            args[0] = noun(static_cast<GenusId>(44 + c.counter(genus::Point)), false);
            break;
        case menu_state::UnmeasuredNoun: {
            // Names only the objects that are not yet of genus UniMeasure, and their count alone
            // decides the plural.
            const auto [g, n] =
                commonOf([](const GObj* o) { return !genusIsA(o->genus, genus::UniMeasure); });
            args[0] = noun(g, n > 1);
            break;
        }
        case menu_state::AxisNoun:
            args[0] = noun(genus::Axis, false);
            break;
        default:
            break;
    }
    return args;
}

void writeMenuItem(CommandEntry& entry, const EvaluatedState& state, bool enabled, bool fullWrite,
                   int previousState) {
    MenuHost* host = S().menuHost;
    // Without a menu host nothing is drawn, but storeEntryState still records the result, so
    // commands can run from keys.
    if (host == nullptr) {
        return;
    }
    // The previous state is tested too, so the control is also updated when the entry leaves the
    // text style state.
    if (state.state == menu_state::TextStyle || previousState == menu_state::TextStyle) {
        host->setTextStyleControlEnabled(enabled);
    }
    if (entry.placement.kind == 1) {
        return;
    }
    // This state stands for a set of items, so the whole set is enabled or disabled and no single
    // item is written.
    if (state.state == menu_state::CustomTransformItems) {
        host->setCustomTransformItemsEnabled(enabled);
        enableCustomTransformItems(enabled);
        return;
    }
    const bool checked =
        state.state == menu_state::CommonNounChecked || state.state == menu_state::Checked;
    // With the text unchanged, the host gets just the enabled and check flags, which saves
    // building the text. forceTextWrite overrides this.
    if (!fullWrite && !S().forceTextWrite) {
        host->setItemState(entry.placement.menu, entry.placement.position, enabled, checked);
        return;
    }
    // The index comes from the entry's address, so `entry` must be an element of the entries array
    // and not a copy.
    const auto index = static_cast<int>(&entry - S().entries.data());
    // The submenu is put up, or taken down when the entry leaves that state, before the item's own
    // text is written.
    if (state.state == menu_state::ArcInteriorSubmenu) {
        showArcInteriorSubmenu(index, state.text == text::ArcInteriors);
    } else if (previousState == menu_state::ArcInteriorSubmenu) {
        restoreArcInteriorItem();
    }
    std::u16string text = evaluatedMenuText(state);
    // An item that opens the submenu gets no shortcut text. For the others the lookup goes by
    // entry id and Shift mode.
    if (state.state != menu_state::ArcInteriorSubmenu) {
        text +=
            shortcutTextFor(S().menus.shortcuts, kFirstCommandEntryId + index, S().shiftMenuMode);
    }
    host->setItem(entry.placement.menu, entry.placement.position,
                  {.text = std::move(text), .enabled = enabled, .checked = checked});
}

void storeEntryState(int index, bool enabled, const EvaluatedState& state) {
    CommandEntry* entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    const int previousState = entry->state;
    // An equal text number does not prove an equal text: a nonzero state can insert nouns that
    // follow the selection. Such a state, before or now, therefore forces a full write, as when an
    // item goes from checked back to state 0.
    const bool fullWrite = state.state != 0 || previousState != 0 || state.text != entry->text;
    const bool changed = fullWrite || (entry->enabled != 0) != enabled;
    if (changed) {
        writeMenuItem(*entry, state, enabled, fullWrite, previousState);
    }
    // Stored even when the item is disabled or was not redrawn, because runCommandEntry later
    // takes handler and argument from here.
    entry->text = state.text;
    entry->enabled = enabled ? 1 : 0;
    entry->state = static_cast<std::int16_t>(state.state);
    entry->handler = state.handler;
    entry->argument = state.argument;
}

}  // namespace

const std::array<RowEvaluator, kCommandKindCount>& rowEvaluators() {
    return kEvaluators;
}

bool evaluateRow(int entry, int row, EvaluatedState* out) {
    // The result is cleared first, so a row outside the table or without an evaluator leaves an
    // empty state and not old values.
    const CommandRow* record = commandRow(row);
    *out = {};
    if (record == nullptr || record->kind >= kCommandKindCount ||
        kEvaluators[record->kind] == nullptr) {
        return false;
    }
    // Some evaluators read the row back from the entry, so `entry` should hold this same `row`.
    // With an index that has no entry, a plain row's argument would be -1.
    return kEvaluators[record->kind](entry, record->parameter, out);
}

void evaluateCommandEntry(int index) {
    const CommandEntry* entry = commandEntryAt(index);
    if (entry == nullptr) {
        return;
    }
    // The evaluator must run before the handler test, since it fills in the handler and argument
    // that are tested.
    EvaluatedState state;
    // An item whose handler cannot run in this program would do nothing: it stays disabled.
    const bool enabled =
        evaluateRow(index, entry->row, &state) && commandHandlerCanRun(state.handler, state.argument);
    storeEntryState(index, enabled, state);
}

// Stores a state worked out by the caller. Neither the evaluator nor the handler test runs, so
// `enabled` is taken as given.
void setCommandEntryState(int index, bool enabled, const EvaluatedState& state) {
    storeEntryState(index, enabled, state);
}

std::u16string evaluatedMenuText(const EvaluatedState& state) {
    // The service builds these texts itself and is told just whether it is a redo, which either of
    // the two redo texts means. Without the service the template below is returned unchanged.
    if (state.state == menu_state::UndoRedo && S().services.undoMenuText != nullptr) {
        return S().services.undoMenuText(state.text == kRedoText || state.text == kRedoNamedText);
    }
    const std::u16string templ(groupStringView(kCommandMenuTextGroup, state.text));
    // These states have no nouns to insert, so the selection is not examined.
    if (state.state == menu_state::Plain || state.state == menu_state::Checked ||
        state.state == menu_state::Unchecked || state.state == menu_state::UndoRedo) {
        return templ;
    }
    const std::array<CaretArg, 3> args = caretArgs(state);
    char16_t buffer[kMenuTextUnits];
    // Expansion works in a fixed buffer and is given its size of 256 units, so that is the limit
    // for a menu text with nouns.
    expandCaretMarkers(buffer, args.data(), templ.c_str(), 3, kMenuTextUnits);
    return std::u16string(buffer);
}

}  // namespace trellion
