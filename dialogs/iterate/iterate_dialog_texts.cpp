/*
 * Looks up a dialog text by its number within string group 32.
 */
#include "dialogs/iterate/iterate_dialog_texts.h"

#include "shell/app/string_group_text.h"

namespace trellion {

QString iterationDialogText(int item) {
    return groupText(kIterationDialogsGroup, item);
}

}  // namespace trellion
