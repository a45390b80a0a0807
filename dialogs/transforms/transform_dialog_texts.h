// The control texts of the Translate, Rotate and Dilate dialogs and the
// message of OK without a marked centre.
#pragma once

#include <QString>

namespace trellion::transform_texts {

// Caption, button, choice and frame texts kept apart from the layouts that place them. Being
// inline, each is one object for the whole program however many sources include it.
inline const QString kTranslateCaption = QStringLiteral("Translate");
inline const QString kRotateCaption = QStringLiteral("Rotate");
inline const QString kDilateCaption = QStringLiteral("Dilate");
// Qt takes the ampersand as the mark of the mnemonic letter that follows and does not draw it; a
// literal one has to be doubled. Captions and frame titles go without.
inline const QString kTranslateOk = QStringLiteral("&Translate");
inline const QString kRotateOk = QStringLiteral("&Rotate");
inline const QString kDilateOk = QStringLiteral("&Dilate");
inline const QString kCancel = QStringLiteral("&Cancel");
inline const QString kHelp = QStringLiteral("&Help");

inline const QString kFixedAngle = QStringLiteral("&Fixed Angle");
inline const QString kMarkedAngle = QStringLiteral("&Marked Angle");
inline const QString kFixedRatio = QStringLiteral("&Fixed Ratio");
inline const QString kMarkedRatio = QStringLiteral("&Marked Ratio");
inline const QString kFixedDistance = QStringLiteral("&Fixed Distance");
inline const QString kMarkedDistance = QStringLiteral("&Marked Distance");
inline const QString kPolar = QStringLiteral("Polar");
inline const QString kRectangular = QStringLiteral("Rectangular");
inline const QString kMarked = QStringLiteral("Marked");
// The frame titles work in pairs, upper and lower: By and At for polar, Horizontal and Vertical
// for rectangular, From and To for a marked vector.
inline const QString kHorizontal = QStringLiteral("Horizontal:");
inline const QString kBy = QStringLiteral("By:");
inline const QString kVertical = QStringLiteral("Vertical:");
inline const QString kAt = QStringLiteral("At:");
inline const QString kFrom = QStringLiteral("From:");
inline const QString kTo = QStringLiteral("To:");
// Tail and Head are only starting texts: loading the dialog replaces them with the descriptions of
// the marks.
inline const QString kTail = QStringLiteral("Tail");
inline const QString kHead = QStringLiteral("Head");

// Shown by Rotate and Dilate on a saving transfer without a marked centre.
inline const QString kMarkCentreFirst = QStringLiteral("You must mark a center before clicking OK.");

}  // namespace trellion::transform_texts
