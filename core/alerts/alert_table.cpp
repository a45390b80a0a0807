/*
 * Looks up the alert row of a result code by a linear search, with one fixed row standing in for
 * codes that have none.
 */
#include "core/alerts/alert_table.h"

#include "core/alerts/alert_presenter.h"

namespace trellion {
namespace {

// Has static storage, so alertRowOrGeneric can return a reference to it.
constexpr AlertRow kGenericAlert = {0, 6, 7, 0, kAlertKindError};

}  // namespace

std::span<const AlertRow> alertTable() {
    return resources::alertRows();
}

const AlertRow* findAlertRow(VqdErrTag code) {
    for (const AlertRow& row : alertTable()) {
        if (row.code == code) {
            return &row;
        }
    }
    return nullptr;
}

const AlertRow& alertRowOrGeneric(VqdErrTag code) {
    const AlertRow* row = findAlertRow(code);
    return row != nullptr ? *row : kGenericAlert;
}

}  // namespace trellion
