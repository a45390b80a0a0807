// Paths between the engine's UTF-16 and the system's bytes: every name the
// system can hold comes back to the same bytes, and is shown with U+FFFD
// where its bytes are no UTF-8.
#include "core/platform/native_path.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "../temp_folder.h"
#include "core/platform/dir_walker.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

// Bytes that form no valid UTF-8 turn into lone low surrogates inside the UTF-16 path, which lets
// toNativePath restore them. shownPath puts one U+FFFD for each such byte: the cut sequence E2 88
// shows as two, and F4 90 80 80, which would be 0x110000, as four.
TEST(NativePath, EveryNameComesBackToItsBytes) {
    struct Case {
        const char* what;
        std::string bytes;
        std::u16string shown;
    };
    // The last case guards against ambiguity: ED B3 A9 would decode to U+DCE9, itself an escape.
    // Were it accepted as a character, the way back would give the single byte E9 instead of the
    // three, so its bytes are escaped one by one.
    const Case cases[] = {
        {"plain", "/tmp/a.vqd", u"/tmp/a.vqd"},
        {"UTF-8 of two, three and four bytes", "/caf\xc3\xa9 \xe2\x88\x9a \xf0\x9f\x98\x80.vqd",
         u"/café √ \U0001F600.vqd"},
        {"a Latin-1 byte", "caf\xe9.vqd", u"caf\uFFFD.vqd"},
        {"a sequence cut short", "a\xe2\x88.vqd", u"a\uFFFD\uFFFD.vqd"},
        {"a lone continuation byte", "\x80x", u"\uFFFDx"},
        {"an overlong slash", "a\xc0\xaf", u"a\uFFFD\uFFFD"},
        {"an encoded surrogate", "\xed\xb2\x80", u"\uFFFD\uFFFD\uFFFD"},
        {"past the last code point", "\xf4\x90\x80\x80", u"\uFFFD\uFFFD\uFFFD\uFFFD"},
        {"bytes that look like an escape's own UTF-8", "\xed\xb3\xa9\xe9",
         u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::u16string path;
        ASSERT_TRUE(fromNativePath(c.bytes, &path));
        std::string back;
        ASSERT_TRUE(toNativePath(path, &back));
        EXPECT_EQ(back, c.bytes);
        EXPECT_EQ(shownPath(path), c.shown);
    }
}

// Surrogates outside the escape range and unpaired high ones stand for no byte, so the conversion
// gives false rather than a changed name.
TEST(NativePath, TextThatNamesNoBytesIsRefused) {
    std::string out;
    // The length 3 is passed because the constructor would otherwise stop at the zero unit and
    // test plain "a".
    EXPECT_FALSE(toNativePath(std::u16string(u"a\0b", 3), &out));
    EXPECT_FALSE(toNativePath(u"a\xD800", &out)) << "a lone high surrogate";
    EXPECT_FALSE(toNativePath(u"a\xDC7F", &out)) << "a low surrogate below the escapes";
    EXPECT_FALSE(toNativePath(u"\xDE00", &out)) << "a low surrogate above them";
    EXPECT_EQ(shownPath(u"a\xD800"), u"a\uFFFD");
}

// The system's own listing: a folder walk meets the file, and the name it
// gives opens the file.
class NativePathWalkTest : public testing::EngineTest {};

// The name holds a lone E9 byte, so the file can be opened only if the walker's path still carries
// that byte in escaped form.
TEST_F(NativePathWalkTest, AWalkedNameThatIsNotUtf8OpensItsFile) {
    testing::TempFolder folder;
    const std::string name = "caf\xe9.vqd";
    testing::TempFolder::write(folder.path() / name, "x");
    std::u16string root;
    ASSERT_TRUE(fromNativePath(folder.path().native(), &root));
    struct Seen {
        std::u16string path;
    } seen;
    DirWalker walker;
    ASSERT_NE(
        initDirWalker(
            &walker, 0,
            [](const std::u16string& path, const std::u16string&, std::uint32_t, void* context) {
                // The lambda captures nothing; its result goes out through the context pointer.
                // The folder holds one file, so overwriting the path loses nothing.
                static_cast<Seen*>(context)->path = path;
                return 1;
            },
            &seen),
        0);
    startDirWalk(&walker, root);
    // The work is done inside the steps, which call the callback; a result of 0 ends the walk.
    while (dirWalkStep(&walker) != 0) {
    }
    ASSERT_FALSE(seen.path.empty()) << "the file was passed over";
    std::string native;
    ASSERT_TRUE(toNativePath(seen.path, &native));
    const int file = ::open(native.c_str(), O_RDONLY);
    EXPECT_GE(file, 0);
    if (file >= 0)
        ::close(file);
}

}  // namespace
}  // namespace trellion
