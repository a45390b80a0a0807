// The trellion program: the application with its dialogs.
#include <QApplication>
#include <QDir>

#include "dialogs/program_startup.h"
#include "shell/frames/main_frame.h"
#include "shell/app/splash_window.h"
#include "shell/app/vqd_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    trellion::nameProgram();
    trellion::CVQDApp app;
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (trellion::startProgram(app, arguments, QDir::currentPath())) {
        trellion::openSplash(app.mainFrame(), trellion::kSplashStartup);
        QApplication::exec();
    }
    return trellion::endProgram(app);
}
