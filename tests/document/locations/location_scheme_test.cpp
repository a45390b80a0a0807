#include "document/locations/location_scheme.h"

#include <gtest/gtest.h>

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
        std::int32_t locationClass = -1;
        EXPECT_EQ(classifyLocation(c.location, &locationClass), c.kind)
            << std::string(c.location.begin(), c.location.end());
        EXPECT_EQ(locationClass, c.locationClass) << std::string(c.location.begin(), c.location.end());
    }
}

TEST(LocationSchemeTest, SchemeEndTakesAtMostTwoSlashes) {
    EXPECT_EQ(schemeEnd(u"file:///x"), 7u);
    EXPECT_EQ(schemeEnd(u"mailto:x"), 7u);
    EXPECT_EQ(schemeEnd(u"a:/x"), 3u);
    EXPECT_EQ(schemeEnd(u"a1:x"), std::nullopt);
    EXPECT_EQ(schemeEnd(u"abc"), std::nullopt);
    EXPECT_FALSE(hasDocumentExtension(u".vqd"));
    EXPECT_TRUE(hasDocumentExtension(u"a.VqD"));
    EXPECT_FALSE(hasCollectionExtension(u"a.duvx"));
}

TEST(LocationSchemeTest, ResolvesAgainstTheFolders) {
    const LocationBases saved{.documentFolder = u"/home/ann/sketches/",
                              .applicationFolder = u"/opt/trellion/",
                              .helpStart = u"file:///opt/trellion/Trellion Help/"};
    const LocationBases unsaved{.applicationFolder = u"/opt/trellion/"};
    struct Case {
        const LocationBases* bases;
        std::u16string_view location;
        std::int32_t result;
        std::u16string_view address;
        std::int32_t locationClass;
    };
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

TEST(LocationSchemeTest, FolderUrlsKeepTheirSpecialCharactersInThePath) {
    EXPECT_EQ(fileUrlOfFolder(u"/a b/#1?%/"), u"file:///a b/%231%3F%25/");
    EXPECT_EQ(fileUrlOfFolder(u"C:/x/"), u"file:///C:/x/");
}

}  // namespace
}  // namespace trellion
