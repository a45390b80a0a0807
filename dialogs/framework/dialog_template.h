// Dialog templates: the controls of a dialog or page with their numeric ids
// and absolute places in dialog units (a quarter of the font's average
// character width, an eighth of its height). The dialog code moves and
// resizes controls by pixel rules, so no layout manager takes part. Ids
// repeat between dialogs and pages: a control is found by id within its own
// dialog or page only.
#pragma once

#include <QRect>
#include <QString>
#include <vector>

class QButtonGroup;
class QFont;
class QWidget;

namespace trellion {

enum class ControlKind {
    PushButton,
    DefaultButton,
    Label,
    Edit,
    // The number edit of every number field (SmartEdit).
    NumberEdit,
    CheckBox,
    // A radio button; consecutive radio buttons form one group, and a
    // button with `groupStart` begins a new one.
    RadioButton,
    GroupBox,
    ListBox,
    ComboBox,
    Slider,
};

struct TemplateControl {
    int id;
    ControlKind kind;
    QString text;
    QRect bounds;  // dialog units
    bool groupStart = false;
};

struct DialogTemplate {
    QString caption;
    QSize size;  // dialog units
    std::vector<TemplateControl> controls;
};

// Dialog units of `font` to pixels.
QRect dialogUnitsToPixels(const QRect& units, const QFont& font);

// Makes the template's controls as children of `host` and sizes the host.
// Each radio group gets a button group of its own.
void buildDialogTemplate(QWidget* host, const DialogTemplate& dialogTemplate);

// Marks a widget as a scope of its own (a property page): lookups from
// outside do not reach its controls.
void markControlScope(QWidget* scope);
void setControlId(QWidget* control, int id);
// The control's id, 0 for none.
int controlIdOf(const QWidget* control);
// The control with `id` within `scope`, or null.
QWidget* dialogControl(QWidget* scope, int id);

}  // namespace trellion
