// The shell's URL service: a location (a link button's, a collection
// entry's, a help link) resolved against the front document's folder, the
// program's folder and the help folder, then opened as a document, browsed
// as a collection, or handed to the desktop. Only web pages, mail and the
// program's own help pages reach the desktop: a document cannot make the
// desktop open local files or other schemes.
#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class QUrl;

namespace trellion {

class CVQDAppDoc;

// 0, 105 when cancelled (or when a local document's open reported its own
// failure), or an error code: 412, 416, 403 and the codes of downloads and
// collections. A link of a downloaded front document is refused (403) unless
// it leads to its own origin or to a web page.
std::int32_t resolveDocumentUrl(const std::optional<std::u16string>& name, std::u16string_view location);

// A link button's address: a document (a ".vqd" or ".vq4" path beside the
// linking document, or a file:, sketchdoc:// or web address of one) opens in
// the program and a collection in its browser; other web pages and mail
// addresses go to the desktop; anything else is refused (403).
std::int32_t openLinkAddress(std::u16string_view address);

// Opens a web page the user has just saved, through the URL service as
// "file://" and the path: 0 or the service's error code.
std::int32_t previewSavedPage(const QString& path);

// Hands a resolved URL to the desktop when it is a web page, a mail address
// or a page inside the help folder; false otherwise (no help viewer takes
// "ms-its:" links here) and when the desktop refused it.
bool openWithShell(std::u16string_view url);

// The folder of the document's file with its closing slash, or of the program
// without a document; none for a document never saved.
std::optional<std::u16string> documentFolderUrl(const CVQDAppDoc* document);
QString programFolder();
// The help folder ("Trellion Help/" in the program's folder), whether or not
// it is there.
QString helpFolderPath();
// The help folder's file URL, or none when the folder is missing.
std::optional<std::u16string> localStartPageUrl();

// Installs the service for the command handlers (the collection rows), the
// engine's link buttons and the Help menu; remove takes them out again.
void installDocumentUrlService();
void removeDocumentUrlService();

}  // namespace trellion
