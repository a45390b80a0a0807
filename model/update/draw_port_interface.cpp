#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {
DrawPortServices* installedServices = nullptr;
}

DrawPortServices* drawPortServices() {
    return installedServices;
}

void setDrawPortServices(DrawPortServices* services) {
    installedServices = services;
}

}  // namespace trellion
