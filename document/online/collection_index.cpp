/*
 * Reads a collection index, a text of bracketed sections with key=value lines, into a
 * CollectionIndex and opens its entries. Bytes from the stream are split into lines, which switch
 * the section or fill a field of the newest entry in ReaderState. The finished entries then move
 * to the collection, get the base of the index's address and are classified. Any nonzero code on
 * the way stops the reading and the collection is deleted. Opening goes through one opener shared
 * by the whole program, which must be set beforehand or the open is refused.
 */
#include "document/online/collection_index.h"

#include <QString>
#include <algorithm>
#include <new>

#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "core/text/text_utilities.h"
#include "document/locations/location_scheme.h"

namespace trellion {

namespace {

// "Choose a document to open:"
constexpr int kDefaultDescriptionGroup = 3;
constexpr int kDefaultDescriptionItem = 68;
constexpr std::size_t kDefaultDescriptionLimit = 256;

DocumentUrlOpener urlOpener = nullptr;

enum class Section { none, collection, document };

// While section is document, entries.back() is the entry being filled. entryOpen can outlast that
// section: it stays true through other sections until finishEntry has checked the entry.
struct ReaderState {
    std::optional<std::u16string> description;
    Section section = Section::none;
    std::vector<CollectionEntry> entries;
    bool entryOpen = false;
};

bool isAsciiSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && isAsciiSpace(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && isAsciiSpace(text.back()))
        text.remove_suffix(1);
    return text;
}

std::u16string wideOfUtf8(std::string_view bytes) {
    // Qt puts a replacement character in place of invalid UTF-8, so bad bytes do not fail the
    // read.
    const QString text = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

// Every line break (LF, CR or CR LF) becomes CR LF.
std::u16string withCrLf(const std::u16string& text) {
    std::u16string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c == u'\r' || c == u'\n') {
            out += u"\r\n";
            // CR LF counts as one break: "a\r\nb\rc" becomes "a\r\nb\r\nc".
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::u16string valueText(std::string_view raw) {
    // The caller has trimmed outside the quotes, so quoting keeps spaces at the ends of a value. A
    // closing quote is removed only if there was an opening one, and a lone quote gives an empty
    // value.
    if (!raw.empty() && raw.front() == '"') {
        raw.remove_prefix(1);
        if (!raw.empty() && raw.back() == '"')
            raw.remove_suffix(1);
    }
    std::u16string value = wideOfUtf8(raw);
    // Decoding works inside the string's own buffer, so the length is measured again up to the
    // terminator. Line breaks are unified last, to cover those that decoding brings in.
    decodeBackslashEscapes(value.data());
    value.resize(std::char_traits<char16_t>::length(value.c_str()));
    return withCrLf(value);
}

VqdErrTag setOnce(std::optional<std::u16string>& field, std::string_view raw) {
    // A key given twice in a section is damage. An empty value counts as given, since the optional
    // is then set.
    if (field)
        return kResultIndexDamaged;
    field = valueText(raw);
    return kResultSuccess;
}

// Closes the entry in progress, and does nothing without one, so it can be called at every new
// [Document] and once more at the end. An entry must have a URL; without a primary description it
// shows the URL instead.
VqdErrTag finishEntry(ReaderState& state) {
    if (!state.entryOpen)
        return kResultSuccess;
    state.entryOpen = false;
    CollectionEntry& entry = state.entries.back();
    if (!entry.url) {
        state.entries.pop_back();
        return kResultIndexDamaged;
    }
    if (!entry.primaryDescription)
        entry.primaryDescription = entry.url;
    return kResultSuccess;
}

VqdErrTag appendEntry(ReaderState& state) {
    auto& entries = state.entries;
    // Whole blocks, doubling: 64 more each time would move every entry again
    // and again in a large index.
    if (entries.size() == entries.capacity())
        entries.reserve(std::max(entries.capacity() * 2, entries.capacity() + kCollectionEntryBlock));
    entries.emplace_back();
    state.entryOpen = true;
    return kResultSuccess;
}

VqdErrTag onSection(std::string_view name, ReaderState& state) {
    if (name == "CollectionInfo") {
        // A second [CollectionInfo] starts the description afresh, so it replaces the earlier one
        // without tripping setOnce.
        state.description.reset();
        state.section = Section::collection;
        return kResultSuccess;
    }
    if (name == "Document") {
        // The previous entry has to be checked before the new one is appended, because finishEntry
        // looks at entries.back().
        const VqdErrTag result = finishEntry(state);
        if (result != 0)
            return result;
        state.section = Section::document;
        return appendEntry(state);
    }
    // An unknown section is no error; its pairs are skipped. Names match exactly, so "[ Document
    // ]" is unknown too.
    state.section = Section::none;
    return kResultSuccess;
}

VqdErrTag onPair(std::string_view key, std::string_view value, ReaderState& state) {
    if (state.section == Section::collection) {
        return key == "Description" ? setOnce(state.description, value) : kResultSuccess;
    }
    if (state.section != Section::document)
        return kResultSuccess;
    CollectionEntry& entry = state.entries.back();
    if (key == "PrimaryDescription")
        return setOnce(entry.primaryDescription, value);
    if (key == "SecondaryDescription")
        return setOnce(entry.secondaryDescription, value);
    if (key == "Filename")
        return setOnce(entry.filename, value);
    if (key == "URL")
        return setOnce(entry.url, value);
    return kResultSuccess;
}

VqdErrTag onLine(std::string_view line, ReaderState& state) {
    line = trimmed(line);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
        return onSection(line.substr(1, line.size() - 2), state);
    }
    const std::size_t equals = line.find('=');
    if (equals == std::string_view::npos)
        return kResultSuccess;
    return onPair(trimmed(line.substr(0, equals)), trimmed(line.substr(equals + 1)), state);
}

// Hands every ended line to the reader, in order; a last line without a
// line end is not read.
VqdErrTag readTaggedText(std::string_view text, ReaderState& state) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r')
            continue;
        const VqdErrTag result = onLine(text.substr(start, i - start), state);
        if (result != 0)
            return result;
        // Steps over the LF of a CR LF, so that the pair does not yield an extra empty line.
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    return kResultSuccess;
}

VqdErrTag readTaggedStream(StreamRef stream, ReaderState& state) {
    std::uint32_t size = 0;
    std::uint32_t position = 0;
    VqdErrTag result = streamSize(stream, &size);
    if (result == 0)
        result = streamTell(stream, &position);
    if (result != 0)
        return result;
    // Reading starts at the stream's current position. With nothing left the state stays empty,
    // which readInto reports as not an index, and the unsigned subtraction below cannot wrap.
    if (position >= size)
        return kResultSuccess;
    void* block = nullptr;
    result = streamReadNew(stream, size - position, &block, kAllocNoReserve);
    if (result != 0)
        return result;
    result =
        readTaggedText(std::string_view(static_cast<const char*>(block), size - position), state);
    freeWithReserve(block);
    return result;
}

std::optional<std::u16string> baseOfAddress(std::u16string_view address) {
    const std::size_t slash = address.rfind(u'/');
    if (slash == std::u16string_view::npos)
        return std::nullopt;
    return std::u16string(address.substr(0, slash + 1));
}

// What an index from the web may not send the user to.
bool localOnly(LocationKind kind) {
    return kind == LocationKind::File || kind == LocationKind::SketchApp ||
           kind == LocationKind::SketchDoc || kind == LocationKind::Help;
}

bool cameOverHttp(std::u16string_view indexAddress) {
    const LocationKind kind = locationScheme(indexAddress);
    return kind == LocationKind::Http || kind == LocationKind::Https;
}

VqdErrTag finishCollectionIndex(CollectionIndex& collection, bool overHttp) {
    for (std::size_t i = 0; i < collection.entries.size(); ++i) {
        std::int32_t locationClass = 0;
        // Classifies the joined address, so baseUrl must already be set. One local entry in an
        // index that came over HTTP refuses the whole index.
        const LocationKind kind = classifyLocation(entryAddress(collection, i), &locationClass);
        if (overHttp && localOnly(kind))
            return kErrLinkRefused;
        // This field holds the location class; entryIconKind turns it into a list kind.
        collection.entries[i].listKind = locationClass;
    }
    return kResultSuccess;
}

VqdErrTag readInto(CollectionIndex& collection, StreamRef stream,
                   std::u16string_view indexAddress) {
    ReaderState state;
    VqdErrTag result = readTaggedStream(stream, state);
    // No [Document] line follows the last entry, so it is closed here.
    if (result == 0)
        result = finishEntry(state);
    if (result != 0)
        return result;
    collection.entries = std::move(state.entries);
    collection.baseUrl = baseOfAddress(indexAddress);
    if (state.description) {
        collection.description = std::move(*state.description);
    } else if (!collection.entries.empty()) {
        const std::u16string_view fallback =
            groupStringView(kDefaultDescriptionGroup, kDefaultDescriptionItem);
        collection.description = fallback.substr(0, kDefaultDescriptionLimit);
    }
    // A description alone makes a valid, empty index; with neither description nor entries the
    // text was something else.
    if (collection.entries.empty() && !state.description)
        return kResultNotAnIndex;
    return finishCollectionIndex(collection, cameOverHttp(indexAddress));
}

}  // namespace

// On success the caller owns the collection and releases it with freeCollectionIndex; on a
// returned error *out stays null. Failed allocations and oversized lengths come back as a result
// code.
VqdErrTag readCollectionIndex(CollectionIndex** out, StreamRef stream,
                              std::u16string_view indexAddress) {
    *out = nullptr;
    auto* collection = new (std::nothrow) CollectionIndex;
    if (collection == nullptr)
        return kResultOutOfMemory;
    VqdErrTag result = kResultOutOfMemory;
    try {
        result = readInto(*collection, stream, indexAddress);
    } catch (const std::bad_alloc&) {
        result = kResultOutOfMemory;
    } catch (const std::length_error&) {
        result = kResultOutOfMemory;
    }
    if (result != 0) {
        delete collection;
        return result;
    }
    *out = collection;
    return kResultSuccess;
}

void freeCollectionIndex(CollectionIndex* collection) {
    delete collection;
}

std::optional<std::u16string_view> relativePart(std::u16string_view url) {
    std::size_t i = 0;
    while (i < url.size()) {
        const char16_t c = url[i];
        // Digits, '+', '-' and '.' count here, unlike in schemeEnd, so "x2:y" has a scheme and is
        // not relative.
        const bool schemeChar = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') ||
                                (c >= u'0' && c <= u'9') || c == u'+' || c == u'-' || c == u'.';
        if (!schemeChar)
            break;
        ++i;
    }
    if (i > 0 && i < url.size() && url[i] == u':')
        return std::nullopt;
    // Leading slashes are dropped, so "/a.vqd" and "//a.vqd" are both taken as "a.vqd" under the
    // index's folder.
    const std::size_t first = url.find_first_not_of(u'/');
    return first == std::u16string_view::npos ? std::u16string_view{} : url.substr(first);
}

std::u16string entryAddress(const CollectionIndex& collection, std::size_t entry) {
    // Relies on finishEntry having refused entries without a URL, and on the caller for an index
    // in range.
    const std::u16string& url = collection.entries[entry].url.value();
    const std::optional<std::u16string_view> relative = relativePart(url);
    if (!relative || !collection.baseUrl)
        return url;
    return *collection.baseUrl + std::u16string(*relative);
}

void setDocumentUrlOpener(DocumentUrlOpener opener) {
    urlOpener = opener;
}

DocumentUrlOpener documentUrlOpener() {
    return urlOpener;
}

VqdErrTag openCollectionEntry(const CollectionIndex& collection, std::size_t entry) {
    if (entry >= collection.entries.size())
        return kResultOutOfMemory;
    if (urlOpener == nullptr)
        return kErrLinkRefused;
    // Copies: opening a collection entry replaces the collection it came from.
    const std::optional<std::u16string> name = collection.entries[entry].filename;
    const std::u16string address = entryAddress(collection, entry);
    const VqdErrTag result = urlOpener(name ? &*name : nullptr, address);
    // A warning still means that the document opened, so it is reported as success.
    return isWarningCode(result) ? kResultSuccess : result;
}

int entryIconKind(const CollectionIndex& collection, std::size_t entry) {
    const std::int32_t listKind = collection.entries[entry].listKind;
    if (listKind < static_cast<std::int32_t>(LocationKind::None) ||
        listKind > static_cast<std::int32_t>(LocationKind::Duv))
        return kListKindLink;
    return locationSchemeRow(static_cast<LocationKind>(listKind)).listKind;
}

}  // namespace trellion
