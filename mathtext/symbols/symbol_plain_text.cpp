/*
 * Finds the text of a symbol code in a resource group, falling back to the built-in code table.
 * The group alternates a decimal code with its text and ends at the first empty code item. The
 * encoded variant gathers the characters in a local buffer and passes them to the converter.
 */
#include "mathtext/symbols/symbol_plain_text.h"

#include <algorithm>
#include <string_view>

#include "core/encodings/text_encoding.h"
#include "core/text/string_groups.h"
#include "mathtext/symbols/symbol_codes.h"

namespace trellion {

namespace {

// The code of a pair, or -1 for text that is no decimal number.
int pairCode(std::u16string_view text) {
    int code = 0;
    for (const char16_t unit : text) {
        // The limit is tested before the multiplication, so the value never passes 100000 * 10 + 9
        // = 1000009 and cannot overflow.
        if (unit < u'0' || unit > u'9' || code > 100000) {
            return -1;
        }
        code = code * 10 + (unit - u'0');
    }
    return code;
}

std::u16string_view resourceForm(int code, bool ascii) {
    const int group = ascii ? kSymbolWordGroup : kSecondSymbolWordGroup;
    for (int item = 0;; item += 2) {
        const std::u16string_view pair = groupStringView(group, item);
        if (pair.empty()) {
            return {};
        }
        if (pairCode(pair) == code) {
            return groupStringView(group, item + 1);
        }
    }
}

}  // namespace

std::size_t symbolPlainText(char16_t* out, std::size_t capacity, int code, bool ascii) {
    std::u16string_view form = resourceForm(code, ascii);
    char16_t character = 0;
    if (form.empty() && code >= 0 && code < kSymbolCodeCount) {
        // The built-in table is read directly, so characters struck out for the symbol font still
        // have a plain form.
        character = builtInSymbolCodes()[static_cast<std::size_t>(code)];
        if (character != 0) {
            // The view points at the local variable, which must therefore be declared outside this
            // block to outlive the copy below.
            form = std::u16string_view(&character, 1);
        }
    }
    std::copy_n(form.begin(), std::min(form.size(), capacity), out);
    return form.size();
}

int symbolPlainTextBytes(char** out, int capacity, int code, bool ascii, int encoding, int* lossy) {
    char16_t units[64];
    // The answer is the full length even when the copy was cut, so without the clamp a longer form
    // would be read past the buffer.
    const std::size_t length = std::min(symbolPlainText(units, 64, code, ascii), std::size_t{64});
    *lossy = 0;
    if (length == 0) {
        return 0;
    }
    return wideToEncodedText(encoding, units, static_cast<int>(length), out, capacity, lossy);
}

}  // namespace trellion
