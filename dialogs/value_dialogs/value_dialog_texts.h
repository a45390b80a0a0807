// The texts of the calculator, Parameter, table data, Plot Table Data and
// colour-by-value dialogs (their own string group).
#pragma once

#include <QString>

namespace trellion {

// valueDialogText always reads from this group, so the item numbers below mean nothing in another
// one.
inline constexpr int kValueDialogsGroup = 35;

namespace value_dialog_text {
// Items run from 0 to 64 without a gap and are positions in the string group. Changing a number or
// inserting one in the middle requires the same change in the stored strings, or dialogs show the
// wrong text.
inline constexpr int ParameterCaption = 0;
inline constexpr int Name = 1;
inline constexpr int Equals = 2;
inline constexpr int Value = 3;
inline constexpr int Units = 4;
inline constexpr int UnitNone = 5;
inline constexpr int UnitAngle = 6;
inline constexpr int UnitDistance = 7;
// Shared by the Add, Remove and Plot Table Data templates, so a change of this text or of Cancel
// shows in all three.
inline constexpr int Ok = 8;
inline constexpr int Cancel = 9;
inline constexpr int Help = 10;
inline constexpr int AddCaption = 11;
inline constexpr int AddOneNow = 12;
inline constexpr int AddPeriodic = 13;
inline constexpr int AddingEvery = 14;
// A control id in table_dialog_id has this name too. Code that imports those ids writes
// text::Seconds for the caption; the same holds for RemoveLast.
inline constexpr int Seconds = 15;
inline constexpr int AddShortcut = 16;
inline constexpr int RemoveCaption = 17;
inline constexpr int RemoveLast = 18;
inline constexpr int RemoveAll = 19;
inline constexpr int RemoveShortcut = 20;
inline constexpr int PlotDataCaption = 21;
inline constexpr int PlotFromTable = 22;
// Also the name of a radio button's id in plot_table_id, so the plot table dialog needs the text::
// prefix here as well.
inline constexpr int Rectangular = 23;
inline constexpr int Polar = 24;
inline constexpr int ColorCaption = 25;
inline constexpr int Colour = 26;
inline constexpr int Grayscale = 27;
inline constexpr int RedGreenBlue = 28;
inline constexpr int HueSaturationValue = 29;
inline constexpr int DontRepeat = 30;
inline constexpr int RepeatOneWay = 31;
inline constexpr int RepeatBothWays = 32;
inline constexpr int From = 33;
inline constexpr int To = 34;
inline constexpr int ShowObjectIn = 35;
inline constexpr int ShowObjectsIn = 36;
inline constexpr int ShowObjectUsing = 37;
inline constexpr int ShowObjectsUsing = 38;
inline constexpr int RampDontRepeat = 39;
inline constexpr int RampOneWay = 40;
inline constexpr int RampBothWays = 41;
inline constexpr int CalculatorCaption = 42;
inline constexpr int ValuesMenu = 43;
inline constexpr int FunctionsMenu = 44;
inline constexpr int UnitsMenu = 45;
inline constexpr int EquationMenu = 46;
inline constexpr int PlotPointsCaption = 47;
inline constexpr int PlotValueCaption = 48;
inline constexpr int PlotCurveCaption = 49;
inline constexpr int PlotRectangular = 50;
inline constexpr int PlotPolar = 51;
inline constexpr int OpenRow = 52;
inline constexpr int Comma = 53;
inline constexpr int PlotWord = 54;
inline constexpr int OnWord = 55;
inline constexpr int EqualsOpen = 56;
inline constexpr int PlotButton = 57;
inline constexpr int EditButton = 58;
inline constexpr int CloseRectangular = 59;
inline constexpr int CloseDegrees = 60;
inline constexpr int CloseRadians = 61;
// Formatted-text markup.
inline constexpr int CurveNameRectangular = 62;
inline constexpr int CurveNamePolar = 63;
inline constexpr int CurveDomain = 64;
}  // namespace value_dialog_text

// Expects one of the constants above; the caller doesn't pass the group.
QString valueDialogText(int item);

}  // namespace trellion
