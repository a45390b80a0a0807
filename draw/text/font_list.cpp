/*
 * Builds the sorted list of font faces from a FontSource and answers lookups between ids, indexes,
 * face names and stored records. startFontList sets the source, enumerates its faces and then
 * picks the well-known entries, and each step reads what the one before left in fontState(). Entry
 * 0 is a copy of the default face and stays outside the sorted part, so index 0 can also mean "not
 * found". Ids are indexes plus one. Glyph coverage is worked out later, once per entry, from the
 * symbol and escape tables.
 */
#include "draw/text/font_list.h"

#include <QString>
#include <QStringDecoder>
#include <algorithm>
#include <new>

#include "core/styles/font_lookup.h"
#include "core/text/string_groups.h"
#include "draw/text/font_state.h"
#include "draw/text/run_width_cache.h"
#include "mathtext/symbols/symbol_codes.h"

namespace trellion {

namespace {

// The well-known faces the list picks out.
constexpr std::u16string_view kSymbolFace = u"Symbol";
constexpr std::u16string_view kUiFace = u"Tahoma";
constexpr std::u16string_view kSystemFace = u"System";
constexpr std::u16string_view kDefaultDialogFaces = u"Segoe UI|Arial";
constexpr std::u16string_view kLastDialogFace = u"MS Sans Serif";
constexpr std::u16string_view kSansFace = u"Arial";
constexpr std::u16string_view kSerifFace = u"Times New Roman";
constexpr std::u16string_view kShellDialogFace = u"MS Shell Dlg";
constexpr std::u16string_view kShellDialogFace2 = u"MS Shell Dlg 2";

QString qString(std::u16string_view text) {
    return QString(reinterpret_cast<const QChar*>(text.data()),
                   static_cast<qsizetype>(text.size()));
}

bool sameFaceNoCase(std::u16string_view a, std::u16string_view b) {
    return qString(a).compare(qString(b), Qt::CaseInsensitive) == 0;
}

// Cuts a face to 31 units, which leaves room for the terminator within kFaceNameUnits.
std::u16string boundedFace(std::u16string_view face) {
    return std::u16string(face.substr(0, kFaceNameUnits - 1));
}

// Maps a code page to its Windows character set, for example 932 to 128; a page the table lacks
// gives 0, the same as 1252.
int charSetOfCodePage(int codePage) {
    static constexpr struct {
        int codePage;
        int charSet;
    } kTable[] = {{874, 222},  {932, 128},  {936, 134},  {949, 129},  {950, 136},
                  {1250, 238}, {1251, 204}, {1252, 0},   {1253, 161}, {1254, 162},
                  {1255, 177}, {1256, 178}, {1257, 186}, {1361, 130}};
    for (const auto& row : kTable) {
        if (row.codePage == codePage) {
            return row.charSet;
        }
    }
    return 0;
}

// Strings come in pairs: an even item holds the escape text and the next one its character, of
// which only the first unit counts. The first empty string of either kind ends the table, as the
// loop has no other limit.
void loadEscapeTable(FontState& state) {
    state.escapes.clear();
    char16_t escape[64];
    char16_t character[8];
    for (int item = 0;; item += 2) {
        const int length = loadGroupString(kEscapeNameGroup, item, escape, std::size(escape));
        if (length == 0 ||
            loadGroupString(kEscapeNameGroup, item + 1, character, std::size(character)) == 0) {
            break;
        }
        state.escapes[character[0]] = std::u16string(escape, static_cast<std::size_t>(length));
    }
}

void buildSymbolTables(FontState& state) {
    state.symbolCharacters.clear();
    state.symbolCodes.clear();
    for (int code = 1; code < 256; ++code) {
        if (const char16_t unicode = symbolCodeToUnicode(code); unicode != 0) {
            // When two codes stand for one character, emplace keeps the lower code and the
            // character is listed once.
            if (state.symbolCodes.emplace(unicode, static_cast<std::uint8_t>(code)).second) {
                state.symbolCharacters.push_back(unicode);
            }
        }
    }
    state.symbolCharacters.push_back(u'\u2013');
    // Assigned rather than emplaced, so 45 holds even if a code above already gave this character.
    state.symbolCodes[u'\u2013'] = 45;
}

FontEntry entryFromFace(const EnumeratedFace& face) {
    FontEntry entry;
    entry.face = boundedFace(face.face);
    entry.charSet = face.charSet;
    entry.pitchAndFamily = face.pitchAndFamily;
    entry.flags = face.flags;
    entry.fontType = face.fontType;
    entry.family = face.family.empty() ? entry.face : face.family;
    return entry;
}

// Needs entry 0 to be in the list already, since the sorted part begins after it. The order is by
// exact code units, so names differing only in case are separate entries here, although
// findFontInList treats them as equal.
void addEnumeratedFace(FontState& state, const EnumeratedFace& face) {
    if (face.face.empty()) {
        return;
    }
    std::vector<FontEntry>& list = state.list;
    FontEntry entry = entryFromFace(face);
    const auto at = std::lower_bound(
        list.begin() + 1, list.end(), entry.face,
        [](const FontEntry& listed, const std::u16string& name) { return listed.face < name; });
    if (at != list.end() && at->face == entry.face) {
        // A face met again, for instance in a later pass, stays a single entry; only a TrueType
        // version replaces one that is not.
        if (entry.fontType == kFontTypeTrueType && at->fontType != kFontTypeTrueType) {
            *at = entry;
        }
    } else {
        list.insert(at, entry);
    }
    // Taken after the insertion, which may move the list's storage. Entry 0 goes to the first face
    // met, then to System, and finally to Tahoma, which nothing but another Tahoma displaces:
    // Arial, System, Tahoma in that order each take it in turn.
    FontEntry& first = list[0];
    if (entry.face == kUiFace) {
        first = entry;
    } else if (first.face != kUiFace && (entry.face == kSystemFace || first.face.empty())) {
        first = entry;
    }
}

FontState fontModuleState;

// The entry the source says stands in for a well-known face; 0 when it names
// none, a face the list lacks or a symbol face.
int standInIndex(const FontState& state, std::u16string_view face) {
    if (state.source == nullptr) {
        return 0;
    }
    const std::u16string standIn = state.source->standInFace(face);
    const int index = standIn.empty() ? 0 : findFontInList(standIn);
    if (index == 0) {
        return 0;
    }
    const FontEntry& entry = state.list[static_cast<std::size_t>(index)];
    // A symbol face is refused because ordinary letters would come out as symbols.
    return (entry.flags & kFontSymbolCharSet) != 0 || entry.charSet == kSymbolCharSet ? 0 : index;
}

}  // namespace

FontState& fontState() {
    return fontModuleState;
}

void startFontList(FontSource* source) {
    // Widths measured with the fonts of before may not hold any more.
    clearRunWidthCache();
    setFontSource(source);
    enumerateFonts();
    initDefaultFonts();
}

void setFontSource(FontSource* source) {
    fontState().source = source;
}

FontSource* fontSource() {
    return fontState().source;
}

int enumerateFonts() {
    FontState& state = fontState();
    // References and pointers that fontEntryForId and fontEntryAt gave out earlier are invalid
    // from here on.
    state.list.clear();
    FontSource* source = state.source;
    const int charSet = source ? charSetOfCodePage(source->ansiCodePage()) : 0;
    loadEscapeTable(state);
    int result = 1;
    try {
        FontEntry empty;
        empty.charSet = static_cast<std::uint8_t>(charSet);
        // Entry 0 must exist before the first face arrives, because addEnumeratedFace inserts
        // behind it and compares with it. Without a source it remains the only entry, with an
        // empty face.
        state.list.push_back(empty);
        if (source != nullptr) {
            for (const int pass : {charSet, kSymbolCharSet, 255, 1}) {
                source->enumerate(
                    pass, [&state](const EnumeratedFace& face) { addEnumeratedFace(state, face); });
            }
        }
    } catch (const std::bad_alloc&) {
        result = 0;
    }
    if (source != nullptr) {
        for (int which = 0; which < 2; ++which) {
            std::u16string substitute = source->dialogFontSubstitute(which);
            if (!substitute.empty()) {
                // An empty answer skips this, so the name already in the state stays.
                state.dialogSubstitutes[which] = boundedFace(substitute);
            }
        }
    }
    buildSymbolTables(state);
    // Lookups by face made through the core services now search this list.
    setFontByFaceLookup(findFontInList);
    return result;
}

// Needs the finished list, as the indexes it stores are positions in it. Symbol and default start
// at 1 and keep that when no face matches; sans and serif start at 0, which marks them as still to
// be stood in for.
void initDefaultFonts() {
    FontState& state = fontState();
    state.symbolIndex = 1;
    state.sansIndex = 0;
    state.serifIndex = 0;
    state.defaultIndex = 1;
    for (std::size_t i = 1; i < state.list.size(); ++i) {
        const std::u16string& face = state.list[i].face;
        const int index = static_cast<int>(i);
        if (face == kSymbolFace) {
            state.symbolIndex = index;
        } else if (face == kSansFace) {
            state.sansIndex = index;
        } else if (face == kSerifFace) {
            state.serifIndex = index;
        }
        if (!state.list.empty() && face == state.list[0].face) {
            // The listed entry may have been replaced by a TrueType version after entry 0 was
            // copied, so the copy is renewed and defaultIndex points at the same face in the
            // sorted part.
            state.list[0] = state.list[i];
            state.defaultIndex = index;
        }
    }
    if (state.sansIndex == 0) {
        // May still be 0, in which case the sans id is 1 and text falls to entry 0.
        state.sansIndex = standInIndex(state, kSansFace);
    }
    if (state.serifIndex == 0) {
        state.serifIndex = standInIndex(state, kSerifFace);
    }
}

void resetFontList() {
    // Drops the source pointer too, so a source must be set again before the next enumeration can
    // find faces.
    fontState() = FontState{};
    setFontByFaceLookup(nullptr);
}

int fontListCount() {
    return static_cast<int>(fontState().list.size());
}

FontEntry& fontEntryForId(int id) {
    std::vector<FontEntry>& list = fontState().list;
    if (list.empty()) {
        // One of each thread's own: bands of one pass ask on several.
        thread_local FontEntry none;
        // Callers get a writable reference, so anything written through an earlier one is wiped
        // before it is handed out again.
        none = FontEntry{};
        return none;
    }
    // With five entries, id 5 gives the last one, while 0 and 6 both give entry 0.
    if (id < 1 || static_cast<std::size_t>(id) > list.size()) {
        return list[0];
    }
    return list[static_cast<std::size_t>(id - 1)];
}

const FontEntry* fontEntryAt(int index) {
    const std::vector<FontEntry>& list = fontState().list;
    return index >= 0 && static_cast<std::size_t>(index) < list.size()
               ? &list[static_cast<std::size_t>(index)]
               : nullptr;
}

int symbolFontIndex() {
    return fontState().symbolIndex;
}
int sansFontIndex() {
    return fontState().sansIndex;
}
int serifFontIndex() {
    return fontState().serifIndex;
}
int defaultFontIndex() {
    return fontState().defaultIndex;
}

int findFontInList(std::u16string_view face) {
    const FontState& state = fontState();
    // These two names are matched exactly, case included, and replaced once; the substitute is
    // then searched for without regard to case.
    if (face == kShellDialogFace) {
        face = state.dialogSubstitutes[0];
    } else if (face == kShellDialogFace2) {
        face = state.dialogSubstitutes[1];
    }
    for (std::size_t i = 1; i < state.list.size(); ++i) {
        if (sameFaceNoCase(state.list[i].face, face)) {
            return static_cast<int>(i);
        }
    }
    return 0;
}

std::u16string defaultDialogFontFace() {
    if (const int index = findFirstAvailableFont(kDefaultDialogFaces); index != 0) {
        return fontState().list[static_cast<std::size_t>(index)].face;
    }
    // Returned without checking that the list has it.
    return std::u16string(kLastDialogFace);
}

std::u16string uiFontFace() {
    FontSource* source = fontState().source;
    std::u16string face = source ? source->messageBoxFace() : std::u16string();
    return face.empty() ? std::u16string(kUiFace) : boundedFace(face);
}

// Skips the two flag bytes, which play no part in the match, and reads the name up to the first
// zero byte or the record's end.
int fontIdFromStoredName(std::span<const std::uint8_t> record) {
    if (record.size() <= 2) {
        return 1;
    }
    std::span<const std::uint8_t> name = record.subspan(2);
    const auto end = std::find(name.begin(), name.end(), std::uint8_t{0});
    name = name.first(static_cast<std::size_t>(end - name.begin()));
    // Stateless makes a sequence cut off at the end count as an error instead of being held for a
    // next call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString face = decoder.decode(QByteArrayView(name.data(), static_cast<qsizetype>(name.size())));
    // Asked only after the assignment to QString, since that is what runs the decoding.
    if (decoder.hasError()) {
        return 1;
    }
    face.truncate(kFaceNameUnits);
    const std::u16string_view wide(reinterpret_cast<const char16_t*>(face.utf16()),
                                   static_cast<std::size_t>(face.size()));
    const FontState& state = fontState();
    // Starts at entry 0, unlike findFontInList: if Tahoma is entry 0 and also entry 7, its name
    // gives id 1, not 8.
    for (std::size_t i = 0; i < state.list.size(); ++i) {
        if (sameFaceNoCase(state.list[i].face, wide)) {
            return static_cast<int>(i) + 1;
        }
    }
    if (wide == u"Geneva") {
        return state.sansIndex + 1;
    }
    if (wide == u"Times") {
        return state.serifIndex + 1;
    }
    return 1;
}

// With a null record it only computes the result. "Arial" appends 2 + 5 + 1 = 8 bytes, yet returns
// 5 + 1 + 4 = 10, so the result is not the number of bytes appended.
int storedNameFromFontId(int id, std::vector<std::uint8_t>* record) {
    const FontEntry* entry = id >= 1 ? fontEntryAt(id - 1) : nullptr;
    if (entry == nullptr) {
        return 0;
    }
    const QByteArray name = qString(entry->face).toUtf8();
    const int bytes = static_cast<int>(name.size()) + 1;
    if (record != nullptr) {
        // Flags go low byte first.
        record->push_back(static_cast<std::uint8_t>(entry->flags & 0xFF));
        record->push_back(static_cast<std::uint8_t>(entry->flags >> 8));
        record->insert(record->end(), name.begin(), name.end());
        record->push_back(0);
    }
    return bytes + 4;
}

QFont textStyleFont(const MfsTextStyle& style, int pixelSize) {
    const FontEntry& entry = fontEntryForId(style.font);
    QFont font(qString(entry.family.empty() ? std::u16string_view(u"DejaVu Sans")
                                            : std::u16string_view(entry.family)));
    // Qt accepts only pixel sizes above zero.
    font.setPixelSize(pixelSize < 1 ? 1 : pixelSize);
    font.setWeight(style.bold == 2 ? QFont::Bold : QFont::Normal);
    font.setItalic(style.italic == 2);
    font.setUnderline(style.underline == 2);
    if (style.width > 1) {
        // Eight tenths of the average width condensed, a quarter more expanded.
        font.setStretch(style.width == 2 ? 80 : 125);
    }
    // Text runs find the characters a face lacks and draw them themselves.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

MfsTextStyle symbolFontStyle(const MfsTextStyle& style) {
    MfsTextStyle symbol = style;
    symbol.font = static_cast<std::int16_t>(fontState().symbolIndex + 1);
    return symbol;
}

void checkFontGlyphCoverage(FontEntry& entry) {
    FontState& state = fontState();
    if (entry.coverageComputed != 0) {
        return;
    }
    // Set before the work, so an entry checked without a source is not checked again when one is
    // set later.
    entry.coverageComputed = 1;
    if (state.source == nullptr) {
        return;
    }
    // The source blanks characters in this copy without moving them, so position i still matches
    // the original table.
    std::u16string characters = state.symbolCharacters;
    if (state.source->markMissingGlyphs(entry, characters)) {
        const bool raster = (entry.fontType & kFontTypeRaster) != 0;
        for (std::size_t i = 0; i < characters.size(); ++i) {
            const char16_t original = state.symbolCharacters[i];
            // Once the source has reported a gap, a raster face also falls back for characters
            // above 255, whatever the source said of them.
            if (characters[i] == 0 || (raster && original > 255)) {
                entry.fallbackMap[original] = symbolCodeOfCharacter(original);
            }
        }
    }
    std::u16string escapes;
    for (const auto& [character, text] : state.escapes) {
        escapes.push_back(character);
    }
    if (state.source->markMissingGlyphs(entry, escapes)) {
        std::size_t i = 0;
        for (const auto& [character, text] : state.escapes) {
            // Both loops walk the same map in the same order, so the i-th answer belongs to the
            // i-th escape character.
            entry.escapeCoverage[character] = escapes[i++];
        }
    }
}

const std::u16string& symbolFontCharacters() {
    FontState& state = fontState();
    // Builds the tables when they are asked for before any enumeration; afterwards they are never
    // empty, as U+2013 is always added.
    if (state.symbolCharacters.empty()) {
        buildSymbolTables(state);
    }
    return state.symbolCharacters;
}

std::uint8_t symbolCodeOfCharacter(char16_t character) {
    // Called for its side effect: it fills symbolCodes if that has not happened yet.
    symbolFontCharacters();
    const auto& codes = fontState().symbolCodes;
    const auto found = codes.find(character);
    return found == codes.end() ? 0 : found->second;
}

const std::map<char16_t, std::u16string>& escapeTable() {
    return fontState().escapes;
}

}  // namespace trellion
