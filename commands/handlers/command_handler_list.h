// The command handlers the engine carries out itself, by handler number.
// Each masks its argument to the bits it documents: some state programs
// hand context bits (14 and 15) to handlers whose rows keep them.
#pragma once

#include <cstdint>

#include "commands/rows/command_handlers.h"

namespace trellion {

// Puts every handler whose work the engine has into its slot.
void fillEngineCommandHandlers(CommandHandlerTable& table);
// The needs of the engine's handlers whose work ends in a dialog of the
// layers above: without that dialog installed they stay disabled.
void fillEngineCommandHandlerNeeds(CommandHandlerNeeds& needs);

// Motions (18, 34, 20, 33).
std::int32_t animateCommand(std::int32_t argument);
std::int32_t pauseResumeCommand(std::int32_t argument);
std::int32_t changeSpeedCommand(std::int32_t argument);
std::int32_t stopAnimationCommand(std::int32_t argument);
// Stops the motions of every open sketch (45).
std::int32_t stopAllSketchesCommand(std::int32_t argument);

// The Motion Controller bar's commands, on the front sketch: the selection's
// motions when something is selected, else all (Stop then selects what it
// stopped). Play resumes paused motions and animates the selection.
namespace motion_bar {
inline constexpr int Play = 0;
inline constexpr int Stop = 1;
inline constexpr int Pause = 2;
inline constexpr int Faster = 3;
inline constexpr int Slower = 4;
inline constexpr int Reverse = 7;
}  // namespace motion_bar
void motionBarCommand(int command);
// The bar's typed speed: a rate (1 is medium) for the selection's motions,
// or all when nothing is selected.
void motionBarSetRate(double rate);

// A new action button on the selection (25).
std::int32_t actionButtonCommand(std::int32_t argument);

// Construction (handlers 1, 2, 3, 41, 66, 67, 68).
std::int32_t constructStraightObjects(std::int32_t constraint);
std::int32_t constructIntersections(std::int32_t argument);
std::int32_t constructPathIntersections(std::int32_t argument);
std::int32_t constructPointsOnPaths(std::int32_t argument);
std::int32_t constructEquations(std::int32_t argument);
std::int32_t constructCoordinatePairs(std::int32_t polar);
std::int32_t constructValuesOfPoints(std::int32_t argument);

// A sampler's resolution (71).
std::int32_t resolutionCommand(std::int32_t argument);

// Iterate (61) and the selected iterations' depth (72).
std::int32_t iterateHandler(std::int32_t argument);
std::int32_t iterationsHandler(std::int32_t argument);

// Hiding, showing, tracing, labels and style (11, 12, 19, 35, 39).
std::int32_t hideCommand(std::int32_t argument);
std::int32_t showAllHiddenCommand(std::int32_t argument);
std::int32_t traceCommand(std::int32_t argument);
std::int32_t showLabelsCommand(std::int32_t show);
std::int32_t styleCommand(std::int32_t argument);

// Marks the current sketch's document changed and the command groups dirty.
void markDocumentChanged(std::uint32_t groups);
// Plot Function (handler 50).
std::int32_t plotFunctionCommand(std::int32_t argument);
// New objects take the styles the style items made the default.
struct GObjHead;
void applyDefaultObjectStyle(GObjHead* head);

// Selection (23, 24).
std::int32_t selectAllCommand(std::int32_t genus);
std::int32_t selectRelativesCommand(std::int32_t children);

// Delete and Clear (21, 56).
std::int32_t deleteCommand(std::int32_t argument);
std::int32_t clearCommand(std::int32_t argument);

// Bring to Front / Send to Back (69).
std::int32_t arrangeCommand(std::int32_t back);

// The online collections (8).
std::int32_t onlineCollectionCommand(std::int32_t row);

// Quit (6).
std::int32_t quitCommand(std::int32_t argument);

// Handlers whose work is another part's operation (5, 15, 16, 26, 27, 28,
// 30, 31, 32, 51, 52, 70, 78).
std::int32_t markCommandHandler(std::int32_t slot);
std::int32_t splitCommandHandler(std::int32_t operation);
std::int32_t mergeCommandHandler(std::int32_t operation);
std::int32_t mergeTextToPointHandler(std::int32_t argument);
std::int32_t gridCommandHandler(std::int32_t argument);
std::int32_t snapPointsHandler(std::int32_t argument);
std::int32_t defineCoordSysHandler(std::int32_t argument);
std::int32_t gridFormHandler(std::int32_t argument);
std::int32_t dottedGridHandler(std::int32_t argument);
std::int32_t plotValueHandler(std::int32_t argument);
std::int32_t plotPointsHandler(std::int32_t argument);
std::int32_t plotParametricCurveHandler(std::int32_t argument);
// Add, Remove and Plot Table Data (62, 63, 64). Their slots are filled by
// installTableCommandHandlers, which the dialog layer calls when it installs
// the table dialogs: without them the items would do nothing, so they stay
// disabled.
void installTableCommandHandlers();
std::int32_t addTableDataHandler(std::int32_t argument);
std::int32_t removeTableDataHandler(std::int32_t argument);
std::int32_t plotTableDataHandler(std::int32_t argument);
std::int32_t eraseTracesHandler(std::int32_t argument);
std::int32_t derivativeHandler(std::int32_t argument);
std::int32_t arcInteriorHandler(std::int32_t argument);
std::int32_t stepValueHandler(std::int32_t down);
// The selected picture cropped by the selected polygon (75).
std::int32_t cropPictureCommand(std::int32_t argument);
// A function read from the selected drawing's top edge (77).
std::int32_t functionFromDrawingCommand(std::int32_t argument);
// The head type or end of the selected path markers (76).
std::int32_t arrowHeadCommand(std::int32_t argument);

}  // namespace trellion
