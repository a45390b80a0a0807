// The Iterate dialog (template 251): the table of pre-images and images that
// the iteration code lays out and draws, the status text, the Display and
// Structure menus and the keys that move about the table. The user clicks
// images in the sketch while it is open; every change previews at once.
#pragma once

#include <QAbstractButton>
#include <functional>

#include "compute/iteration/iterate_command.h"
#include "dialogs/framework/vqd_dialog.h"

class QMenu;
class QPushButton;

namespace trellion {

struct GObj;
struct IterateSetup;
struct Sketch;
class CMenuButton;

namespace iterate_dialog_id {
inline constexpr int Message = 1298;
inline constexpr int Structure = 1299;
inline constexpr int Display = 1300;
inline constexpr int Table = 1302;
inline constexpr int Frame = 1304;
}  // namespace iterate_dialog_id

// The menus' command ids: 1000 + the option they carry out.
inline constexpr int kIterateMenuCommandBase = 1000;

// The owner-drawn table button 1302.
class IterateTableButton : public QAbstractButton {
  public:
    IterateTableButton(IterateSetup& setup, QWidget* parent);
    QPoint lastPress() const { return lastPress_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

  private:
    IterateSetup& setup_;
    QPoint lastPress_;
};

class CIterateDlg : public CVQDDialog {
  public:
    ~CIterateDlg() override;
    CIterateDlg(IterateSetup& setup, int helpTopic, QWidget* parent = nullptr);

    IterateSetup& setup() const { return setup_; }
    IterateTableButton* table() const { return table_; }
    CMenuButton* displayButton() const { return display_; }
    CMenuButton* structureButton() const { return structure_; }
    // Fills the Display (3300) or Structure (3299) menu as it drops.
    void fillMenu(int command, QMenu* menu) const;
    // Hands a menu's command to the iteration code and previews it.
    void runMenuCommand(int command);
    // How a menu is shown; answers the chosen action (replaceable in tests).
    std::function<QAction*(QMenu* menu, QPoint at)> execMenu;
    // Grows the dialog when the table needs more room than 1302 has; true
    // when it grew.
    bool fitIterateDialog();
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Whether the key is one of the table's; with `act` it is carried out.
    bool handleKey(QKeyEvent* event, bool act = true);
    void carryOut(int option);
    void showMenu(int command);
    bool trackPick(QPointF point);
    ApplyCallback commitPick(QPointF point);
    // The status for an object under the pointer that cannot be an image.
    void showRejected(GObj* obj);
    void beginPicking();

    IterateSetup& setup_;
    Sketch* sketch_;
    IterateTableButton* table_ = nullptr;
    CMenuButton* display_ = nullptr;
    CMenuButton* structure_ = nullptr;
};

// The Iterate dialog the engine runs.
class QtIterateDialogs final : public IterateDialogs {
  public:
    int runIterate(IterateSetup& setup, int helpTopic) override;
};

}  // namespace trellion
