// The Information tool: hover, press, move and release over objects,
// balloons and their links; opening the balloon of a linked object; the
// balloon's right-button menu; and the services through which pointer
// tracking, the heartbeat and the active modes reach the balloons.
#pragma once

#include "core/rect16.h"

namespace trellion {

struct GObj;
struct InfoBalloon;

namespace info_message {
inline constexpr int Hover = 0;
inline constexpr int Press = 1;
inline constexpr int ShiftPress = 2;
inline constexpr int Move = 3;
inline constexpr int Release = 4;
}  // namespace info_message

// One message of the tool at the point; answers the pointer shape.
int informationTool(Point16 point, int message);

// Opens the balloon of an object named by a link of `from`: anchored on
// the object when it shows in the visible rectangle (closing the balloons
// that cover most of it), else at the quadrant centres.
InfoBalloon* openLinkedBalloon(GObj* obj, int describeMode, const InfoBalloon* from);

// The items of the balloon's menu, in order, and what choosing one does.
namespace balloon_menu {
inline constexpr int Properties = 0;
inline constexpr int DescribeParents = 2;
inline constexpr int DescribeChildren = 3;
inline constexpr int DescribeBoth = 4;
inline constexpr int LargerText = 6;
inline constexpr int SmallerText = 7;
inline constexpr int Close = 9;
inline constexpr int ItemCount = 10;
}  // namespace balloon_menu
void runBalloonMenuItem(InfoBalloon* balloon, int item);
// The right button on a balloon: its menu; whether a balloon took the press.
bool balloonPopupMenu(Point16 point, bool show);

// The next text size up (at most 72, only from 71 down) or down (at least 9,
// only from 10 up); the size itself when there is no step.
int largerBalloonTextSize(int size);
int smallerBalloonTextSize(int size);

void installInformationTool();

}  // namespace trellion
