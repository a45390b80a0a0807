#include "draw/text/installed_font_source.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QRawFont>
#include <QStringList>

namespace trellion {

namespace {

std::u16string wide(const QString& text) {
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                          static_cast<std::size_t>(text.size()));
}

QString qString(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// A family that lists Symbol next to other writing systems does not count, nor does one that lists
// none.
bool symbolOnly(const QString& family) {
    const QList<QFontDatabase::WritingSystem> systems = QFontDatabase::writingSystems(family);
    return systems.size() == 1 && systems.front() == QFontDatabase::Symbol;
}

// The installed family (as the font database lists it) that the system's
// font matching draws the face with. A text face (any kind but AnyStyle)
// never gets a symbol or dingbat family, whose letters draw as signs.
QString matchedFamily(const QString& face, QFont::StyleHint kind, const QStringList& families) {
    QFont wanted(face);
    wanted.setStyleHint(kind);
    // QFontInfo tells which family Qt really resolved, which can differ from the one asked for.
    const QString drawn = QFontInfo(wanted).family();
    // Families that several foundries make are listed as "Family [foundry]".
    const QString withFoundry = drawn + QStringLiteral(" [");
    for (const QString& family : families) {
        if (family.compare(drawn, Qt::CaseInsensitive) == 0 ||
            family.startsWith(withFoundry, Qt::CaseInsensitive)) {
            // A text face rejects a family that lists Symbol at all, even beside Latin; AnyStyle
            // rejects only a family with nothing but Symbol. A rejection ends the search with an
            // empty name, so no later family is tried.
            const bool signs = kind == QFont::AnyStyle
                                   ? symbolOnly(family)
                                   : QFontDatabase::writingSystems(family).contains(
                                         QFontDatabase::Symbol);
            return signs ? QString() : family;
        }
    }
    return {};
}

EnumeratedFace describe(const QString& family, std::u16string face) {
    EnumeratedFace described;
    described.face = std::move(face);
    described.family = wide(family);
    described.fontType =
        QFontDatabase::isSmoothlyScalable(family) ? kFontTypeTrueType : kFontTypeRaster;
    if (QFontDatabase::isFixedPitch(family)) {
        described.flags |= kFontFixedPitch;
    }
    return described;
}

}  // namespace

const std::vector<FontSubstitute>& defaultFontSubstitutes() {
    // Metric-compatible families first where the system has them.
    static const std::vector<FontSubstitute> substitutes{
        {u"Symbol", u"DejaVu Sans", QFont::AnyStyle},
        {u"Tahoma", u"DejaVu Sans", QFont::SansSerif},
        {u"Arial", u"Liberation Sans|Arimo|DejaVu Sans", QFont::SansSerif},
        {u"Times New Roman", u"Liberation Serif|Tinos|DejaVu Serif", QFont::Serif},
        {u"Courier New", u"Liberation Mono|Cousine|DejaVu Sans Mono", QFont::Monospace},
    };
    return substitutes;
}

InstalledFontSource::InstalledFontSource(std::vector<FontSubstitute> substitutes)
    : substitutes_(std::move(substitutes)) {}

void InstalledFontSource::enumerate(int charSet,
                                    const std::function<void(const EnumeratedFace&)>& visit) {
    // For these two values nothing is reported, neither families nor substitutes.
    if (charSet == 1 || charSet == 255) {
        return;
    }
    const bool symbolPass = charSet == kSymbolCharSet;
    const QStringList families = QFontDatabase::families();
    for (const QString& family : families) {
        // A symbol-only family shows up in the symbol pass alone, every other family in the
        // remaining passes.
        if (symbolOnly(family) != symbolPass) {
            continue;
        }
        EnumeratedFace face = describe(family, wide(family));
        face.charSet = static_cast<std::uint8_t>(charSet);
        if (symbolPass) {
            face.flags |= kFontSymbolCharSet;
        }
        visit(face);
    }
    if (symbolPass) {
        return;
    }
    for (const FontSubstitute& substitute : substitutes_) {
        if (families.contains(qString(substitute.face), Qt::CaseInsensitive)) {
            continue;
        }
        QString standIn;
        for (const QString& family : qString(substitute.families).split(u'|')) {
            // The order of the list decides: with Arimo and DejaVu Sans installed but no
            // Liberation Sans, Arial gets Arimo.
            if (families.contains(family)) {
                standIn = family;
                break;
            }
        }
        if (standIn.isEmpty()) {
            standIn = matchedFamily(qString(substitute.face), substitute.kind, families);
        }
        if (!standIn.isEmpty()) {
            // The entry keeps the well-known name as its face; only its family names the font that
            // draws it.
            EnumeratedFace face = describe(standIn, substitute.face);
            face.charSet = static_cast<std::uint8_t>(charSet);
            visit(face);
        }
    }
}

std::u16string InstalledFontSource::standInFace(std::u16string_view face) {
    const QString wanted = QString::fromUtf16(face.data(), static_cast<qsizetype>(face.size()));
    // A face outside the table is matched as sans serif. The loop does not stop at a hit, so the
    // last of several equal entries sets the kind. The result is empty when matchedFamily finds
    // nothing fit.
    QFont::StyleHint kind = QFont::SansSerif;
    for (const FontSubstitute& substitute : substitutes_) {
        if (wanted.compare(qString(substitute.face), Qt::CaseInsensitive) == 0) {
            kind = substitute.kind;
        }
    }
    return wide(matchedFamily(wanted, kind, QFontDatabase::families()));
}

bool InstalledFontSource::markMissingGlyphs(const FontEntry& entry, std::u16string& characters) {
    QFont font(qString(entry.family.empty() ? entry.face : entry.family));
    // With merging on, Qt could fill gaps from other families and hide what this one lacks.
    font.setStyleStrategy(QFont::NoFontMerging);
    const QRawFont raw = QRawFont::fromFont(font);
    if (!raw.isValid()) {
        return false;
    }
    bool missing = false;
    for (char16_t& character : characters) {
        if (!raw.supportsCharacter(QChar(character))) {
            // Zeroing in place keeps the length and the positions, so the caller can tell which
            // characters are missing. An invalid font returns false above with the string
            // untouched.
            character = 0;
            missing = true;
        }
    }
    return missing;
}

std::u16string InstalledFontSource::dialogFontSubstitute(int) {
    return u"Tahoma";
}

std::u16string InstalledFontSource::messageBoxFace() {
    return wide(QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

}  // namespace trellion
