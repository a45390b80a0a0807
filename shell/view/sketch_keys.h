// The keys the sketch takes from the window system: Escape, the arrows,
// Home, End, Page Up and Down, Backspace, Tab, Enter and Delete become the
// engine's key codes; typed characters go to the sketch as they are. An
// application event filter hands Escape, the arrows and Delete to the sketch when
// the main window, not a text field or a dialog, has the keyboard, and the
// other keys and the characters when a sketch view has it. A key the sketch
// takes is no menu shortcut there: the engine runs the menu row itself.
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace trellion {

// The engine's code of a key (0: not a sketch key). With Alt only the four
// arrows count, with Ctrl only Left and Right.
int sketchKeyCode(int qtKey, bool ctrl, bool alt);

// What the sketch does with a key code (the pointer layer installs it);
// true when it was handled.
void setSketchKeyHandler(std::function<bool(int code, bool shift)> handler);
// True when the engine handled the key.
bool translateSketchKey(int qtKey, Qt::KeyboardModifiers modifiers);

// What the sketch does with a typed character; true when handled.
void setSketchCharHandler(std::function<bool(char16_t character)> handler);
// The characters of a key press without Ctrl or Alt; true when the engine
// handled one of them.
bool translateSketchChars(const QString& text, Qt::KeyboardModifiers modifiers);

class SketchKeyFilter : public QObject {
  public:
    // `mainWindow`: keys reach the sketch only while it is the active window.
    explicit SketchKeyFilter(QWidget* mainWindow);
    ~SketchKeyFilter() override;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    QWidget* mainWindow_;
};

}  // namespace trellion
