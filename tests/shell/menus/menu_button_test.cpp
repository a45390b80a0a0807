/*
 * Checks how a menu button turns a press into a command number, with lambdas in place of the
 * command sink and the popup, and how a label's ampersand gives its accelerator.
 */
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "shell/menus/menu_button.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

TEST(MenuButton, ItemsCountSeparatorsInTheirCommands) {
    // Qt needs its application object before the first widget is constructed.
    testing::ensureWidgetApplication();
    CMenuButton button("Colour", 77);
    button.setItems({"a", "-", "b"}, 500);
    QMenu menu;
    button.fillMenu(&menu);
    QList<int> commands;
    int separators = 0;
    for (QAction* action : menu.actions()) {
        if (action->isSeparator()) ++separators;
        else if (action->data().isValid()) commands.append(action->data().toInt());
    }
    // A separator uses up an index without yielding a command: "b" is at index 2, so it gets 500 +
    // 2 = 502, and 501 is skipped.
    EXPECT_EQ(commands, (QList<int>{500, 502}));
    EXPECT_EQ(separators, 2) << "after the label, and the item";
    EXPECT_FALSE(menu.actions().front()->isEnabled()) << "the label comes first, greyed";

    std::vector<int> sent;
    button.sendCommand = [&](int command) { sent.push_back(command); };
    // Stands in for the user choosing "b", the last action, so no popup waits for input.
    button.execMenu = [](QMenu* shown, QPoint) { return shown->actions().back(); };
    QTest::mousePress(&button, Qt::LeftButton);
    EXPECT_EQ(sent, (std::vector<int>{502}));
}

TEST(MenuButton, WithoutItemsEachPressSendsIdPlus2000AndNeverClicks) {
    testing::ensureWidgetApplication();
    CMenuButton button("Target", 1196);
    std::vector<int> sent;
    button.sendCommand = [&](int command) { sent.push_back(command); };
    QSignalSpy clicked(&button, &QPushButton::clicked);
    QTest::mouseClick(&button, Qt::LeftButton);
    QTest::mouseClick(&button, Qt::LeftButton);
    // 1196 + 2000 = 3196, once per press.
    EXPECT_EQ(sent, (std::vector<int>{3196, 3196}));
    EXPECT_EQ(clicked.count(), 0);
}

TEST(MenuButton, Accelerators) {
    EXPECT_EQ(labelAccelerator("&Colour"), QChar(u'C'));
    // The letter after the ampersand is returned in upper case.
    EXPECT_EQ(labelAccelerator("Fo&nt"), QChar(u'N'));
    EXPECT_TRUE(labelAccelerator("Plain").isNull());
    EXPECT_TRUE(labelAccelerator("Ends&").isNull());
}

}  // namespace
}  // namespace trellion
