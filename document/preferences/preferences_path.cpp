/*
 * Chooses the preferences path: a switch path is returned as given, with no folder made, while a
 * failed default yields an empty path, which writePreferencesFile refuses with kErrInvalidName.
 */
#include "document/preferences/preferences_path.h"

#include <QDir>
#include <QStandardPaths>
#include <QString>

namespace trellion {

std::u16string formPreferencesPath(std::u16string_view prefSwitchPath) {
    if (!prefSwitchPath.empty()) {
        return std::u16string(prefSwitchPath);
    }
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        return {};
    }
    return QDir(folder).filePath(QString::fromUtf16(kPreferencesFileName)).toStdU16String();
}

}  // namespace trellion
