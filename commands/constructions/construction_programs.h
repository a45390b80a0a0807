// Construction programs: short byte codes that put the selected objects in
// the order a construction expects, drop or add objects, and build one
// object from the whole list or one per matching member, all as one
// undoable step. A program is named by its offset in the program table,
// which the command rows give as their handler argument.
#pragma once

#include <cstdint>
#include <span>

namespace trellion {

struct GObj;

namespace program_op {
inline constexpr std::uint8_t BuildOne = 0;        // constraint
inline constexpr std::uint8_t FrontKind = 1;       // kind
inline constexpr std::uint8_t EachKind = 2;        // kind, constraint
inline constexpr std::uint8_t EachGenus = 3;       // genus, constraint
inline constexpr std::uint8_t CoordSys = 4;        //
inline constexpr std::uint8_t CoordSysValues = 5;  //
inline constexpr std::uint8_t FrontGenus = 6;      // genus
inline constexpr std::uint8_t RemoveGenus = 7;     // genus
inline constexpr std::uint8_t VertexThen = 8;      // program offset
inline constexpr std::uint8_t EachPlottable = 9;   // genus, constraint
}  // namespace program_op

// Bytes an op takes (its opcode included); ops above 9 are one-byte no-ops.
int programOpSize(std::uint8_t op);

// Two selected rays or segments sharing an end point: the points an angle
// needs (a point on the second, the vertex, a point on the first), found or
// made as one undoable step, become the selection. False (nothing changed)
// for any other selection.
bool selectVertexPoints();

// The program table.
std::span<const std::uint8_t> constructionProgramTable();

// What the programs ask of the layers that own coordinate systems and plots;
// empty entries take the sketch's coordinate-system choice and let every
// value be plotted.
struct ConstructionProgramServices {
    // The marked, best fitting or a new coordinate system for the form values
    // (null: the default form); with unit hints from the two measurements.
    GObj* (*chooseCoordSys)(const std::int32_t* formValues, GObj* unitX, GObj* unitY);
    // Whether the value can be plotted on the path.
    bool (*valuePlottable)(GObj* value, GObj* path);
};
void setConstructionProgramServices(const ConstructionProgramServices& services);
// The sketch's own choice: the marked system, else the best fitting one, else
// a new one. Form values 1 and 2 ask for trigonometric x and y axes.
GObj* sketchCoordSysForForm(const std::int32_t* formValues, GObj* unitX, GObj* unitY);

// The coordinate system a command builds on, through the installed chooser
// (with the form values and unit hints) or the sketch's choice.
GObj* commandCoordSys(const std::int32_t* formValues = nullptr, GObj* unitX = nullptr,
                      GObj* unitY = nullptr);

// Runs the program the argument names (bits 0 to 29; the context bits are
// dropped) on the current sketch's selection. The last object built, or
// null when nothing was built (an offset outside the table builds nothing).
GObj* runConstructionProgram(const std::int32_t* formValues, std::int32_t argument);

// Runs a program given as bytes (tests, and the table above).
GObj* runProgramBytes(std::span<const std::uint8_t> table, std::size_t offset,
                      const std::int32_t* formValues);

// The undo noun of `count` objects made by the constraint: coordinates are
// named as coordinates (their genus is that of a scalar or an angle
// measurement); -1 for the rest, which take the genus of what was made.
std::int32_t constructionUndoNoun(std::int32_t made, int count);

}  // namespace trellion
