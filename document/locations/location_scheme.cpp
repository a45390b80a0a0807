#include "document/locations/location_scheme.h"

#include <array>

#include "core/wide_text.h"

namespace trellion {
namespace {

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

}  // namespace

const LocationSchemeRow& locationSchemeRow(LocationKind kind) {
    const auto row = static_cast<std::size_t>(kind);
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
    for (const char unit : prefix) joined += static_cast<char16_t>(static_cast<unsigned char>(unit));
    joined += first;
    joined += second;
    return joined;
}

ResolvedLocation resolveDocumentLocation(std::u16string_view location, const LocationBases& bases) {
    ResolvedLocation resolved;
    std::size_t restAt = 0;
    const LocationKind kind = locationScheme(location, &restAt);
    classifyLocation(location, &resolved.locationClass);
    const std::u16string_view rest = location.substr(restAt);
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
    return resolved;
}

}  // namespace trellion
