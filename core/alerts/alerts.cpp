/*
 * Turns result codes into dialogs on the installed presenter. The functions that ask look up the
 * code's row, load its title and message into local buffers and hand the presenter views of them,
 * so the texts last only until its call returns. Without a presenter no dialog appears, but
 * callers still get an answer.
 */
#include "core/alerts/alerts.h"

#include <array>
#include <string>

#include "core/alerts/alert_presenter.h"
#include "core/alerts/alert_table.h"
#include "core/memory/memory_reserve.h"
#include "core/text/string_groups.h"

namespace trellion {
namespace {

AlertPresenter* presenter = nullptr;

using AlertText = std::array<char16_t, kAlertTextUnits>;

// The view points into buffer, which must outlive it.
std::u16string_view loadAlertText(int item, AlertText& buffer) {
    const int length = loadGroupString(kAlertTextGroup, item, buffer.data(), buffer.size());
    return {buffer.data(), static_cast<std::size_t>(length)};
}

bool neverShown(VqdErrTag code) {
    return code == kResultSuccess || code == kResultCancelled;
}

}  // namespace

void setAlertPresenter(AlertPresenter* installed) {
    presenter = installed;
}

AlertPresenter* alertPresenter() {
    return presenter;
}

int alertError(VqdErrTag code, int keepTicking) {
    return alertErrorAbout(code, {}, keepTicking);
}

int alertErrorAbout(VqdErrTag code, std::u16string_view subject, int keepTicking) {
    // 0 is none of the button values: success and cancellation raise no alert.
    if (neverShown(code)) {
        return 0;
    }
    const AlertRow& row = alertRowOrGeneric(code);
    if (presenter == nullptr) {
        // Nothing to show it on: answer as the dialog's only button would.
        return row.kind == kAlertKindNotice ? kAlertButtonOk : kAlertButtonCancel;
    }
    AlertText title;
    AlertText message;
    const std::u16string_view text = loadAlertText(row.message, message);
    std::u16string about;
    if (!subject.empty()) {
        // The subject goes on a line of its own above the message. The string is declared outside
        // this block because the request only holds a view of it.
        about.assign(subject);
        about += u'\n';
        about += text;
    }
    return presenter->showAlert({row.kind, loadAlertText(row.title, title),
                                 subject.empty() ? text : std::u16string_view(about),
                                 row.helpTopic, keepTicking != 0});
}

int confirmError(int buttons, VqdErrTag code, int keepTicking) {
    // Success counts as consent, while cancellation and a missing presenter count as refusal
    // without asking.
    if (code == kResultSuccess) {
        return 1;
    }
    if (code == kResultCancelled || presenter == nullptr) {
        return 0;
    }
    const AlertRow& row = alertRowOrGeneric(code);
    AlertText title;
    AlertText message;
    // Any non-zero value of buttons selects OK and Cancel; it is not used as a mask.
    const int shown =
        buttons == 0 ? (kAlertButtonYes | kAlertButtonNo) : (kAlertButtonOk | kAlertButtonCancel);
    const int answer = presenter->showPlainMessageBox({loadAlertText(row.title, title),
                                                       loadAlertText(row.message, message), shown,
                                                       keepTicking != 0});
    return answer == kAlertButtonOk || answer == kAlertButtonYes ? 1 : 0;
}

int loadErrorMessage(VqdErrTag code, std::span<char16_t, kAlertTextUnits> buffer) {
    // Uses findAlertRow and not the generic row, so an unknown code gives an empty text and 0.
    const AlertRow* row = findAlertRow(code);
    if (row == nullptr) {
        buffer[0] = 0;
        return 0;
    }
    loadGroupString(kAlertTextGroup, row->message, buffer.data(), buffer.size());
    return 1;
}

int checkMemoryReserve() {
    if (rearmMemoryReserve() == 0) {
        return 0;
    }
    alertError(kResultOutOfMemory, 0);
    return 1;
}

}  // namespace trellion
