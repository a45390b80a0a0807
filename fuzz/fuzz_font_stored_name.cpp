// Feeds arbitrary bytes as a document's stored font record: the face name
// must be read within the record and broken UTF-8 must give the default font.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/text/font_list.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

class FewFaces final : public FontSource {
  public:
    void enumerate(int charSet, const std::function<void(const EnumeratedFace&)>& visit) override {
        if (charSet != 0) {
            return;
        }
        for (const char16_t* face : {u"Arial", u"Tahoma", u"Times New Roman", u"\u00DCber"}) {
            EnumeratedFace enumerated;
            enumerated.face = face;
            visit(enumerated);
        }
    }
    bool markMissingGlyphs(const FontEntry&, std::u16string&) override { return false; }
    std::u16string dialogFontSubstitute(int) override { return {}; }
    std::u16string messageBoxFace() override { return {}; }
    int ansiCodePage() override { return 1252; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static FewFaces faces;
    static const bool started = (startFontList(&faces), true);
    (void)started;
    if (size > kLargestFuzzInput) {
        return 0;
    }
    // A copy of exactly the record's length, so a read past it is caught.
    const std::vector<std::uint8_t> record(data, data + size);
    const int id = fontIdFromStoredName(record);
    if (id < 1 || id > fontListCount()) {
        __builtin_trap();
    }
    std::vector<std::uint8_t> stored;
    storedNameFromFontId(id, &stored);
    return 0;
}
