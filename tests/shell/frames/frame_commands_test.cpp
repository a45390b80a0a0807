/*
 * Checks two decisions of the main window: which command ids go to the engine, given where they
 * came from, and which dropped files are opened. Drops are tried through the filter alone, through
 * the frame's open call and its callback, and by a drag event sent to the frame.
 */
#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "commands/rows/command_execution.h"
#include "shell/frames/frame_commands.h"
#include "shell/frames/main_frame.h"
#include "../shell_test_support.h"

namespace trellion {
namespace {

TEST(FrameCommands, EngineIdsFromMenusAndKeysOnly) {
    // From a menu 0x9000 and 0xAFFF are taken and their outer neighbours are not. A control's
    // 0x9000 is refused, yet its 3201 is taken.
    struct Case {
        int id;
        int source;
        bool engine;
    } cases[] = {
        {0x9000, kCommandFromAccelerator, true}, {0x9000, kCommandFromMenu, true},
        {0x9000, kCommandFromControl, false},    {0xAFFF, kCommandFromMenu, true},
        {0xB000, kCommandFromMenu, false},       {0x8FFF, kCommandFromMenu, false},
        {3201, kCommandFromControl, true},       {3456, kCommandFromMenu, true},
        {3457, kCommandFromMenu, false},         {57600, kCommandFromMenu, false},
    };
    for (const Case& c : cases) EXPECT_EQ(routeFrameCommand(c.id, c.source), c.engine) << c.id << ' ' << c.source;
}

TEST(FrameDrops, OnlyDocumentFilesOpen) {
    testing::ensureWidgetApplication();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile("/tmp/notes.txt"), QUrl::fromLocalFile("/tmp/old.VQ4"),
                  QUrl::fromLocalFile("/tmp/a.vqd"), QUrl("https://example.invalid/b.vqd")});
    // The ending matches in either case and the order is kept; b.vqd drops out because its URL is
    // not a local file.
    EXPECT_EQ(droppedDocuments(&data), (QStringList{"/tmp/old.VQ4", "/tmp/a.vqd"}));

    QStringList opened;
    MainFrameCommands commands;
    commands.openFile = [&](const QString& path) { opened.append(path); };
    CMainFrame frame(commands);
    EXPECT_TRUE(frame.openDroppedDocuments(&data));
    EXPECT_EQ(opened, (QStringList{"/tmp/old.VQ4", "/tmp/a.vqd"}));

    QMimeData text;
    text.setUrls({QUrl::fromLocalFile("/tmp/notes.txt")});
    // The event keeps only a pointer to the mime data, so text must outlive it.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_FALSE(enter.isAccepted());
}

}  // namespace
}  // namespace trellion
