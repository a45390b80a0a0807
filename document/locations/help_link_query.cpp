/*
 * Turns the "?X" codes at the front of a link into query parameters at its end. The table ties a
 * code letter to a parameter name and to the field that holds its value. Expansion looks a letter
 * up, has the parameter formatted, appends it if it fits, and then cuts the code off the front,
 * until the link no longer starts with '?'.
 */
#include "document/locations/help_link_query.h"

#include <algorithm>
#include <array>

#include "core/encodings/url_encode.h"
#include "core/text/string_groups.h"
#include "document/product_version.h"

namespace trellion {
namespace {

struct QueryParameterRow {
    char16_t letter;
    std::u16string_view name;
    std::u16string QueryParameterValues::*value;
};

// The position in this table is the index that queryParameterIndex returns and
// formatQueryParameter takes. Letters match by exact case, so "?p" is an unknown code.
constexpr std::array<QueryParameterRow, 5> kQueryParameters{{
    {u'P', u"product", &QueryParameterValues::product},
    {u'S', u"variant", &QueryParameterValues::variant},
    {u'V', u"version", &QueryParameterValues::version},
    {u'O', u"os", &QueryParameterValues::os},
    {u'B', u"build", &QueryParameterValues::build},
}};

// The About box texts that name the product and its variant.
constexpr int kProductNameItem = 14;
constexpr int kVariantNameItem = 15;


}  // namespace

QueryParameterValues programQueryParameterValues(std::u16string_view operatingSystem) {
    return {
        .product = std::u16string(groupStringView(kAboutTextGroup, kProductNameItem)),
        .variant = std::u16string(groupStringView(kAboutTextGroup, kVariantNameItem)),
        .version = std::u16string(kProductVersion.begin(), kProductVersion.end()),
        .os = std::u16string(operatingSystem),
        .build = std::u16string(kProductBuildNumber.begin(), kProductBuildNumber.end()),
    };
}

int queryParameterIndex(char16_t letter) {
    for (std::size_t i = 0; i < kQueryParameters.size(); ++i)
        if (kQueryParameters[i].letter == letter) return static_cast<int>(i);
    return -1;
}

int formatQueryParameter(std::u16string& out, int index, bool first, const QueryParameterValues& values) {
    out.clear();
    if (index < 0 || static_cast<std::size_t>(index) >= kQueryParameters.size()) return 0;
    const QueryParameterRow& row = kQueryParameters[static_cast<std::size_t>(index)];
    const std::u16string& value = values.*row.value;
    // The value is encoded in place in this zero-filled buffer, so it must leave room for a
    // terminator, and the result is read back up to the first zero.
    std::array<char16_t, kUrlTextUnits> encoded{};
    if (value.size() >= encoded.size()) return 0;
    std::copy(value.begin(), value.end(), encoded.begin());
    if (urlEncodeWide(encoded) == 0) return 0;
    const std::u16string_view encodedText(encoded.data());
    if (row.name.size() + 1 + encodedText.size() >= kQueryParameterUnits) return 0;
    out += first ? u'?' : u'&';
    out += row.name;
    out += u'=';
    out += encodedText;
    return 1;
}

int expandQueryParameters(std::u16string& link, const QueryParameterValues& values) {
    int added = 0;
    std::u16string parameter;
    while (!link.empty() && link.front() == u'?') {
        const char16_t letter = link.size() > 1 ? link[1] : u'\0';
        const int index = queryParameterIndex(letter);
        // The first parameter actually added gets the '?', so an unknown or dropped code before it
        // does not shift the separators. The length tested still includes the codes not yet cut
        // off.
        if (index >= 0 && formatQueryParameter(parameter, index, added == 0, values) != 0 &&
            link.size() + parameter.size() <= kHelpLinkUnits) {
            link += parameter;
            ++added;
        }
        link.erase(0, std::min<std::size_t>(2, link.size()));
    }
    return added;
}

}  // namespace trellion
