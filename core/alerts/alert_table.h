// The alert table: for each known result code a title, a message, a help
// topic and a kind, compiled from resources/alerts.txt. The texts are items of
// string group 9, so the table itself carries none.
#pragma once

#include <span>

#include "core/result_codes.h"
#include "resources/resource_tables.h"

namespace trellion {

using AlertRow = resources::AlertRow;

// Every row, in table order.
std::span<const AlertRow> alertTable();

// The first row whose code matches, or null.
const AlertRow* findAlertRow(VqdErrTag code);

// The row of a code, or the generic row ("Error", no help, kind 0) for a code
// without one.
const AlertRow& alertRowOrGeneric(VqdErrTag code);

}  // namespace trellion
