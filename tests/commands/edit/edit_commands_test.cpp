// The Edit commands in the engine: the blink's phases on the clock (and the
// phases a slow display skips), Hide waiting for its fade, Cut deleting only
// what the clipboard took, the Paste item's texts and arguments from the
// clipboard's state, and colouring the selection.
#include <QMimeData>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "actions/buttons/button_services.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/run_menu_command.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "commands/rows/command_handlers.h"
#include "commands/commands_state.h"
#include "commands/edit/blink_objects.h"
#include "commands/edit/clipboard_commands.h"
#include "commands/edit/clipboard_state.h"
#include "commands/edit/color_selection.h"
#include "commands/menus/menu_builder.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_menu_text.h"
#include "../commands_fixture.h"
#include "compute/tables/table_text.h"
#include "core/memory/memory_reserve.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/clipboard_platform.h"
#include "document/clipboard/script_clip_data.h"
#include "document/open_document/document_record.h"
#include "mathtext/labels/object_labels.h"
#include "draw/shapes/gobj_draw_scope.h"
#include "draw/view_services.h"
#include "model/constraints/constraint.h"
#include "model/objects/hidden_state.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/preferences.h"
#include "support/fake_metrics_port.h"
#include "support/manual_clock.h"

namespace trellion::testing {
namespace {

// A view that shows every document: blinks run on it.
class ShowingShell : public ShellServices {
  public:
    void refreshDocumentViews(DocumentRecord*, bool) override { ++redraws; }
    bool getActiveViewPort(DocumentRecord*, DrawPort** port) override {
        *port = &port_;
        return true;
    }
    bool syncVisibleRectFromMainView(DocumentRecord*) override { return true; }
    DeviceRect viewClientRect(void*) override { return {0, 0, 400, 300}; }
    void sendMainWindowCommand(int) override {}
    void showFormatBarIfWanted() override {}
    int redraws = 0;

  private:
    DrawPort port_;
};

// What the fake clipboard received, and whether it takes the next copy.
struct FakeClipboard {
    bool takes = true;
    QStringList formats;
    std::optional<QByteArray> script;
    std::optional<std::string> text;
};
FakeClipboard* gClipboard = nullptr;

class EditCommandsTest : public CommandsTest {
  protected:
    void SetUp() override {
        CommandsTest::SetUp();
        installUndoServices();
        sketch->document = &document;
        sketch->window = {0, 0, 400, 300};
        previousShell = shellServices();
        setShellServices(&shell);
        gClipboard = &clipboard;
        clipboardPlatform().place = [](std::unique_ptr<QMimeData> data, const std::string* text) {
            gClipboard->formats = data->formats();
            gClipboard->text = text != nullptr ? std::optional<std::string>(*text) : std::nullopt;
            gClipboard->script = data->hasFormat(kScriptFormatName)
                                     ? std::optional<QByteArray>(data->data(kScriptFormatName))
                                     : std::nullopt;
            return gClipboard->takes;
        };
        clipboardPlatform().read = [](const char* format) -> std::optional<QByteArray> {
            return QByteArray(format) == kScriptFormatName ? gClipboard->script : std::nullopt;
        };
    }
    void TearDown() override {
        finishBlink();
        setShellServices(previousShell);
        gClipboard = nullptr;
        sketch->document = nullptr;
        CommandsTest::TearDown();
    }
    std::u16string undoText() const { return formatUndoMenuText(sketch, evalUndoRedoRow(0, false).text, 0); }
    static int objectCount(const Sketch* s) {
        int n = 0;
        for (GObj* obj = s->firstObject; obj != nullptr; obj = obj->next) {
            ++n;
        }
        return n;
    }
    // The phases the blink shows, one per pass, the clock moving `msPerPass`.
    std::vector<int> phasesSeen(int msPerPass) {
        std::vector<int> phases;
        while (blinkRunning()) {
            runDueTasks();
            if (blinkRunning() && (phases.empty() || phases.back() != drawingState().fadeLevel)) {
                phases.push_back(drawingState().fadeLevel);
            }
            clock.advance(msPerPass);
        }
        return phases;
    }

    ManualClock clock;
    DocumentRecord document;
    ShowingShell shell;
    ShellServices* previousShell = nullptr;
    FakeClipboard clipboard;
};

std::vector<int> run(int from, int to) {
    std::vector<int> phases;
    for (int p = from;; p += from < to ? 1 : -1) {
        phases.push_back(p);
        if (p == to) {
            return phases;
        }
    }
}

// Each style's start, direction and length; on time every phase shows once
// for its share of the duration.
TEST_F(EditCommandsTest, BlinkStylesRunTheirTwentyPhasesOnTime) {
    struct Case {
        int style;
        bool fast;
        int msPerPhase;
        std::vector<int> phases;
    };
    const Case cases[] = {
        {blink_style::FadeOut, false, 25, run(1, 20)},
        {blink_style::FadeIn, false, 25, run(20, 1)},
        {blink_style::FromMiddleUp, false, 25, run(10, 20)},
        {blink_style::FromMiddleDown, false, 25, run(10, 1)},
        {blink_style::SlowFadeOut, false, 50, run(1, 20)},
        {blink_style::FadeIn, true, 12, run(20, 1)},
    };
    GObj* p = freePointInSketch(10, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const TimeValue start = clock.now();
        blinkObjects(c.style, {p}, c.fast);
        EXPECT_NE(gobjDrawFlags(p) & kDrawBlinking, 0);
        // One pass a millisecond: each phase waits for its own time.
        std::vector<int> phases;
        std::vector<TimeValue> shownAt;
        while (blinkRunning()) {
            runDueTasks();
            if (blinkRunning() && (phases.empty() || phases.back() != drawingState().fadeLevel)) {
                phases.push_back(drawingState().fadeLevel);
                shownAt.push_back(clock.now());
            }
            clock.advance(1);
        }
        EXPECT_EQ(phases, c.phases);
        ASSERT_GE(shownAt.size(), 2u);
        EXPECT_EQ(shownAt[1] - shownAt[0], c.msPerPhase);
        EXPECT_LE(clock.now() - start, static_cast<TimeValue>(c.msPerPhase) * 21);
        EXPECT_EQ(gobjDrawFlags(p) & kDrawBlinking, 0);
        EXPECT_EQ(drawingState().fadeLevel, 0);
    }
}

// A display slower than the phases: the step widens and the blink skips
// phases instead of taking longer.
TEST_F(EditCommandsTest, ALateBlinkSkipsPhases) {
    GObj* p = freePointInSketch(10, 10);
    const TimeValue start = clock.now();
    blinkObjects(blink_style::FadeIn, {p}, false);
    const std::vector<int> phases = phasesSeen(60);
    ASSERT_GE(phases.size(), 2u);
    EXPECT_LT(phases.size(), 10u);
    EXPECT_EQ(phases.front(), 20);
    for (std::size_t i = 1; i < phases.size(); ++i) {
        EXPECT_LT(phases[i], phases[i - 1]);
    }
    EXPECT_LE(clock.now() - start, 600);
}

TEST_F(EditCommandsTest, HideFadesTheObjectsOutBeforeHidingThem) {
    GObj* p = freePointInSketch(0, 0);
    GObj* q = freePointInSketch(10, 0);
    selectOnly({p, q});
    ASSERT_EQ(commandHandler(handler_slot::Hide)(0), 0);
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_NE(gobjDrawFlags(q) & kDrawBlinking, 0);
    const std::vector<int> phases = phasesSeen(25);
    EXPECT_EQ(phases, run(1, 20));
    EXPECT_EQ(p->hidden, kHiddenByUser);
    EXPECT_EQ(q->hidden, kHiddenByUser);
    EXPECT_EQ(undoText(), u"&Undo Hide Points");

    // Show All Hidden shows them at once and fades them in.
    ASSERT_EQ(commandHandler(handler_slot::ShowAllHidden)(0), 0);
    EXPECT_EQ(p->hidden, kShown);
    EXPECT_EQ(phasesSeen(25), run(20, 1));
}

// Buttons and the crop blink through the same blink as Hide: what follows
// the blink runs when it ends.
TEST_F(EditCommandsTest, TheButtonsBlinkIsTheCommandsBlink) {
    GObj* p = freePointInSketch(10, 10);
    const auto blink = buttonServices().blinkObjects;
    ASSERT_NE(blink, nullptr);
    bool ended = false;
    blink(&p, 1, blink_style::FadeOut, false, [&ended] { ended = true; });
    EXPECT_TRUE(blinkRunning());
    EXPECT_FALSE(ended);
    EXPECT_EQ(phasesSeen(25), run(1, 20));
    EXPECT_TRUE(ended);
}

// A command run while a blink shows ends it first: Undo right after Hide
// undoes the hide.
TEST_F(EditCommandsTest, ACommandEndsTheRunningBlinkFirst) {
    GObj* p = freePointInSketch(0, 0);
    selectOnly({p});
    ASSERT_EQ(commandHandler(handler_slot::Hide)(0), 0);
    ASSERT_TRUE(blinkRunning());
    const int undo = newCommandEntry({.kind = 0, .menu = 1, .position = 0}, command_row::Undo);
    flushCommandStates();
    runCommandEntry(undo);
    EXPECT_FALSE(blinkRunning());
    EXPECT_EQ(p->hidden, kShown);
}

// Cut deletes the selection only once the clipboard has taken the copy.
TEST_F(EditCommandsTest, CutDeletesOnlyWhatTheClipboardTook) {
    for (const bool takes : {false, true}) {
        SCOPED_TRACE(takes);
        GObj* a = freePointInSketch(100, 100);
        GObj* b = freePointInSketch(200, 150);
        GObj* segment = constructInSketch(constraint::Segment, {a, b});
        const int before = objectCount(sketch);
        clipboard.takes = takes;
        selectOnly({segment});
        commandHandler(handler_slot::Cut)(0);
        ASSERT_TRUE(clipboard.script.has_value());
        EXPECT_EQ(objectCount(sketch), takes ? before - 1 : before);
        EXPECT_EQ(currentUndoRecord(sketch) != nullptr, takes);
        deselectAll();
    }
}

// Copy places the metafile, the bitmap (with Qt's image beside it), the
// script and the whole document, in that order, and three pastes each make
// a copy.
TEST_F(EditCommandsTest, CopyThenPasteThreeTimesMakesThreeCopies) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 150);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    selectOnly({segment});
    ASSERT_EQ(commandHandler(handler_slot::Copy)(0), 0);
    EXPECT_EQ(clipboard.formats, (QStringList{"image/x-emf", "image/bmp", "application/x-qt-image",
                                              kScriptFormatName, kDocumentMimeType}));
    EXPECT_TRUE(pasteAnchor().set);
    EXPECT_EQ(pasteAnchor().x, 100 - sketch->window.left);
    setClipboardState(clipboard_flag::Objects, 0);
    const int before = objectCount(sketch);
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(commandHandler(handler_slot::Paste)(0), 0);
        EXPECT_EQ(objectCount(sketch), before + 3 * i);
    }
}

// A copy takes from the document and changes nothing of it: Quit asks no
// question after a Copy alone.
TEST_F(EditCommandsTest, CopyLeavesTheDocumentUnchanged) {
    FakeMetricsPort port;
    port.install();
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 150);
    GObj* segment = constructInSketch(constraint::Segment, {a, b});
    for (GObj* obj : {a, b, segment}) {
        showObjectLabel(obj, true, nullptr, true);
    }
    // A point without a shown label, where new points are labelled: its copy
    // gets a label shown.
    GObj* middle = constructInSketch(constraint::Midpoint, {segment});
    const std::int32_t labelledWas = globalPreferences().sketch.labelNewPoints;
    globalPreferences().sketch.labelNewPoints = 1;
    sketch->prefs.labelNewPoints = 1;
    document.pages.push_back(sketch);
    document.modified = 0;
    sketch->savedChangeCount = sketch->changeCount;
    ASSERT_FALSE(isDocumentModified(&document));
    selectOnly({a, b, segment, middle});
    ASSERT_EQ(commandHandler(handler_slot::Copy)(0), 0);
    globalPreferences().sketch.labelNewPoints = labelledWas;
    ASSERT_TRUE(clipboard.script.has_value());
    EXPECT_FALSE(isDocumentModified(&document));
    // A change of the page itself still marks it.
    showObjectLabel(a, false, nullptr, true);
    EXPECT_TRUE(isDocumentModified(&document));
    document.pages.clear();
}

// A table copied alone also goes as its text, for pasting into other
// programs; with anything else beside it there is no text.
TEST_F(EditCommandsTest, CopyingATableAloneAddsItsText) {
    GObj* point = freePointInSketch(10, 20);
    GObj* table = constructInSketch(constraint::UserTabulation, {point});
    ASSERT_NE(table, nullptr);
    char* expected = tableToText(table, '\t');
    ASSERT_NE(expected, nullptr);
    const std::string text(expected);
    freeWithReserve(expected);
    EXPECT_FALSE(text.empty());
    // Out of sight nothing is drawn as a picture: the text is what matters.
    sketch->window = {3000, 3000, 3400, 3300};

    selectOnly({table});
    ASSERT_EQ(commandHandler(handler_slot::Copy)(0), 0);
    EXPECT_EQ(clipboard.text, std::optional<std::string>(text));
    EXPECT_TRUE(clipboard.script.has_value());

    selectOnly({table, point});
    ASSERT_EQ(commandHandler(handler_slot::Copy)(0), 0);
    EXPECT_FALSE(clipboard.text.has_value());
    EXPECT_TRUE(clipboard.script.has_value());
}

TEST_F(EditCommandsTest, PasteItemNamesWhatTheClipboardHolds) {
    GObj* p = freePointInSketch(0, 0);
    struct Case {
        std::uint32_t flags;
        std::int32_t pictureCode;
        bool shift;
        const char16_t* text;
        bool enabled;
        std::int32_t argument;
    };
    const Case cases[] = {
        {0, 0, false, u"&Paste", false, 0},
        {clipboard_flag::Objects, 0, false, u"&Paste", true, 0},
        {clipboard_flag::Objects | clipboard_flag::Picture, 98, false, u"&Paste", true, 0},
        {clipboard_flag::Picture, 0, false, u"&Paste Picture", true, kPasteKeyColourBit},
        {clipboard_flag::Picture, 78, true, u"&Paste Picture", true, 0},
        {clipboard_flag::Picture, 98, false, u"&Paste Drawing", true, kPasteKeyColourBit},
        {clipboard_flag::UnicodeText, 0, false, u"&Paste", false, 0},
        // A whole document alone opens; beside a picture the picture goes.
        {clipboard_flag::Document, 0, false, u"&Paste", true, 0},
        {clipboard_flag::Document | clipboard_flag::Picture, 0, false, u"&Paste Picture", true,
         kPasteKeyColourBit},
    };
    selectOnly({p});
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.flags << " " << c.pictureCode << " " << c.shift);
        setClipboardState(c.flags, c.pictureCode);
        setShiftMenuMode(c.shift);
        const RowResult row = evaluate(command_row::Paste);
        EXPECT_EQ(row.text, std::u16string(c.text));
        EXPECT_EQ(row.enabled, c.enabled);
        if (c.enabled) {
            EXPECT_EQ(row.argument, c.argument);
        }
    }
    setShiftMenuMode(false);
}

// Only a change of what the clipboard holds marks the Paste item's group.
TEST_F(EditCommandsTest, ClipboardStateMarksThePasteGroupOnlyWhenItChanges) {
    flushCommandStates();
    setClipboardState(clipboard_flag::Picture, 98);
    EXPECT_EQ(clipboardState().pictureGenus, genus::Drawing);
    EXPECT_NE(commandsState().dirtyMask & commandGroupBit(5), 0u);
    flushCommandStates();
    setClipboardState(clipboard_flag::Picture, 98);
    EXPECT_EQ(commandsState().dirtyMask & commandGroupBit(5), 0u);
    setClipboardState(clipboard_flag::Picture, 78);
    EXPECT_EQ(clipboardState().pictureGenus, genus::ImportedPicture);
}

// A colour goes to every selected object that has one and becomes its
// class's default, unless the defaults are kept.
TEST_F(EditCommandsTest, ColoringSetsTheSelectionAndTheDefaultsUnlessKept) {
    GObj* p = freePointInSketch(0, 0);
    const int pointClass = kindClass(p->kind).colourClass(p);
    SketchPreferences& prefs = sketch->prefs;
    const std::uint32_t original = prefs.componentColors[static_cast<std::size_t>(pointClass)];
    selectOnly({p});
    colorSelection(0x00123456, true);
    EXPECT_EQ(p->color, 0x00123456u);
    EXPECT_EQ(prefs.componentColors[static_cast<std::size_t>(pointClass)], original);
    colorSelection(0x00654321, false);
    EXPECT_EQ(p->color, 0x00654321u);
    EXPECT_EQ(prefs.componentColors[static_cast<std::size_t>(pointClass)], 0x00654321u);
    // The colour menu's items reach the same road.
    ASSERT_TRUE(runMenuCommand(kFirstColorItemId + 3));
    EXPECT_EQ(p->color, standardMenuColor(3));
}

}  // namespace
}  // namespace trellion::testing
