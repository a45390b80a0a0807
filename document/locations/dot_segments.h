// Dot segments of a URL's path ("/./" and "/../"), removed before a file URL
// is handed on, so that a link cannot climb out of the folder it names.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace trellion {

// Removes "./" and "../" segments in one pass. A slash starts a segment only
// when it is not the first character and ends a run of slashes; ".." takes the
// segment before it away. When there is no segment to take (the walk reaches
// the scheme, a run of slashes or the start) the answer is 403; the ".." is
// dropped all the same and the pass goes on. Else 0.
std::int32_t removeDotSegments(std::u16string& url);

// Percent-escapes ("%2e", "%2F", "%5c") decoded as UTF-8, and backslashes
// turned into slashes, so that dot segments hidden either way are seen.
// Escapes that do not decode to valid UTF-8 are kept as they are.
std::u16string percentDecoded(std::u16string_view text);

}  // namespace trellion
