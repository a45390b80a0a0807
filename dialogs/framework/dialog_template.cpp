/*
 * Builds a dialog's controls from a template and finds them again by number. buildDialogTemplate
 * creates each entry as a child of the host, scales its bounds from dialog units by the host's
 * font, ties labels to the fields after them and gathers radio buttons into groups. Ids are kept
 * as dynamic properties on the widgets, and dialogControl searches for them below a given widget.
 * Widgets marked as a scope close off their own ids from searches that start outside.
 */
#include "dialogs/framework/dialog_template.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include "dialogs/controls/smart_edit.h"

namespace trellion {

namespace {

const char* const kControlId = "trellionControlId";
const char* const kControlScope = "trellionControlScope";

// The width is the average over 52 letters, rounded: letters / 26 is twice the average, so a total
// of 390 gives 15 and then 8.
QSize baseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(letters / 26 + 1) / 2, metrics.height()};
}

int scaled(int value, int base, int divisor) {
    return (value * base + divisor / 2) / divisor;
}

QWidget* makeControl(const TemplateControl& entry, QWidget* host) {
    switch (entry.kind) {
        case ControlKind::PushButton:
        case ControlKind::DefaultButton: {
            auto* button = new QPushButton(entry.text, host);
            // In a QDialog push buttons are auto-default unless told otherwise, and the focused
            // one would take Enter from the default button.
            button->setAutoDefault(false);
            button->setDefault(entry.kind == ControlKind::DefaultButton);
            return button;
        }
        case ControlKind::Label: {
            auto* label = new QLabel(entry.text, host);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            return label;
        }
        case ControlKind::Edit:
            return new QLineEdit(entry.text, host);
        case ControlKind::NumberEdit:
            return new SmartEdit(host);
        case ControlKind::CheckBox:
            return new QCheckBox(entry.text, host);
        case ControlKind::RadioButton: {
            auto* radio = new QRadioButton(entry.text, host);
            // Qt would otherwise tie all radio buttons of the same parent together; the button
            // groups made in buildDialogTemplate keep them apart.
            radio->setAutoExclusive(false);
            return radio;
        }
        case ControlKind::GroupBox:
            return new QGroupBox(entry.text, host);
        case ControlKind::ListBox:
            return new QListWidget(host);
        case ControlKind::ComboBox:
            return new QComboBox(host);
        case ControlKind::Slider:
            return new QSlider(Qt::Horizontal, host);
    }
    return nullptr;
}

}  // namespace

QRect dialogUnitsToPixels(const QRect& units, const QFont& font) {
    const QSize base = baseUnits(font);
    return {scaled(units.x(), base.width(), 4), scaled(units.y(), base.height(), 8),
            scaled(units.width(), base.width(), 4), scaled(units.height(), base.height(), 8)};
}

void buildDialogTemplate(QWidget* host, const DialogTemplate& dialogTemplate) {
    // The host's font must be set before this call: the bounds are turned into pixels once, by the
    // font it has now.
    const QFont font = host->font();
    QButtonGroup* radios = nullptr;
    std::vector<QLabel*> waitingForBuddy;
    for (const TemplateControl& entry : dialogTemplate.controls) {
        QWidget* control = makeControl(entry, host);
        // A label's mnemonic moves the focus to the control after it; a
        // label with a buddy also draws its "&" as an underline.
        if (entry.kind == ControlKind::Label) {
            waitingForBuddy.push_back(static_cast<QLabel*>(control));
        } else if (entry.kind != ControlKind::GroupBox) {
            // Several labels in a row all get the next control; a group box between them does not
            // end the wait.
            for (QLabel* label : waitingForBuddy) label->setBuddy(control);
            waitingForBuddy.clear();
        }
        setControlId(control, entry.id);
        QRect bounds = dialogUnitsToPixels(entry.bounds, font);
        // A drop-down's template height is that of its dropped list; the
        // control itself is one field high.
        if (entry.kind == ControlKind::ComboBox) bounds.setHeight(control->sizeHint().height());
        control->setGeometry(bounds);
        if (entry.kind == ControlKind::RadioButton) {
            // A run of radio buttons forms one group until a groupStart entry or any other kind of
            // control, even a label, ends it.
            if (radios == nullptr || entry.groupStart) {
                radios = new QButtonGroup(host);
                radios->setExclusive(true);
            }
            radios->addButton(static_cast<QRadioButton*>(control), entry.id);
        } else {
            radios = nullptr;
        }
    }
    // A trailing label with a mnemonic has no control to hand the focus to;
    // its mnemonic is still drawn as one.
    for (QLabel* label : waitingForBuddy)
        if (label->text().contains(u'&')) label->setBuddy(host);
    if (!dialogTemplate.size.isEmpty())
        host->resize(dialogUnitsToPixels(QRect(QPoint(), dialogTemplate.size), font).size());
    if (!dialogTemplate.caption.isEmpty()) host->setWindowTitle(dialogTemplate.caption);
}

void markControlScope(QWidget* scope) {
    scope->setProperty(kControlScope, true);
}

void setControlId(QWidget* control, int id) {
    control->setProperty(kControlId, id);
}

// A widget without an id gives 0, which is why dialogControl refuses to search for 0.
int controlIdOf(const QWidget* control) {
    return control != nullptr ? control->property(kControlId).toInt() : 0;
}

QWidget* dialogControl(QWidget* scope, int id) {
    if (scope == nullptr || id == 0) return nullptr;
    std::vector<QWidget*> pending{scope};
    while (!pending.empty()) {
        QWidget* at = pending.back();
        pending.pop_back();
        for (QObject* child : at->children()) {
            auto* widget = qobject_cast<QWidget*>(child);
            if (widget == nullptr || widget->isWindow()) continue;
            // Comes before the id test, so a scope hides itself as well as its contents. The
            // starting widget is not tested, so a search from the scope itself still works.
            if (widget->property(kControlScope).toBool()) continue;
            if (controlIdOf(widget) == id) return widget;
            pending.push_back(widget);
        }
    }
    return nullptr;
}

}  // namespace trellion
