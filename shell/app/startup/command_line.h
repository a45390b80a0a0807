// The program's command line as data. Only an argument that starts with "-"
// is a switch, so absolute paths ("/home/…/a.vqd") open as documents. A
// switch maps to "TRUE" until a following argument gives it a value; the
// value switches ("pref", "f", "t") consume that argument, any other switch
// ("ma", "md") lets it open as a document too. Switch names are compared
// without regard to case.
#pragma once

#include <QString>
#include <QStringList>
#include <map>

namespace trellion {

struct CommandLineInfo {
    // Lower-case switch name (without the "-") to its value.
    std::map<QString, QString> switches;
    // The documents to open, as given.
    QStringList files;

    bool hasSwitch(const QString& name) const { return switches.count(name.toLower()) != 0; }
    QString switchValue(const QString& name) const;
};

// The arguments after the program name.
CommandLineInfo parseCommandLine(const QStringList& arguments);

// What start-up takes from the command line and the saved window settings.
struct StartupSettings {
    QString preferencesPath;   // absolute; empty: the default place
    QString openFolder;        // the Open dialog's first folder, ends in "/"; empty: none
    QString toolFolder;        // the custom-tool folder; empty: the preference's
    bool maximizeApplication = false;
    bool maximizeDocuments = true;
    QStringList files;         // absolute paths of the documents to open
};

// `workingFolder` makes relative paths absolute; `maximized` is set when the
// program was asked to start maximised (which maximises the documents too).
StartupSettings resolveStartupSettings(const CommandLineInfo& info, const QString& workingFolder,
                                       bool savedMaximizeDocuments, bool savedMaximizeApplication,
                                       bool maximized);

// A saved window setting: "1" sets it, "0" clears it, anything else keeps
// the default.
bool windowSettingValue(const QString& stored, bool fallback);

}  // namespace trellion
