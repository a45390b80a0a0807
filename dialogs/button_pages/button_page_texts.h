// The texts of the action-button and Animate pages (their own string group)
// and the menus they share with the Properties texts.
#pragma once

#include <QString>

namespace trellion {

inline constexpr int kButtonPageTextGroup = 31;

namespace page_text {
inline constexpr int HideShowCaption = 0;
inline constexpr int MoveCaption = 6;
inline constexpr int ScrollCaption = 10;
inline constexpr int LinkCaption = 14;
inline constexpr int OnePageOnly = 17;
inline constexpr int Missing = 18;
inline constexpr int PageNumber = 19;  // %d: the page's number
inline constexpr int None = 20;
inline constexpr int PresentationCaption = 22;
inline constexpr int AnimateCaption = 35;
}  // namespace page_text

QString buttonPageText(int item);
// An item of the Properties texts (speeds and directions).
QString propertyPageText(int item);
// A text shown on a menu button or menu: every "&" is shown as it stands.
QString literalMenuText(QString text);

}  // namespace trellion
