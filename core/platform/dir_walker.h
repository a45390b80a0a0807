// A depth-first walk over a folder tree that advances one directory entry per
// call, so that a tree can be scanned a little at each idle pass.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace trellion {

// The attribute bits handed to the entry callback.
inline constexpr std::uint32_t kFileAttributeReadOnly = 0x01;
inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;
inline constexpr std::uint32_t kFileAttributeNormal = 0x80;

// Called for every file found, with its full path (shortcuts resolved), its
// name as listed and its attributes; returns 0 to stop listing the folder.
using DirEntryCallback = int (*)(const std::u16string& path, const std::u16string& name,
                                 std::uint32_t attributes, void* context);
using DirEndCallback = void (*)(void* argument);

struct DirWalkerLevel {
    DIR* listing;           // null before the listing starts
    std::u16string entry;   // the name of the last entry found
    std::u16string folder;  // always ends in "/"
};

struct DirWalker {
    std::vector<DirWalkerLevel> levels;  // maximum depth + 1
    int top = -1;                        // deepest open level, -1 when none
    int maximumDepth = 0;
    DirEntryCallback entryCallback = nullptr;
    DirEndCallback endCallback = nullptr;
    void* endArgument = nullptr;
    void* context = nullptr;
};

// 1, or 0 when out of memory (the walker is then closed).
int initDirWalker(DirWalker* walker, int maximumDepth, DirEntryCallback entryCallback,
                  void* context);
// Resolves shortcuts in the folder's path and pushes it as the first level;
// 0 when the path cannot be resolved (the walk then ends at its first step).
int startDirWalk(DirWalker* walker, std::u16string_view folder);
// Processes one directory entry: 1 while the walk goes on, 0 once it has
// ended (the walker is then closed and the end callback called).
int dirWalkStep(DirWalker* walker);
// Closes every open listing and frees the levels.
void closeDirWalker(DirWalker* walker);
// closeDirWalker, then the end callback.
void finishDirWalk(DirWalker* walker);
// Opens a new level for a folder; 0 when it would be deeper than the maximum
// or when an open level already holds the same folder (a cycle through a
// shortcut).
int pushDirLevel(std::u16string_view path, DirWalker* walker);

// Path routines of the walker, within the system's path limit.
void appendPathSeparator(std::u16string* path);
// False (the path unchanged) when the result would be too long.
bool appendPathName(std::u16string* path, std::u16string_view name);

}  // namespace trellion
