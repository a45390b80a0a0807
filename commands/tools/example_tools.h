// "Example Tools.vqd": the document of example custom tools that Choose
// Tool Folder… can put into a tool folder. Its tools are made the way
// Create New Tool makes them, from constructions on its page.
#pragma once

#include <string_view>

#include "core/result_codes.h"

namespace trellion {

// Writes the document to `path` (the engine must be running and no tool
// namer installed). 0, or the code of what failed.
VqdErrTag writeExampleToolsDocument(std::u16string_view path);

}  // namespace trellion
