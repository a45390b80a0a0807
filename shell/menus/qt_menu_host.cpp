/*
 * Lets the engine build and update Qt menus through integer handles and positions, and turns the
 * user's choices and keys back into command ids. Menu actions, window shortcuts and the
 * application-wide key filter all end in run, which offers the id to the frame first and then to
 * the engine. Command states are flushed before a popup shows and before a filtered key runs its
 * command. Popups tracked for the engine are the exception: their choice is returned to the
 * caller, and run stays idle meanwhile.
 */
#include "shell/menus/qt_menu_host.h"

#include <QAction>
#include <QApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QShortcut>

#include "commands/rows/run_menu_command.h"
#include "shell/menus/color_swatch.h"
#include "shell/frames/frame_commands.h"
#include "shell/documents/recent_files.h"
#include "commands/rows/command_entries.h"
#include "commands/rows/command_execution.h"
#include "commands/menus/shortcuts.h"

namespace trellion {

namespace {
// Nine ids from here, 3201 to 3209, pair with Ctrl+1 to Ctrl+9 in insertItem and eventFilter.
constexpr std::int32_t kFirstCustomTransformItem = 3201;
}  // namespace

namespace {

QString qText(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::u16string engineText(const QString& text) {
    // QChar and char16_t are both 16-bit UTF-16 units, so the length carries over unchanged.
    return std::u16string(reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size()));
}

int qtKey(char16_t key) {
    switch (key) {
        case kDeleteKey:
            return Qt::Key_Delete;
        case kLeftArrowKey:
            return Qt::Key_Left;
        case kUpArrowKey:
            return Qt::Key_Up;
        case kRightArrowKey:
            return Qt::Key_Right;
        case kDownArrowKey:
            return Qt::Key_Down;
        default:
            // Qt's codes for letters and digits equal their upper-case characters, so 'z' becomes
            // Qt::Key_Z.
            return QChar(key).toUpper().unicode();
    }
}

// The engine's key of a Qt key (letters upper case), or 0.
char16_t engineKey(const QKeyEvent& event) {
    switch (event.key()) {
        case Qt::Key_Left:
            return kLeftArrowKey;
        case Qt::Key_Up:
            return kUpArrowKey;
        case Qt::Key_Right:
            return kRightArrowKey;
        case Qt::Key_Down:
            return kDownArrowKey;
        default:
            break;
    }
    // Letters come from the key code because with Ctrl held the event's text can be a control
    // character instead of the letter.
    if (event.key() >= Qt::Key_A && event.key() <= Qt::Key_Z) {
        return static_cast<char16_t>(u'A' + (event.key() - Qt::Key_A));
    }
    const QString text = event.text();
    // Any other key counts only if it produced exactly one UTF-16 unit.
    return text.size() == 1 ? static_cast<char16_t>(text.at(0).unicode()) : 0;
}

}  // namespace

QtMenuHost::QtMenuHost(QWidget* window, QMenuBar* bar) : window_(window), bar_(bar) {
    // On the application, so that keys reach the shortcut table before a
    // focused edit box takes Ctrl+letter for itself.
    if (window != nullptr && qApp != nullptr) {
        qApp->installEventFilter(this);
    }
}

QtMenuHost::~QtMenuHost() {
    // The shortcuts are children of the window, which may already have deleted them; the QPointer
    // is then null and the delete does nothing.
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        delete shortcut.data();
    }
}

// A handle is a QWidget pointer stored as an integer. Each place that makes one casts to QWidget*
// first, so that this cast back yields the same pointer type. Handle 0 gives null, and a handle is
// good only while its widget lives.
QWidget* QtMenuHost::widgetOf(std::uintptr_t menu) const {
    return reinterpret_cast<QWidget*>(menu);
}

// The engine's items of a menu: the shell's own (the recent files) do not
// count in the engine's positions.
static QList<QAction*> engineActions(const QWidget* widget) {
    QList<QAction*> actions = widget->actions();
    // With the actions A, a recent file, B, the engine's position 1 is therefore B.
    actions.removeIf([](const QAction* action) { return action->property(kShellOwnedAction).toBool(); });
    return actions;
}

// Answers null for handle 0 and for a position outside the engine's items, so the setters skip
// such calls and insertItem appends.
QAction* QtMenuHost::actionAt(std::uintptr_t menu, int position) {
    QWidget* widget = widgetOf(menu);
    if (widget == nullptr) {
        return nullptr;
    }
    const QList<QAction*> actions = engineActions(widget);
    if (position < 0 || position >= actions.size()) {
        return nullptr;
    }
    return actions.at(position);
}

void QtMenuHost::setItem(std::uintptr_t menu, std::uint16_t position, const MenuItemWrite& item) {
    if (QAction* action = actionAt(menu, position)) {
        action->setText(qText(item.text));
        action->setEnabled(item.enabled);
        // An item shows a mark while it is on and nothing while off, not
        // an empty box.
        action->setCheckable(item.checked);
        action->setChecked(item.checked);
    }
}

void QtMenuHost::setItemState(std::uintptr_t menu, std::uint16_t position, bool enabled, bool checked) {
    if (QAction* action = actionAt(menu, position)) {
        action->setEnabled(enabled);
        action->setCheckable(checked);
        action->setChecked(checked);
    }
}

// The text format bar and the custom transformation items belong to other
// parts of the window; they follow these states when they exist.
void QtMenuHost::setTextStyleControlEnabled(bool enabled) {
    textStylesApplicable_ = enabled;
    if (textStyleControl) textStyleControl(enabled);
}
void QtMenuHost::setCustomTransformItemsEnabled(bool) {}

std::uintptr_t QtMenuHost::menuBar() {
    // Without a bar the handle is 0, for which itemCount answers 0 and itemAt a default item.
    return reinterpret_cast<std::uintptr_t>(static_cast<QWidget*>(bar_.data()));
}

std::uintptr_t QtMenuHost::newPopup() {
    auto* popup = new QMenu(window_);
    // The menus read the Shift key each time they open, and show states
    // brought up to date first.
    const auto handle = reinterpret_cast<std::uintptr_t>(static_cast<QWidget*>(popup));
    QObject::connect(popup, &QMenu::aboutToShow, this, [this, handle] {
        followShift((QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0);
        // followShift flushes only when the mode changes, so this call covers an unchanged Shift
        // key. beforeShow comes last and sees the updated states.
        flushCommandStates();
        if (beforeShow) beforeShow(handle);
    });
    return reinterpret_cast<std::uintptr_t>(static_cast<QWidget*>(popup));
}

void QtMenuHost::destroyPopup(std::uintptr_t popup) {
    // The popup takes its own command and separator actions with it, and also its menuAction, so a
    // parent menu loses the entry.
    delete widgetOf(popup);
}

int QtMenuHost::itemCount(std::uintptr_t menu) {
    QWidget* widget = widgetOf(menu);
    return widget != nullptr ? static_cast<int>(engineActions(widget).size()) : 0;
}

MenuItem QtMenuHost::itemAt(std::uintptr_t menu, int position) {
    MenuItem item;
    QAction* action = actionAt(menu, position);
    if (action == nullptr) {
        return item;
    }
    item.enabled = action->isEnabled();
    item.checked = action->isChecked();
    item.text = engineText(action->text());
    if (action->isSeparator()) {
        item.kind = MenuItemKind::Separator;
    } else if (action->menu() != nullptr) {
        item.kind = MenuItemKind::Submenu;
        item.submenu = reinterpret_cast<std::uintptr_t>(static_cast<QWidget*>(action->menu()));
    } else {
        item.kind = MenuItemKind::Command;
        item.id = action->data().toInt();
        // insertItem sets these two properties on swatch items only; elsewhere they read as false
        // and 0.
        item.ownerDrawn = action->property("ownerDrawn").toBool();
        item.color = action->property("color").toUInt();
    }
    return item;
}

void QtMenuHost::insertItem(std::uintptr_t menu, int position, const MenuItem& item) {
    QWidget* widget = widgetOf(menu);
    if (widget == nullptr) {
        return;
    }
    // Null for a position at or past the end, in which case insertAction appends. Otherwise this
    // is an engine item, and shell-owned actions just ahead of it also stay ahead of the new one.
    QAction* before = actionAt(menu, position);
    QAction* action = nullptr;
    switch (item.kind) {
        case MenuItemKind::Separator:
            action = new QAction(widget);
            action->setSeparator(true);
            break;
        case MenuItemKind::Submenu: {
            // The submenu must already exist as a popup, since the cast is unchecked and the
            // pointer is used at once. Its own menuAction serves as the entry, so no new action is
            // created.
            auto* popup = static_cast<QMenu*>(widgetOf(item.submenu));
            popup->setTitle(qText(item.text));
            action = popup->menuAction();
            break;
        }
        case MenuItemKind::Command: {
            action = new QAction(qText(item.text), widget);
            action->setData(item.id);
            if (item.ownerDrawn) {
                // Drawn as a swatch of its colour by the menu's style.
                action->setProperty("ownerDrawn", true);
                action->setProperty("color", item.color);
                action->setIcon(colorSwatchIcon(item.color));
                action->setIconVisibleInMenu(true);
            }
            // The lambda outlives this call, while item is only a reference, so the id is copied.
            const std::int32_t id = item.id;
            QObject::connect(action, &QAction::triggered, this, [this, id] { run(id, kCommandFromMenu); });
            // The first nine custom transformation items answer Ctrl+1 to Ctrl+9
            // (the key filter finds them among the window's actions).
            if (id >= kFirstCustomTransformItem && id < kFirstCustomTransformItem + 9 && window_ != nullptr) {
                window_->addAction(action);
            }
            break;
        }
    }
    action->setEnabled(item.enabled);
    if (item.checked) {
        action->setCheckable(true);
        action->setChecked(true);
    }
    widget->insertAction(before, action);
}

void QtMenuHost::removeItem(std::uintptr_t menu, int position) {
    QAction* action = actionAt(menu, position);
    if (action == nullptr) {
        return;
    }
    widgetOf(menu)->removeAction(action);
    // A submenu's action belongs to its QMenu and lasts until destroyPopup; commands and
    // separators have no further use and are freed here.
    if (action->menu() == nullptr) {
        delete action;
    }
}

void QtMenuHost::setAccelerators(std::span<const Accelerator> accelerators) {
    // The whole set is replaced. The old shortcuts must go first, because Qt treats two shortcuts
    // with the same keys as ambiguous and does not activate either.
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        delete shortcut.data();
    }
    shortcuts_.clear();
    if (window_ == nullptr) {
        return;
    }
    for (const Accelerator& key : accelerators) {
        Qt::KeyboardModifiers modifiers;
        modifiers.setFlag(Qt::ControlModifier, key.ctrl);
        modifiers.setFlag(Qt::ShiftModifier, key.shift);
        modifiers.setFlag(Qt::AltModifier, key.alt);
        auto* shortcut = new QShortcut(QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(qtKey(key.key)))),
                                       window_);
        shortcut->setContext(Qt::WindowShortcut);
        const std::int32_t id = key.menuId;
        QObject::connect(shortcut, &QShortcut::activated, this, [this, id] { run(id, kCommandFromAccelerator); });
        shortcuts_.push_back(shortcut);
    }
}

std::int32_t QtMenuHost::trackPopup(std::uintptr_t popup, int x, int y) {
    auto* menu = static_cast<QMenu*>(widgetOf(popup));
    // Choosing an item also emits its triggered signal before exec returns. The flag makes run
    // ignore that signal, so the command is not carried out here as well as by the caller that
    // gets the id.
    tracking_ = true;
    QAction* chosen = menu->exec(QPoint(x, y));
    tracking_ = false;
    // Closing the menu without a choice answers 0.
    return chosen != nullptr ? chosen->data().toInt() : 0;
}

int QtMenuHost::menuTextHeight() {
    return QFontMetrics(QApplication::font("QMenu")).height();
}

int QtMenuHost::workAreaBottom(int x, int y) {
    // A point outside every screen falls back to the primary one.
    QScreen* screen = QGuiApplication::screenAt(QPoint(x, y));
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    // QRect::bottom() is the last row inside, so adding 1 gives the first row below: top 0 and
    // height 1040 answer 1040. With no screen at all the result is y itself.
    return screen != nullptr ? screen->availableGeometry().bottom() + 1 : y;
}

void QtMenuHost::run(std::int32_t id, int source) {
    // A context menu's choice is carried out by the engine once it closed.
    if (!tracking_ && !routeFrameCommand(id, source)) {
        runMenuCommand(id);  // the arc-interior items
    }
}

void QtMenuHost::followShift(bool held) {
    // Acts on a change only, so a repeating Shift press does not flush the states again and again.
    if (held != shiftMenuMode()) {
        setShiftMenuMode(held);
        flushCommandStates();
    }
}

// Finds the id among the actions that insertItem also added to the window. A missing or disabled
// item answers 0, and the key then passes on to the focused widget.
std::int32_t QtMenuHost::enabledCustomTransformItem(std::int32_t id) const {
    if (window_ == nullptr) return 0;
    for (const QAction* action : window_->actions()) {
        if (action->data().toInt() == id && action->isEnabled()) return id;
    }
    return 0;
}

bool QtMenuHost::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease &&
        event->type() != QEvent::ShortcutOverride) {
        return QObject::eventFilter(watched, event);
    }
    auto* target = qobject_cast<QWidget*>(watched);
    // Dialogs and open menus are windows of their own, so their keys pass through untouched.
    if (target == nullptr || window_ == nullptr || target->window() != window_) {
        return false;
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    if (key.key() == Qt::Key_Shift) {
        // A ShortcutOverride comes ahead of the press itself, so only the press and the release
        // switch the mode. Shift is never consumed, and widgets still see it.
        if (event->type() != QEvent::ShortcutOverride) followShift(event->type() == QEvent::KeyPress);
        return false;
    }
    if (event->type() == QEvent::KeyRelease) {
        return false;
    }
    const char16_t pressed = engineKey(key);
    const Qt::KeyboardModifiers modifiers = key.modifiers();
    std::int32_t id = 0;
    // Alt takes precedence: with Ctrl+Alt and a known key only this lookup is made, and the letter
    // lookup is skipped.
    if ((modifiers & Qt::AltModifier) != 0 && pressed != 0) {
        id = findCommandForKey(installedShortcuts(), pressed);
    } else if ((modifiers & Qt::ControlModifier) != 0) {
        id = findCommandForLetter(installedShortcuts(), pressed, (modifiers & Qt::ShiftModifier) != 0);
    }
    // The comparison is exact, so Ctrl+Shift+1 and digits that carry the keypad modifier do not
    // match. Ctrl+3 gives 3201 + 2 = 3203. The engine's own shortcuts were tried first and win.
    if (id == 0 && modifiers == Qt::ControlModifier && key.key() >= Qt::Key_1 && key.key() <= Qt::Key_9) {
        id = enabledCustomTransformItem(kFirstCustomTransformItem + (key.key() - Qt::Key_1));
    }
    if (id == 0) {
        return false;
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The engine's key comes as a key press, before any shortcut of the
        // window or of a document window (whose own Close takes Ctrl+W) can
        // claim it.
        event->accept();
        return true;
    }
    // A menu brings its states up to date as it opens; a shortcut must too,
    // or it runs what the item did for the selection its menu last saw.
    flushCommandStates();
    run(id, kCommandFromAccelerator);
    return true;
}

}  // namespace trellion
