// Feeds arbitrary bytes to the preferences reader as the contents of a
// preferences file: every record length, count and value must be checked.
#include <cstddef>
#include <cstdint>

#include "document/preferences/preferences_file.h"
#include "draw/port/color_utilities.h"
#include "fuzz_engine.h"

using namespace trellion;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    StreamRef ref = 0;
    if (newMemoryStreamCopy(&ref, static_cast<std::uint32_t>(size), data, 1) != 0) {
        return 0;
    }
    PreferencesRecord record;
    setDefaultPreferences(&record, true);
    readPreferencesStream(ref, &record);
    freeStream(ref);
    // What was read must write back.
    if (newMemoryStream(0, &ref, 1) == 0) {
        writeSketchPreferences(ref, record.sketch);
        writeAppPreferences(ref, record);
        freeStream(ref);
    }
    resetColorUtilities();
    return 0;
}
