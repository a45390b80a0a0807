// The trellion program: the application with its dialogs.
#include <QApplication>
#include <QDir>

#include "dialogs/dialogs_startup.h"
#include "shell/main_frame.h"
#include "shell/splash_window.h"
#include "shell/vqd_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarnel, Inc."));
    QApplication::setApplicationName(QStringLiteral("Trellion"));
    trellion::CVQDApp app;
    trellion::installDialogs(app);
    QStringList arguments = QApplication::arguments();
    arguments.removeFirst();
    if (app.initInstance(arguments, QDir::currentPath())) {
        trellion::openSplash(app.mainFrame(), trellion::kSplashStartup);
        QApplication::exec();
    }
    const int code = app.exitInstance();
    trellion::removeDialogs();
    return code;
}
