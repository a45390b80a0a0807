// The texts of the dialog framework's own messages and of the error dialog's
// buttons.
#pragma once

#include <QString>

namespace trellion::dialog_texts {

inline const QString kValueNeeded = QStringLiteral("Value Needed");
// %1 and %2: the minimum and the maximum.
inline const QString kValueBetween = QStringLiteral("Please type a value between %1 and %2.");
inline const QString kValidNumber = QStringLiteral("Please type a valid number.");
inline const QString kValidExpression = QStringLiteral("Please enter a valid expression.");
inline const QString kMustEnterNumber = QStringLiteral("You must enter a valid number.");

inline const QString kOk = QStringLiteral("&OK");
inline const QString kCancel = QStringLiteral("&Cancel");
inline const QString kYes = QStringLiteral("Ye&s");
inline const QString kNo = QStringLiteral("&No");
inline const QString kHelp = QStringLiteral("&Help");

}  // namespace trellion::dialog_texts
