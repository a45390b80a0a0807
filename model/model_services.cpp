#include "model/model_services.h"

namespace trellion {

namespace {
ModelServices gServices{};
}

ModelServices& modelServices() {
    return gServices;
}

void resetModelServices() {
    gServices = ModelServices{};
}

}  // namespace trellion
