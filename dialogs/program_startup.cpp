/*
 * Brackets the application's own start and exit with the dialogs, which are installed before
 * initInstance and removed after exitInstance.
 */
#include "dialogs/program_startup.h"

#include <QCoreApplication>

#include "dialogs/dialogs_startup.h"
#include "shell/app/vqd_app.h"

namespace trellion {

void nameProgram() {
    QCoreApplication::setOrganizationName(QStringLiteral("Quarnel, Inc."));
    QCoreApplication::setApplicationName(QStringLiteral("Trellion"));
}

bool startProgram(CVQDApp& app, const QStringList& arguments, const QString& workingFolder,
                  const std::function<void(CVQDApp&)>& standIns) {
    installDialogs(app);
    // Calling an empty std::function would throw, so the default argument is skipped.
    if (standIns) standIns(app);
    return app.initInstance(arguments, workingFolder);
}

int endProgram(CVQDApp& app) {
    const int code = app.exitInstance();
    removeDialogs();
    return code;
}

}  // namespace trellion
