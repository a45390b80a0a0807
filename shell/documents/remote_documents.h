// What the URL service does with remote documents and collection indexes:
// download a document and open it under a name, or read an index (from a
// file or the web) and browse it. The browser is a dialog, so the dialogs
// install it; without one an index is refused (403).
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "core/result_codes.h"
#include "core/streams/stream.h"

class QString;

namespace trellion {

struct CollectionIndex;

// Shows the collection (taken): 0 when something was opened, else 105.
using CollectionBrowser = VqdErrTag (*)(CollectionIndex* collection);
void setCollectionBrowser(CollectionBrowser browser);
// Asks for a collection code (row 17 or 18), prefilled with `code`; false
// on Cancel. Null until the dialogs are installed.
using CollectionCodeAsker = bool (*)(int row, std::u16string& code, int limit);
void setCollectionCodeAsker(CollectionCodeAsker asker);
CollectionCodeAsker collectionCodeAsker();

// Opens the stream as a new document titled by the name, remembering the
// address it came from; false when the read failed (and reported why).
using StreamDocumentOpener =
    std::function<bool(StreamRef stream, const QString& name, const std::u16string& origin)>;

// Downloads the document and opens it under the given name (made unique)
// or the name from its URL: 0, 105 when cancelled, or an error code.
VqdErrTag openRemoteDocument(const std::optional<std::u16string>& name, const std::u16string& url,
                             const StreamDocumentOpener& openStream);
// Reads the index at the URL, a file URL or a web address, and browses it:
// 0, 105 when cancelled, or the first error.
VqdErrTag openCollectionIndex(const std::u16string& url);

// Fills the URL service's routes for remote documents and collection
// indexes, and the collection entries' way to it; remove takes them out.
void installRemoteDocuments(StreamDocumentOpener openStream);
void removeRemoteDocuments();

// The user's location templates of the two collection services (rows 17
// and 18 of the File menu), "^A" standing for the code; empty when unset.
std::u16string collectionLocationTemplate(int row);

}  // namespace trellion
