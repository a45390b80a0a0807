/*
 * Checks the path helpers that decide how a document is opened and saved, using plain strings with
 * no window or dialog. Tables of inputs and expected results cover extensions, error codes and
 * save formats, and a set of names stands in for the disk where a helper asks whether a file
 * exists.
 */
#include <gtest/gtest.h>

#include <set>

#include "shell/documents/document_paths.h"

namespace trellion {
namespace {

TEST(DocumentPaths, FinalExtensionInAnyCase) {
    // Only a dot in the last path component counts, so a folder's extension gives nothing, while a
    // name that is all extension, "/a/.vqd", still gives "vqd".
    const std::pair<const char*, const char*> cases[] = {
        {"/a/b.vqd", "vqd"},       {"/a/B.VQ4", "vq4"},          {"old.vqd/pic.emf", "emf"},
        {"/a.vq4/readme", ""},     {"/x/archive.tar.gz", "gz"},  {"name", ""},
        {"/a/.vqd", "vqd"},
    };
    for (const auto& [path, extension] : cases) EXPECT_EQ(finalExtension(path), extension) << path;
    EXPECT_TRUE(isPreviousVersionPath("/x/Old.VQ4"));
    EXPECT_FALSE(isPreviousVersionPath("/x.vq4/new.vqd"));
}

TEST(DocumentPaths, OpenFailureByExtension) {
    // Only code 30 is refined, and only for a foreign extension: "a.txt" becomes 38, yet code 6
    // for the same name stays 6.
    struct Case {
        int code;
        const char* path;
        int refined;
    } cases[] = {
        {30, "a.txt", 38}, {30, "a.vqs", 43}, {30, "a.VQS", 43}, {30, "a.vqd", 30},
        {30, "a.vq4", 30}, {30, "a.vqx", 30}, {30, "a.vqt", 30}, {30, "noext", 30},
        {6, "a.txt", 6},   {19, "a.vqs", 19}, {30, "a.vqs/b.vqd", 30},
    };
    for (const Case& c : cases) EXPECT_EQ(refineOpenFailure(c.code, c.path), c.refined) << c.path;
}

TEST(DocumentPaths, SaveFormatFromNameAndFilter) {
    // The extension outranks the filter, except that ".vqd" under filter 1 stays format 1; an
    // unknown extension leaves the choice to the filter.
    struct Case {
        const char* name;
        int filter;
        int format;
    } cases[] = {
        {"a.vqd", 0, 2},  {"a.vqd", 1, 1},  {"a", 1, 1},       {"a.htm", 0, 3},
        {"a.HTM", 0, 3},  {"a.emf", 1, 4},  {"a.txt", 2, 3},   {"a", 3, 4},
        // Only the final extension counts, not a match anywhere in the path.
        {"old.vqd/pic.emf", 0, 4}, {"old.htm/b.vqd", 2, 2}, {"a.vqdx", 1, 1},
        {"a.vqd", 9, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(saveFormatForName(c.name, c.filter), c.format) << c.name;
}

TEST(DocumentPaths, NamesOfSaveAndFilterChange) {
    EXPECT_EQ(defaultSaveName("Untitled 1"), "Untitled 1.vqd");
    EXPECT_EQ(defaultSaveName("Shape.VQD"), "Shape.VQD");
    EXPECT_EQ(defaultSaveName("a:b/c"), "a.vqd");
    // The typed name follows the filter only while it still matches the current file's name, with
    // or without extension.
    EXPECT_EQ(nameAfterFilterChange("sketch", "/d/sketch.vqd", "htm"), "sketch.htm");
    EXPECT_EQ(nameAfterFilterChange("sketch.vqd", "/d/sketch.vqd", "htm"), "sketch.htm");
    EXPECT_EQ(nameAfterFilterChange("other", "/d/sketch.vqd", "htm"), "other");
}

TEST(DocumentPaths, OpenDialogCompletesNamesWithoutExtension) {
    const std::set<QString> files = {"/d/tri.vqd", "/d/sq.vq4", "/d/both.vq4", "/d/both.vqd",
                                     "/d/plain"};
    auto exists = [&](const QString& path) { return files.count(path) != 0; };
    const QString patterns = "*.vqd;*.vq4";
    EXPECT_EQ(completeOpenName("/d/tri", patterns, exists), "/d/tri.vqd");
    EXPECT_EQ(completeOpenName("/d/sq", patterns, exists), "/d/sq.vq4");
    // Both files exist, so the order of the patterns decides.
    EXPECT_EQ(completeOpenName("/d/both", patterns, exists), "/d/both.vqd");
    EXPECT_EQ(completeOpenName("/d/plain", patterns, exists), "/d/plain");
    EXPECT_EQ(completeOpenName("/d/gone.vqd", patterns, exists), "/d/gone.vqd");
    EXPECT_EQ(completeOpenName("/d/none", patterns, exists), "/d/none");
    // Neither pattern is a plain "*.ext", so nothing is appended although "/d/tri.vqd" exists.
    EXPECT_EQ(completeOpenName("/d/tri", "*.*;a*.vqd", exists), "/d/tri");
}

}  // namespace
}  // namespace trellion
