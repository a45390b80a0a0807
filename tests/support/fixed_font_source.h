// A font source with a fixed face list, for deterministic font lists.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "draw/text/font_list.h"

namespace trellion::testing {

struct FixedFace {
    std::u16string face;
    int charSet = 0;
    std::uint32_t fontType = kFontTypeTrueType;
    std::u16string family = u"DejaVu Sans";  // what draws it
    std::u16string missing;                  // characters it has no glyph for
};

class FixedFontSource final : public FontSource {
  public:
    std::vector<FixedFace> faces;
    std::u16string shellDialogSubstitute;
    std::u16string messageBox;
    std::map<std::u16string, std::u16string, std::less<>> standIns;  // face: what the system draws

    // Visits the faces of exactly this character set, in list order. A face that belongs to two
    // sets needs two entries.
    void enumerate(int charSet, const std::function<void(const EnumeratedFace&)>& visit) override {
        for (const FixedFace& fixed : faces) {
            if (fixed.charSet == charSet) {
                EnumeratedFace face;
                face.face = fixed.face;
                face.charSet = static_cast<std::uint8_t>(charSet);
                face.fontType = fixed.fontType;
                face.family = fixed.family;
                visit(face);
            }
        }
    }
    // Overwrites each character the face lacks with 0 and tells whether there was one. With é in
    // `missing`, "né" becomes n followed by 0 and the answer is true; a face not in the list
    // changes nothing.
    bool markMissingGlyphs(const FontEntry& entry, std::u16string& characters) override {
        bool any = false;
        for (const FixedFace& fixed : faces) {
            if (fixed.face != entry.face) {
                continue;
            }
            for (char16_t& c : characters) {
                if (fixed.missing.find(c) != std::u16string::npos) {
                    c = 0;
                    any = true;
                }
            }
            // The first entry of that name decides, so the `missing` of later entries for other
            // character sets is not read.
            break;
        }
        return any;
    }
    std::u16string dialogFontSubstitute(int) override { return shellDialogSubstitute; }
    std::u16string messageBoxFace() override { return messageBox; }
    int ansiCodePage() override { return 1252; }
    std::u16string standInFace(std::u16string_view face) override {
        // The map's transparent comparison looks a view up without building a string. An unlisted
        // face gives an empty string.
        const auto found = standIns.find(face);
        return found == standIns.end() ? std::u16string() : found->second;
    }
};

}  // namespace trellion::testing
