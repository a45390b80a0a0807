// A formatted-text button that shows the sketch object held in a slot of its
// owner: its name, its description with clickable references to its parents,
// or its label followed by "= t". It draws on light red.
#pragma once

#include "dialogs/controls/mfs_button.h"

namespace trellion {

struct GObj;

inline constexpr int kObjectWindowName = 0;
inline constexpr int kObjectWindowDescription = 1;
inline constexpr int kObjectWindowLabelEqualsT = 2;
inline constexpr ColorRef kObjectWindowColour = makeColorRef(255, 208, 208);
inline constexpr int kObjectWindowFontId = 1;
inline constexpr int kObjectWindowSize = 13;

class CMFSGObjWnd : public CMfsButton {
  public:
    // Takes the control's place; `slot` is the owner's field that holds the
    // object (or null).
    CMFSGObjWnd(QWidget* control, GObj** slot, int mode, int frameStyle);

    // Rebuilds the text from the object by the mode; false (and nothing
    // changed) without an object.
    bool refresh();
    void clearObject();
    // At least the size of the control it replaced.
    QSize getPreferredSize() override;
    QRect controlRect() const { return controlRect_; }
    GObj** slot() const { return slot_; }

  private:
    QRect controlRect_;
    GObj** slot_;
    int mode_;
};

// The label of the object followed by an equals sign and t.
MfsNode* labelEqualsTMfs(const GObj* obj);

}  // namespace trellion
