// The Properties sheet of one sketch object: its pages chosen by what the
// object is, switched to another object by a click in the sketch or from
// the Object page's menus, applied live, stored on OK and reverted on
// Cancel. The Properties command reopens it on the page last shown.
#pragma once

#include <QString>

#include "dialogs/framework/vqd_prop_sheet.h"

namespace trellion {

struct GObj;

class CPropDlg : public CVQDPropSheet {
  public:
    explicit CPropDlg(bool worksInSketch);
    void rebuildPages(bool tearDown) override;
    // The page of a row, or null when the sheet has none.
    VQDPropPage* pageOfRow(int row) const;
    // Stores the current object's edits and shows the other one, its Object
    // page active (or, with `keepPage`, the current page when it applies).
    void switchToObject(GObj* target, bool keepPage);

  private:
    void buildPropertyPages(int pageToShow);
};

// "Properties of" the object's kind and label, or of its label alone when
// that is too long, or the label alone.
QString propertiesSheetTitle(GObj* obj);

// Opens the sheet on the page of `row` (the Object page when the row does
// not apply); true when closed with OK. `nothingStored` (may be null)
// receives whether nothing was stored.
bool openPropertiesDialog(bool justCreated, GObj* obj, int row, bool* nothingStored);
// The Properties command: the object selected last, on the page last shown.
void reopenPropertiesDialog();
// The switch a pick or a menu asks for, on the sheet's records.
int switchPropertiesObject(void* records);

// Makes the sheet what the engine opens and the Properties command's handler.
void installPropertiesSheet();
void removePropertiesSheet();

}  // namespace trellion
