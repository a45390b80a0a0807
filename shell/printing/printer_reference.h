// The default printer as the reference device of exported metafiles.
#pragma once

namespace trellion {

void installPrinterReference();
void removePrinterReference();

}  // namespace trellion
