/*
 * Checks the lookup of strings by group and index, from the table of id ranges through the wide
 * and narrow loads to the overrides that replace single items. Most cases go through one helper
 * that loads into a marked buffer and checks the terminator. Expected texts come from the built-in
 * strings, so a change to those strings shows here too.
 */
#include "core/text/string_groups.h"

#include <array>
#include <string>

#include "support/engine_fixture.h"

namespace trellion {
namespace {

class StringGroupsTest : public testing::EngineTest {};

// The buffer is filled with x first, so the zero at the returned count must have been written by
// the load. Capacity has to be 1 to 256: with 0 nothing is written and the terminator check would
// meet an x.
std::u16string load(int group, int index, std::size_t capacity = 256) {
    std::array<char16_t, 256> buffer{};
    buffer.fill(u'x');
    const int count = loadGroupString(group, index, buffer.data(), capacity);
    EXPECT_EQ(buffer[static_cast<std::size_t>(count)], u'\0');
    return std::u16string(buffer.data(), static_cast<std::size_t>(count));
}

TEST_F(StringGroupsTest, GroupRangeTableHoldsEveryGroup) {
    const auto groups = cacheStringGroups();
    ASSERT_EQ(groups.size(), 39u);
    EXPECT_EQ(groups[0].first, 3072);
    EXPECT_EQ(groups[0].last, 3251);
    EXPECT_EQ(groups[9].first, 4144);
    EXPECT_EQ(groups[9].last, 4351);
    EXPECT_EQ(groups[28].first, 5776);
    EXPECT_EQ(groups[28].last, 5779);
    // Ranges must rise without overlapping, so an id belongs to one group at most. Gaps between
    // groups are allowed.
    for (std::size_t g = 1; g < groups.size(); ++g) {
        EXPECT_LT(groups[g - 1].last, groups[g].first) << "group " << g;
    }
}

TEST_F(StringGroupsTest, LoadsItemsByGroupAndIndex) {
    EXPECT_EQ(load(kAlertTextGroup, 0), u"Memory");
    EXPECT_EQ(load(kProgressTextGroup, 2), u"Saving…");
    EXPECT_EQ(load(kProgressTextGroup, 6), u"Contacting Server…");
    EXPECT_EQ(load(kToolMenuAndTemplateGroup, 31), u"…");
}

TEST_F(StringGroupsTest, CutsToCapacityAndAlwaysTerminates) {
    EXPECT_EQ(load(kAlertTextGroup, 0, 1), u"");
    // Capacity includes the terminator, so 4 leaves room for three units, and the six of "Memory"
    // need 7.
    EXPECT_EQ(load(kAlertTextGroup, 0, 4), u"Mem");
    EXPECT_EQ(load(kAlertTextGroup, 0, 7), u"Memory");
    std::array<char16_t, 1> untouched{u'x'};
    EXPECT_EQ(loadGroupString(kAlertTextGroup, 0, untouched.data(), 0), 0);
    EXPECT_EQ(untouched[0], u'x');
}

TEST_F(StringGroupsTest, MissingIdsAndGroupsLoadNothing) {
    EXPECT_EQ(load(kProgressTextGroup, 14), u"");  // past the group: the next id holds nothing
    EXPECT_EQ(load(kAlertTextGroup, 168), u"");   // inside the range, not given
    EXPECT_EQ(load(static_cast<int>(cacheStringGroups().size()), 0), u"");  // no such group
    EXPECT_EQ(load(-1, 0), u"");
    EXPECT_EQ(load(kAlertTextGroup, -1), u"");
}

TEST_F(StringGroupsTest, IndexPastGroupEndReadsTheIdItNames) {
    const auto groups = cacheStringGroups();
    // An index is added to the group's first id without a check against its last. The distance
    // between two first ids is therefore item 0 of the later group, and 3 more is its item 3.
    const int intoNextGroup = groups[kHelpLocationGroup].first - groups[kSymbolWordGroup].first;
    EXPECT_EQ(load(kSymbolWordGroup, intoNextGroup + 3),
              u"help://Reference Center/menus_trans_rotate.htm");
}

TEST_F(StringGroupsTest, NarrowFormUsesTheSystemsAnsiCodePage) {
    std::array<char, kGroupStringA256Bytes> buffer{};
    EXPECT_EQ(loadGroupStringA256(kAlertTextGroup, 0, buffer), 6);
    EXPECT_STREQ(buffer.data(), "Memory");
    // Six letters and one byte for the ellipsis; in UTF-8 it would take three bytes.
    EXPECT_EQ(loadGroupStringA256(kProgressTextGroup, 2, buffer), 7);
    EXPECT_STREQ(buffer.data(), "Saving\x85");  // the ellipsis in code page 1252
    EXPECT_EQ(loadGroupStringA(kAlertTextGroup, 0, buffer.data(), 3), 2);
    EXPECT_STREQ(buffer.data(), "Me");
}

TEST_F(StringGroupsTest, OverridesStandInForItemsUntilCleared) {
    setGroupStringOverride(kAlertTextGroup, 0, u"Low Memory");
    // Overriding with nullopt makes the item empty, unlike clearing, which brings the built-in
    // text back.
    setGroupStringOverride(kProgressTextGroup, 2, std::nullopt);
    EXPECT_EQ(load(kAlertTextGroup, 0), u"Low Memory");
    EXPECT_EQ(load(kProgressTextGroup, 2), u"");
    clearGroupStringOverrides();
    EXPECT_EQ(load(kAlertTextGroup, 0), u"Memory");
    EXPECT_EQ(groupStringView(kProgressTextGroup, 2), u"Saving…");
}

}  // namespace
}  // namespace trellion
