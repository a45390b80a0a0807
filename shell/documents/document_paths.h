// The rules of document names as pure functions: a path's final extension,
// what a failed open reports by the extension, the save format a chosen name
// and filter give, and how the Open dialog completes a name typed without an
// extension. Extensions are always the text after the last "." of the file
// name, in any case, never a match anywhere in the path.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace trellion {

// Lower case, without the dot; empty when the file name has none.
QString finalExtension(const QString& path);
// Whether the path names a document of the previous major version.
bool isPreviousVersionPath(const QString& path);
// A failed open's code (20 or more) refined by the extension: 43 for an old
// script, 38 for a file that is no document of this program.
int refineOpenFailure(int code, const QString& path);

// The save dialog's filters in order, and the save format each gives:
// 2 the document, 1 the compatibility version, 3 the web page, 4 the picture.
struct SaveFilter {
    QString text;
    QString extension;  // without the dot
    int format;
};
const std::vector<SaveFilter>& saveFilters();
// The save format for a chosen name and filter (0-based): the chosen
// filter's when the name ends in its extension, else the first filter whose
// extension the name ends in, else the chosen filter's.
int saveFormatForName(const QString& name, int chosenFilter);

// The name a Save starts from when the document has no path: the title cut
// at the first ":", "/" or "\", with ".vqd" added unless it ends so.
QString defaultSaveName(const QString& title);
// The name shown after the user picks another filter: the title with the
// new filter's extension, when the shown text is the name or the title.
QString nameAfterFilterChange(const QString& shown, const QString& name, const QString& extension);

// The Open dialog's completion: a name that exists or has an extension
// stays; otherwise the first of `patterns` ("*.vqd;*.vq4") whose extension
// makes an existing file; else the name as typed.
QString completeOpenName(const QString& name, const QString& patterns,
                         const std::function<bool(const QString&)>& exists);

}  // namespace trellion
