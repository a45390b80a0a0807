// The engine's handlers by slot name. Slots left empty here are the
// window's commands, which the shell fills (installShellCommandHandlers);
// Unused, which no row names, stays empty. An empty slot's items stay
// disabled.
#include "commands/constructions/locus_check.h"
#include "commands/edit/clipboard_commands.h"
#include "commands/edit/color_selection.h"
#include "commands/edit/colour_by_value_command.h"
#include "commands/handlers/command_handler_list.h"
#include "commands/labels/label_multiple.h"
#include "commands/transform/custom_transform_commands.h"
#include "commands/transform/transform_command.h"
#include "commands/undo/undo_list.h"
#include "compute/calculator/calc_commands.h"

namespace trellion {

namespace {
// A function plotted on a coordinate system made for it is one step.
std::int32_t calculatorHandler(std::int32_t argument) {
    // The table's functions take only the argument, so this wrapper supplies OnCalculate to the
    // undo grouping.
    return runAsOneUndoStep(OnCalculate, argument);
}
}  // namespace

// Each line assigns by slot name, so the order of the lines has no effect, and slots not named
// keep what they held. The table data slots are not set here either; installTableCommandHandlers
// does that.
void fillEngineCommandHandlers(CommandHandlerTable& table) {
    using namespace handler_slot;
    // The argument is a constraint number: the handler accepts Segment, Line and Ray and returns 1
    // for others.
    table[StraightObjects] = constructStraightObjects;
    // Takes straight objects and circles or arcs, and chooses between two fixed constraints. The
    // next slot instead numbers the crossings of two paths, one object for each.
    table[Intersections] = constructIntersections;
    table[PathIntersections] = constructPathIntersections;
    table[PointsOnPaths] = constructPointsOnPaths;
    table[Transform] = transformCommand;
    table[DefineCustomTransform] = defineCustomTransformCommand;
    table[EditCustomTransforms] = editCustomTransformsCommand;
    table[Label] = labelMultipleCommand;
    table[PlotFunction] = plotFunctionCommand;
    table[Mark] = markCommandHandler;
    table[Quit] = quitCommand;
    table[Hide] = hideCommand;
    table[ShowAllHidden] = showAllHiddenCommand;
    table[Split] = splitCommandHandler;
    table[Merge] = mergeCommandHandler;
    table[MergeTextToPoint] = mergeTextToPointHandler;
    table[Trace] = traceCommand;
    table[Delete] = deleteCommand;
    table[SelectAll] = selectAllCommand;
    table[SelectParentsChildren] = selectRelativesCommand;
    table[DefineCoordinateSystem] = defineCoordSysHandler;
    table[Grid] = gridCommandHandler;
    table[SnapPoints] = snapPointsHandler;
    table[PlotValue] = plotValueHandler;
    table[PlotPoints] = plotPointsHandler;
    table[PlotParametricCurve] = plotParametricCurveHandler;
    table[GridForm] = gridFormHandler;
    table[DottedGrid] = dottedGridHandler;
    table[EraseTraces] = eraseTracesHandler;
    table[ShowHideLabels] = showLabelsCommand;
    table[Style] = styleCommand;
    table[Equation] = constructEquations;
    table[DefineDerivative] = derivativeHandler;
    table[ArcInterior] = arcInteriorHandler;
    table[Clear] = clearCommand;
    // One slot serves both forms: bit 0 of the argument chooses polar distance and direction over
    // abscissa and ordinate.
    table[CoordinatePairs] = constructCoordinatePairs;
    table[ValueOfPoint] = constructValuesOfPoints;
    // Serves both arrange rows, with bit 0 set for the back; evalArrangeRow puts that argument in
    // the row's state.
    table[Arrange] = arrangeCommand;
    table[Resolution] = resolutionCommand;
    table[Iterate] = iterateHandler;
    table[Iterations] = iterationsHandler;
    table[StepValue] = stepValueHandler;
    // Uses the local wrapper, not OnCalculate itself; assigning OnCalculate directly would lose
    // the single undo step.
    table[Calculator] = calculatorHandler;
    table[NewParameter] = newParameterCommand;
    table[ArrowHead] = arrowHeadCommand;
    table[CropPicture] = cropPictureCommand;
    table[FunctionFromDrawing] = functionFromDrawingCommand;
    table[Locus] = locusCommand;
    table[Animate] = animateCommand;
    table[PauseResume] = pauseResumeCommand;
    table[ChangeSpeed] = changeSpeedCommand;
    table[StopAnimation] = stopAnimationCommand;
    table[StopAllSketches] = stopAllSketchesCommand;
    // The argument is the button type, except for the two row values that actionButtonCommand
    // handles itself.
    table[ActionButton] = actionButtonCommand;
    table[ColourOther] = chooseOtherColor;
    // Filled whether or not the colouring dialog is installed; without it the handler returns 1
    // and makes nothing. Bit 0 asks for the three-value form.
    table[ColourByValue] = OnColorByValue;
    table[Cut] = cutCommand;
    table[Copy] = copyCommand;
    // A handler added to the engine needs its own line in this list, or its slot stays empty and
    // its items disabled.
    table[Paste] = pasteCommand;
}

}  // namespace trellion
