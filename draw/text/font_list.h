// The process-wide font list: text styles name their font by an id, the
// index of a face in this list plus one. The list is built once at start-up
// from a font source (the installed fonts in the program, a fixed list in
// tests) and never changes afterwards, so ids are stable for the process.
// Documents store face names, never ids.
#pragma once

#include <QFont>
#include <cstdint>
#include <functional>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/styles/mfs_text_style.h"

namespace trellion {

inline constexpr int kFaceNameUnits = 32;  // terminator included

// Bits of FontEntry::flags.
inline constexpr std::uint16_t kFontSerif = 0x01;
inline constexpr std::uint16_t kFontScript = 0x02;
inline constexpr std::uint16_t kFontFixedPitch = 0x04;
inline constexpr std::uint16_t kFontSymbolCharSet = 0x08;
inline constexpr std::uint16_t kFontLight = 0x10;
inline constexpr std::uint16_t kFontBold = 0x20;
inline constexpr std::uint16_t kFontItalic = 0x40;

inline constexpr std::uint32_t kFontTypeRaster = 1;
inline constexpr std::uint32_t kFontTypeTrueType = 4;

inline constexpr int kSymbolCharSet = 2;

struct FontEntry {
    std::u16string face;  // at most 31 units
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::uint16_t flags = 0;
    std::uint32_t fontType = 0;
    std::uint32_t coverageComputed = 0;
    // Characters of the symbol table the face has no glyph for, with their
    // symbol-font codes.
    std::map<char16_t, std::uint8_t> fallbackMap;
    // Each escape character mapped to itself when the face has it, else 0;
    // empty when the face has them all.
    std::map<char16_t, char16_t> escapeCoverage;
    // The installed family that draws the face: the face itself, or the
    // substitute standing in for a well-known face this system lacks.
    std::u16string family;
};

// One face as the source enumerates it.
struct EnumeratedFace {
    std::u16string face;
    std::uint8_t charSet = 0;
    std::uint8_t pitchAndFamily = 0;
    std::uint16_t flags = 0;
    std::uint32_t fontType = kFontTypeTrueType;
    std::u16string family;  // empty: the face itself
};

// Where the font list comes from: the installed fonts in the program, a
// fixed face list in tests.
class FontSource {
  public:
    virtual ~FontSource() = default;
    // Visits the faces of one character set.
    virtual void enumerate(int charSet,
                           const std::function<void(const EnumeratedFace&)>& visit) = 0;
    // Replaces every character the entry's face has no glyph for by 0;
    // true when at least one was replaced. A face that cannot be opened
    // answers false (nothing missing), so its text is drawn with it alone.
    virtual bool markMissingGlyphs(const FontEntry& entry, std::u16string& characters) = 0;
    // The faces standing in for "MS Shell Dlg" (0) and "MS Shell Dlg 2" (1);
    // empty keeps the built-in value.
    virtual std::u16string dialogFontSubstitute(int which) = 0;
    // The face of the message-box font; empty when unknown.
    virtual std::u16string messageBoxFace() = 0;
    // The code page of 8-bit text, which picks the first enumeration's character set.
    virtual int ansiCodePage() = 0;
    // The enumerated face the system draws in place of a well-known face it
    // does not list; empty when the source cannot tell.
    virtual std::u16string standInFace(std::u16string_view face) {
        (void)face;
        return {};
    }
};

// Builds the font list from the source and picks its well-known entries:
// the program passes the installed fonts, tests a fixed face list.
void startFontList(FontSource* source);

// The source the font list is built from (null: none, an empty list).
void setFontSource(FontSource* source);
FontSource* fontSource();

// Builds the list from the source; 0 when memory ran out on the way (the
// list keeps what was built), else 1. Also installs the face lookup of the
// core services.
int enumerateFonts();
// Picks the symbol, sans-serif, serif and default entries. A sans-serif or
// serif face the list lacks is stood in for by the face the source names,
// so old documents' faces never fall to whatever face sorts first.
void initDefaultFonts();
// Forgets the list, the recent fonts and the font menu (engine shut-down).
void resetFontList();

int fontListCount();
// The entry of an id: id - 1, entry 0 for ids below 1 or beyond the list.
FontEntry& fontEntryForId(int id);
const FontEntry* fontEntryAt(int index);

int symbolFontIndex();
int sansFontIndex();
int serifFontIndex();
int defaultFontIndex();

// Entries 1 and up, compared without regard to case, after the dialog font
// names are replaced by their substitutes; 0 when the face is not listed.
int findFontInList(std::u16string_view face);
// The first available of the default dialog faces, else "MS Sans Serif".
std::u16string defaultDialogFontFace();
// The message-box font's face, else the user-interface face.
std::u16string uiFontFace();

// Documents store a font as {16-bit flags, UTF-8 face name}: the id of the
// face the record names (1 for an empty, short or unreadable record).
int fontIdFromStoredName(std::span<const std::uint8_t> record);
// The stored form of an id: the UTF-8 byte count with terminator plus 4,
// 0 for an id outside the list; appends flags and name to `record` when given.
int storedNameFromFontId(int id, std::vector<std::uint8_t>* record);

// The font of a text style at a pixel size; italic, bold and underline when
// their fields are 2, narrowed or widened by the width field.
QFont textStyleFont(const MfsTextStyle& style, int pixelSize);
// The style with its font id replaced by the symbol font's id.
MfsTextStyle symbolFontStyle(const MfsTextStyle& style);

// Fills the entry's fallback and escape coverage maps once.
void checkFontGlyphCoverage(FontEntry& entry);

// Every character that a symbol-font code 1 to 255 stands for, plus U+2013;
// the code of such a character (U+2013 gives the hyphen, 45), 0 for others.
const std::u16string& symbolFontCharacters();
std::uint8_t symbolCodeOfCharacter(char16_t character);

// The escape table: character to escape text ("{alpha}" for α), from string
// group 23; a later escape for the same character wins.
const std::map<char16_t, std::u16string>& escapeTable();

}  // namespace trellion
