#include "compute/iteration/iteration_stored.h"

#include "model/objects/record_transfer.h"

namespace trellion {

void writeMapRecord(const MapRecord&, std::uint8_t*) {}

VqdErrTag readMapRecord(const std::uint8_t*, std::size_t, MapRecord&) {
    return kResultDocumentDamaged;
}

int streamMapSettings(RecordTransfer&, GObj*) {
    return kResultDocumentDamaged;
}

}  // namespace trellion
