// The handler table: 81 slots indexed by the handler number an evaluation
// chose. Each takes the entry's evaluated argument; its result is not used
// by the executor (handlers report their own failures). Slots whose command
// is not built yet are empty, and an empty slot does nothing. Beside each
// slot a need says whether the program has installed what the handler's
// work asks for (a dialog layer, a frame command): an item is enabled only
// when its handler can run.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

inline constexpr int kCommandHandlerCount = 81;

using CommandHandler = std::int32_t (*)(std::int32_t argument);

namespace handler_slot {
inline constexpr int ConstructionProgram = 0;
inline constexpr int StraightObjects = 1;
inline constexpr int Intersections = 2;
inline constexpr int PointsOnPaths = 3;
inline constexpr int Transform = 4;
inline constexpr int Mark = 5;
inline constexpr int Quit = 6;
inline constexpr int Open = 7;
inline constexpr int OnlineCollection = 8;
inline constexpr int Save = 9;
inline constexpr int Locus = 10;
inline constexpr int Hide = 11;
inline constexpr int ShowAllHidden = 12;
inline constexpr int NewSketch = 13;
inline constexpr int UndoRedo = 14;
inline constexpr int Split = 15;
inline constexpr int Merge = 16;
inline constexpr int MergeTextToPoint = 17;
inline constexpr int Animate = 18;
inline constexpr int Trace = 19;
inline constexpr int ChangeSpeed = 20;
inline constexpr int Delete = 21;
inline constexpr int About = 22;
inline constexpr int SelectAll = 23;
inline constexpr int SelectParentsChildren = 24;
inline constexpr int ActionButton = 25;
inline constexpr int DefineCoordinateSystem = 26;
inline constexpr int Grid = 27;
inline constexpr int SnapPoints = 28;
inline constexpr int PlotPoints = 29;
inline constexpr int PlotValue = 30;
inline constexpr int GridForm = 31;
inline constexpr int EraseTraces = 32;
inline constexpr int StopAnimation = 33;
inline constexpr int PauseResume = 34;
inline constexpr int ShowHideLabels = 35;
inline constexpr int Preferences = 36;
inline constexpr int Properties = 37;
inline constexpr int Toolbox = 38;
inline constexpr int Style = 39;
inline constexpr int Calculator = 40;
inline constexpr int Equation = 41;
inline constexpr int DocumentOptions = 42;
inline constexpr int TextStyle = 43;
inline constexpr int TextPalette = 44;
inline constexpr int StopAllSketches = 45;
inline constexpr int Close = 46;
inline constexpr int ColourByValue = 47;
inline constexpr int ColourOther = 48;
inline constexpr int MotionController = 49;
inline constexpr int PlotFunction = 50;
inline constexpr int DefineDerivative = 51;
inline constexpr int ArcInterior = 52;
inline constexpr int Cut = 53;
inline constexpr int Copy = 54;
inline constexpr int Paste = 55;
inline constexpr int Clear = 56;
inline constexpr int Print = 57;
inline constexpr int PrintPreview = 58;
inline constexpr int PageSetup = 59;
inline constexpr int NewParameter = 60;
inline constexpr int Iterate = 61;
inline constexpr int AddTableData = 62;
inline constexpr int RemoveTableData = 63;
inline constexpr int PlotTableData = 64;
inline constexpr int Label = 65;
inline constexpr int CoordinatePairs = 66;
inline constexpr int ValueOfPoint = 67;
inline constexpr int PathIntersections = 68;
inline constexpr int Arrange = 69;
inline constexpr int StepValue = 70;
inline constexpr int Resolution = 71;
inline constexpr int Iterations = 72;
inline constexpr int DefineCustomTransform = 73;
inline constexpr int EditCustomTransforms = 74;
inline constexpr int CropPicture = 75;
inline constexpr int ArrowHead = 76;
inline constexpr int FunctionFromDrawing = 77;
inline constexpr int DottedGrid = 78;
inline constexpr int PlotParametricCurve = 79;
inline constexpr int Unused = 80;
}  // namespace handler_slot

using CommandHandlerTable = std::array<CommandHandler, kCommandHandlerCount>;

// What a handler needs beyond its slot, for one argument: true when the
// program has installed it. An empty need asks for nothing.
using CommandHandlerNeed = bool (*)(std::int32_t argument);
using CommandHandlerNeeds = std::array<CommandHandlerNeed, kCommandHandlerCount>;

// The engine's own handlers; the layers above fill further slots at start-up.
CommandHandlerTable defaultCommandHandlers();
CommandHandlerNeeds defaultCommandHandlerNeeds();
// Null for an index outside the table or an empty slot.
CommandHandler commandHandler(int index);
void setCommandHandler(int index, CommandHandler handler);
void setCommandHandlerNeed(int index, CommandHandlerNeed need);
// The slot is filled and what the handler needs for `argument` is installed.
bool commandHandlerCanRun(int index, std::int32_t argument);

}  // namespace trellion
