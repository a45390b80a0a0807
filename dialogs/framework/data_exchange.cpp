/*
 * Finds the dialog or page that governs a control's validation by walking up its parents, and
 * reports a refused entry through the alert presenter.
 */
#include "dialogs/framework/data_exchange.h"

#include <QString>
#include <QWidget>

#include "core/alerts/alert_presenter.h"
#include "dialogs/framework/dialog_texts.h"

namespace trellion {

ValidatingParent* validatingParentOf(const QWidget* widget) {
    // The walk starts at the parent, so a widget that is itself a ValidatingParent does not find
    // itself.
    for (QWidget* at = widget != nullptr ? widget->parentWidget() : nullptr; at != nullptr;
         at = at->parentWidget()) {
        if (auto* parent = dynamic_cast<ValidatingParent*>(at)) return parent;
    }
    return nullptr;
}

void showValueNeeded(const QString& message) {
    AlertPresenter* presenter = alertPresenter();
    // Without a presenter the message is dropped and the caller carries on.
    if (presenter == nullptr) return;
    const std::u16string title = dialog_texts::kValueNeeded.toStdU16String();
    const std::u16string text = message.toStdU16String();
    presenter->showAlert({.kind = kAlertKindNotice,
                          .title = title,
                          .message = text,
                          .helpTopic = 0,
                          .keepTicking = true});
}

}  // namespace trellion
