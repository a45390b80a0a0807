/*
 * Turns a location into an opened document, a browsed collection, a page on the desktop or a
 * refusal. Link buttons, other locations and the preview of a saved page meet in resolveFrom,
 * which resolves against three folders, checks the result against the linking document's origin
 * and then picks a route by class; mail links go directly to openWithShell. That function is the
 * one way from here to the desktop. The routes and the page being previewed live in shellState(),
 * and installDocumentUrlService must run before buttons and commands can reach any of this.
 */
#include "shell/documents/document_url.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "actions/buttons/button_services.h"
#include "commands/command_services.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "document/locations/dot_segments.h"
#include "document/locations/location_scheme.h"
#include "document/open_document/document_record.h"
#include "shell/app/desktop/help_entry.h"
#include "shell/app/qt_text.h"
#include "shell/app/shell_state.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {
namespace {

constexpr int kHelpFolderItem = 2;

std::u16string wideText(const QString& text) {
    return text.toStdU16String();
}

std::u16string withClosingSlash(QString folder) {
    if (!folder.endsWith(u'/')) folder += u'/';
    return wideText(folder);
}

bool startsWithIgnoringCase(std::u16string_view text, std::u16string_view start) {
    return qtText(text).startsWith(qtText(start), Qt::CaseInsensitive);
}

// A file URL may reach the desktop only as a page inside the help folder:
// its dot segments, also hidden behind escapes, must not climb, and the file
// it names (links followed) must lie in the folder.
bool isHelpPageUrl(std::u16string_view url) {
    // The decoded copy serves the climbing test alone; the path below is read from the URL as
    // given.
    std::u16string decoded = percentDecoded(url);
    if (removeDotSegments(decoded) != 0) return false;
    const QString path = QUrl(qtText(url), QUrl::TolerantMode).toLocalFile();
    if (path.isEmpty()) return false;
    const QString file = QFileInfo(path).canonicalFilePath();
    const QString folder = QFileInfo(helpFolderPath()).canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so a missing page is refused. The
    // added slash keeps a sibling such as "/x/Help2/a.htm" from matching the folder "/x/Help".
    return !file.isEmpty() && !folder.isEmpty() && file.startsWith(folder + u'/');
}

bool hasPreviousVersionExtension(std::u16string_view location) {
    // The size test keeps substr in range and also rules out a bare ".vq4" with no name before it.
    return location.size() > 4 && qtText(location.substr(location.size() - 4)).compare(u".vq4", Qt::CaseInsensitive) == 0;
}

bool isPreviewPageUrl(std::u16string_view url) {
    const QString& page = shellState().previewPage;
    // previewSavedPage leaves this empty when it returns, so a saved page passes just while its
    // own preview is running.
    if (page.isEmpty()) return false;
    const QString path = QUrl(qtText(url), QUrl::TolerantMode).toLocalFile();
    return !path.isEmpty() && QFileInfo(path).canonicalFilePath() == QFileInfo(page).canonicalFilePath();
}

bool desktopOpens(const QUrl& url) {
    const auto& opener = shellState().documentUrl.openOnDesktop;
    return opener ? opener(url) : QDesktopServices::openUrl(url);
}

std::int32_t openLocalDocument(const QString& path) {
    const auto& open = shellState().documentUrl.openDocumentFile;
    if (!open) return kErrLinkRefused;
    // The open reports its own failure.
    return open(path) ? kResultSuccess : kResultCancelled;
}

}  // namespace

QString programFolder() {
    const QString& folder = shellState().documentUrl.programFolder;
    return folder.isEmpty() ? QCoreApplication::applicationDirPath() : folder;
}

QString helpFolderPath() {
    return QDir(programFolder()).filePath(qtText(groupStringView(kHelpSettingsGroup, kHelpFolderItem)));
}

std::optional<std::u16string> localStartPageUrl() {
    const QFileInfo folder(helpFolderPath());
    if (!folder.isDir()) return std::nullopt;
    return fileUrlOfFolder(withClosingSlash(folder.absoluteFilePath()));
}

// The result is a path with a closing slash, not passed through fileUrlOfFolder as the help folder
// is in localStartPageUrl.
std::optional<std::u16string> documentFolderUrl(const CVQDAppDoc* document) {
    if (document == nullptr) return withClosingSlash(programFolder());
    if (document->pathName().isEmpty()) return std::nullopt;
    return withClosingSlash(QFileInfo(document->pathName()).absolutePath());
}

bool openWithShell(std::u16string_view url) {
    const LocationKind kind = locationScheme(url);
    // A file URL needs one of the two page tests; web and mail addresses pass by their scheme
    // alone.
    const bool allowed = kind == LocationKind::Http || kind == LocationKind::Https ||
                         startsWithIgnoringCase(url, u"mailto:") ||
                         (kind == LocationKind::File && (isHelpPageUrl(url) || isPreviewPageUrl(url)));
    if (!allowed) return false;
    const QUrl target(qtText(url), QUrl::TolerantMode);
    return target.isValid() && desktopOpens(target);
}

namespace {

// `origin`: where the document that holds the link came from (none when it
// was read from a file).
std::int32_t resolveFrom(const std::optional<std::u16string>& name, std::u16string_view location,
                         const std::optional<std::u16string>& origin) {
    // The bases are built anew on each call, so a relative location is looked up beside whichever
    // document is in front at that moment, even when the caller passes no origin.
    const LocationBases bases{
        .documentFolder = documentFolderUrl(frontAppDocument()),
        .applicationFolder = withClosingSlash(programFolder()),
        .helpStart = localStartPageUrl(),
    };
    ResolvedLocation resolved = resolveDocumentLocation(location, bases);
    if (resolved.result != 0) return resolved.result;
    // A document of the previous version opens like a current one.
    const bool opensDocuments = locationSchemeRow(locationScheme(resolved.address)).opensDocuments;
    // This comes before the origin check so that linkAllowedFrom judges the class that is then
    // acted on. A collection keeps its class whatever its extension.
    if (resolved.locationClass != kLocationClassCollection && opensDocuments &&
        hasPreviousVersionExtension(resolved.address))
        resolved.locationClass = kLocationClassDocument;
    // The resolved address is checked, not the location as written, and before a route can open or
    // download anything.
    if (!linkAllowedFrom(origin, resolved.address, resolved.locationClass)) return kErrLinkRefused;
    const DocumentUrlRoutes& routes = shellState().documentUrl;
    const QUrl url(qtText(resolved.address), QUrl::TolerantMode);
    switch (resolved.locationClass) {
    case kLocationClassDocument:
        // The name matters to the remote route alone; a local document is opened by its path.
        if (url.isLocalFile()) return openLocalDocument(url.toLocalFile());
        return routes.openRemoteDocument ? routes.openRemoteDocument(name, resolved.address) : kErrLinkRefused;
    case kLocationClassCollection:
        return routes.openCollectionIndex ? routes.openCollectionIndex(resolved.address) : kErrLinkRefused;
    default:
        // An address that openWithShell does not allow and one the desktop turned down give the
        // same code.
        return openWithShell(resolved.address) ? kResultSuccess : kErrLinkRefused;
    }
}

}  // namespace

std::int32_t resolveDocumentUrl(const std::optional<std::u16string>& name, std::u16string_view location) {
    const CVQDAppDoc* front = frontAppDocument();
    return resolveFrom(name, location, front != nullptr ? front->origin() : std::nullopt);
}

std::int32_t openLinkAddress(std::u16string_view address) {
    if (address.empty()) return kErrLinkRefused;
    if (!schemeEnd(address)) {
        // A plain path names a document, beside the linking document (or in
        // a folder under it) unless it is a full path.
        QString path = qtText(address);
        // Slashes are unified first, since the absolute-path test and the address built below work
        // on this text.
        path.replace(u'\\', u'/');
        const std::u16string wide = wideText(path);
        if (!hasDocumentExtension(wide) && !hasPreviousVersionExtension(wide)) return kErrLinkRefused;
        if (QFileInfo(path).isAbsolute()) return resolveDocumentUrl(std::nullopt, fileUrlOfFolder(wide));
        // '%', '#' and '?' are part of the file's name, not of an address.
        path.replace(u'%', QStringLiteral("%25"))
            .replace(u'#', QStringLiteral("%23"))
            .replace(u'?', QStringLiteral("%3F"));
        // "50%#1.vqd" arrives here as "50%25%231.vqd". The percent sign has to be escaped first,
        // or the "%" of an added "%23" would be escaped again.
        return resolveDocumentUrl(std::nullopt, u"sketchdoc://" + wideText(path));
    }
    // Mail skips resolveFrom, so neither the base folders nor the document's origin play a part.
    if (startsWithIgnoringCase(address, u"mailto:")) return openWithShell(address) ? kResultSuccess : kErrLinkRefused;
    // Every other scheme this program does not know stays shut.
    if (locationScheme(address) == LocationKind::Unknown) return kErrLinkRefused;
    return resolveDocumentUrl(std::nullopt, address);
}

std::int32_t previewSavedPage(const QString& path) {
    // Must be set before resolveFrom, because openWithShell compares the URL with it to let this
    // one page outside the help folder through.
    shellState().previewPage = path;
    // The page the user has just saved, whatever document it was saved from.
    const std::int32_t result = resolveFrom(std::nullopt, u"file://" + wideText(path), std::nullopt);
    // Cleared at once, so that a later link to the same file does not pass as a preview.
    shellState().previewPage.clear();
    return result;
}

void installDocumentUrlService() {
    commandServices().openLocation = [](const std::u16string& location) { openHelpLink(location); };
    // The services are copied, changed and set back, which keeps the other entries as they were.
    DocumentShellServices documents = documentShellServices();
    documents.resolveDocumentUrl = [](const std::u16string& location) {
        return resolveDocumentUrl(std::nullopt, location);
    };
    setDocumentShellServices(documents);
    buttonServices().openAddress = openLinkAddress;
}

void removeDocumentUrlService() {
    // Clears the same three entries that the install fills.
    buttonServices().openAddress = nullptr;
    commandServices().openLocation = nullptr;
    DocumentShellServices documents = documentShellServices();
    documents.resolveDocumentUrl = nullptr;
    setDocumentShellServices(documents);
}

}  // namespace trellion
