// The Preferences sheet as the program shows it: the basic sheet (Units,
// Color, Text, Tools) or, with Shift, the advanced one (Export, Sampling,
// System), opened from the Edit menu's Preferences item.
#pragma once

#include <functional>

#include "dialogs/preferences/pref_records.h"
#include "dialogs/framework/vqd_prop_sheet.h"

namespace trellion {

class CPrefDlg : public CVQDPropSheet {
  public:
    explicit CPrefDlg(PrefSession& session);
    // Builds the session's pages (false) or takes them down (true), noting
    // the page shown last as the next start.
    void rebuildPages(bool tearDown) override;
    PrefSession& session() { return session_; }

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    PrefSession& session_;
    bool started_ = false;
};

// Puts the sheet runner, the Preferences command (handler 36) and the
// services applying needs in place; the program calls it once the engine
// runs. `shiftDown` answers whether the advanced sheet is wanted.
void installPreferencesCommand(std::function<bool()> shiftDown = {});
void removePreferencesCommand();

}  // namespace trellion
