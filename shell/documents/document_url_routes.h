// Where the shell's URL service sends what a location names. The
// application fills the document opener; downloads and online collections
// fill theirs when they are there. An empty route refuses its locations
// (403), so a link never seems to work when nothing can open it.
#pragma once

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class QUrl;

namespace trellion {

struct DocumentUrlRoutes {
    // The program's folder; its help pages live in "Trellion Help/" there.
    // Empty: the folder of the running program.
    QString programFolder;
    // Opens a local document file in a window of its own; false when the
    // open failed (the open has reported why).
    std::function<bool(const QString& path)> openDocumentFile;
    // Downloads a document and opens it under the given name (none: a name
    // from the URL): 0, 105 when cancelled, or an error code.
    std::function<std::int32_t(const std::optional<std::u16string>& name, const std::u16string& url)>
        openRemoteDocument;
    // Reads the collection index at the URL (a file URL or a remote one) and
    // browses it: 0, 105 when cancelled, or an error code.
    std::function<std::int32_t(const std::u16string& url)> openCollectionIndex;
    // The desktop's opener for web pages, mail and help pages;
    // QDesktopServices::openUrl when empty. True when the desktop took it.
    std::function<bool(const QUrl& url)> openOnDesktop;
};

}  // namespace trellion
