// Locations: the texts with which link buttons, collection indexes and help
// name documents (plain paths, web addresses and the program's own schemes).
// Classifying by scheme and building the address to open is pure text work,
// so the shell's URL service and the collection reader share it here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "core/result_codes.h"

namespace trellion {

// The row of the scheme table a location matches. None is never produced:
// a location with no known scheme is Unknown.
enum class LocationKind : std::int32_t {
    None = 0,
    Unknown = 1,
    SketchApp = 2,
    SketchDoc = 3,
    Help = 4,
    Http = 5,
    Https = 6,
    File = 7,
    Rdl = 8,
    Duv = 9,
};

// What the collection browser shows an entry as.
inline constexpr int kListKindDocument = 0;
inline constexpr int kListKindLink = 1;
inline constexpr int kListKindCollection = 2;

// The location class: the kind, or one of these for a location of a scheme
// that opens documents and ends in ".vqd" or ".duv".
inline constexpr std::int32_t kLocationClassDocument = 8;
inline constexpr std::int32_t kLocationClassCollection = 9;

struct LocationSchemeRow {
    std::u16string_view scheme;
    bool opensDocuments;
    int listKind;
};

const LocationSchemeRow& locationSchemeRow(LocationKind kind);

// The position after the scheme (after ":", ":/" or "://"), or none when the
// location does not start with ASCII letters and a colon.
std::optional<std::size_t> schemeEnd(std::u16string_view location);
// Whether location[first, last) equals the scheme text, ASCII case ignored.
bool schemeMatches(std::u16string_view scheme, std::u16string_view location, std::size_t first,
                   std::size_t last);
// The kind (Unknown when no row matches); `rest` gets the position after the
// scheme, 0 without one.
LocationKind locationScheme(std::u16string_view location, std::size_t* rest = nullptr);

bool hasDocumentExtension(std::u16string_view location);
bool hasCollectionExtension(std::u16string_view location);

// The kind, and in `locationClass` the class.
LocationKind classifyLocation(std::u16string_view location, std::int32_t* locationClass = nullptr);

// What relative locations resolve against. Folders are full paths that end
// with a slash, as documentFolderUrl makes them; the help start is the help
// folder's file URL, none when the help is missing.
struct LocationBases {
    std::optional<std::u16string> documentFolder{};
    std::u16string applicationFolder{};
    std::optional<std::u16string> helpStart{};
};

struct ResolvedLocation {
    std::int32_t result = 0;  // 0, 403, 412 or 416
    std::u16string address;   // empty unless result is 0
    std::int32_t locationClass = 0;
};

// Dot segments are taken out of the address; 403 when the rest of a location
// under a folder (sketchapp://, sketchdoc://, help://) climbs out of it, or a
// file address above its root.
ResolvedLocation resolveDocumentLocation(std::u16string_view location, const LocationBases& bases);

// The scheme and host (with a port other than the scheme's own) of a web
// address, lower-cased; none for any other location, and for an address whose
// host part holds a user name, an escape or a backslash.
std::optional<std::u16string> webOrigin(std::u16string_view address);

// Whether a document may follow a link to the resolved address of the class.
// `origin` is where the document was downloaded from, none for a document
// read from a file or never saved: such a document follows every link. A
// downloaded document reaches no local file: it opens documents and
// collections of its own origin only, and other web pages through the desktop.
bool linkAllowedFrom(const std::optional<std::u16string>& origin, std::u16string_view address,
                     std::int32_t locationClass);

// The file URL of a folder path: "file://" and the path, with a third slash
// only when the path does not start with one, and '%', '#' and '?' encoded
// so that they stay part of the path.
std::u16string fileUrlOfFolder(std::u16string_view folder);

// The three parts joined; the narrow prefix is ASCII.
std::u16string concatLocation(std::string_view prefix, std::u16string_view first,
                              std::u16string_view second);

}  // namespace trellion
