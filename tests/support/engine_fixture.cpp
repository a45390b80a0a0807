#include "support/engine_fixture.h"

#include "commands/commands_startup.h"
#include "compute/compute_services.h"
#include "core/alerts/alert_presenter.h"
#include "core/alerts/status_prompt.h"
#include "core/encodings/text_encoding.h"
#include "core/listeners.h"
#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"
#include "core/platform/support_files.h"
#include "core/streams/stream.h"
#include "core/styles/default_text_style.h"
#include "core/styles/display_metrics.h"
#include "core/styles/font_lookup.h"
#include "core/tasks/deferred_callbacks.h"
#include "core/tasks/task_list.h"
#include "core/tasks/time_base.h"
#include "core/tasks/worker_pool.h"
#include "core/text/engine_strings.h"
#include "core/text/string_groups.h"
#include "document/engine_startup.h"
#include "document/preferences/preferences_file.h"
#include "mathtext/mathtext_state.h"
#include "model/constraints/constraint_functions.h"
#include "model/geometry/display_units.h"
#include "model/object_model_state.h"
#include "model/paths/path_methods.h"
#include "model/paths/random_generator.h"
#include "model/sketch/preferences.h"

namespace trellion::testing {

void startTestEngine() {
    setHeapRefusalHook(nullptr);
    swapListArena(nullptr);
    resetTaskList();
    setDisplayUnits(DisplayUnits{});
    resetObjectModelState();
    resetComputeState();
    // The product's own start-up road, with the test seams above kept.
    EXPECT_NE(startUpEngineWithCommands(), 0);
    // Tests start from the record's plain values, not from what this desktop
    // gives the defaults (the colours and resolution of the machine), and
    // with the default text styles not yet parsed, so a test's font list counts.
    resetGlobalPreferences();
    setDisplayUnits(DisplayUnits{});
    forgetDefaultTextStyles();
    setRandomSeed(kInitialRandomSeed);
}

void stopTestEngine() {
    setSupportFileFolder({});
    // The engine shuts down with its tasks queued, as the program does: each
    // owner takes its own out, and the list is emptied of the rest last.
    shutDownEngine();
    resetPathMethods();
    resetMathTextState();
    resetObjectModelState();
    resetComputeState();
    setDisplayUnits(DisplayUnits{});
    resetConstraintFunctions();
    invalidateStatusPrompt();
    setShowStatusPrompt(nullptr);
    setAlertPresenter(nullptr);
    setFontByFaceLookup(nullptr);
    forgetDefaultTextStyles();
    clearGroupStringOverrides();
    setProcessorCount(0);
    setWallClock(nullptr);
    setSlotLockRefusal(nullptr);
    resetTaskList();
    setDisplayServices({});
    initDisplayMetrics();
    setNumericLocaleName(nullptr);
    setTimeSource(nullptr, 0);
    swapListArena(nullptr);
    setHeapRefusalHook(nullptr);
    setEngineStartHooks({});
    setPreferencesPath({});
}

}  // namespace trellion::testing
