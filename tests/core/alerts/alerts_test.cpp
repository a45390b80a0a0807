/*
 * Checks how result codes turn into alerts and questions. A code is looked up in the alert table,
 * its row gives the kind, the help topic and the texts, and alertError or confirmError passes
 * these to the installed presenter and returns a button, or 1 or 0. Most checks read the latest
 * entry the recording presenter kept, so they have to follow directly on the call they are about.
 * The reserve tests make the heap refuse requests through a hook and watch when low memory raises
 * an alert. The rules that sort codes into warnings and errors are checked without a presenter.
 */
#include "core/alerts/alerts.h"

#include <array>
#include <set>
#include <string>
#include <utility>

#include "core/alerts/alert_table.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"
#include "support/engine_fixture.h"
#include "support/recording_alert_presenter.h"

namespace trellion {
namespace {

using testing::RecordingAlertPresenter;

// As a member, the presenter is new for each test, so its lists of alerts and questions start
// empty, which the checks on empty() and size() depend on.
class AlertsTest : public testing::EngineTest {
  protected:
    RecordingAlertPresenter presenter;
};

TEST_F(AlertsTest, TableHoldsTheListedRowsWithUniqueCodes) {
    const auto rows = alertTable();
    EXPECT_EQ(rows.size(), 130u);
    std::set<VqdErrTag> codes;
    std::set<VqdErrTag> notices;
    for (const AlertRow& row : rows) {
        // insert gives false in second for a code already in the set, so two rows with one code
        // fail here. A lookup by code relies on this.
        EXPECT_TRUE(codes.insert(row.code).second) << row.code;
        if (row.kind == kAlertKindNotice) {
            notices.insert(row.code);
        }
    }
    // The list runs well past 19, so the kind of a row cannot be told from its code alone: 127 is
    // a notice, although 20 already counts as an error code in the last test. A new notice row
    // means extending this set and raising the count of 130.
    const std::set<VqdErrTag> expectedNotices = {
        1,   3,   4,   5,   6,   7,   8,   10,  11,  12,  13,  14,  15,  16,  17,  18,  19,  127,
        128, 134, 135, 136, 139, 142, 143, 144, 148, 151, 156, 205, 207, 422, 434, 435, 439, 440};
    EXPECT_EQ(notices, expectedNotices);
}

TEST_F(AlertsTest, EveryRowReachesThePresenterWithItsTextsHelpAndKind) {
    for (const AlertRow& row : alertTable()) {
        const int button = alertError(row.code, 1);
        // back() on an empty vector is undefined, so the test has to stop here if no alert
        // arrived.
        ASSERT_FALSE(presenter.alerts.empty());
        const auto& shown = presenter.alerts.back();
        EXPECT_EQ(shown.kind, row.kind) << row.code;
        EXPECT_EQ(shown.helpTopic, row.helpTopic) << row.code;
        // Both sides come from the same text group, so this shows that the texts of the row are
        // passed on unchanged, not that their wording is right. RowsCarryTheirExactTexts checks
        // the wording for a selection of codes.
        EXPECT_EQ(shown.title, groupStringView(kAlertTextGroup, row.title)) << row.code;
        EXPECT_EQ(shown.message, groupStringView(kAlertTextGroup, row.message)) << row.code;
        EXPECT_FALSE(shown.title.empty()) << row.code;
        EXPECT_FALSE(shown.message.empty()) << row.code;
        // Nothing is cut by the 256-unit buffers.
        EXPECT_LT(groupStringView(kAlertTextGroup, row.message).size(), kAlertTextUnits);
        EXPECT_TRUE(shown.keepTicking);
        // A notice is answered with OK and an error with Cancel, the same answers an alert gets
        // when no presenter is installed.
        EXPECT_EQ(button, row.kind == kAlertKindNotice ? kAlertButtonOk : kAlertButtonCancel);
        // Topic 0 means that the alert has no help; any other number has to lead to a location.
        if (row.helpTopic != 0) {
            EXPECT_FALSE(groupStringView(kHelpLocationGroup, row.helpTopic).empty()) << row.code;
        }
    }
    EXPECT_EQ(presenter.alerts.size(), alertTable().size());
}

// The texts are written out as literals instead of being looked up, so a change in the string
// tables shows up as a failure. A kind of 0 is an error and 1 is a notice.
struct ExpectedAlert {
    VqdErrTag code;
    std::int32_t kind;
    std::int32_t helpTopic;
    const char16_t* title;
    const char16_t* message;
};

TEST_F(AlertsTest, RowsCarryTheirExactTexts) {
    // Texts are compared unit for unit, curly quotes and line breaks included: 143 separates its
    // paragraphs with line feeds alone, 151 with carriage returns as well. Code 25 has no row, so
    // the generic error is what it must show.
    const ExpectedAlert cases[] = {
        {100, 0, 0, u"Memory", u"There’s not enough memory available to complete that operation."},
        {25, 0, 0, u"Error", u"That operation could not complete because an error occurred."},
        {17, 1, 56, u"Trellet",
         u"Some objects in this sketch are not supported by this version of Trellet, and will "
         u"not appear in your applet. (These objects have been selected.)\n\nDo you want to "
         u"preview the result in your browser?"},
        {10, 1, 61, u"Document Notice",
         u"Some of the text in this document was not in a recognized format. This document will "
         u"open as a copy without that text."},
        {11, 1, 0, u"Document Notice",
         u"Some of the text in this document cannot be saved to that format.  Be sure to also "
         u"Save As a current Trellion document to avoid losing these contents."},
        {104, 0, 0, u"Motion",
         u"One of this motions’s parameters has changed to a calculation that cannot be moved. "
         u"Restore it by editing the calculation or undoing steps before moving."},
        {120, 0, 3, u"Center Doesn’t Exist",
         u"The marked center point does not currently exist. Do you want to construct the image "
         u"anyway, in case it exists in the future?"},
        {127, 1, 0, u"Broken Link",
         u"The live caption on your clipboard describes objects in a different sketch. These "
         u"links will no longer be “hot” when pasted here in this sketch."},
        {143, 1, 0, u"Trigonometric Functions",
         u"Would you like to switch your preferred angle units from degrees to radians, to "
         u"match this trigonmetric axis?\n\n(You can also switch units yourself using "
         u"Preferences.)"},
        {151, 1, 0, u"Custom Tools",
         u"Changes to Tool Folder tools will not be saved when you exit Trellion. \r\n\r\nTo "
         u"save such changes, open the document and edit it directly; or copy the edited tool "
         u"into an open document using Document Options."},
        {205, 1, 0, u"Duplicate Name",
         u"A custom tool with that name already exists.\r\nDo you want to replace it?"},
        {440, 1, 0, u"Document Access",
         u"The requested file could not be created, because it could not be written to its "
         u"intended destination."},
        // Failures named by their cause.
        {27, 0, 0, u"Document Problem",
         u"Changes cannot be saved because the disk is full. Please make room on the disk, or "
         u"choose Save As to save changes to a different location."},
        {49, 0, 0, u"Document Problem",
         u"Changes cannot be saved because the file would be larger than the system lets this "
         u"program write. Please choose Save As to save changes to a disk that holds larger files, "
         u"or ask for the limit on the size of files to be raised."},
        {50, 0, 0, u"Document Problem",
         u"Changes cannot be saved because another program is saving the same file. Please try "
         u"again once it has finished, or choose Save As to save changes to a different location."},
        {51, 0, 0, u"Document Problem",
         u"Changes cannot be saved because the disk is read-only: nothing on it can be changed. "
         u"Please choose Save As to save changes to a different location."},
        {33, 0, 0, u"Document Problem",
         u"That document’s previous location is no longer available. Please resave it in a "
         u"different location."},
        {156, 1, 0, u"Document Access",
         u"Some objects in this sketch are not supported by Trellet and will not appear in your "
         u"applet; they have been selected. Be sure to move your HTML document to a folder "
         u"containing the Trellet applet (the xqt5.jar file) before testing it in a browser."},
        {415, 0, 0, u"Download Problem", u"That file is too large to download."},
        {441, 0, 0, u"Picture Problem",
         u"That picture is too large to paste. Please paste a smaller picture."},
    };
    for (const ExpectedAlert& expected : cases) {
        alertError(expected.code, 0);
        const auto& shown = presenter.alerts.back();
        EXPECT_EQ(shown.kind, expected.kind) << expected.code;
        EXPECT_EQ(shown.helpTopic, expected.helpTopic) << expected.code;
        EXPECT_EQ(shown.title, expected.title) << expected.code;
        EXPECT_EQ(shown.message, expected.message) << expected.code;
        EXPECT_FALSE(shown.keepTicking);
    }
}

TEST_F(AlertsTest, HelpTopicsOpenTheirLocations) {
    EXPECT_EQ(groupStringView(kHelpLocationGroup, 3),
              u"help://Reference Center/menus_trans_rotate.htm");
    EXPECT_EQ(groupStringView(kHelpLocationGroup, 55),
              u"help://Reference Center/xqt_whatcangowrong.htm");
    // Topics 55 and 56 are separate entries that share one location. Topics 3, 56 and 61 are the
    // ones that codes 120, 17 and 10 carry in the cases above.
    EXPECT_EQ(groupStringView(kHelpLocationGroup, 56),
              u"help://Reference Center/xqt_whatcangowrong.htm");
    EXPECT_EQ(groupStringView(kHelpLocationGroup, 61),
              u"help://Reference Center/adv_text_lossy.htm");
}

TEST_F(AlertsTest, SuccessAndCancelShowNothing) {
    // Both codes end the call without reaching the presenter, so 0 here means that no button was
    // pressed.
    EXPECT_EQ(alertError(kResultSuccess, 0), 0);
    EXPECT_EQ(alertError(kResultCancelled, 0), 0);
    EXPECT_TRUE(presenter.alerts.empty());
}

TEST_F(AlertsTest, CodesWithoutRowsShowTheGenericError) {
    // Warnings and errors alike: stream codes without rows, unknown codes.
    for (const VqdErrTag code : {2, 25, 36, 101, 999, -4}) {
        // The missing row is checked first, to show that the texts below are the fallback and not
        // a row that happens to read the same. The fallback is an error even for 2, although 1 and
        // 19 on either side of it count as warnings.
        EXPECT_EQ(findAlertRow(code), nullptr) << code;
        alertError(code, 0);
        const auto& shown = presenter.alerts.back();
        EXPECT_EQ(shown.title, u"Error") << code;
        EXPECT_EQ(shown.message, u"That operation could not complete because an error occurred.");
        EXPECT_EQ(shown.kind, kAlertKindError);
        EXPECT_EQ(shown.helpTopic, 0);
    }
}

TEST_F(AlertsTest, WithoutAPresenterAnAlertAnswersWithItsOnlyButton) {
    // This takes out the recording presenter of the fixture. With nobody to ask, the kind of the
    // row decides: 100 is an error and gives Cancel, 1 is a notice and gives OK. A question counts
    // as declined, so an action that needs a confirmation does not go ahead.
    setAlertPresenter(nullptr);
    EXPECT_EQ(alertError(100, 0), kAlertButtonCancel);
    EXPECT_EQ(alertError(1, 0), kAlertButtonOk);
    EXPECT_EQ(confirmError(0, 129, 0), 0);
}

TEST_F(AlertsTest, ConfirmAsksWithTheRowsTextsAndTheChosenButtons) {
    // questionAnswer has not been set yet, so this relies on the presenter starting with an answer
    // that confirms. The first argument picks the buttons, 0 for Yes and No or 1 for OK and
    // Cancel; the last one arrives as keepTicking.
    EXPECT_EQ(confirmError(0, 129, 0), 1);
    ASSERT_EQ(presenter.questions.size(), 1u);
    EXPECT_EQ(presenter.questions[0].title, u"New Coordinate System");
    EXPECT_EQ(presenter.questions[0].message,
              u"You already have a coordinate system. Do you really want to construct a new one?");
    EXPECT_EQ(presenter.questions[0].buttons, kAlertButtonYes | kAlertButtonNo);

    presenter.questionAnswer = kAlertButtonNo;
    EXPECT_EQ(confirmError(0, 129, 1), 0);
    presenter.questionAnswer = kAlertButtonOk;
    // Yes and OK both give 1, No and Cancel both give 0, so the caller need not care which pair
    // was shown.
    EXPECT_EQ(confirmError(1, 430, 1), 1);
    EXPECT_EQ(presenter.questions.back().buttons, kAlertButtonOk | kAlertButtonCancel);
    EXPECT_TRUE(presenter.questions.back().keepTicking);
    presenter.questionAnswer = kAlertButtonCancel;
    EXPECT_EQ(confirmError(1, 430, 1), 0);

    presenter.questionAnswer = kAlertButtonYes;
    // A code without a row still asks its question, under the generic title.
    EXPECT_EQ(confirmError(0, 12345, 0), 1);
    EXPECT_EQ(presenter.questions.back().title, u"Error");
    EXPECT_TRUE(presenter.alerts.empty());
}

TEST_F(AlertsTest, ConfirmAnswersSuccessAndCancelWithoutAsking) {
    // Success counts as confirmed and a cancel as refused, so a caller can pass in a result
    // without testing for these two first.
    EXPECT_EQ(confirmError(0, kResultSuccess, 0), 1);
    EXPECT_EQ(confirmError(0, kResultCancelled, 0), 0);
    EXPECT_TRUE(presenter.questions.empty());
}

TEST_F(AlertsTest, LoadErrorMessageGivesTheRowsMessageOrNothing) {
    std::array<char16_t, kAlertTextUnits> buffer;
    // The fill makes stale contents visible: without a closing zero the message for 24 would run
    // on into x, and if nothing were written for 25 the first unit would still be x.
    buffer.fill(u'x');
    EXPECT_EQ(loadErrorMessage(24, buffer), 1);
    EXPECT_EQ(std::u16string(buffer.data()), u"That file was not found.");
    // Unlike alertError, this has no generic fallback: 25 has no row, so the result is 0 and the
    // buffer holds an empty string.
    EXPECT_EQ(loadErrorMessage(25, buffer), 0);
    EXPECT_EQ(buffer[0], u'\0');
}

TEST_F(AlertsTest, CheckMemoryReserveAlertsOnlyWhenMemoryStaysLow) {
    EXPECT_EQ(checkMemoryReserve(), 0);
    EXPECT_TRUE(presenter.alerts.empty());

    // Both blocks gone: the large one can no longer be re-taken.
    setHeapRefusalHook([](std::size_t) { return true; });
    EXPECT_EQ(allocWithReserve(64, 0), nullptr);
    // The heap works again before the check, so the alert comes from the lost small block and not
    // from a request refused at that moment.
    setHeapRefusalHook(nullptr);
    EXPECT_EQ(checkMemoryReserve(), 1);
    ASSERT_EQ(presenter.alerts.size(), 1u);
    EXPECT_EQ(presenter.alerts[0].title, u"Memory");
    EXPECT_EQ(presenter.alerts[0].kind, kAlertKindError);
    EXPECT_EQ(presenter.alerts[0].helpTopic, 0);
}

TEST_F(AlertsTest, CheckMemoryReserveRetakesTheLargeBlockWhileTheSmallOneIsHeld) {
    bool refuseOnce = true;
    // exchange hands out true once and false from then on. The first request is refused, the large
    // block is given up, and the retry succeeds with the small block still held. The later attempt
    // to take the large block back is let through too.
    setHeapRefusalHook([&](std::size_t) { return std::exchange(refuseOnce, false); });
    void* block = allocWithReserve(64, 0);
    ASSERT_NE(block, nullptr);
    EXPECT_FALSE(memoryReserveState().largeHeld);
    EXPECT_EQ(checkMemoryReserve(), 0);
    EXPECT_TRUE(memoryReserveState().largeHeld);
    EXPECT_TRUE(presenter.alerts.empty());
    freeWithReserve(block);
}

// The warning range is tested at its edges: 0 lies outside, 1 and 19 inside, and 20 is already an
// error. Combining two results keeps the graver one, so 4 with 40 gives 40, and success with 14
// gives 14.
TEST(ResultCodes, WarningsErrorsAndTheCompoundRule) {
    EXPECT_FALSE(isWarningCode(0));
    EXPECT_TRUE(isWarningCode(1));
    EXPECT_TRUE(isWarningCode(19));
    EXPECT_FALSE(isErrorCode(19));
    EXPECT_TRUE(isErrorCode(20));
    EXPECT_TRUE(isErrorCode(kResultOutOfMemory));
    EXPECT_EQ(worseResult(4, 40), 40);
    EXPECT_EQ(worseResult(kResultSuccess, 14), 14);
}

}  // namespace
}  // namespace trellion
