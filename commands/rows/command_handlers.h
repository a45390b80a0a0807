// The handler table: 81 slots indexed by the handler number an evaluation
// chose. Each takes the entry's evaluated argument; its result is not used
// by the executor (handlers report their own failures). A slot the program
// has not filled is empty, and an empty slot does nothing. Beside each
// slot a need says whether the program has installed what the handler's
// work asks for (a dialog layer, a frame command): an item is enabled only
// when its handler can run.
#pragma once

#include <array>
#include <cstdint>

namespace trellion {

inline constexpr int kCommandHandlerCount = 81;

using CommandHandler = std::int32_t (*)(std::int32_t argument);

// Each slot by name, with the rows whose evaluation can choose it (a row's
// state program may choose among several slots).
namespace handler_slot {
// rows 1, 2, 4 to 9, 34 to 44, 46, 61, 63, 83 to 86, 100, 115, 116, 118, 120, 121, 124,
// 127, 138
inline constexpr int ConstructionProgram = 0;
inline constexpr int StraightObjects = 1;          // rows 3, 69, 70
inline constexpr int Intersections = 2;            // row 2
inline constexpr int PointsOnPaths = 3;            // row 0
inline constexpr int Transform = 4;                // rows 10 to 13
inline constexpr int Mark = 5;                     // rows 14, 58, 74 to 79
inline constexpr int Quit = 6;                     // row 15
inline constexpr int Open = 7;                     // row 16
inline constexpr int OnlineCollection = 8;         // rows 17, 18
inline constexpr int Save = 9;                     // rows 19, 20
inline constexpr int Locus = 10;                   // row 21
inline constexpr int Hide = 11;                    // row 22
inline constexpr int ShowAllHidden = 12;           // row 23
inline constexpr int NewSketch = 13;               // row 24
inline constexpr int UndoRedo = 14;                // rows 25, 26
inline constexpr int Split = 15;                   // row 27
inline constexpr int Merge = 16;                   // row 27
inline constexpr int MergeTextToPoint = 17;        // row 27
inline constexpr int Animate = 18;                 // row 28
inline constexpr int Trace = 19;                   // row 29
inline constexpr int ChangeSpeed = 20;             // rows 30, 31
inline constexpr int Delete = 21;                  // rows 32, 114
inline constexpr int About = 22;                   // row 33
inline constexpr int SelectAll = 23;               // row 48
inline constexpr int SelectParentsChildren = 24;   // rows 49, 50
inline constexpr int ActionButton = 25;            // rows 51 to 56, 102
inline constexpr int DefineCoordinateSystem = 26;  // row 57
inline constexpr int Grid = 27;                    // row 59
inline constexpr int SnapPoints = 28;              // row 60
inline constexpr int PlotPoints = 29;              // row 61
inline constexpr int PlotValue = 30;               // row 63
inline constexpr int GridForm = 31;                // rows 65 to 68
inline constexpr int EraseTraces = 32;             // row 71
inline constexpr int StopAnimation = 33;           // row 72
inline constexpr int PauseResume = 34;             // row 28
inline constexpr int ShowHideLabels = 35;          // row 73
inline constexpr int Preferences = 36;             // row 80
inline constexpr int Properties = 37;              // row 81
inline constexpr int Toolbox = 38;                 // row 82
inline constexpr int Style = 39;                   // rows 87 to 97
inline constexpr int Calculator = 40;              // rows 45, 64, 106, 119
inline constexpr int Equation = 41;                // row 47
inline constexpr int DocumentOptions = 42;         // row 107
inline constexpr int TextStyle = 43;               // row 98
inline constexpr int TextPalette = 44;             // row 99
inline constexpr int StopAllSketches = 45;         // row 72
inline constexpr int Close = 46;                   // row 101
inline constexpr int ColourByValue = 47;           // row 103
inline constexpr int ColourOther = 48;             // row 104
inline constexpr int MotionController = 49;        // row 105
inline constexpr int PlotFunction = 50;            // row 64
inline constexpr int DefineDerivative = 51;        // row 117
inline constexpr int ArcInterior = 52;             // row 9
inline constexpr int Cut = 53;                     // row 111
inline constexpr int Copy = 54;                    // row 112
inline constexpr int Paste = 55;                   // row 113
inline constexpr int Clear = 56;                   // no row
inline constexpr int Print = 57;                   // row 110
inline constexpr int PrintPreview = 58;            // row 109
inline constexpr int PageSetup = 59;               // row 108
inline constexpr int NewParameter = 60;            // row 122
inline constexpr int Iterate = 61;                 // row 118
inline constexpr int AddTableData = 62;            // row 125
inline constexpr int RemoveTableData = 63;         // row 126
inline constexpr int PlotTableData = 64;           // row 62
inline constexpr int Label = 65;                   // row 123
inline constexpr int CoordinatePairs = 66;         // row 46
inline constexpr int ValueOfPoint = 67;            // row 127
inline constexpr int PathIntersections = 68;       // row 2
inline constexpr int Arrange = 69;                 // rows 128, 129
inline constexpr int StepValue = 70;               // rows 130, 131
inline constexpr int Resolution = 71;              // rows 132, 133
inline constexpr int Iterations = 72;              // rows 134, 135
inline constexpr int DefineCustomTransform = 73;   // row 136
inline constexpr int EditCustomTransforms = 74;    // row 137
inline constexpr int CropPicture = 75;             // row 139
inline constexpr int ArrowHead = 76;               // rows 140 to 145
inline constexpr int FunctionFromDrawing = 77;     // row 146
inline constexpr int DottedGrid = 78;              // row 148
inline constexpr int PlotParametricCurve = 79;     // row 147
inline constexpr int Unused = 80;                  // no row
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
