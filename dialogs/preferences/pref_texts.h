// The texts of the Preferences sheet and its pages.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <string>

namespace trellion::pref_texts {

inline const QString kBasicCaption = QStringLiteral("Preferences");
inline const QString kAdvancedCaption = QStringLiteral("Advanced Preferences");

inline const QStringList kDistanceUnits = {"pixels", "cm", "inches"};
inline const QStringList kAngleUnits = {"radians", "degrees", "directed degrees"};
inline const QStringList kPrecisions = {"units",       "tenths",          "hundredths",
                                        "thousandths", "ten thousandths", "hundred thousandths"};
inline const QString kAngleRow = QStringLiteral("Angle:");
inline const QString kDistanceRow = QStringLiteral("Distance:");
inline const QString kOthersRow = QStringLiteral("Others:");
inline const QString kNoUnit = QStringLiteral("none");
inline const QStringList kMagnetism = {"Low", "Medium", "High"};
inline const QStringList kMarkerInk = {"Smooth Curves", "Brush Strokes", "Automatic"};
inline const QStringList kBitmapScales = {"100%", "200%", "400%", "800%"};
inline const QString kGraphicsNone = QStringLiteral("none");
inline const QString kGraphicsSoftware = QStringLiteral("Software");
inline const QString kGraphicsOpenGL = QStringLiteral("OpenGL");
// The list's text of a back-end value.
inline QString graphicsText(int backEnd) {
    return backEnd == 2 ? kGraphicsOpenGL : backEnd == 1 ? kGraphicsSoftware : kGraphicsNone;
}

}  // namespace trellion::pref_texts

namespace trellion {

// "pix/sec", "cm/sec" or "inches/sec" by distance unit.
std::u16string prefSpeedUnitText(std::int32_t unit);
// "pix/cm" in centimetres, else "pix/inch".
std::u16string prefResolutionUnitText(std::int32_t unit);

}  // namespace trellion
