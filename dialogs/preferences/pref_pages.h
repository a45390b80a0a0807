// The seven pages of the Preferences sheet over the session's records: the
// Apply To boxes of the basic pages, the colour swatches, the fading,
// opacity and sampling fields, and the System page's units, code pages,
// graphics list, colour menu and reset.
#pragma once

#include "dialogs/preferences/pref_records.h"
#include "dialogs/framework/vqd_prop_page.h"

class QAbstractButton;

namespace trellion {

// The page template of a type (captions "Units" to "System").
DialogTemplate prefPageTemplate(int pageType);

class PrefPage : public VQDPropPage {
  public:
    PrefPage(int pageType, PrefSession& session);

    int pageType() const { return pageType_; }
    bool exchangeRecords(DataExchange& exchange) override;
    QWidget* control(int id) { return dialogControl(this, id); }

  protected:
    // After the base's transfer: what the records do not govern.
    virtual void afterLoad() {}
    ControlRecord& record(int index) { return session_.pages[static_cast<std::size_t>(pageType_)][static_cast<std::size_t>(index)]; }
    // Saves the page, applied live, and loads it again.
    void saveAndReload();
    void fillCombo(int id, const QStringList& items);

    PrefSession& session_;

  private:
    void keepApplyToChecked(int clickedId);
    bool hasApplyTo() const;

    int pageType_;
};

PrefPage* makePrefPage(int pageType, PrefSession& session);

}  // namespace trellion
