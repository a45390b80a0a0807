/*
 * Looks up what a reference picture should show in a text table found through the
 * TRELLION_SOURCE_DIR environment variable. The table is parsed on the first lookup and kept for
 * the life of the process, so later edits to it go unseen. A claim found this way can then be
 * split into its quoted texts.
 */
#include "support/reference_claims.h"

#include <QFile>
#include <QRegularExpression>
#include <QTextStream>
#include <cstdlib>
#include <map>

namespace trellion::testing {

namespace {

std::map<QString, QString> readClaims() {
    std::map<QString, QString> claims;
    const char* sourceDir = std::getenv("TRELLION_SOURCE_DIR");
    // Without the variable or the file the map stays empty, and every lookup answers nullopt.
    if (sourceDir == nullptr) return claims;
    QFile file(QString::fromUtf8(sourceDir) + QStringLiteral("/tests/reference_pictures.txt"));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return claims;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        const qsizetype gap = line.indexOf(u' ');
        if (gap < 0) continue;
        claims[line.left(gap)] = line.mid(gap).trimmed();
    }
    return claims;
}

}  // namespace

std::optional<QString> referenceClaim(const QString& picture) {
    static const std::map<QString, QString> claims = readClaims();
    const auto found = claims.find(picture);
    if (found == claims.end()) return std::nullopt;
    return found->second;
}

QStringList claimedTexts(const QString& claim) {
    // Quotes pair up from the left with no escapes: a "x" b "y" gives x and y, and an unpaired
    // quote gives nothing.
    static const QRegularExpression quoted(QStringLiteral("\"([^\"]*)\""));
    QStringList texts;
    for (auto match = quoted.globalMatch(claim); match.hasNext();) texts << match.next().captured(1);
    return texts;
}

}  // namespace trellion::testing
