// With every document closed, the File menu offers only what can work
// without one: the rows that act on the front document are greyed.
#include <gtest/gtest.h>

#include <QAction>
#include <QTest>

#include "shell/frames/main_frame.h"
#include "shell/app/vqd_app.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

// Starts as a user does, with the start-up sketch, which the test closes
// through the File menu.
class NoDocumentMenuTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
};

TEST_F(NoDocumentMenuTest, RowsThatNeedADocumentAreGreyedOnceTheLastIsClosed) {
    QAction* close = testing::menuItemStartingWith(frame, "&Close");
    ASSERT_NE(close, nullptr);
    ASSERT_TRUE(close->isEnabled());
    close->trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return activeWindow() == nullptr; }, 10000));

    struct Row {
        const char* text;
        bool enabled;
    };
    const Row rows[] = {
        {"&New Sketch", true}, {"&Open…", true},     {"&Save…", false},
        {"Save &As…", false},  {"&Close", false},    {"&Document Options…", false},
        {"Print Pre&view", false}, {"&Print…", false}, {"&Quit", true},
    };
    for (const Row& row : rows) {
        QAction* item = testing::menuItemStartingWith(frame, row.text);
        ASSERT_NE(item, nullptr) << row.text;
        EXPECT_EQ(item->isEnabled(), row.enabled) << row.text;
    }
}

}  // namespace
}  // namespace trellion
