/*
 * Checks that loading the engine strings hangs on one tag, item 4 of the help settings group, and
 * that the two ellipsis texts come from the string groups. The failing and overlong inputs are
 * made by overriding items and then running the check or the load again.
 */
#include "core/text/engine_strings.h"

#include <string>

#include "core/text/string_groups.h"
#include "support/engine_fixture.h"

namespace trellion {
namespace {

class EngineStringsTest : public testing::EngineTest {};

TEST_F(EngineStringsTest, TheResourcesCarryThisBuildsTag) {
    EXPECT_EQ(std::u16string(groupStringView(kHelpSettingsGroup, 4)).size(), 10u);
    EXPECT_EQ(checkLocalizedStringTag(), 1);
    EXPECT_EQ(loadEngineStrings(), 1);
    EXPECT_EQ(std::u16string(firstEllipsisText()), u"…");
    EXPECT_EQ(std::u16string(ellipsisText()), u"…");
}

TEST_F(EngineStringsTest, AnyOtherTagFailsTheCheck) {
    const std::u16string tag(groupStringView(kHelpSettingsGroup, 4));
    std::u16string otherCase = tag;
    // Flipping bit 0x20 changes one unit and keeps the length at 10, so a length test alone would
    // not refuse this tag.
    otherCase[0] = static_cast<char16_t>(otherCase[0] ^ 0x20);
    for (const std::u16string& wrong : {tag + u" ", otherCase, tag.substr(0, 9), std::u16string(),
                                        std::u16string(u"\u00E9") + tag}) {
        setGroupStringOverride(kHelpSettingsGroup, 4, wrong);
        EXPECT_EQ(checkLocalizedStringTag(), 0);
        EXPECT_EQ(loadEngineStrings(), 0);
    }
    setGroupStringOverride(kHelpSettingsGroup, 4, std::nullopt);
    // A nullopt override makes the item read as empty; it does not bring the built-in tag back.
    EXPECT_EQ(checkLocalizedStringTag(), 0);
}

TEST_F(EngineStringsTest, EllipsisTextsAreCutToSixteenUnits) {
    setGroupStringOverride(kToolMenuAndTemplateGroup, 31, std::u16string(40, u'.'));
    setGroupStringOverride(kToolMenuAndTemplateGroup, 30, u"..");
    loadEngineStrings();
    // Forty dots come back as 15, because the sixteenth unit holds the terminator.
    EXPECT_EQ(std::u16string(ellipsisText()), std::u16string(15, u'.'));
    EXPECT_EQ(std::u16string(firstEllipsisText()), u"..");
}

}  // namespace
}  // namespace trellion
