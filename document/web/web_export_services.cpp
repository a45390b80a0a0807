/*
 * Keeps the one table of callbacks the web export reads through, empty until setWebExportServices
 * copies a caller's table over it.
 */
#include "document/web/web_export_services.h"

#include "core/hooks/hook_tables.h"

namespace trellion {

namespace {
WebExportServices gServices;
}  // namespace

const WebExportServices& webExportServices() {
    return gServices;
}
TRELLION_HOOK_TABLE(WebExportServices, webExportServices())

void setWebExportServices(const WebExportServices& services) {
    gServices = services;
}

}  // namespace trellion
