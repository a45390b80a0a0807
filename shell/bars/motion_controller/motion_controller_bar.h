// The Motion Controller: a floating tool bar that starts, stops, pauses and
// reverses the motions of the front sketch, shows which objects they act on
// and shows and changes their speed (typed, or with the up and down arrows).
// It holds no motion state: the command-state refresh computes its eight
// control states (commands/motion_controller/motion_controller_states.h) and hands it every
// entry that changed; its commands go to the engine's motion bar command.
#pragma once

#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "shell/bars/motion_controller/motion_target_menu.h"

namespace trellion {

class CMenuButton;

// Control ids of the bar.
namespace motion_id {
inline constexpr int Animate = 1189;
inline constexpr int Stop = 1190;
inline constexpr int Pause = 1191;
inline constexpr int Reverse = 1192;
inline constexpr int Speed = 1195;
inline constexpr int Target = 1196;
inline constexpr int Spin = 1197;
}  // namespace motion_id

inline constexpr int kSpinRest = 100;
inline constexpr int kSpinMost = 200;

class CMotionBar : public QToolBar {
  public:
    // Built hidden, a tool window of `frame`; installs the refresh's entry.
    explicit CMotionBar(QWidget* frame);
    ~CMotionBar() override;

    // Shows entry i of the computed states in its control.
    void updateButtons(int entry);

    QToolButton* button(int id) const;
    QToolButton* fasterArrow() const { return faster_; }
    QToolButton* slowerArrow() const { return slower_; }
    QLineEdit* speedEdit() const { return edit_; }
    CMenuButton* targetButton() const { return target_; }
    QWidget* controls() const { return controls_; }
    MotionTargetMenu& targetMenu() { return targetMenu_; }
    int spinPosition() const { return spinPosition_; }
    bool editing() const { return editing_; }

    // The bars docked at the frame's foot (screen rectangles of the shown
    // ones); the floating bar keeps clear of them so that it hides none.
    std::function<std::vector<QRect>()> dockedFoot;
    // The bars docked at the frame's left side (the Toolbox): the bar opens
    // right of them rather than over them.
    std::function<std::vector<QRect>()> dockedLeft;
    // Moves the bar right off a bar docked at the side and up off any bar
    // docked at the foot that it covers, starting from the height it was
    // placed at: once those bars are gone it goes back down there.
    void keepClearOfDockedBars();

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QToolButton* makeButton(int id, QStyle::StandardPixmap icon, int tip);
    QWidget* makeSpin();
    void runCommand(int id);
    void spinStep(bool up);
    void spinReleased();
    void speedTyped(const QString& text);
    void applySpeedText();
    void showTargetMenu();
    void refreshTargetLabel();
    void returnFocus();

    QWidget* frame_;
    QWidget* controls_ = nullptr;
    CMenuButton* target_ = nullptr;
    QLabel* label_ = nullptr;
    QLineEdit* edit_ = nullptr;
    QWidget* spin_ = nullptr;
    QToolButton* faster_ = nullptr;
    QToolButton* slower_ = nullptr;
    std::array<QToolButton*, 4> buttons_{};
    MotionTargetMenu targetMenu_;
    int spinPosition_ = kSpinRest;
    int lastSpinPosition_ = kSpinRest;
    bool shown_ = false;
    // The height the bar was placed at, by its first showing or by the user,
    // before any bar docked at the foot pushed it up; and where it was last
    // moved to for the docked bars (a move to anywhere else is the user's).
    // Both are places of its contents, framed or not.
    std::optional<int> homeTop_;
    std::optional<QPoint> pushedTo_;
    // Shown before the window manager framed it: its frame is not known yet,
    // so the place is checked again once the frame comes.
    bool awaitingFrame_ = false;
    // The user is typing a speed; the bar is writing the edit's text; the
    // bar is disabling the edit; an apply is under way.
    bool editing_ = false;
    bool settingText_ = false;
    bool disabling_ = false;
    bool applying_ = false;
    // Clicks and arrows select the whole text again (a range is replaced).
    bool selectAll_ = false;
    std::int32_t editSelectionCounter_ = 0;
};

}  // namespace trellion
