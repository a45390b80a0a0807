// The dialogs of custom transformations: Define Custom Transform (template
// 288), which names a new one and takes OK only while the name has a
// character other than a space, and Edit Custom Transforms (template 289),
// which renames, removes and reorders them.
#pragma once

#include <string>

#include "commands/transform/custom_transform_commands.h"
#include "dialogs/controls/user_string_list_box.h"
#include "dialogs/framework/vqd_dialog.h"

namespace trellion {

namespace custom_transform_dialog_id {
inline constexpr int NameLabel = 1060;
inline constexpr int NameEdit = 1442;
inline constexpr int HelpButton = 57670;
inline constexpr int EditLabel = 1274;
inline constexpr int List = 1444;
inline constexpr int Remove = 1446;
inline constexpr int ListNameEdit = 1448;
}  // namespace custom_transform_dialog_id

class CCustToolDialog : public CVQDDialog {
  public:
    explicit CCustToolDialog(std::u16string name, QWidget* parent = nullptr);
    const std::u16string& name() const { return name_; }

  protected:
    bool doDataExchange(DataExchange& exchange) override;

  private:
    void followName();
    std::u16string name_;
};

// 1 on OK with the edited name.
int runCustomToolDialog(std::u16string& name);

class CEditCustTransDialog : public CVQDDialog {
  public:
    explicit CEditCustTransDialog(UserStringList& list, QWidget* parent = nullptr);
    VQDUserStringListBox* listBox() const { return box_; }

  protected:
    void initDialog() override;

  private:
    UserStringList& list_;
    VQDUserStringListBox* box_ = nullptr;
};

class QtCustomTransformDialogs final : public CustomTransformDialogs {
  public:
    bool askTransformName(std::u16string& name) override;
    bool editCustomTransforms(CustomTransformEdit& edit) override;
};

}  // namespace trellion
