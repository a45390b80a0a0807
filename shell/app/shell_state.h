// The shell's module-wide state: the flags the engine update step, the
// alerts, the busy progress and the start-up share. One record, reset in one
// place (resetShellState) at shut-down and by the tests.
#pragma once

#include <QMetaObject>
#include <cstdint>
#include <functional>

#include "core/tasks/time_base.h"
#include "shell/documents/document_url_routes.h"

class QTabBar;
class QWidget;

namespace trellion {

struct Sketch;

struct ShellState {
    // While non-zero the update step runs no engine tasks (alerts set it).
    int enginePaused = 0;
    // Set while syncEngineAfterInput runs: a nested call returns at once.
    int engineUpdateGuard = 0;
    // The engine's menu bar exists; the update step does nothing before.
    bool menusReady = false;
    // The main window has been shown; alerts use the program's own box.
    bool started = false;
    bool screenSaverRunning = false;
    bool printPreviewActive = false;
    // The sketch-extent check runs at most once every 16 ms.
    TimeValue nextExtentCheck = 0;
    // How many engine start-up steps completed (0 to 5).
    int startupStepCount = 0;
    // The busy progress: views show the wait cursor while it is set; the
    // delay dialog's Cancel clears keep-going.
    bool busyCursorShown = false;
    int busyKeepGoing = 1;
    // The help topic last asked for.
    std::int32_t lastHelpTopic = 0;
    DocumentUrlRoutes documentUrl;
    // The web page just saved, while it is offered to the desktop: the one
    // local file besides help pages that may reach it.
    QString previewPage;
    // Makes the page tabs of a child frame (null: a plain tab bar).
    QTabBar* (*pageTabsFactory)(QWidget* parent) = nullptr;
    // The Edit commands' links to the program: the colour picker's owner,
    // the open documents' sketches, and the watch on clipboard changes.
    std::function<QWidget*()> colorDialogOwner;
    std::function<void(void (*)(Sketch*))> forEachOpenSketch;
    QMetaObject::Connection clipboardWatch;
    // A whole document on the clipboard: the title of the document a copy is
    // made in (which names its file for file managers), and the opening of a
    // pasted document from its file or from its bytes under a title.
    std::function<QString()> frontDocumentTitle;
    std::function<bool(const QString& path)> openDocumentFile;
    std::function<bool(const QByteArray& bytes, const QString& title)> openDocumentBytes;
};

ShellState& shellState();
void resetShellState();

}  // namespace trellion
