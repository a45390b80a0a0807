// What the clipboard holds, as the Edit commands see it: one process-wide
// record that the shell refreshes after every clipboard change. Paste reads
// it to choose its text and what it takes.
#pragma once

#include <cstdint>

#include "model/constraints/genus.h"

namespace trellion {

// The flags of setClipboardState's state argument.
namespace clipboard_flag {
inline constexpr std::uint32_t Objects = 0x01;        // a script format
inline constexpr std::uint32_t UnicodeText = 0x02;
inline constexpr std::uint32_t AnsiText = 0x04;
inline constexpr std::uint32_t FormattedText = 0x08;  // the formatted-text format
inline constexpr std::uint32_t Picture = 0x10;        // a metafile, a DIB or PNG pixels
inline constexpr std::uint32_t Document = 0x20;       // a whole document of the program
}  // namespace clipboard_flag

struct ClipboardState {
    bool objects = false;
    bool unicodeText = false;
    bool ansiText = false;
    bool formattedText = false;
    bool picture = false;
    bool document = false;
    GenusId pictureGenus = genus::ImportedPicture;

    bool anyText() const { return unicodeText || ansiText || formattedText; }
    bool operator==(const ClipboardState&) const = default;
};

// `pictureFormatCode` is the stored id of the picture genus the clipboard
// names (98 a drawing, 78 an imported picture; 0 when it names none).
// Marks command group 5 when anything changed.
void setClipboardState(std::uint32_t state, std::int32_t pictureFormatCode);
const ClipboardState& clipboardState();
// A read that found less than the state promised corrects it.
void clearClipboardFlags(std::uint32_t flags);

}  // namespace trellion
