// One exchange between a dialog's controls and its data, in one direction.
// A failure names the control that the focus goes back to, and the dialog
// stays open.
#pragma once

class QString;
class QWidget;

namespace trellion {

struct DataExchange {
    bool save = false;
    bool failed = false;
    QWidget* failedControl = nullptr;

    void fail(QWidget* control) {
        failed = true;
        if (failedControl == nullptr) failedControl = control;
    }
};

// A dialog or page that says whether the user is leaving it (Cancel, Help,
// Escape, F1 or a listed control), when its fields must not complain.
class ValidatingParent {
  public:
    virtual ~ValidatingParent() = default;
    virtual bool suppressingValidation() const = 0;
    // Whether the focus going to `control` means the user is leaving.
    virtual bool leavesWithoutValidation(const QWidget* control) const = 0;
};

// The nearest ancestor of `widget` that is a ValidatingParent, or null.
ValidatingParent* validatingParentOf(const QWidget* widget);

// The engine's alert service with the "Value Needed" title and one button.
void showValueNeeded(const QString& message);

}  // namespace trellion
