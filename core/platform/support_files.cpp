/*
 * Forms paths in one support folder held for the whole program and copies files out of it,
 * reporting file system failures as result codes. setSupportFileFolder has to be called with a
 * folder first; until then copySupportFile stops at supportFilePath's error. copyFileWithErrorCode
 * does not use that folder and works with any source.
 */
#include "core/platform/support_files.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "core/platform/native_path.h"
#include "core/result_codes.h"
#include "core/streams/stream_codes.h"
#include "core/text/string_groups.h"

namespace trellion {
namespace {

std::u16string supportFolder;

}  // namespace

void setSupportFileFolder(std::u16string folder) {
    supportFolder = std::move(folder);
}

int supportFilePath(std::u16string* out, std::u16string_view fileName) {
    if (supportFolder.empty()) {
        return kErrFileNotFound;
    }
    *out = supportFolder;
    // back() needs a non-empty string, which the check above ensures.
    if (out->back() != u'/') {
        out->push_back(u'/');
    }
    out->append(fileName);
    return 0;
}

int copyFileWithErrorCode(std::u16string_view source, std::u16string_view fileName,
                          std::u16string_view targetFolder) {
    std::string from;
    std::string folder;
    std::string name;
    // A path that has no form in system bytes counts as a failed copy, not as a missing file.
    if (!toNativePath(source, &from) || !toNativePath(targetFolder, &folder) ||
        !toNativePath(fileName, &name)) {
        return kErrSupportFileNotCopied;
    }
    std::error_code error;
    std::filesystem::copy_file(from, std::filesystem::path(folder) / name,
                               std::filesystem::copy_options::overwrite_existing, error);
    if (!error) {
        return 0;
    }
    // A missing source and a missing target folder give the same error here, so the code cannot
    // tell them apart.
    return error == std::errc::no_such_file_or_directory ? kErrSupportFileMissing
                                                         : kErrSupportFileNotCopied;
}

int copySupportFile(int pair, std::u16string_view targetFolder) {
    std::u16string source;
    // Source names sit at even entries and target names right after them: pair 1 uses entries 2
    // and 3.
    const int formed = supportFilePath(&source, groupStringView(kSupportFileGroup, 2 * pair));
    if (formed != 0) {
        return formed;
    }
    return copyFileWithErrorCode(source, groupStringView(kSupportFileGroup, 2 * pair + 1),
                                 targetFolder);
}

}  // namespace trellion
