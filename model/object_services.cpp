/*
 * Owns one shared table of function pointers, lent by reference and emptied in place.
 */
#include "model/object_services.h"

namespace trellion {

namespace {
ObjectServices gServices{};
}

ObjectServices& objectServices() {
    return gServices;
}

void resetObjectServices() {
    gServices = ObjectServices{};
}

}  // namespace trellion
