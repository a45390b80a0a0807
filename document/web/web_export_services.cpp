#include "document/web/web_export_services.h"

namespace trellion {

namespace {
WebExportServices gServices;
}  // namespace

const WebExportServices& webExportServices() {
    return gServices;
}

void setWebExportServices(const WebExportServices& services) {
    gServices = services;
}

}  // namespace trellion
