/*
 * Runs a modal dialog over an IterateSetup that the caller owns. Menu commands and keys meet in
 * carryOut, which changes the setup through setIterateDialogOption; table clicks go through the
 * hit test, and sketch clicks through an operation that commitPick returns. Menus, keys and table
 * hits then call exchangeAndApply, and doDataExchange copies the setup's state into the controls.
 * The setup is the state they all share; the controls only show it. The sketch that was current
 * when the dialog was built is made current again around this work.
 */
#include "dialogs/iterate/iterate_dialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <span>

#include "compute/iteration/iterate_setup.h"
#include "compute/iteration/iterate_table.h"
#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/iterate/iterate_dialog_texts.h"
#include "dialogs/iterate/iterate_pick.h"
#include "interact/picking/object_pick.h"
#include "dialogs/iterate/iterate_table_painter.h"
#include "model/sketch/current_sketch.h"
#include "shell/menus/menu_button.h"
#include "shell/app/string_group_text.h"
#include "shell/view/view_cursors.h"

namespace trellion {

namespace {

using namespace iterate_dialog_id;
namespace text = iteration_dialog_text;

// The cursor over a cell that a click selects.
constexpr int kTableCellCursor = 149;
// The menus' items: string group 3.
constexpr int kMenuGroup = 3;

// Bounds are x, y, width and height in dialog units. The table and the two menu buttons are not
// listed because the constructor makes them itself. Message starts empty and gets the setup's
// status in doDataExchange.
DialogTemplate iterateTemplate() {
    return DialogTemplate{
        .caption = iterationDialogText(text::IterateCaption),
        .size = {260, 156},
        .controls =
            {
                {.id = Frame, .kind = ControlKind::GroupBox, .text = iterationDialogText(text::Frame),
                 .bounds = {7, 80, 246, 30}},
                {.id = Message, .kind = ControlKind::Label, .text = {}, .bounds = {12, 88, 236, 18}},
                {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = iterationDialogText(text::Help),
                 .bounds = {118, 136, 42, 14}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton,
                 .text = iterationDialogText(text::Cancel), .bounds = {164, 136, 42, 14}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton,
                 .text = iterationDialogText(text::IterateOk), .bounds = {210, 136, 42, 14}},
            },
    };
}

// Where the custom controls stand, in dialog units.
constexpr QRect kTableBounds{7, 7, 246, 68};
// Both menu buttons share the row at y 116. Display ends at 72 + 56 = 128, which leaves 4 units
// before Structure at 132.
constexpr QRect kDisplayBounds{72, 116, 56, 14};
constexpr QRect kStructureBounds{132, 116, 56, 14};

// One row of a drop-down menu. fillMenu tests item first, so item 0 gives a separator whatever the
// command is.
struct MenuLine {
    int item;     // of string group 3; 0 a separator
    int command;  // 0 a heading
};

// A command is kIterateMenuCommandBase plus an option, so 1007 carries out option 7. fillMenu
// switches on these same numbers, so an id changed here has to change there too.
constexpr MenuLine kDisplayMenu[] = {
    {43, 0}, {44, 1007}, {45, 1008}, {0, 0}, {46, 0}, {47, 1009}, {48, 1010},
};
constexpr MenuLine kStructureMenu[] = {
    {33, 0}, {34, 1000}, {35, 1001}, {0, 0},    {36, 0},    {37, 1002}, {38, 1003},
    {0, 0},  {39, 1004}, {0, 0},    {40, 0}, {41, 1005}, {42, 1006},
};

}  // namespace

IterateTableButton::IterateTableButton(IterateSetup& setup, QWidget* parent)
    : QAbstractButton(parent), setup_(setup) {
    // Without tracking, Qt sends move events only while a mouse button is held, and the cursor
    // would not change on a plain hover.
    setMouseTracking(true);
    // The table takes no focus by click or Tab; its keys are handled by the dialog.
    setFocusPolicy(Qt::NoFocus);
}

// The origin 0, 0 has to match the one given to hitTestIterateTable, or clicks would land on other
// cells than those drawn.
void IterateTableButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    QtIterateTablePainter port(painter, palette());
    drawIterateTable(setup_, port, 0, 0);
}

void IterateTableButton::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // Hovering passes false where the dialog's click handler passes true, and a hit here changes
    // the cursor only.
    if (hitTestIterateTable(setup_, at.x(), at.y(), false, 0, 0))
        setCursor(programCursor(kTableCellCursor));
    else
        unsetCursor();
    QAbstractButton::mouseMoveEvent(event);
}

// The clicked signal carries no position, so the press point is kept here for the dialog's click
// handler, which reads it through lastPress.
void IterateTableButton::mousePressEvent(QMouseEvent* event) {
    lastPress_ = event->position().toPoint();
    QAbstractButton::mousePressEvent(event);
}

// The setup is kept by reference and also handed to the base as an untyped pointer, so it must
// outlive the dialog. The current sketch is taken once, here, and later handlers go back to it
// through CurrentSketchScope.
CIterateDlg::CIterateDlg(IterateSetup& setup, int helpTopic, QWidget* parent)
    : CVQDDialog([](void* data) { return iterateDialogUpdate(*static_cast<IterateSetup*>(data)); },
                 iterateTemplate(), &setup, true, parent),
      setup_(setup),
      sketch_(currentSketch()) {
    setObjectName(QStringLiteral("CIterateDlg"));
    setHelpTopic(helpTopic);
    table_ = new IterateTableButton(setup, this);
    // The table does not come from the template, so its id is set by hand; the layout list below
    // names it by that id.
    setControlId(table_, Table);
    table_->setGeometry(dialogUnitsToPixels(kTableBounds, font()));
    display_ = new CMenuButton(iterationDialogText(text::Display), Display, this);
    display_->setGeometry(dialogUnitsToPixels(kDisplayBounds, font()));
    structure_ = new CMenuButton(iterationDialogText(text::Structure), Structure, this);
    structure_->setGeometry(dialogUnitsToPixels(kStructureBounds, font()));
    // Keys sent to these three widgets pass through eventFilter, which offers them to handleKey
    // first.
    for (QWidget* control : {static_cast<QWidget*>(table_), static_cast<QWidget*>(display_),
                             static_cast<QWidget*>(structure_)})
        control->installEventFilter(this);
    setDialogLayout(false, {{Table, 0x11, 0},
                            {Message, 0x21, 0},
                            {Structure, 0x24, 0},
                            {Display, 0x24, 0},
                            {Frame, 0x21, 0},
                            {dialog_id::Help, 0x22, 0},
                            {dialog_id::Cancel, 0x22, 0},
                            {dialog_id::Ok, 0x22, 0}});
    auto* ok = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok));
    connect(ok, &QPushButton::clicked, this, [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    connect(table_, &QAbstractButton::clicked, this, [this] {
        CurrentSketchScope scope(sketch_);
        const QPoint at = table_->lastPress();
        // Only a hit leads to an exchange; a press that meets no cell applies nothing.
        if (hitTestIterateTable(setup_, at.x(), at.y(), true, 0, 0)) exchangeAndApply(true);
    });
    for (CMenuButton* button : {display_, structure_})
        button->sendCommand = [this](int command) { showMenu(command); };
    // QMenu::exec waits until the menu closes and answers null when nothing was chosen, which
    // showMenu checks.
    execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
    setObjectPicking({.track = [this](QPointF point) { return trackPick(point); },
                      .commit = [this](QPointF point) { return commitPick(point); }});
    // Picking starts last because its callbacks receive this dialog as their data and use setup_
    // and sketch_. The destructor ends it.
    beginPicking();
}

bool CIterateDlg::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().iteratePosition, store, point);
}

// Fills the controls from the setup. A save has nothing to collect, since menus, keys and clicks
// write to the setup directly, so it succeeds at once.
bool CIterateDlg::doDataExchange(DataExchange& exchange) {
    if (exchange.save) return true;
    auto* ok = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok));
    auto* cancel = static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel));
    const bool okEnabled = setup_.records[iterate_record::Ok].enabled();
    ok->setEnabled(okEnabled);
    // Cancel gives up the default before Ok takes it. While Ok is disabled the default button is
    // left as it stands.
    if (okEnabled) {
        cancel->setDefault(false);
        ok->setDefault(true);
    }
    auto* message = static_cast<QLabel*>(dialogControl(this, Message));
    message->setText(QString::fromUtf16(setup_.status.data(), static_cast<qsizetype>(setup_.status.size())));
    // The table may need more room after a change, so the dialog is fitted before the table is
    // repainted.
    fitIterateDialog();
    table_->update();
    return true;
}

void CIterateDlg::initDialog() {
    // Without a help page a Help button would do nothing.
    dialogControl(this, dialog_id::Help)->setVisible(helpTopic() != 0);
    fitIterateDialog();
}

// Lays the table out with a measurer that draws nothing and adds any shortfall to the dialog's
// size. If the layout needs 300 pixels and the table is 260 wide, dx is 40 and the dialog grows by
// 40. A table that needs less gives max(0, negative) = 0, so the dialog does not shrink here.
bool CIterateDlg::fitIterateDialog() {
    IterateTableMeasurer measurer;
    std::int32_t width = 0;
    std::int32_t height = 0;
    {
        CurrentSketchScope scope(sketch_);
        layoutIterateTable(setup_, measurer, &width, &height);
    }
    const int dx = std::max(0, width - table_->width());
    const int dy = std::max(0, height - table_->height());
    if (dx == 0 && dy == 0) return false;
    resize(this->width() + dx, this->height() + dy);
    return true;
}

// Reads the setup's records on each call, so the entries show the state at that moment. The
// command is a button's id plus kMenuButtonCommandOffset; any value but Display's gives the
// Structure menu.
void CIterateDlg::fillMenu(int command, QMenu* menu) const {
    const bool display = command == Display + kMenuButtonCommandOffset;
    const auto& records = setup_.records;
    const IterateOptionRecord& iterations = records[iterate_record::Iterations];
    for (const MenuLine& line : display ? std::span<const MenuLine>(kDisplayMenu) : std::span<const MenuLine>(kStructureMenu)) {
        if (line.item == 0) {
            menu->addSeparator();
            continue;
        }
        QAction* action = menu->addAction(groupText(kMenuGroup, line.item));
        action->setData(line.command);
        bool enabled = true;
        // -1 leaves the action without a check mark; 0 and 1 make it checkable and give its state.
        int checked = -1;
        switch (line.command) {
            case 0:
                enabled = false;
                break;
            case 1007:
                // More is offered only below the maximum and fewer only above the minimum. At
                // value 3 in a range of 3 to 10, 1007 is enabled and 1008 is not.
                enabled = iterations.enabled() && iterations.value < iterations.maximum;
                break;
            case 1008:
                enabled = iterations.enabled() && iterations.minimum < iterations.value;
                break;
            case 1009:
            case 1010:
                enabled = records[iterate_record::DisplayMode].enabled();
                // Comparing two truths makes the pair exclusive. With value 1, 1010 gets true ==
                // true and is checked, while 1009 gets true == false and is not; with value 0 it
                // is the other way round.
                checked = (records[iterate_record::DisplayMode].value == 1) == (line.command == 1010);
                break;
            case 1000:
                enabled = records[iterate_record::AddMap].enabled();
                break;
            case 1001:
                enabled = records[iterate_record::RemoveMap].enabled();
                break;
            case 1002:
            case 1003:
                enabled = records[iterate_record::ImagesToCreate].enabled();
                checked = (records[iterate_record::ImagesToCreate].value == 1) == (line.command == 1003);
                break;
            case 1004:
                enabled = records[iterate_record::Tabulate].enabled();
                // This is a single switch, so it is checked by its own value and not against a
                // partner.
                checked = records[iterate_record::Tabulate].value == 1;
                break;
            case 1005:
            case 1006:
                enabled = records[iterate_record::PointsOnObjects].enabled();
                // Any value but 0 counts as the second choice here, while the other pairs compare
                // with 1: a value of 2 would check 1006.
                checked = (records[iterate_record::PointsOnObjects].value != 0) == (line.command == 1006);
                break;
            default:
                break;
        }
        action->setEnabled(enabled);
        if (checked >= 0) {
            action->setCheckable(true);
            action->setChecked(checked == 1);
        }
    }
}

// The menu is on the stack and owns its actions, so the chosen action's command is read before
// this returns. The menu opens at the button's top left corner, and closing it without a choice
// runs nothing.
void CIterateDlg::showMenu(int command) {
    QMenu menu(this);
    fillMenu(command, &menu);
    CMenuButton* button = command == Display + kMenuButtonCommandOffset ? display_ : structure_;
    QAction* chosen = execMenu(&menu, button->mapToGlobal(QPoint(0, 0)));
    if (chosen != nullptr) runMenuCommand(chosen->data().toInt());
}

// Command 1004 becomes option 4. The range check drops a heading, whose command 0 gives -1000, and
// anything past Clear.
void CIterateDlg::runMenuCommand(int command) {
    const int option = command - kIterateMenuCommandBase;
    if (option >= 0 && option <= iterate_option::Clear) carryOut(option);
}

// Menus and keys both end here, so a change of option is always followed by an exchange. One scope
// covers both calls, so they run with the same current sketch.
void CIterateDlg::carryOut(int option) {
    CurrentSketchScope scope(sketch_);
    setIterateDialogOption(setup_, option);
    exchangeAndApply(true);
}

// Finds the option a key stands for and answers whether there is one. With act false nothing
// changes, which lets the ShortcutOverride handlers ask about a key whose press is still to come.
bool CIterateDlg::handleKey(QKeyEvent* event, bool act) {
    const bool keypad = (event->modifiers() & Qt::KeypadModifier) != 0;
    const QString typed = event->text();
    // Options count from 0, so -1 marks a key that is not the table's.
    int option = -1;
    switch (event->key()) {
        case Qt::Key_Backspace:
        case Qt::Key_Delete:
            option = iterate_option::Clear;
            break;
        case Qt::Key_Left:
            option = iterate_option::Left;
            break;
        case Qt::Key_Up:
            option = iterate_option::Up;
            break;
        case Qt::Key_Right:
            option = iterate_option::Right;
            break;
        case Qt::Key_Down:
            option = iterate_option::Down;
            break;
        default:
            // Ctrl+A is known by its control character or by key and modifier; either is enough.
            // Plus and minus are matched by the typed text, so they work wherever the keyboard
            // layout puts them, with the keypad keys as a second way.
            if (typed == QStringLiteral("\x01") ||
                (event->key() == Qt::Key_A && (event->modifiers() & Qt::ControlModifier) != 0))
                option = iterate_option::AddMap;
            else if (typed == QStringLiteral("+") || (keypad && event->key() == Qt::Key_Plus))
                option = iterate_option::MoreIterations;
            else if (typed == QStringLiteral("-") || (keypad && event->key() == Qt::Key_Minus))
                option = iterate_option::FewerIterations;
            break;
    }
    if (option < 0) return false;
    if (act) carryOut(option);
    return true;
}

void CIterateDlg::keyPressEvent(QKeyEvent* event) {
    if (handleKey(event)) return;
    CVQDDialog::keyPressEvent(event);
}

// Keys reach the dialog's table before the focused button can take them,
// and before a shortcut of the main window (Ctrl+A) can.
bool CIterateDlg::eventFilter(QObject* watched, QEvent* event) {
    // Qt sends ShortcutOverride before it tries shortcuts, and accepting it makes the key arrive
    // as an ordinary KeyPress. Passing false keeps the key from being carried out twice.
    if (event->type() == QEvent::ShortcutOverride && handleKey(static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    if (event->type() == QEvent::KeyPress && handleKey(static_cast<QKeyEvent*>(event))) return true;
    return CVQDDialog::eventFilter(watched, event);
}

// Makes the same claim for keys sent to the dialog itself, which the filter on its controls does
// not cover. The press that follows is handled in keyPressEvent.
bool CIterateDlg::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && handleKey(static_cast<QKeyEvent*>(event), false)) {
        event->accept();
        return true;
    }
    return CVQDDialog::event(event);
}

// The picking callbacks hold this dialog as a bare pointer, so picking has to end before the
// dialog is gone.
CIterateDlg::~CIterateDlg() {
    CurrentSketchScope scope(sketch_);
    endObjectPick();
}

// The exchange runs only when the prompt changed the status text, so moving about over one object
// does not refresh the dialog each time. It passes false, where the calls after a changed option
// or selection pass true.
void CIterateDlg::showRejected(GObj* obj) {
    const std::u16string before = setup_.status;
    iterateHoverPrompt(setup_, obj);
    if (setup_.status != before) exchangeAndApply(false);
}

bool CIterateDlg::trackPick(QPointF point) {
    CurrentSketchScope scope(sketch_);
    return trackObjectPick(iteratePickPoint(point)) != 0;
}

// The commit callback set in beginPicking receives the address of operation and fills it. If
// nothing fills it, an empty callback goes back.
ApplyCallback CIterateDlg::commitPick(QPointF point) {
    CurrentSketchScope scope(sketch_);
    ApplyCallback operation;
    commitObjectPick(&operation, iteratePickPoint(point));
    return operation;
}

// The dialog's picking: the objects that can be an image are taken; one that
// cannot shows why in the status.
void CIterateDlg::beginPicking() {
    // These lambdas capture nothing, so the dialog reaches them as the untyped data pointer, given
    // as the last argument.
    beginObjectPick(
        {.accept = [](GObj* obj, int, void* data) {
             return isIterateCandidate(static_cast<CIterateDlg*>(data)->setup_, obj) ? 1 : 0;
         },
         .commit =
             [](GObj* target, GObj*, int, void* data, void* out) {
                 // A pick only builds the operation; the image is assigned when the operation runs
                 // on the setup it is given. It holds target and sketch as plain pointers, so both
                 // must still exist then, but it does not need the dialog.
                 Sketch* sketch = static_cast<CIterateDlg*>(data)->sketch_;
                 *static_cast<ApplyCallback*>(out) = [target, sketch](void* setup) {
                     CurrentSketchScope scope(sketch);
                     assignIterateImage(*static_cast<IterateSetup*>(setup), target);
                     return 1;
                 };
             }},
        this);
    setObjectPickRejected([](GObj* obj, int, void* data) { static_cast<CIterateDlg*>(data)->showRejected(obj); });
}

// Locals are destroyed in reverse order, so the dialog goes and ends its picking before the pause
// object does.
int QtIterateDialogs::runIterate(IterateSetup& setup, int helpTopic) {
    const ActiveDialogPause pause;
    CIterateDlg dialog(setup, helpTopic);
    return dialog.doModal();
}

}  // namespace trellion
