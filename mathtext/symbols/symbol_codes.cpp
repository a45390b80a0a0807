/*
 * Maps symbol codes to characters through an array indexed by code and filled at compile time.
 * Lookups use a working copy, made on the first call, in which the characters reserved for the
 * symbol font are zeroed. Replacing the reserved list drops that copy, and the next lookup builds
 * it again. The built-in table itself never changes, so its readers still see the struck
 * characters.
 */
#include "mathtext/symbols/symbol_codes.h"

#include <optional>
#include <string>

namespace trellion {

namespace {

// The array starts zeroed, so a code without an entry reads as none. An entry code of
// kSymbolCodeCount or more would fail the build, since the table is evaluated as a constant.
constexpr std::array<char16_t, kSymbolCodeCount> makeBuiltInTable() {
    std::array<char16_t, kSymbolCodeCount> table{};
    constexpr struct {
        int code;
        char16_t unicode;
    } kEntries[] = {{32, 0x00A0},  {34, 0x2200},  {36, 0x2203},  {40, 0x0028},  {41, 0x0029},
                    {63, 0x003F},  {64, 0x2245},  {68, 0x0394},  {87, 0x03A9},  {91, 0x005B},
                    {92, 0x2234},  {93, 0x005D},  {94, 0x22A5},  {97, 0x03B1},  {98, 0x03B2},
                    {99, 0x03C7},  {100, 0x03B4}, {101, 0x03B5}, {103, 0x03B3}, {106, 0x03C6},
                    {108, 0x03BB}, {109, 0x03BC}, {110, 0x03BD}, {112, 0x03C0}, {113, 0x03B8},
                    {115, 0x03C3}, {119, 0x03C9}, {123, 0x007B}, {125, 0x007D}, {126, 0x223C},
                    {163, 0x2264}, {165, 0x221E}, {174, 0x2192}, {176, 0x00B0}, {177, 0x00B1},
                    {179, 0x2265}, {180, 0x2202}, {183, 0x2022}, {184, 0x00F7}, {185, 0x2260},
                    {186, 0x2261}, {187, 0x2248}, {194, 0x221D}, {198, 0x2205}, {199, 0x2229},
                    {200, 0x222A}, {206, 0x2208}, {208, 0x2220}, {213, 0x220F}, {215, 0x2219},
                    {222, 0x21D2}, {229, 0x2211}, {242, 0x222B}, {258, 0x25B3}, {259, 0x2013}};
    for (const auto& entry : kEntries) {
        table[static_cast<std::size_t>(entry.code)] = entry.unicode;
    }
    return table;
}

constexpr std::array<char16_t, kSymbolCodeCount> kBuiltInTable = makeBuiltInTable();

// The resource string holds "p", which matches no entry.
std::u16string symbolFontOnly = u"p";
std::optional<std::array<char16_t, kSymbolCodeCount>> table;

}  // namespace

const std::array<char16_t, kSymbolCodeCount>& builtInSymbolCodes() {
    return kBuiltInTable;
}

char16_t symbolCodeToUnicode(int code) {
    if (code < 0 || code >= kSymbolCodeCount) {
        return 0;
    }
    if (!table) {
        table = kBuiltInTable;
        for (char16_t& entry : *table) {
            // Striking goes by character, not by code: with U+03B1 in the list, code 97 answers 0
            // here but keeps U+03B1 in the built-in table.
            if (entry != 0 && symbolFontOnly.find(entry) != std::u16string::npos) {
                entry = 0;
            }
        }
    }
    return (*table)[static_cast<std::size_t>(code)];
}

void setSymbolFontOnlyCharacters(const char16_t* characters) {
    // Null is replaced because the string assignment reads up to a terminator. The characters are
    // copied, so the caller may release its own.
    symbolFontOnly = characters ? characters : u"";
    table.reset();
}

}  // namespace trellion
