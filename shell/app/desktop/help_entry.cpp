#include "shell/app/desktop/help_entry.h"

#include <QSysInfo>
#include <string>

#include "core/alerts/alerts.h"
#include "core/result_codes.h"
#include "core/text/string_groups.h"
#include "document/locations/help_link_query.h"
#include "document/locations/location_scheme.h"
#include "shell/documents/document_url.h"
#include "shell/app/shell_state.h"

namespace trellion {

void openHelpTopic(std::int32_t topic) {
    if (topic == 0) return;
    shellState().lastHelpTopic = topic;
    const std::u16string_view link = groupStringView(kHelpLocationGroup, topic);
    // A topic without a location has no page to open.
    if (!link.empty()) openHelpLink(link);
}

void openHelpLink(std::u16string_view link) {
    std::u16string address(link.substr(0, kHelpLinkUnits));
    if (address.starts_with(u'?'))
        expandQueryParameters(address,
                              programQueryParameterValues(QSysInfo::prettyProductName().toStdU16String()));
    std::int32_t result = resolveDocumentUrl(std::nullopt, address);
    // The user asked for help, not for an address: say what did not open.
    if (result == kErrLinkRefused) result = kErrHelpNotShown;
    if (result != kResultSuccess && result != kResultCancelled) alertError(result, 1);
}

}  // namespace trellion
