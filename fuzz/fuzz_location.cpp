// Feeds arbitrary UTF-16 text as a location: classifying, resolving against
// the folders, removing dot segments (also after percent-decoding) and
// expanding query codes must read only the given text and keep their limits.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "document/locations/dot_segments.h"
#include "document/locations/help_link_query.h"
#include "document/locations/location_scheme.h"
#include "fuzz_engine.h"

using namespace trellion;

// Turns the input after its first byte into UTF-16 text and runs it through the location
// functions, aborting when a result breaks its bound. The first byte chooses which optional base
// folders are set. The resolved address goes on to percent-decoding and dot-segment removal, while
// query expansion starts again from the raw location.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    FuzzInput input(data, size);
    const int bases = input.take();
    const std::vector<std::uint8_t> bytes = input.rest();
    std::u16string location;
    // Pairs are low byte first, so 0x2F 0x00 becomes '/'; an odd last byte is dropped.
    for (std::size_t i = 0; i + 1 < bytes.size(); i += 2)
        location += static_cast<char16_t>(bytes[i] | (bytes[i + 1] << 8));

    std::int32_t locationClass = 0;
    classifyLocation(location, &locationClass);
    LocationBases folders{.applicationFolder = u"/opt/trellion/"};
    if (bases & 1) folders.documentFolder = u"/home/a b/#docs/";
    if (bases & 2) folders.helpStart = u"file:///opt/trellion/Trellion%20Help/";
    const ResolvedLocation resolved = resolveDocumentLocation(location, folders);
    if (resolved.result != 0 && !resolved.address.empty()) std::abort();

    std::u16string decoded = percentDecoded(resolved.address);
    const std::size_t before = decoded.size();
    removeDotSegments(decoded);
    if (decoded.size() > before) std::abort();

    const QueryParameterValues values{u"Trellion Version 6", u"QrnEnglish", u"5.0", u"Linux", u"50"};
    std::u16string link = location.substr(0, kHelpLinkUnits);
    const std::size_t start = link.size();
    expandQueryParameters(link, values);
    // The link was cut to kHelpLinkUnits before expansion, so start never exceeds that limit and
    // the expanded text may reach it but not pass it.
    if (link.size() > std::max(start, kHelpLinkUnits)) std::abort();
    return 0;
}
