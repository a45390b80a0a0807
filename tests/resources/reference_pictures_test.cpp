// The list of what each reference picture must show (tests/reference_pictures.txt)
// holds a line for every picture kept under tests/, and only for pictures that
// are there.
#include <gtest/gtest.h>

#include <QFile>
#include <QTextStream>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "support/reference_claims.h"

namespace trellion::testing {
namespace {

namespace fs = std::filesystem;

TEST(ReferencePicturesTest, EveryPictureIsListedWithWhatItMustShow) {
    // The source folder comes from the environment, so the test fails at once when run without
    // that variable.
    const char* sourceDir = std::getenv("TRELLION_SOURCE_DIR");
    ASSERT_NE(sourceDir, nullptr);
    const fs::path tests = fs::path(sourceDir) / "tests";
    std::set<std::string> pictures;
    for (const auto& entry : fs::recursive_directory_iterator(tests)) {
        // Generic form uses forward slashes on every platform, which the search for "reference/"
        // relies on.
        const std::string relative = entry.path().lexically_relative(tests).generic_string();
        if (entry.path().extension() == ".png" && relative.find("reference/") != std::string::npos)
            pictures.insert(relative);
    }
    // An empty set would let the loop below pass without checking anything, for example after a
    // wrong source folder.
    ASSERT_FALSE(pictures.empty());
    for (const std::string& picture : pictures) {
        const std::optional<QString> claim = referenceClaim(QString::fromStdString(picture));
        // A claim must be longer than 10 characters, so a bare word or two does not count as a
        // description.
        EXPECT_TRUE(claim.has_value() && claim->size() > 10) << picture << " says nothing of what it must show";
    }
    // A line whose picture is gone goes with it.
    QFile list(QString::fromStdString((tests / "reference_pictures.txt").string()));
    ASSERT_TRUE(list.open(QIODevice::ReadOnly | QIODevice::Text));
    QTextStream in(&list);
    while (!in.atEnd()) {
        const QString line = in.readLine();
        if (line.trimmed().isEmpty() || line.startsWith(u'#')) continue;
        // The path is the text before the first space, so a listed path cannot itself contain a
        // space.
        const std::string picture = line.section(u' ', 0, 0).toStdString();
        EXPECT_TRUE(pictures.count(picture)) << picture << " is listed but not kept";
    }
}

// Quoted parts are returned in order without their quotes, unquoted words are dropped, and a claim
// with no quotes gives an empty list.
TEST(ReferencePicturesTest, QuotedTextsAreTheClaimsRead) {
    EXPECT_EQ(claimedTexts(QStringLiteral("the Rotate dialog: \"About Center A\" and \"90.0\", nothing else")),
              (QStringList{QStringLiteral("About Center A"), QStringLiteral("90.0")}));
    EXPECT_TRUE(claimedTexts(QStringLiteral("a picture alone")).isEmpty());
}

}  // namespace
}  // namespace trellion::testing
