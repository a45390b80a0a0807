#include "mathtext/object_text/object_text_services.h"

#include "mathtext/mathtext_state.h"

namespace trellion {

void setObjectTextServices(const ObjectTextServices& services) {
    mathTextState().objectTextServices = services;
}

const ObjectTextServices& objectTextServices() {
    return mathTextState().objectTextServices;
}

}  // namespace trellion
