#include "shell/menus/app_command_keys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QThread>
#include <QWidget>

#include "commands/command_services.h"
#include "commands/rows/command_execution.h"
#include "commands/rows/command_rows.h"
#include "mathtext/mathtext_state.h"

namespace trellion {

namespace {

struct KeyCommand {
    int qtKey;
    int appCommand;
};

constexpr KeyCommand kKeyCommands[] = {
    {Qt::Key_Help, 27}, {Qt::Key_Open, 30}, {Qt::Key_Save, 32},  {Qt::Key_Undo, 34},
    {Qt::Key_Redo, 35}, {Qt::Key_Copy, 36}, {Qt::Key_Cut, 37},   {Qt::Key_Paste, 38},
};

void beep() {
    if (mathTextState().beep != nullptr) mathTextState().beep();
}

// The row ran; the help reference counts only when help pages can open.
bool runRowOfKey(int row) {
    if (row == kHelpCommandRow && commandServices().openLocation == nullptr) return false;
    return runCommandRow(row);
}

}  // namespace

int appCommandOfKey(int qtKey) {
    for (const KeyCommand& key : kKeyCommands)
        if (key.qtKey == qtKey) return key.appCommand;
    return -1;
}

AppCommandKeys::AppCommandKeys(QWidget* mainWindow) : mainWindow_(mainWindow) {
    qApp->installEventFilter(this);
}

AppCommandKeys::~AppCommandKeys() {
    qApp->removeEventFilter(this);
}

bool AppCommandKeys::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType()) return false;
    if (static_cast<QWidget*>(watched)->window() != mainWindow_) return false;
    const int code = appCommandOfKey(static_cast<QKeyEvent*>(event)->key());
    if (code < 0) return false;
    // The command word as the window system packs it, bits 16 to 27.
    const int row = commandRowForAppCommand(code << 16);
    if (row < 0) return false;
    // Only from the program's own loop, not from a menu's or a dialog's.
    if (QThread::currentThread()->loopLevel() > 1 || !runRowOfKey(row)) beep();
    return true;
}

}  // namespace trellion
