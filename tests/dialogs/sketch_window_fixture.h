// The program's window with a document in front, driven as a user drives it:
// tools picked on the Toolbox and clicked in the view, the pointer resting on
// it, objects selected and menu items chosen, the document saved and opened
// again, custom tools made and chosen on the Custom Tool button. The window
// tests that build figures start from here.
#pragma once

#include <QPoint>
#include <QString>
#include <functional>
#include <initializer_list>
#include <string>

#include "dialogs_program_test.h"

class QAction;
class QMainWindow;
class QMenu;
class QWidget;

namespace trellion {
class CChildFrame;
class CVQDView;
struct GObj;
struct MfsNode;
struct Sketch;
}  // namespace trellion

namespace trellion::testing {

// The first command item of the menu or its submenus that `wanted` takes, or null.
QAction* findMenuItemWhere(QMenu* menu, const std::function<bool(const QAction*)>& wanted);
// The same over the window's menu bar, the command states brought up to date first.
QAction* menuBarItemWhere(QMainWindow* window, const std::function<bool(const QAction*)>& wanted);

class SketchWindowTest : public DialogsProgramTest {
  public:
    // The Toolbox's buttons.
    static constexpr int kArrowSlot = 1;
    static constexpr int kPointSlot = 2;
    static constexpr int kSegmentSlot = 4;
    static constexpr int kInformationSlot = 8;
    static constexpr int kCustomToolSlot = 9;

    // The program started with a new document placed and active.
    void SetUp() override;

    // The document the helpers act on from now.
    void useDocument(const PlacedDocument& placed);
    QWidget* viewport() const;
    void pickTool(int slot);
    // A click in the view as the fixture clicks: here with no move before it;
    // a fixture whose pointer comes to the place first calls handClick.
    virtual void click(QPoint at);
    // The pointer comes to the place before it clicks, as a hand's does.
    void handClick(QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier);
    // The pointer comes to rest at the place from `approach` away, no button down.
    void restAt(QPoint at, QPoint approach = QPoint(3, 3));
    // A point made with the Point tool at a place of the view.
    GObj* point(QPoint at);
    GObj* point(int x, int y) { return point(QPoint(x, y)); }
    // A segment between two points, made with the Segment tool on them.
    GObj* segment(GObj* from, GObj* to);
    // Where a point shows in the unzoomed view.
    QPoint viewPointOf(GObj* point) const;
    void selectOnly(std::initializer_list<GObj*> objects);
    // Chooses the menu item with the selection made; the object it made, or null.
    GObj* construct(std::initializer_list<GObj*> objects, const QString& item);
    // Lets the view draw what changed, so that the captions have their boxes.
    void settle();
    // Saves the document, closes it and opens it again in a placed window.
    void saveAndReopen(const QString& file);
    // Chooses the enabled item of the Custom Tool button's menu.
    void useToolMenu(const QString& item);
    // Create New Tool… on the selection as it stands, its name taken; the
    // tool's name.
    QString createTool();

    // A text's tree as plain text.
    static std::string plainText(const MfsNode* tree);
    // A value's caption as plain text: "b = 0.5".
    static std::string captionText(const GObj* value);

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

}  // namespace trellion::testing
