// The image encoders the platform offers, each with its MIME type and the
// file-name patterns of its format ("*.png;*.PNG"), read once and kept until
// exit. PNG writing and the question of which file names are images ask it.
#pragma once

#include <QString>

#include <vector>

namespace trellion {

struct ImageEncoderInfo {
    QString formatName;
    QString mimeType;
    // ";"-separated patterns, as the file-pattern matcher takes them.
    QString filePatterns;
};

// The kept list (made on the first call).
const std::vector<ImageEncoderInfo>& getImageEncoders();

// The index of the encoder of MIME type "image/png", or -1.
int findPngEncoder();
bool hasPngEncoder();

}  // namespace trellion
