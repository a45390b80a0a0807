// Writes "Example Tools.vqd" at the path given: the program's example
// custom tools, built by the engine itself at build time.
#include <cstdio>
#include <string>

#include "commands/commands_startup.h"
#include "commands/tools/example_tools.h"
#include "core/platform/native_path.h"
#include "document/engine_startup.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_example_tools <path of the document>\n");
        return 2;
    }
    if (trellion::startUpEngineWithCommands() == 0) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    std::u16string wide;
    if (!trellion::fromNativePath(argv[1], &wide)) {
        std::fprintf(stderr, "the path is not UTF-8\n");
        return 2;
    }
    const trellion::VqdErrTag code = trellion::writeExampleToolsDocument(wide);
    trellion::shutDownEngine();
    if (code != 0) std::fprintf(stderr, "the example tools were not written (code %d)\n", static_cast<int>(code));
    return code == 0 ? 0 : 1;
}
