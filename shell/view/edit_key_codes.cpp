/*
 * Maps a Qt key and its modifiers to the command code of a text edit, with 0 for keys that are not
 * commands.
 */
#include "shell/view/edit_key_codes.h"

#include "mathtext/editor/mfs_edit_session.h"

namespace trellion {

// Alt is tested before Ctrl, so Alt+Ctrl+Left aligns left. Elsewhere Ctrl makes no difference:
// Ctrl+Up is plain Up here, while sketchKeyCode gives 0 for it.
int editCommandForKey(int key, Qt::KeyboardModifiers modifiers) {
    const bool alt = (modifiers & Qt::AltModifier) != 0;
    const bool control = (modifiers & Qt::ControlModifier) != 0;
    switch (key) {
        case Qt::Key_Left:
            return alt ? kMfsKeyAlignLeft : control ? kMfsKeyPreviousWord : kMfsKeyLeft;
        case Qt::Key_Right:
            return alt ? kMfsKeyAlignRight : control ? kMfsKeyNextWord : kMfsKeyRight;
        case Qt::Key_Up:
            return alt ? kMfsKeyAlignCentre : kMfsKeyUp;
        case Qt::Key_Down:
            return alt ? kMfsKeyAlignCentreToo : kMfsKeyDown;
        case Qt::Key_Backspace:
            return kMfsKeyBackspace;
        case Qt::Key_Delete:
            return kMfsKeyDelete;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return kMfsKeyEnter;
        case Qt::Key_Tab:
        // Qt reports Shift+Tab as Key_Backtab; both give one code, and the caller tells them apart
        // by Shift.
        case Qt::Key_Backtab:
            return kMfsKeyTab;
        case Qt::Key_Home:
            return kMfsKeyHome;
        case Qt::Key_End:
            return kMfsKeyEnd;
        default:
            return 0;
    }
}

}  // namespace trellion
