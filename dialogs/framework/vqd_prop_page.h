// The base of every page of the Properties and Preferences sheets. A page
// shows a block of control records that the sheet's page logic owns: it
// maps each record to a control by (page row, record index), exchanges them
// when it is shown and left, checks numbers (an empty real field complains
// too), applies every save live through the sheet's callback, and grows the
// sheet while it is shown when its extent control would not fit.
#pragma once

#include <QWidget>
#include <functional>

#include "dialogs/framework/control_record.h"
#include "dialogs/framework/data_exchange.h"
#include "dialogs/framework/dialog_template.h"

namespace trellion {

class CVQDPropSheet;

// The control of a record of a page row, 0 for none.
using ControlIdMap = std::function<int(int pageRow, int recordIndex)>;

class VQDPropPage : public QWidget, public ValidatingParent {
  public:
    VQDPropPage(const DialogTemplate& pageTemplate, int extentControlId, ControlRecord* records,
                void* object, ControlIdMap idMap, int pageRow, int recordCount);

    int helpTopic() const { return helpTopic_; }
    void setHelpTopic(int topic) { helpTopic_ = topic; }
    QString caption() const { return caption_; }
    int pageRow() const { return pageRow_; }
    void* object() const { return object_; }
    int extentControlId() const { return extentControlId_; }
    QSize growth() const { return growth_; }

    virtual void showHelp();
    // Every record, also after a failure; false when any failed.
    virtual bool exchangeRecords(DataExchange& exchange);
    // The records, then (saving) the sheet's apply callback and the reload
    // it asks for.
    bool doDataExchange(DataExchange& exchange);

    // The sheet's page switching: load and grow, or save and shrink (false
    // keeps this page).
    void onSetActive();
    bool onKillActive();
    // Grows the sheet, laid out afresh, until the extent control fits.
    void fitSheetToExtent();
    // The sheet's layout was made afresh: nothing is grown any more.
    void forgetGrowth() { growth_ = QSize(0, 0); }
    void onOK();
    void onCancel();

    bool suppressingValidation() const override { return suppressValidation_; }
    bool leavesWithoutValidation(const QWidget* control) const override;
    void setSuppressValidation(bool suppress) { suppressValidation_ = suppress; }

  protected:
    // A page whose size follows its settings names another control.
    void setExtentControlId(int id) { extentControlId_ = id; }

  private:
    CVQDPropSheet* sheet() const;
    void resizeSheetBy(QSize delta);

    int helpTopic_ = 0;
    QString caption_;
    int pageRow_;
    int recordCount_;
    ControlRecord* records_;
    void* object_;
    ControlIdMap idMap_;
    bool suppressValidation_ = false;
    QSize growth_{0, 0};
    int extentControlId_;
};

}  // namespace trellion
