// The choice of the back buffer that draws meshes of transformed pictures,
// as the Preferences sheet's accelerated-graphics list offers it: "none"
// (value 0), the software back buffer (value 1, listed only while it is
// available) and OpenGL (value 2).
#pragma once

#include <vector>

namespace trellion {

// The values of the list's entries, in list order.
std::vector<int> acceleratedGraphicsEntries();

struct AcceleratedGraphicsChoice {
    int value = 0;  // the value taken
    int alert = 0;  // 435 when OpenGL was chosen and could not be made
};

// Takes a choice: OpenGL is made on demand and, when it cannot be, the
// choice steps back one entry and alert 435 is to be shown; a choice of the
// software buffer while it is unavailable becomes OpenGL. The value taken
// becomes the `pictureBackEnd` preference and its renderer is installed. The
// caller shows the alert and redraws the open documents.
AcceleratedGraphicsChoice chooseAcceleratedGraphics(int value);

}  // namespace trellion
