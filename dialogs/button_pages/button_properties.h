// The Properties sheet of an action button, holding its own page (the
// Object and Label pages join it with the full sheet): opened on a new
// button, whose creation it may cancel, and by the Properties command. OK
// stores the page's records into the button, Cancel undoes what was
// applied live.
#pragma once

#include <QString>
#include <vector>

#include "dialogs/control_record.h"
#include "dialogs/vqd_prop_sheet.h"

namespace trellion {

struct GObj;
struct Sketch;

class CButtonPropSheet : public CVQDPropSheet {
  public:
    // Loads the row's records from the button and adds the row's page.
    CButtonPropSheet(GObj* button, int row);
    // Stores the records (OK) or reverts them.
    void finish(bool commit);
    int row() const { return row_; }

  private:
    GObj* button_;
    Sketch* sketch_;
    int row_;
    std::vector<ControlRecord> records_;
};

// "Properties of" the object's kind and label, or of its label alone when
// that is too long, or the label alone.
QString propertiesSheetTitle(GObj* obj);

// The sheet on the button, on its own page whatever row is asked for; true
// when closed with OK, and at once for a button without a page of its own.
bool openButtonProperties(GObj* button, int row);
// What the engine asks for when it opens an object's properties.
void installButtonProperties();
void removeButtonProperties();

}  // namespace trellion
