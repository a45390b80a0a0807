// The Label Multiple Objects dialog (template 281): the first label of a
// sequence, an example of the labels that follow, and whether to show the
// labels of every selected object. Every change of the first label goes to
// the command's callback at once, so the example and OK follow the typing.
#pragma once

#include <QString>
#include <functional>
#include <string>

#include "commands/labels/label_multiple.h"
#include "commands/labels/label_multiple_state.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/framework/vqd_dialog.h"

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace trellion {

namespace label_multiple_id {
inline constexpr int ShowLabels = 1159;
inline constexpr int FirstLabel = 1252;
inline constexpr int Example = 1379;
}  // namespace label_multiple_id

// The example of the labels that follow a first label, as the dialog shows it
// (the button takes the tree; null shows nothing).
using LabelExampleText = std::function<MfsNode*(const std::u16string& firstLabel)>;

class CLabelMultiple : public CVQDDialog {
  public:
    CLabelMultiple(LabelMultipleState& state, ApplyCallback apply, LabelExampleText example,
                   QWidget* parent = nullptr);

    QLineEdit* firstLabelEdit() const { return edit_; }
    CMfsButton* exampleButton() const { return example_; }
    QCheckBox* showLabelsBox() const { return check_; }
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;
    // After the first load, the label's characters the edit's font lacks
    // are shown as their escapes.
    void showEvent(QShowEvent* event) override;

  private:
    LabelMultipleState& state_;
    LabelExampleText exampleText_;
    QLineEdit* edit_;
    CMfsButton* example_;
    QCheckBox* check_;
    bool glyphsChecked_ = false;
};

// The dialog the engine runs for the Label command.
class QtLabelMultipleDialogs final : public LabelMultipleDialogs {
  public:
    bool runLabelMultiple(LabelMultipleState& state, const std::function<void(LabelMultipleState&)>& apply,
                          const std::function<std::u16string(const std::u16string&)>& example) override;
};

}  // namespace trellion
