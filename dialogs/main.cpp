// The trellion program: the application with its dialogs.
#include <QApplication>
#include <QDir>

#include "dialogs/program_startup.h"
#include "shell/main_frame.h"
#include "shell/splash_window.h"
#include "shell/vqd_app.h"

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
