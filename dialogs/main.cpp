// The trellion program: the application with its dialogs, or, asked for a
// thumbnail, the engine alone drawing a document's first page.
#include <QApplication>
#include <QDir>
#include <cstring>

#include "dialogs/program_startup.h"
#include "shell/app/thumbnailer.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/file_names.h"

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], trellion::kThumbnailSwitch) == 0) {
        // No window opens: the desktop may start thumbnailers without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // Whatever the document holds, a file manager is never held.
        trellion::startThumbnailWatchdog(trellion::kThumbnailWatchdogMs);
        QGuiApplication application(argc, argv);
        trellion::nameProgram();
        return trellion::runThumbnailer(trellion::argumentsFromNative(argc, argv));
    }
    QApplication application(argc, argv);
    trellion::nameProgram();
    trellion::CVQDApp app;
    // Qt's list of the arguments would lose the bytes of a name that is not
    // UTF-8; argv holds what Qt left after taking its own switches.
    if (trellion::startProgram(app, trellion::argumentsFromNative(argc, argv), QDir::currentPath()))
        QApplication::exec();
    return trellion::endProgram(app);
}
