// After the program's real start-up every hook of every service table is
// filled, unless it is on the program's short list of hooks left empty on
// purpose. The tables are walked field by field, so a hook added later
// without a filler fails here too.
#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "actions/buttons/button_services.h"
#include "actions/pictures/picture_handle_drag.h"
#include "commands/command_handlers.h"
#include "commands/command_services.h"
#include "commands/commands_state.h"
#include "commands/edit/edit_services.h"
#include "commands/handlers/handler_services.h"
#include "compute/calculator/calc_editor.h"
#include "compute/compute_services.h"
#include "core/display_metrics.h"
#include "dialogs/doc_options/doc_options_dialog.h"
#include "dialogs/hooks_left_empty.h"
#include "dialogs/preferences/pref_session.h"
#include "dialogs_program_test.h"
#include "document/document_file.h"
#include "document/document_names.h"
#include "document/document_record.h"
#include "document/engine_startup.h"
#include "document/legacy/legacy_buttons.h"
#include "document/online/remote_download.h"
#include "document/page_switching.h"
#include "document/picture_export.h"
#include "document/picture_records.h"
#include "document/preferences_file.h"
#include "document/sketch_records.h"
#include "document/web/web_export_services.h"
#include "draw/view_services.h"
#include "interact/interact_services.h"
#include "mathtext/captions/text_reference_hooks.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/object_text_services.h"
#include "model/crossings/sampled_path_intersection.h"
#include "model/drag/drag_motion_hooks.h"
#include "model/model_services.h"
#include "model/order/picture_hooks.h"
#include "model/update/draw_port_interface.h"
#include "shell/bars/custom_tool_popup.h"
#include "support/struct_fields.h"

namespace trellion {
namespace {

template <class T>
struct IsStdFunction : std::false_type {};
template <class R, class... A>
struct IsStdFunction<std::function<R(A...)>> : std::true_type {};

// "Table::hook" for every hook of the table that is empty.
template <class Table>
void collectEmpty(std::string_view tableName, const Table& table, std::vector<std::string>& empty) {
    testing::forEachField(table, [&](std::string_view hook, const auto& field) {
        using Field = std::remove_cvref_t<decltype(field)>;
        bool isEmpty = false;
        if constexpr (std::is_pointer_v<Field> && std::is_function_v<std::remove_pointer_t<Field>>)
            isEmpty = field == nullptr;
        else if constexpr (IsStdFunction<Field>::value)
            isEmpty = !field;
        if (isEmpty) empty.push_back(std::string(tableName) + "::" + std::string(hook));
    });
}

class ServiceHooksTest : public testing::DialogsProgramTest {};

TEST_F(ServiceHooksTest, TheProgramsStartUpFillsEveryHookNotLeftEmptyOnPurpose) {
    std::vector<std::string> empty;
#define TABLE(Type, table) collectEmpty(#Type, static_cast<const Type&>(table), empty)
    TABLE(DisplayServices, displayServices());
    TABLE(ModelServices, modelServices());
    TABLE(DragMotionHooks, dragMotionHooks());
    TABLE(PictureHooks, pictureHooks());
    TABLE(SampledCurveHooks, sampledCurveHooks());
    TABLE(InPlaceEditServices, mathTextState().inPlaceEditServices);
    TABLE(ObjectTextServices, objectTextServices());
    TABLE(TextReferenceHooks, textReferenceHooks());
    TABLE(ComputeServices, computeServices());
    TABLE(CalcEditorServices, calcEditorServices());
    TABLE(EngineStartHooks, engineStartHooks());
    TABLE(UpperLayerEntries, upperLayerEntries());
    TABLE(DocumentShellServices, documentShellServices());
    TABLE(WebExportServices, webExportServices());
    TABLE(DocumentNameServices, documentNameServices());
    TABLE(DownloadWaitServices, downloadWaitServices());
    TABLE(SketchRecordServices, sketchRecordServices());
    TABLE(PictureObjectHooks, pictureObjectHooks());
    TABLE(PreferenceFontServices, preferenceFontServices());
    TABLE(PageSwitchServices, pageSwitchServices());
    TABLE(PictureExportHooks, pictureExportHooks());
    TABLE(LegacyButtonServices, legacyButtonServices());
    TABLE(DocumentFileServices, documentFileServices());
    TABLE(PictureDragHooks, pictureDragHooks());
    TABLE(ButtonServices, buttonServices());
    TABLE(InteractServices, interactServices());
    TABLE(EditServices, editServices());
    TABLE(CommandHandlerServices, commandHandlerServices());
    TABLE(CommandServices, commandServices());
    TABLE(ConstructionProgramServices, commandsState().undo.programs);
    TABLE(CustomToolPopupHooks, customToolPopupHooks());
    TABLE(DocOptionsServices, docOptionsServices());
    TABLE(PrefApplyServices, prefApplyServices());
#undef TABLE
    for (int slot = 0; slot < kCommandHandlerCount; ++slot)
        if (slot != handler_slot::Unused && commandHandler(slot) == nullptr)
            empty.push_back("CommandHandlerTable::" + std::to_string(slot));
    if (drawPortServices() == nullptr) empty.push_back("DrawPortServices");
    if (sketchServices() == nullptr) empty.push_back("SketchServices");
    if (shellServices() == nullptr) empty.push_back("ShellServices");

    std::set<std::string> onPurpose;
    for (const HookLeftEmpty& hook : hooksLeftEmpty())
        onPurpose.insert(std::string(hook.table) + "::" + std::string(hook.hook));
    std::set<std::string> stillListed = onPurpose;
    for (const std::string& hook : empty) {
        EXPECT_TRUE(onPurpose.count(hook)) << hook << " is empty after the program's start-up";
        stillListed.erase(hook);
    }
    // A hook on the list that the program fills after all is taken off it.
    for (const std::string& hook : stillListed) ADD_FAILURE() << hook << " is filled but listed as left empty";
}

}  // namespace
}  // namespace trellion
