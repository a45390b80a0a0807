/*
 * Follows a link's location from its text to the decision whether it may be opened. A location is
 * first sorted by scheme and extension into a kind and a numeric class, then resolved against the
 * program's folders into an address, with dot segments removed on the way. Address and class then
 * go, together with the address of the document holding the link, to the check that allows or
 * forbids following it. The tests feed these steps separately from tables, so the classes written
 * in the later tables have to agree with what classification yields.
 */
#include "document/locations/location_scheme.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace trellion {
namespace {

TEST(LocationSchemeTest, KindAndClassOfLocations) {
    struct Case {
        std::u16string_view location;
        LocationKind kind;
        std::int32_t locationClass;
    };
    const Case cases[] = {
        {u"http://example.org/a/B.VQD", LocationKind::Http, kLocationClassDocument},
        {u"HTTPS://example.org/c.Duv", LocationKind::Https, kLocationClassCollection},
        {u"https://example.org/page.html", LocationKind::Https, 6},
        {u"duv://example.org/x.duv", LocationKind::Duv, 9},
        {u"duv://example.org/x.vqd", LocationKind::Duv, 9},
        {u"rdl://example.org/x", LocationKind::Rdl, 8},
        {u"help://Reference Center/index.html", LocationKind::Help, 4},
        {u"help://Reference Center/a.vqd", LocationKind::Help, 4},
        {u"sketchdoc://a.vqd", LocationKind::SketchDoc, kLocationClassDocument},
        {u"SketchApp://b.duv", LocationKind::SketchApp, kLocationClassCollection},
        // The scheme must be written out with both slashes.
        {u"sketchapp:b.duv", LocationKind::Unknown, 1},
        {u"http:/x.vqd", LocationKind::Unknown, 1},
        {u"file:///tmp/x.vqd", LocationKind::File, kLocationClassDocument},
        {u"mailto:someone@example.org", LocationKind::Unknown, 1},
        {u"ftp://example.org/x.vqd", LocationKind::Unknown, 1},
        {u"plain/path.vqd", LocationKind::Unknown, 1},
        {u"http://", LocationKind::Http, 5},
        {u"http", LocationKind::Unknown, 1},
        {u"", LocationKind::Unknown, 1},
        {u"://x.vqd", LocationKind::Unknown, 1},
        // The extension alone is no document.
        {u".vqd", LocationKind::Unknown, 1},
        {u"file://.vqd", LocationKind::File, kLocationClassDocument},
    };
    for (const Case& c : cases) {
        // No row expects -1, so a call that left the class unset would fail the check, unknown
        // locations included.
        std::int32_t locationClass = -1;
        EXPECT_EQ(classifyLocation(c.location, &locationClass), c.kind)
            << std::string(c.location.begin(), c.location.end());
        EXPECT_EQ(locationClass, c.locationClass) << std::string(c.location.begin(), c.location.end());
    }
}

TEST(LocationSchemeTest, SchemeEndTakesAtMostTwoSlashes) {
    // The result is the index just past the scheme: "file:" is 5 units and two slashes make 7,
    // which leaves the third slash as the root of the path. Missing slashes are accepted here,
    // although classification insists on both.
    EXPECT_EQ(schemeEnd(u"file:///x"), 7u);
    EXPECT_EQ(schemeEnd(u"mailto:x"), 7u);
    EXPECT_EQ(schemeEnd(u"a:/x"), 3u);
    // A digit before the colon means there is no scheme, just as a missing colon does.
    EXPECT_EQ(schemeEnd(u"a1:x"), std::nullopt);
    EXPECT_EQ(schemeEnd(u"abc"), std::nullopt);
    // At least one character must stand before the dot, and the extension must end the text.
    EXPECT_FALSE(hasDocumentExtension(u".vqd"));
    EXPECT_TRUE(hasDocumentExtension(u"a.VqD"));
    EXPECT_FALSE(hasCollectionExtension(u"a.duvx"));
}

TEST(LocationSchemeTest, ResolvesAgainstTheFolders) {
    // The folders are plain paths while the help start is already a file URL. All three end in a
    // slash, because the rest of the location is appended directly.
    const LocationBases saved{.documentFolder = u"/home/ann/sketches/",
                              .applicationFolder = u"/opt/trellion/",
                              .helpStart = u"file:///opt/trellion/Trellion Help/"};
    // The folder and help start not named here are empty, which is how a document without a folder
    // and a missing help are expressed.
    const LocationBases unsaved{.applicationFolder = u"/opt/trellion/"};
    struct Case {
        const LocationBases* bases;
        std::u16string_view location;
        std::int32_t result;
        std::u16string_view address;
        std::int32_t locationClass;
    };
    // On failure the address is empty but the class is still filled in, so a caller can tell what
    // sort of link failed. The duv and rdl schemes become http, and locations of unknown kind pass
    // through unchanged with result 0.
    const Case cases[] = {
        {&saved, u"sketchdoc://sub/a.vqd", 0, u"file:///home/ann/sketches/sub/a.vqd", kLocationClassDocument},
        {&unsaved, u"sketchdoc://a.vqd", kErrSketchDocUnsaved, u"", kLocationClassDocument},
        {&saved, u"sketchapp://Samples/b.vqd", 0, u"file:///opt/trellion/Samples/b.vqd", kLocationClassDocument},
        {&saved, u"help://Reference Center/index.html", 0,
         u"file:///opt/trellion/Trellion Help/Reference Center/index.html", 4},
        {&unsaved, u"help://Reference Center/index.html", kErrHelpNotFound, u"", 4},
        {&saved, u"duv://example.org/c.duv", 0, u"http://example.org/c.duv", 9},
        {&saved, u"rdl://example.org/d", 0, u"http://example.org/d", 8},
        {&saved, u"https://example.org/d.vqd", 0, u"https://example.org/d.vqd", kLocationClassDocument},
        {&saved, u"mailto:a@example.org", 0, u"mailto:a@example.org", 1},
        {&saved, u"ftp://example.org/x", 0, u"ftp://example.org/x", 1},
    };
    for (const Case& c : cases) {
        const ResolvedLocation resolved = resolveDocumentLocation(c.location, *c.bases);
        const std::string shown(c.location.begin(), c.location.end());
        EXPECT_EQ(resolved.result, c.result) << shown;
        EXPECT_EQ(resolved.address, c.address) << shown;
        EXPECT_EQ(resolved.locationClass, c.locationClass) << shown;
        EXPECT_EQ(resolved.address.find(u"file:////"), std::u16string::npos) << shown;
    }
}

// Dot segments go before anything is resolved: a location under one of the
// program's folders stays in it, a file address under its root, and a web
// address drops what would climb.
TEST(LocationSchemeTest, DotSegmentsAreRemovedBeforeResolving) {
    const LocationBases bases{.documentFolder = u"/home/ann/sketches/",
                              .applicationFolder = u"/opt/trellion/",
                              .helpStart = u"file:///opt/trellion/Trellion Help/"};
    struct Case {
        std::u16string_view location;
        std::int32_t result;
        std::u16string_view address;
    };
    // Escapes and backslashes are turned into plain separators before climbing is judged:
    // "sub%2F..%2F..%2Fa.vqd" reads as "sub/../../a.vqd", where the first ".." cancels sub and the
    // second leaves the folder. An escaped "%3F" is part of a folder name and must not start a
    // query, or the ".." after it would go unchecked; a real "?" does start one, and the "../" in
    // "?x=../y" is kept. Climbing above the root is an error for file addresses, but web addresses
    // just lose the extra segments and give 0.
    const Case cases[] = {
        {u"sketchdoc://sub/../a.vqd", 0, u"file:///home/ann/sketches/a.vqd"},
        {u"sketchdoc://./sub/./a.vqd", 0, u"file:///home/ann/sketches/sub/a.vqd"},
        {u"sketchdoc://../a.vqd", kErrLinkRefused, u""},
        {u"sketchdoc://sub/../../../../etc/x.vqd", kErrLinkRefused, u""},
        {u"sketchdoc://%2e%2e/a.vqd", kErrLinkRefused, u""},
        {u"sketchdoc://sub%2F..%2F..%2Fa.vqd", kErrLinkRefused, u""},
        {u"sketchdoc://..\\a.vqd", kErrLinkRefused, u""},
        {u"sketchdoc://x%3F/../../a.vqd", kErrLinkRefused, u""},
        {u"sketchapp://Samples/../../b.vqd", kErrLinkRefused, u""},
        {u"sketchapp://Samples/x/../b.vqd", 0, u"file:///opt/trellion/Samples/b.vqd"},
        {u"help://../secret.html", kErrLinkRefused, u""},
        {u"help://a/./b/../index.html?x=../y", 0,
         u"file:///opt/trellion/Trellion Help/a/index.html?x=../y"},
        {u"file:///home/ann/../bob/x.vqd", 0, u"file:///home/bob/x.vqd"},
        {u"file:///../etc/x.vqd", kErrLinkRefused, u""},
        {u"file:///home/%2e%2e/%2E%2E/../x.vqd", kErrLinkRefused, u""},
        {u"http://example.org/a/../b.vqd", 0, u"http://example.org/b.vqd"},
        {u"http://example.org/../../b.vqd", 0, u"http://example.org/b.vqd"},
        {u"https://example.org/a/./b/..", 0, u"https://example.org/a/"},
        {u"https://example.org", 0, u"https://example.org"},
        {u"duv://example.org/x/../c.duv", 0, u"http://example.org/c.duv"},
    };
    for (const Case& c : cases) {
        const ResolvedLocation resolved = resolveDocumentLocation(c.location, bases);
        const std::string shown(c.location.begin(), c.location.end());
        EXPECT_EQ(resolved.result, c.result) << shown;
        EXPECT_EQ(resolved.address, c.address) << shown;
    }
}

// A document read from a file follows every link; one downloaded from the
// web opens documents and collections of its own origin only, and other web
// pages through the desktop, never a local file.
TEST(LocationSchemeTest, ADownloadedDocumentFollowsLinksOnlyToItsOrigin) {
    // An empty optional stands for a document that was read from a file.
    const std::optional<std::u16string> local;
    // This is the document's full address, capital letter and path included; comparing it takes
    // just scheme, host and port.
    const std::optional<std::u16string> web = u"https://Example.org/lessons/a.vqd";
    struct Case {
        const std::optional<std::u16string>* origin;
        std::u16string_view address;
        std::int32_t locationClass;
        bool allowed;
    };
    const Case cases[] = {
        {&local, u"file:///home/ann/b.vqd", kLocationClassDocument, true},
        {&local, u"file:///home/ann/c.duv", kLocationClassCollection, true},
        {&local, u"https://other.org/b.vqd", kLocationClassDocument, true},
        {&web, u"https://example.org/other/b.vqd", kLocationClassDocument, true},
        {&web, u"https://EXAMPLE.org:443/b.vqd", kLocationClassDocument, true},
        {&web, u"https://example.org/c.duv", kLocationClassCollection, true},
        {&web, u"http://example.org/b.vqd", kLocationClassDocument, false},
        {&web, u"https://example.org:8443/b.vqd", kLocationClassDocument, false},
        {&web, u"https://other.org/b.vqd", kLocationClassDocument, false},
        {&web, u"https://example.org.other.org/b.vqd", kLocationClassDocument, false},
        {&web, u"https://example.org@other.org/b.vqd", kLocationClassDocument, false},
        {&web, u"https://other.org\\@example.org/b.vqd", kLocationClassDocument, false},
        {&web, u"file:///home/ann/b.vqd", kLocationClassDocument, false},
        {&web, u"file:///home/ann/c.duv", kLocationClassCollection, false},
        {&web, u"file:///opt/trellion/Trellion Help/index.html", 7, false},
        {&web, u"https://other.org/page.html", 6, true},
        {&web, u"http://other.org/", 5, true},
        {&web, u"mailto:a@example.org", 1, false},
    };
    for (const Case& c : cases) {
        const std::string shown(c.address.begin(), c.address.end());
        EXPECT_EQ(linkAllowedFrom(*c.origin, c.address, c.locationClass), c.allowed) << shown;
    }
    // The origin is lowercased and loses a default port, so that two origins can be compared as
    // plain text. It ends at the first "/", "?" or "#", whichever follows the host and port.
    EXPECT_EQ(webOrigin(u"HTTP://Example.ORG:80/x?y"), u"http://example.org");
    EXPECT_EQ(webOrigin(u"https://example.org:8443#z"), u"https://example.org:8443");
    // Without a web scheme or with an empty host there is no origin at all, rather than an empty
    // one that could equal another.
    EXPECT_EQ(webOrigin(u"file:///x"), std::nullopt);
    EXPECT_EQ(webOrigin(u"https:///x"), std::nullopt);
}

TEST(LocationSchemeTest, FolderUrlsKeepTheirSpecialCharactersInThePath) {
    // Left as they are, "#" would start a fragment and "?" a query, cutting the path short, and
    // "%" could be read as the start of an escape. Spaces are kept.
    EXPECT_EQ(fileUrlOfFolder(u"/a b/#1?%/"), u"file:///a b/%231%3F%25/");
    // A drive path has no leading slash, so one is added to keep the drive letter from being read
    // as the host.
    EXPECT_EQ(fileUrlOfFolder(u"C:/x/"), u"file:///C:/x/");
}

}  // namespace
}  // namespace trellion
