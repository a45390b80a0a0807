// The application's support files (string group 28, pairs {source name,
// target name}), copied next to a saved document that needs them.
#pragma once

#include <string>
#include <string_view>

#include "core/result_codes.h"

namespace trellion {

inline constexpr int kAppletArchivePair = 0;
inline constexpr int kExampleToolsPair = 1;

// The folder that holds the support files: the application's folder plus its
// support folder name, set by the shell at start-up. Empty (the default) when
// the application's own path cannot be had.
void setSupportFileFolder(std::u16string folder);

// The support folder joined with a file name; 24 when there is no support
// folder, else 0.
int supportFilePath(std::u16string* out, std::u16string_view fileName);

// Copies `source` into `targetFolder` as `fileName`, overwriting: 0, 439 when
// the source or the folder is not found, 440 for any other failure.
int copyFileWithErrorCode(std::u16string_view source, std::u16string_view fileName,
                          std::u16string_view targetFolder);

// Copies support file pair `pair` into `targetFolder`: 0, 24, 439 or 440.
int copySupportFile(int pair, std::u16string_view targetFolder);

}  // namespace trellion
