// Characters typed into a value stand for symbols: "p" is π and "t" is θ
// (the pairs are string group 3 item 55, read once). Value edits in the
// sketch and the number fields of dialogs both translate through here.
#pragma once

namespace trellion {

// True when the character was replaced.
bool translateTypedChar(char16_t* character);

}  // namespace trellion
