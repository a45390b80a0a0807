// Colour by value (handler 47): each selected geometric object gets an image
// whose colour follows the selected measured values, one value (argument 0)
// or three (argument 1), after the colouring dialog has said how.
#pragma once

#include <cstdint>
#include <functional>

namespace trellion {

// What the colouring dialog edits: the colour choice (0 the first option:
// colour, or red-green-blue; 1 the second: grayscale, or
// hue-saturation-value), the repeat mode (0 none, 1 one way, 2 both ways)
// and the two ends of the value range.
struct ColorByValueChoice {
    int colourMode = 0;
    int repeatMode = 2;
    double from = 0;
    double to = 1;
};

// The dialog layer's dialog: true for OK with the choice read. Without one
// the command stays disabled.
using ColorByValueDialog = std::function<bool(ColorByValueChoice& choice, bool threeValues)>;
void setColorByValueDialog(ColorByValueDialog dialog);
bool colorByValueDialogInstalled();

// The settings word of an image: the repeat mode in the low four bits and the
// colour model above them (spectrum 0x10 or grey 0x20 for one value, RGB
// 0x30 or HSV 0x40 for three).
std::uint32_t colorByValueWord(const ColorByValueChoice& choice, bool threeValues);

// Forgets the remembered choices (the program's start).
void resetColorByValueChoices();

std::int32_t OnColorByValue(std::int32_t argument);

}  // namespace trellion
