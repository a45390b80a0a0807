#include "document/applet/applet_page_file.h"

#include <filesystem>
#include <string>

#include "core/platform/support_files.h"
#include "core/result_codes.h"
#include "core/streams/stream_files.h"
#include "document/applet/applet_page.h"
#include "document/applet/construction_line.h"

namespace trellion {

namespace {

std::u16string_view folderOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? std::u16string_view(u".") : path.substr(0, slash);
}

std::u16string_view fileNameOf(std::u16string_view path) {
    const std::size_t slash = path.rfind(u'/');
    return slash == std::u16string_view::npos ? path : path.substr(slash + 1);
}

bool archiveBeside(std::u16string_view folder) {
    std::error_code error;
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / std::filesystem::path(kAppletArchiveName),
                                            error);
}

}  // namespace

VqdErrTag saveAppletPageToPath(DocumentRecord* document, std::u16string_view path) {
    StreamRef ref = 0;
    SaveTemp temp;
    if (const VqdErrTag opened = openTempWriteStream(&ref, path, &temp); opened != 0) return opened;
    VqdErrTag result = exportHtmlPage(ref, document, fileNameOf(path));
    const std::u16string_view folder = folderOf(path);
    // The archive is copied when the support folder has one; without it the
    // page is still saved, and the answer says the archive is missing.
    copySupportFile(kAppletArchivePair, folder);
    if (!archiveBeside(folder)) {
        // Both causes are told: that the archive is missing, and, when
        // objects were left out, that they were (they are selected).
        if (result == kResultAppletWritten) result = kResultAppletMoveBesideArchive;
        if (result == kResultAppletLeftOut) result = kResultAppletLeftOutMoveBesideArchive;
    }
    const VqdErrTag closed = closeFileStream(nullptr, ref);
    if (!isErrorCode(result) && isErrorCode(closed)) result = closed;
    if (!isErrorCode(result)) {
        if (const VqdErrTag replaced = replaceFileKeepAttributes(&temp); replaced != 0) result = replaced;
    }
    return result;
}

}  // namespace trellion
