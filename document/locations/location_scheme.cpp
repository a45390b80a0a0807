#include "document/locations/location_scheme.h"

#include <array>
#include <vector>

#include "core/text/wide_text.h"
#include "document/locations/dot_segments.h"

namespace trellion {
namespace {

// Row order must follow LocationKind, since a row number is cast to a kind and back. The first two
// rows stand for None and Unknown; their empty schemes are never matched because the search starts
// at row 2.
constexpr std::array<LocationSchemeRow, 10> kSchemeTable{{
    {u"", false, kListKindLink},
    {u"", false, kListKindLink},
    {u"sketchapp://", true, kListKindLink},
    {u"sketchdoc://", true, kListKindLink},
    {u"help://", false, kListKindLink},
    {u"http://", true, kListKindLink},
    {u"https://", true, kListKindLink},
    {u"file://", true, kListKindLink},
    {u"rdl://", false, kListKindDocument},
    {u"duv://", false, kListKindCollection},
}};

constexpr std::size_t kExtensionLength = 4;

bool endsWithIgnoringCase(std::u16string_view text, std::u16string_view ending) {
    // The whole text being the extension does not count.
    if (text.size() <= ending.size()) return false;
    const std::u16string_view tail = text.substr(text.size() - ending.size());
    // Only the tail is lower-cased, so the ending must be passed in lower case.
    for (std::size_t i = 0; i < ending.size(); ++i)
        if (wideToLower(tail[i]) != ending[i]) return false;
    return true;
}

// '%', '#' and '?' in a folder name would otherwise end the path part.
void appendPathEncoded(std::u16string& out, std::u16string_view path) {
    for (const char16_t unit : path) {
        switch (unit) {
        case u'%': out += u"%25"; break;
        case u'#': out += u"%23"; break;
        case u'?': out += u"%3F"; break;
        default: out += unit;
        }
    }
}

// Where the path of an address starts: after the scheme and, for the schemes
// with "//", after the authority.
std::size_t pathStart(std::u16string_view address) {
    const std::optional<std::size_t> end = schemeEnd(address);
    if (!end) return 0;
    if (*end < 2 || address.substr(*end - 2, 2) != u"//") return *end;
    std::size_t at = *end;
    while (at < address.size() && address[at] != u'/' && address[at] != u'?' && address[at] != u'#') ++at;
    return at;
}

// The path from `start` up to its query or fragment, with its "." and ".."
// segments taken out; true when a ".." finds no segment to take away.
bool cleanPath(std::u16string& text, std::size_t start) {
    std::size_t end = start;
    while (end < text.size() && text[end] != u'?' && text[end] != u'#') ++end;
    const std::u16string_view path = std::u16string_view(text).substr(start, end - start);
    const bool rooted = path.starts_with(u'/');
    std::vector<std::u16string_view> kept;
    bool climbed = false;
    bool closingSlash = false;
    // The bound includes path.size() so that a path ending in a slash yields a last empty segment.
    // Keeping that segment restores the slash: "/a/" becomes "a" and "" and is joined to "/a/"
    // again.
    for (std::size_t at = rooted ? 1 : 0; at <= path.size();) {
        std::size_t next = path.find(u'/', at);
        if (next == std::u16string_view::npos) next = path.size();
        const std::u16string_view segment = path.substr(at, next - at);
        const bool last = next == path.size();
        if (segment == u"..") {
            if (kept.empty())
                climbed = true;
            else
                kept.pop_back();
        } else if (segment != u".") {
            kept.push_back(segment);
        }
        // A final dot segment names a folder, so "/a/b/.." becomes "/a/" and not "/a".
        closingSlash = last && (segment == u"." || segment == u"..");
        at = next + 1;
    }
    std::u16string out = rooted ? u"/" : u"";
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (i > 0) out += u'/';
        out += kept[i];
    }
    if (closingSlash && !kept.empty()) out += u'/';
    // The kept segments are views into text, so it may be replaced only after the new path has
    // been built from them.
    text.replace(start, end - start, out);
    return climbed;
}

// Whether a path climbs above its start, dot segments hidden behind escapes
// or backslashes counted: the segments that are empty are passed over, as a
// file system passes over a doubled slash.
bool pathClimbs(std::u16string_view path) {
    // The query is cut off before decoding: an escaped '?' is part of the path.
    const std::u16string decoded = percentDecoded(path.substr(0, path.find_first_of(u"?#")));
    const std::u16string_view view(decoded);
    // Depth counts the named segments entered so far. "a/../../b" goes 1, 0, -1 and climbs, even
    // though "b" leads down again afterwards.
    int depth = 0;
    std::size_t at = 0;
    while (at <= view.size()) {
        std::size_t next = view.find(u'/', at);
        if (next == std::u16string_view::npos) next = view.size();
        const std::u16string_view segment = view.substr(at, next - at);
        if (segment == u"..") {
            if (--depth < 0) return true;
        } else if (!segment.empty() && segment != u".") {
            ++depth;
        }
        at = next + 1;
    }
    return false;
}

}  // namespace

const LocationSchemeRow& locationSchemeRow(LocationKind kind) {
    const auto row = static_cast<std::size_t>(kind);
    // A kind outside the table, negative ones included, since they become huge as size_t, gets the
    // Unknown row.
    return kSchemeTable[row < kSchemeTable.size() ? row : 1];
}

std::optional<std::size_t> schemeEnd(std::u16string_view location) {
    std::size_t at = 0;
    while (at < location.size() && wideIsAlpha(location[at]) != 0) ++at;
    if (at == location.size() || location[at] != u':') return std::nullopt;
    ++at;
    for (int slash = 0; slash < 2 && at < location.size() && location[at] == u'/'; ++slash) ++at;
    return at;
}

bool schemeMatches(std::u16string_view scheme, std::u16string_view location, std::size_t first,
                   std::size_t last) {
    if (last < first || last > location.size() || last - first != scheme.size()) return false;
    for (std::size_t i = 0; i < scheme.size(); ++i)
        if (wideToLower(location[first + i]) != wideToLower(scheme[i])) return false;
    return true;
}

LocationKind locationScheme(std::u16string_view location, std::size_t* rest) {
    const std::optional<std::size_t> end = schemeEnd(location);
    if (rest != nullptr) *rest = end.value_or(0);
    if (!end) return LocationKind::Unknown;
    for (std::size_t row = 2; row < kSchemeTable.size(); ++row)
        if (schemeMatches(kSchemeTable[row].scheme, location, 0, *end))
            return static_cast<LocationKind>(row);
    return LocationKind::Unknown;
}

bool hasDocumentExtension(std::u16string_view location) {
    static_assert(std::u16string_view(u".vqd").size() == kExtensionLength);
    return endsWithIgnoringCase(location, u".vqd");
}

bool hasCollectionExtension(std::u16string_view location) {
    return endsWithIgnoringCase(location, u".duv");
}

LocationKind classifyLocation(std::u16string_view location, std::int32_t* locationClass) {
    const LocationKind kind = locationScheme(location);
    if (locationClass != nullptr) {
        *locationClass = static_cast<std::int32_t>(kind);
        if (locationSchemeRow(kind).opensDocuments) {
            if (hasDocumentExtension(location))
                *locationClass = kLocationClassDocument;
            else if (hasCollectionExtension(location))
                *locationClass = kLocationClassCollection;
        }
    }
    return kind;
}

std::u16string fileUrlOfFolder(std::u16string_view folder) {
    std::u16string url = folder.starts_with(u'/') ? u"file://" : u"file:///";
    appendPathEncoded(url, folder);
    return url;
}

std::u16string concatLocation(std::string_view prefix, std::u16string_view first,
                              std::u16string_view second) {
    std::u16string joined;
    joined.reserve(prefix.size() + first.size() + second.size());
    // Going through unsigned char keeps a negative char from being widened to a value such as
    // 0xFFxx.
    for (const char unit : prefix) joined += static_cast<char16_t>(static_cast<unsigned char>(unit));
    joined += first;
    joined += second;
    return joined;
}

ResolvedLocation resolveDocumentLocation(std::u16string_view location, const LocationBases& bases) {
    ResolvedLocation resolved;
    std::size_t restAt = 0;
    const LocationKind kind = locationScheme(location, &restAt);
    // The class is taken from the location as written and set before any refusal, so a result with
    // an error code carries it too.
    classifyLocation(location, &resolved.locationClass);
    const std::u16string_view rest = location.substr(restAt);
    // The rest of a location under a folder of this program must stay in
    // that folder: a link names files beside its document, not above it.
    const bool underFolder =
        kind == LocationKind::SketchApp || kind == LocationKind::SketchDoc || kind == LocationKind::Help;
    if (underFolder && pathClimbs(rest)) {
        resolved.result = kErrLinkRefused;
        return resolved;
    }
    switch (kind) {
    case LocationKind::SketchApp:
        resolved.address = concatLocation({}, fileUrlOfFolder(bases.applicationFolder), rest);
        break;
    case LocationKind::SketchDoc:
        if (!bases.documentFolder) {
            resolved.result = kErrSketchDocUnsaved;
            break;
        }
        resolved.address = concatLocation({}, fileUrlOfFolder(*bases.documentFolder), rest);
        break;
    case LocationKind::Help:
        if (!bases.helpStart) {
            resolved.result = kErrHelpNotFound;
            break;
        }
        resolved.address = concatLocation({}, *bases.helpStart, rest);
        break;
    case LocationKind::Rdl:
    case LocationKind::Duv:
        resolved.address = concatLocation("http://", rest, {});
        break;
    default:
        resolved.address = std::u16string(location);
        break;
    }
    // Locations without a known scheme, plain paths among them, are returned exactly as given.
    if (resolved.result != 0 || kind == LocationKind::Unknown) return resolved;
    // Dot segments go before anything opens the address. A file address may
    // not climb above its root; a web address drops what would, as browsers do.
    const std::size_t path = pathStart(resolved.address);
    // Both checks are needed. This one decodes escapes and ignores empty segments, so it catches
    // "/a//../..", where cleanPath lets the first ".." take the empty segment. It must read the
    // address before cleanPath rewrites it.
    const bool climbs = pathClimbs(std::u16string_view(resolved.address).substr(path));
    if (cleanPath(resolved.address, path) || climbs) {
        if (kind == LocationKind::File) {
            resolved.result = kErrLinkRefused;
            resolved.address.clear();
        }
    }
    return resolved;
}

std::optional<std::u16string> webOrigin(std::u16string_view address) {
    const LocationKind kind = locationScheme(address);
    if (kind != LocationKind::Http && kind != LocationKind::Https) return std::nullopt;
    const std::optional<std::size_t> start = schemeEnd(address);
    if (!start || address.substr(*start - 2, 2) != u"//") return std::nullopt;
    std::u16string host;
    std::size_t at = *start;
    for (; at < address.size() && address[at] != u'/' && address[at] != u'?' && address[at] != u'#'; ++at) {
        const char16_t unit = address[at];
        // User names, escapes and backslashes are read differently by different
        // readers of an address: such an origin is no origin.
        if (unit == u'@' || unit == u'%' || unit == u'\\' || unit <= u' ' || unit >= 0x7F) return std::nullopt;
        host += wideToLower(unit);
    }
    if (host.empty()) return std::nullopt;
    const std::u16string_view defaultPort = kind == LocationKind::Http ? u":80" : u":443";
    if (host.ends_with(defaultPort)) host.resize(host.size() - defaultPort.size());
    return (kind == LocationKind::Http ? u"http://" : u"https://") + host;
}

bool linkAllowedFrom(const std::optional<std::u16string>& origin, std::u16string_view address,
                     std::int32_t locationClass) {
    if (!origin) return true;
    const std::optional<std::u16string> target = webOrigin(address);
    if (!target) return false;
    if (locationClass == kLocationClassDocument || locationClass == kLocationClassCollection)
        return webOrigin(*origin) == target;
    return true;
}

}  // namespace trellion
