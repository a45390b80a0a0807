// The Parameter dialog (template 244): a parameter's name, value and kind of
// unit, for a new parameter or a parameter whose value is edited. The opener
// fills the records and acts after OK; nothing changes while it is open.
#pragma once

#include <array>

#include "dialogs/framework/control_record.h"
#include "dialogs/framework/vqd_dialog.h"

class QLineEdit;

namespace trellion {

class SmartEdit;
struct ParameterEntry;

namespace parameter_dialog_id {
inline constexpr int Value = 1252;
inline constexpr int Name = 1255;
inline constexpr int Unit1 = 1266;  // "None", then "Angle" and "Distance"
inline constexpr int UnitText = 1306;
inline constexpr int UnitsGroup = 1305;
}  // namespace parameter_dialog_id

// The records: 0 value, 1 name, 2 kind of unit (its enabled flag offers the
// choice), 3 caption, 4 precision in and the typed form out, 5 focus (1 the
// name, else the value).
using ParameterRecords = std::array<ControlRecord, 6>;

ParameterRecords parameterRecordsOf(const ParameterEntry& entry, const QString& caption, bool unitChoice,
                                    bool focusName);
// Reads the dialog's answer back into the entry.
void readParameterRecords(const ParameterRecords& records, ParameterEntry& entry);

// The unit text after the value for a kind of unit, by the front sketch's units.
QString parameterUnitText(int unitKind);

class ParameterDlg : public CVQDDialog {
  public:
    ParameterDlg(ParameterRecords& records, ApplyCallback apply = {}, QWidget* parent = nullptr);

    SmartEdit* valueEdit() const { return value_; }
    QLineEdit* nameEdit() const { return name_; }
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;
    void showEvent(QShowEvent* event) override;

  private:
    void showUnitText(int unitKind);

    ParameterRecords& records_;
    SmartEdit* value_;
    QLineEdit* name_;
    bool focused_ = false;
};

}  // namespace trellion
