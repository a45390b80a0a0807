// The Plot Table Data dialog (template 273): which two columns of a table
// give the points' coordinates, rectangular or polar. The column buttons drop
// menus of the table's columns; the sample shows the chosen pair. The
// command owns the record and plots after OK.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "dialogs/framework/vqd_dialog.h"

class QMenu;
class QPushButton;

namespace trellion {

class CMenuButton;
class CMfsButton;
class CMfsMenu;
struct MfsNode;
struct PlotTableRecord;

namespace plot_table_id {
inline constexpr int Rectangular = 1266;  // then 1267 "Polar"
inline constexpr int Sample = 1368;
inline constexpr int FirstColumn = 1369;
inline constexpr int SecondColumn = 1370;
}  // namespace plot_table_id

// What a column button sends: its id + 2000.
inline constexpr int kFirstColumnMenu = 3369;
inline constexpr int kSecondColumnMenu = 3370;

// A formatted text as the plain text the column buttons show.
QString formattedTextAsPlain(const MfsNode* tree);

class CPlotData : public CVQDDialog {
  public:
    explicit CPlotData(PlotTableRecord& record, QWidget* parent = nullptr);

    CMenuButton* columnButton(int which) const { return which == 0 ? first_ : second_; }
    CMfsButton* sample() const { return sample_; }
    // The column menu of a command (3369 or 3370) as it drops, in formatted
    // text: the coordinate's heading in italics, a separator, then the
    // columns (greyed when not numeric, the current one ticked). The menu
    // frees its items' trees when it goes.
    std::unique_ptr<CMfsMenu> columnMenu(int command) const;
    // Carries out the menu of a column button.
    void runColumnMenu(int command);
    // How a menu is shown; answers the chosen action (replaceable in tests).
    std::function<QAction*(QMenu* menu, QPoint at)> execMenu;
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;

  private:
    void labelColumnButtons();
    void showPair();

    PlotTableRecord& record_;
    CMenuButton* first_ = nullptr;
    CMenuButton* second_ = nullptr;
    CMfsButton* sample_ = nullptr;
};

}  // namespace trellion
