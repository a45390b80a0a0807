// The index of an online collection (a ".duv" file): UTF-8 text in sections
// of key=value lines that names the collection and lists its documents.
// The reader checks every line against what the stream holds and ends in a
// result code: 413 for text that is no index, 414 for a damaged one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/result_codes.h"
#include "core/streams/stream.h"

namespace trellion {

// Room for entries grows in blocks of this many, doubling.
inline constexpr std::size_t kCollectionEntryBlock = 64;

struct CollectionEntry {
    std::optional<std::u16string> primaryDescription;
    std::optional<std::u16string> secondaryDescription;
    std::optional<std::u16string> filename;
    std::optional<std::u16string> url;
    // The location class of the entry's full address (8 a document, 9 a
    // collection, else the location kind).
    std::int32_t listKind = 0;
};

struct CollectionIndex {
    std::u16string description;
    std::vector<CollectionEntry> entries;
    // The index's address up to and including its last '/'.
    std::optional<std::u16string> baseUrl;
};

// Reads the index from the stream's position to its end. `indexAddress` is
// where it came from: relative entries resolve against its folder, and an
// index that came over HTTP may not name local files, the program's own
// schemes or help pages (403). On failure *out stays null.
VqdErrTag readCollectionIndex(CollectionIndex** out, StreamRef stream,
                              std::u16string_view indexAddress);
void freeCollectionIndex(CollectionIndex* collection);

// The url after its leading '/' characters, or none when it starts with a
// scheme (letters, digits, '+', '-', '.' and then ':').
std::optional<std::u16string_view> relativePart(std::u16string_view url);
// The entry's url when absolute (or without a base), else the base followed
// by the relative part.
std::u16string entryAddress(const CollectionIndex& collection, std::size_t entry);
// 0 a document, 1 a link, 2 a collection.
int entryIconKind(const CollectionIndex& collection, std::size_t entry);

// The shell's URL service: opens what the location names (a document under
// `name` when given). 0, 105 when cancelled, or an error code.
using DocumentUrlOpener = VqdErrTag (*)(const std::u16string* name, std::u16string_view location);
void setDocumentUrlOpener(DocumentUrlOpener opener);
DocumentUrlOpener documentUrlOpener();
// Hands the entry's full address and its filename to the URL service;
// results below 20 count as success (0).
VqdErrTag openCollectionEntry(const CollectionIndex& collection, std::size_t entry);

}  // namespace trellion
