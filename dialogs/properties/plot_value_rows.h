// The logic of the Plot and Value rows of the Properties sheet between an
// object and its records. Plot: a locus's or plot's samples, continuous or
// discrete drawing, its ends, its domain in display units and a transformed
// picture's allowable distortion. Value: a value's precision, what it is
// named with, and a parameter's value and edit box.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "dialogs/framework/control_record.h"

namespace trellion {

struct GObj;

namespace plot_record {
inline constexpr int Samples = 0;
inline constexpr int DisplayAs = 1;  // 0 continuous, 1 discrete
inline constexpr int DomainVariable = 2;
inline constexpr int DomainStart = 3;
inline constexpr int DomainEnd = 4;
inline constexpr int SecondParent = 5;
inline constexpr int Arrowheads = 6;
inline constexpr int Distortion = 7;
}  // namespace plot_record

namespace value_record {
inline constexpr int Precision = 0;
inline constexpr int DisplayWith = 1;  // a stored name mode
inline constexpr int ParameterValue = 2;
inline constexpr int UnitClass = 3;  // 0 none, 1 angle, 2 distance
inline constexpr int EditBox = 4;
}  // namespace value_record

// What the Plot row learnt about the domain at its last load.
struct PlotDomainInfo {
    enum Unit { None, Angle, Length } unit = None;
    // The object whose variable runs over the domain (a function or a
    // parameter), or null.
    GObj* variable = nullptr;
    bool functionPlot = false;
};
const PlotDomainInfo& plotDomainInfo();

std::vector<ControlRecord> plotRowDefaults();
std::vector<ControlRecord> valueRowDefaults();
void runPlotRow(int mode, GObj* obj, ControlRecord* records);
void runValueRow(int mode, GObj* obj, ControlRecord* records);

// A new label given on the Label page names the value by it, and clearing it
// takes the name away again (while the sheet is open, records only).
void followLabelInValueName(ControlRecord* labelRecords, ControlRecord* valueRecords, GObj* obj);

// Display units of the current sketch: an angle in radians shown as the
// document's angle unit (× 57.295779513082195 for degrees, 0 for a unit it
// does not know) and back; a length divided by the length unit's factor and
// back (pixels unchanged).
double angleToDomainUnits(double radians);
double angleFromDomainUnits(double shown);
double lengthToDomainUnits(double pixels);
double lengthFromDomainUnits(double shown);

// The formatted-text markup of the text between the domain's ends.
std::u16string domainVariableMarkup(const PlotDomainInfo& info);
// "Domain", or "Domain (in degrees)" and the like for a domain with a unit.
std::u16string domainGroupTitle(const PlotDomainInfo& info);

}  // namespace trellion
