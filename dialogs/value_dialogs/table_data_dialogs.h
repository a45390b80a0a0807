// The Add Table Data (template 269) and Remove Table Data (template 270)
// dialogs: how a table of values changes. The commands own the records and
// act after OK; nothing changes while a dialog is open.
#pragma once

#include <array>

#include "dialogs/framework/control_record.h"
#include "dialogs/framework/vqd_dialog.h"

namespace trellion {

class SmartEdit;
struct TableAddRecord;
struct TableRemoveRecord;

namespace table_dialog_id {
inline constexpr int AddNow = 1266;  // then 1267 "Add"
inline constexpr int Count = 1252;
inline constexpr int Seconds = 1253;
inline constexpr int RemoveLast = 1366;  // then 1367 "Remove All Table Entries"
inline constexpr int Shortcut = 1380;
}  // namespace table_dialog_id

// 0 one entry now or periodic adding, 1 the count, 2 the seconds.
using TableAddRecords = std::array<ControlRecord, 3>;
TableAddRecords tableAddRecordsOf(const TableAddRecord& record);
void readTableAddRecords(const TableAddRecords& records, TableAddRecord& record);

class TableAddDlg : public CVQDDialog {
  public:
    explicit TableAddDlg(TableAddRecords& records, QWidget* parent = nullptr);
    SmartEdit* countEdit() const { return count_; }
    SmartEdit* secondsEdit() const { return seconds_; }
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;

  private:
    TableAddRecords& records_;
    SmartEdit* count_;
    SmartEdit* seconds_;
};

class TableRemoveDlg : public CVQDDialog {
  public:
    explicit TableRemoveDlg(ControlRecord& record, QWidget* parent = nullptr);
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;

  private:
    ControlRecord& record_;
};

}  // namespace trellion
