// The font source of the program: the families installed on the system,
// and the well-known faces that documents and resources name, each standing
// for the first installed family of its substitutes, else for the family
// the system's font matching picks for it. Documents keep the
// well-known names; the substitutes only draw them.
#pragma once

#include <string>
#include <vector>

#include "draw/text/font_list.h"

namespace trellion {

struct FontSubstitute {
    std::u16string face;
    std::u16string families;  // installed families separated by "|", first found wins
    // What the system is asked for when none of the families is installed.
    QFont::StyleHint kind = QFont::SansSerif;
};

// The substitutes of the settings when they give none.
const std::vector<FontSubstitute>& defaultFontSubstitutes();

class InstalledFontSource final : public FontSource {
  public:
    explicit InstalledFontSource(
        std::vector<FontSubstitute> substitutes = defaultFontSubstitutes());
    void enumerate(int charSet, const std::function<void(const EnumeratedFace&)>& visit) override;
    bool markMissingGlyphs(const FontEntry& entry, std::u16string& characters) override;
    std::u16string dialogFontSubstitute(int which) override;
    std::u16string messageBoxFace() override;
    int ansiCodePage() override { return 1252; }
    // The installed family the system's font matching draws the face with.
    std::u16string standInFace(std::u16string_view face) override;

  private:
    std::vector<FontSubstitute> substitutes_;
};

}  // namespace trellion
