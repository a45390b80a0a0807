/*
 * Sorts the program's arguments into switches and documents, then combines them with the saved
 * window settings into StartupSettings. parseCommandLine looks only at the form and order of the
 * arguments; resolveStartupSettings gives the switches their meaning and makes the preferences
 * path and the documents absolute.
 */
#include "shell/app/startup/command_line.h"

#include <QDir>

namespace trellion {

namespace {

bool isValueSwitch(const QString& name) {
    return name == u"t" || name == u"pref" || name == u"f";
}

QString absoluteIn(const QString& folder, const QString& path) {
    // A path that is already absolute keeps its place; "../a.vqd" in "/work/maps" becomes
    // "/work/a.vqd".
    return QDir::cleanPath(QDir(folder).absoluteFilePath(path));
}

}  // namespace

QString CommandLineInfo::switchValue(const QString& name) const {
    const auto found = switches.find(name.toLower());
    return found == switches.end() ? QString() : found->second;
}

CommandLineInfo parseCommandLine(const QStringList& arguments) {
    CommandLineInfo info;
    QString pending;
    // A value switch that never got its value is dropped, not taken as "TRUE".
    auto dropValueless = [&] {
        // pending is emptied once a value is given, so this erases only a switch still waiting for
        // one.
        if (isValueSwitch(pending)) info.switches.erase(pending);
    };
    for (const QString& argument : arguments) {
        if (argument.size() > 1 && argument.front() == u'-') {
            dropValueless();
            pending = argument.mid(1).toLower();
            info.switches[pending] = QStringLiteral("TRUE");
            continue;
        }
        // For "-f docs a.vqd -md b.vqd", f takes "docs" and a.vqd opens; b.vqd becomes the value
        // of md and opens too.
        if (!pending.isEmpty()) {
            info.switches[pending] = argument;
            const bool consumed = isValueSwitch(pending);
            pending.clear();
            if (consumed) continue;
        }
        info.files.append(argument);
    }
    dropValueless();
    return info;
}

StartupSettings resolveStartupSettings(const CommandLineInfo& info, const QString& workingFolder,
                                       bool savedMaximizeDocuments, bool savedMaximizeApplication,
                                       bool maximized) {
    StartupSettings settings;
    settings.maximizeDocuments = savedMaximizeDocuments;
    settings.maximizeApplication = savedMaximizeApplication;
    // The switches only turn maximising on: a saved true stays without them, and "ma" leaves the
    // documents' setting alone.
    if (maximized) {
        settings.maximizeDocuments = true;
        settings.maximizeApplication = true;
    } else if (info.hasSwitch(QStringLiteral("ma"))) {
        settings.maximizeApplication = true;
    }
    if (info.hasSwitch(QStringLiteral("md"))) settings.maximizeDocuments = true;
    if (info.hasSwitch(QStringLiteral("pref")))
        settings.preferencesPath = absoluteIn(workingFolder, info.switchValue(QStringLiteral("pref")));
    if (info.hasSwitch(QStringLiteral("f"))) {
        // Unlike the preferences path, this folder stays relative if given so: "docs" becomes
        // "docs/".
        settings.openFolder = info.switchValue(QStringLiteral("f"));
        if (!settings.openFolder.endsWith(u'/')) settings.openFolder += u'/';
    }
    if (info.hasSwitch(QStringLiteral("t"))) settings.toolFolder = info.switchValue(QStringLiteral("t"));
    for (const QString& file : info.files) settings.files.append(absoluteIn(workingFolder, file));
    return settings;
}

bool windowSettingValue(const QString& stored, bool fallback) {
    if (stored == u"1") return true;
    if (stored == u"0") return false;
    return fallback;
}

}  // namespace trellion
