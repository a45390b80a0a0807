/*
 * Looks up a dialog text by item number in one fixed string group.
 */
#include "dialogs/value_dialogs/value_dialog_texts.h"

#include "shell/app/string_group_text.h"

namespace trellion {

QString valueDialogText(int item) {
    return groupText(kValueDialogsGroup, item);
}

}  // namespace trellion
