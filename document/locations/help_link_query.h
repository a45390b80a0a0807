// Query codes at the front of a help or web link ("?P?V" then the address):
// each known code becomes a parameter of the address's query string, so the
// pages learn which product, version and system asked for them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace trellion {

inline constexpr std::size_t kHelpLinkUnits = 2047;
// A parameter's name, "=" and encoded value stay below this many characters.
inline constexpr std::size_t kQueryParameterUnits = 510;

// The values of the codes P, S, V, O and B, in that order.
struct QueryParameterValues {
    std::u16string product;
    std::u16string variant;
    std::u16string version;
    std::u16string os;
    std::u16string build;
};

// This program's values (product and variant from the About box texts,
// version and build from the build), with the given system text.
QueryParameterValues programQueryParameterValues(std::u16string_view operatingSystem);

// Index of a code letter in the parameter table, or -1.
int queryParameterIndex(char16_t letter);

// "?" (first) or "&", the parameter's name, "=" and its value percent-encoded
// as UTF-8 into `out`: 1, or 0 when it does not fit (then `out` is empty).
int formatQueryParameter(std::u16string& out, int index, bool first, const QueryParameterValues& values);

// Takes the codes off the front of the link and appends their parameters in
// code order; unknown codes add nothing and parameters that would take the
// link past 2047 characters are dropped. The number of parameters added.
int expandQueryParameters(std::u16string& link, const QueryParameterValues& values);

}  // namespace trellion
