// The trellion program.
#include <QApplication>
#include <QDir>

#include "shell/vqd_app.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quarnel, Inc."));
    QApplication::setApplicationName(QStringLiteral("Trellion"));
    trellion::CVQDApp app;
    QStringList arguments = QApplication::arguments();
    // Qt lists the program's own name first; initInstance gets only what follows it.
    arguments.removeFirst();
    // A failed start skips the event loop but still passes through exitInstance, whose result is
    // the exit code.
    if (!app.initInstance(arguments, QDir::currentPath())) return app.exitInstance();
    QApplication::exec();
    return app.exitInstance();
}
