// What the command handlers ask of the shell and of parts still to come
// (frame commands, the collection dialog and downloads, tool playback,
// pointer tools, motions). A null query answers "no", a null action does
// nothing; a handler whose only work is such an action is put in its slot
// only when the action is there (installShellCommandHandlers), so that no
// enabled menu item does nothing.
#pragma once

#include <cstdint>
#include <string>

namespace trellion {

// The frame's own command ids.
namespace frame_command {
inline constexpr std::int32_t New = 57600;
inline constexpr std::int32_t Open = 57601;
inline constexpr std::int32_t Save = 57603;
inline constexpr std::int32_t SaveAs = 57604;
inline constexpr std::int32_t PageSetup = 57606;
inline constexpr std::int32_t Print = 57607;
inline constexpr std::int32_t PrintPreview = 57609;
inline constexpr std::int32_t SaveAsHtml = 33902;
}  // namespace frame_command

struct CommandHandlerServices {
    void (*beep)();
    // Sends the main frame one of its commands; hasFrameCommand says which
    // of them the frame carries out.
    void (*frameCommand)(std::int32_t id);
    bool (*hasFrameCommand)(std::int32_t id);
    void (*closeActiveWindow)();
    void (*setToolPaletteVisible)(bool visible);
    void (*setTextPaletteVisible)(bool visible);
    void (*setMotionControllerVisible)(bool visible);
    // A custom tool applied step by step.
    bool (*toolPlaybackRunning)();
    void (*stopToolPlayback)();
    // Asks whether to stop the playback; false when the user declines.
    bool (*confirmStopToolPlayback)();
    // The collection dialog for row 17 or 18, prefilled with `code`; false
    // on Cancel. The answer is cut to `limit` characters.
    bool (*askCollectionCode)(int row, std::u16string& code, int limit);
    // Downloads and opens what the location names: 0, 105 when cancelled,
    // or an error code.
    std::int32_t (*resolveDocumentUrl)(const std::u16string& location);
    // The location template of row 17's or row 18's service, "^A" standing
    // for the code; empty while none is set, which keeps the row disabled.
    std::u16string (*collectionTemplate)(int row);
    // Escape's cascade.
    bool (*freehandStrokeActive)();
    void (*cancelFreehandStroke)();
    void (*endPendingToolAction)();
    // Selects the default tool when the pointer is idle; true when the tool
    // changed.
    bool (*selectDefaultTool)();
    // Stops the playing sound buttons; true when one was playing.
    bool (*stopSoundButtons)();
    void (*stopAllMotions)();
};

// The services and the small state the handlers keep between runs.
struct CommandHandlerState {
    CommandHandlerServices services{};
    // The collection codes entered last (rows 17 and 18).
    std::u16string lastRoomcode;
    std::u16string lastBazaarKey;
    // The arc interior submenu's item the menu layer saw chosen: 0 the
    // sector, 1 the segment.
    int arcInteriorItem = 0;
    // Styles the Style command made the default for new objects (-1: none).
    std::int32_t defaultLinePattern = -1;
    std::int32_t defaultLineWidth = -1;
    std::int32_t defaultPointSize = -1;
};

CommandHandlerState& commandHandlerState();
CommandHandlerServices& commandHandlerServices();

// Installs the services and fills the handler slots whose only work is one
// of them (Open, Save, New, Print, Close and the palettes): a frame command's
// slot only when the frame has that command.
void installShellCommandHandlers(const CommandHandlerServices& services);

}  // namespace trellion
