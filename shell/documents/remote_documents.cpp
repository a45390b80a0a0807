/*
 * Carries document addresses to what opens them. A remote document is downloaded to a stream and
 * handed to the opener callback; a collection index is read from a local file or the web and
 * passed to the installed browser. Installing puts both routes into the shared shell state and
 * sends document URLs through resolveDocumentUrl, which is given the name and location; removing
 * clears all three hooks but leaves the browser and code asker set.
 */
#include "shell/documents/remote_documents.h"

#include <QSettings>
#include <QString>
#include <QUrl>

#include "commands/handlers/online_collection.h"
#include "document/files/document_names.h"
#include "document/locations/location_scheme.h"
#include "document/online/collection_index.h"
#include "document/online/remote_download.h"
#include "shell/documents/document_url.h"
#include "shell/app/shell_state.h"

namespace trellion {

namespace {

CollectionBrowser collectionBrowser = nullptr;
CollectionCodeAsker codeAsker = nullptr;

const QString kCollectionGroup = QStringLiteral("OnlineCollections");

// The local path of a file URL, or empty for any other address.
QString localPathOf(const std::u16string& url) {
    const QUrl parsed(QString::fromStdU16String(url));
    return parsed.isLocalFile() ? parsed.toLocalFile() : QString();
}

}  // namespace

void setCollectionBrowser(CollectionBrowser browser) {
    collectionBrowser = browser;
}

void setCollectionCodeAsker(CollectionCodeAsker asker) {
    codeAsker = asker;
}

CollectionCodeAsker collectionCodeAsker() {
    return codeAsker;
}

VqdErrTag openRemoteDocument(const std::optional<std::u16string>& name, const std::u16string& url,
                             const StreamDocumentOpener& openStream) {
    StreamRef stream = 0;
    const VqdErrTag result = downloadRemoteDocument(url, &stream);
    if (result != 0)
        return result;
    const std::u16string title = downloadedDocumentName(name ? &*name : nullptr, url);
    // The opener reports its own failure.
    if (openStream)
        openStream(stream, QString::fromStdU16String(title), url);
    // Freed whether or not the opener succeeded, so the opener must not hold on to the stream. Its
    // false is not passed on: the result is still 0 here.
    freeStream(stream);
    return result;
}

VqdErrTag openCollectionIndex(const std::u16string& url) {
    // Checked first, so that nothing is downloaded or opened when no dialog could show it.
    if (collectionBrowser == nullptr)
        return kErrLinkRefused;
    const QString path = localPathOf(url);
    StreamRef stream = 0;
    // An empty path means a web address. The same test picks the release below, as a file stream
    // is closed but a downloaded one is freed.
    VqdErrTag result = path.isEmpty() ? downloadRemoteDocument(url, &stream)
                                      : openReadFileStream(path.toStdU16String(), &stream);
    if (result != 0)
        return result;
    CollectionIndex* collection = nullptr;
    result = readCollectionIndex(&collection, stream, url);
    // The browser takes the collection over, so it is not freed here. After a failed read the
    // browser is skipped and the read's code returned.
    if (result == 0)
        result = collectionBrowser(collection);
    if (path.isEmpty())
        freeStream(stream);
    else
        closeFileStream(nullptr, stream);
    return result;
}

void installRemoteDocuments(StreamDocumentOpener openStream) {
    DocumentUrlRoutes& routes = shellState().documentUrl;
    // The route owns the moved opener, which therefore outlives this call.
    routes.openRemoteDocument = [openStream = std::move(openStream)](
                                    const std::optional<std::u16string>& name,
                                    const std::u16string& url) {
        return openRemoteDocument(name, url, openStream);
    };
    routes.openCollectionIndex = openCollectionIndex;
    setDocumentUrlOpener([](const std::u16string* name, std::u16string_view location) {
        return resolveDocumentUrl(name ? std::optional<std::u16string>(*name) : std::nullopt,
                                  location);
    });
}

void removeRemoteDocuments() {
    DocumentUrlRoutes& routes = shellState().documentUrl;
    routes.openRemoteDocument = nullptr;
    routes.openCollectionIndex = nullptr;
    setDocumentUrlOpener(nullptr);
}

std::u16string collectionLocationTemplate(int row) {
    // Any row other than kRoomcodeRow reads the second key, "OnlineCollections/BazaarKeyLocation".
    const QString key = row == kRoomcodeRow ? QStringLiteral("RoomcodeLocation")
                                            : QStringLiteral("BazaarKeyLocation");
    return QSettings().value(kCollectionGroup + u'/' + key).toString().toStdU16String();
}

}  // namespace trellion
