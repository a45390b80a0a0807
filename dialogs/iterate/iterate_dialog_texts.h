// The texts of the Iterate and Label Multiple Objects dialogs (their own
// string group) and the menu items of the Iterate dialog (string group 3).
#pragma once

#include <QString>

namespace trellion {

inline constexpr int kIterationDialogsGroup = 32;

namespace iteration_dialog_text {
inline constexpr int IterateCaption = 0;
inline constexpr int IterateOk = 1;
inline constexpr int Cancel = 2;
inline constexpr int Help = 3;
inline constexpr int Display = 4;
inline constexpr int Structure = 5;
inline constexpr int Frame = 6;
inline constexpr int LabelCaption = 7;
inline constexpr int FirstLabel = 8;
inline constexpr int ShowLabels = 9;
inline constexpr int Ok = 10;
}  // namespace iteration_dialog_text

QString iterationDialogText(int item);

}  // namespace trellion
