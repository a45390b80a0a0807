/*
 * Plain string work on document names: the disk is not touched here, and completeOpenName learns
 * what exists through its callback. The open rules and the format choice compare the lower-case
 * result of finalExtension with lower-case literals. The filter index and the search for a format
 * both follow the row order of the table in saveFilters.
 */
#include "shell/documents/document_paths.h"

#include "shell/documents/shell_texts.h"

namespace trellion {

namespace {

QString fileNamePart(const QString& path) {
    // Without a slash lastIndexOf gives -1, so mid(0) returns the whole text.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

bool endsWithExtension(const QString& name, const QString& extension) {
    return !extension.isEmpty() && finalExtension(name) == extension;
}

}  // namespace

QString finalExtension(const QString& path) {
    const QString name = fileNamePart(path);
    const qsizetype dot = name.lastIndexOf(u'.');
    // A dot in a folder name does not count: "a.b/File" gives nothing, "a.b/File.VQD" gives "vqd".
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

bool isPreviousVersionPath(const QString& path) {
    return finalExtension(path) == u"vq4";
}

int refineOpenFailure(int code, const QString& path) {
    if (code < 20) return code;
    const QString extension = finalExtension(path);
    if (extension.isEmpty()) return code;
    if (extension == u"vqs") return 43;
    static const QStringList ours = {"vq4", "vqd", "vqx", "vqt"};
    return ours.contains(extension) ? code : 38;
}

const std::vector<SaveFilter>& saveFilters() {
    static const std::vector<SaveFilter> filters = {
        {shell_texts::kSaveDocumentFilter, QStringLiteral("vqd"), 2},
        {shell_texts::kCompatibilityFilter, QStringLiteral("vqd"), 1},
        {shell_texts::kWebPageFilter, QStringLiteral("htm"), 3},
        {shell_texts::kPictureFilter, QStringLiteral("emf"), 4},
    };
    return filters;
}

int saveFormatForName(const QString& name, int chosenFilter) {
    const auto& filters = saveFilters();
    if (chosenFilter < 0 || chosenFilter >= static_cast<int>(filters.size())) chosenFilter = 0;
    // Two rows share "vqd", so the chosen row is tried first: "a.vqd" with filter 1 gives 1, while
    // with filter 2 the loop gives 2 from the first row.
    if (endsWithExtension(name, filters[chosenFilter].extension)) return filters[chosenFilter].format;
    for (const SaveFilter& filter : filters)
        if (endsWithExtension(name, filter.extension)) return filter.format;
    return filters[chosenFilter].format;
}

QString defaultSaveName(const QString& title) {
    qsizetype cut = title.size();
    for (QChar stop : {QChar(u':'), QChar(u'/'), QChar(u'\\')}) {
        const qsizetype at = title.indexOf(stop);
        // The earliest stop wins: "Plan: a/b" is cut at 4 and becomes "Plan.vqd".
        if (at >= 0 && at < cut) cut = at;
    }
    QString name = title.left(cut);
    if (!name.toLower().endsWith(u".vqd")) name += QStringLiteral(".vqd");
    return name;
}

QString nameAfterFilterChange(const QString& shown, const QString& name, const QString& extension) {
    const QString fileName = fileNamePart(name);
    const qsizetype dot = fileName.lastIndexOf(u'.');
    const QString title = dot < 0 ? fileName : fileName.left(dot);
    // Text the user typed is kept: for "/d/a.vqd" and "htm", "a" becomes "a.htm" but "b" stays.
    if (shown != fileName && shown != title) return shown;
    return title + u'.' + extension;
}

QString completeOpenName(const QString& name, const QString& patterns,
                         const std::function<bool(const QString&)>& exists) {
    if (exists(name) || !finalExtension(name).isEmpty()) return name;
    for (const QString& pattern : patterns.split(u';', Qt::SkipEmptyParts)) {
        // Only patterns of the form "*.ext".
        if (!pattern.startsWith(u'*') || pattern.indexOf(u'*', 1) >= 0) continue;
        // "plan" with "*.vqd" gives "plan.vqd".
        const QString candidate = name + pattern.mid(1);
        if (exists(candidate)) return candidate;
    }
    return name;
}

}  // namespace trellion
