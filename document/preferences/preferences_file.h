// The preferences as stored: the sketch-preference records (also embedded in
// documents, one run per page), the application records, and the
// preferences file that holds both. Every record is a chunk record with a
// little-endian body; a flag is a 2-byte 0 or 1.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "core/streams/stream.h"
#include "draw/port/color_utilities.h"
#include "model/sketch/preferences.h"

namespace trellion {

inline constexpr std::uint32_t kPreferencesFileTag = 20001;

// Every field to its default. With `firstStart` (engine start-up) also zeroes
// startCount and the two stored texts; the tool folder is cleared either way.
void setDefaultPreferences(PreferencesRecord* record, bool firstStart);
// Pixels per unit from the live resolution, maxSamples into 22 .. 500000,
// the locus and plot samples into 22 .. maxSamples, maxIterationSamples into
// 5 .. 400000, the default style words.
void normalizePreferences(PreferencesRecord* record);

VqdErrTag writeSketchPreferences(StreamRef ref, const SketchPreferences& prefs);
// Reads the record at the position, whose tag must lie in 10001 .. 19999
// (else 30). Records of unaccepted length or value are read and ignored.
VqdErrTag readSketchPreference(StreamRef ref, SketchPreferences* prefs);

VqdErrTag writeAppPreferences(StreamRef ref, const PreferencesRecord& record);
// Reads the record at the position, whose tag must lie in 20000 .. 20999
// (else 30). Record 20012 hands out a new colour list in *colors (the
// caller's; null otherwise).
VqdErrTag readAppPreference(StreamRef ref, PreferencesRecord* record, ColorList** colors);

// The record writers the families share.
VqdErrTag writeFlagRecord(StreamRef ref, std::uint32_t tag, std::int32_t flag);
VqdErrTag write16Record(StreamRef ref, std::uint32_t tag, std::uint16_t value);
VqdErrTag write32Record(StreamRef ref, std::uint32_t tag, std::uint32_t value);
VqdErrTag write64Record(StreamRef ref, std::uint32_t tag, std::uint64_t value);
VqdErrTag writeToolFolderRecord(StreamRef ref, const PreferencesRecord& record);

// The full path of the preferences file (formed by the shell; empty: none).
void setPreferencesPath(std::u16string path);
const std::u16string& preferencesPath();

// The whole file from and to the global record, through a temporary file
// beside it that replaces it only when everything was written. A path that
// the system cannot take writes nothing. Returns 0 or the first failure.
VqdErrTag writePreferencesFile();
// A tool folder given at start-up (the "t" switch; the system's bytes of the
// path, empty: none) that overrides the stored one wherever the file is read.
void setStartupToolFolder(std::string folder);
// Keeps the defaults when there is no readable file of preferences; returns
// the number of records read. A start-up tool folder then replaces the
// stored one, and the display units take the live resolution's lengths.
int readPreferencesFile();
// The same over any stream positioned at its start.
int readPreferencesStream(StreamRef ref, PreferencesRecord* record);

// The pick tolerance levels {2, 5, 9}.
int magnetismLevelIndex(std::int32_t value);
std::int32_t magnetismLevel(int index);

// storedTextA as wide text, at most 255 characters.
std::u16string storedTextToWide(const PreferencesRecord& record);

// The font list as record 10044 needs it; the drawing layer's font list
// fills it at start-up (null entries: no name, flags 0, and a face looked up
// in the core font lookup).
struct PreferenceFontServices {
    std::string (*fontName)(int fontId);  // UTF-8
    std::uint16_t (*fontFlags)(int fontId);
    int (*fontIdFromStoredName)(std::string_view utf8Name);
};
void setPreferenceFontServices(const PreferenceFontServices& services);
const PreferenceFontServices& preferenceFontServices();

}  // namespace trellion
