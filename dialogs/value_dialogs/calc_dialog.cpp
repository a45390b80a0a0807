/*
 * Puts a window around an expression editor whose token row, caret, selection and type-ahead live
 * outside the dialog, behind the free calc functions. Key clicks, typed characters, menu choices
 * and picked objects become calls on that editor, and refresh() then brings the line, the keys and
 * the preview into step with the result. The expression line paints the row and tracks the mouse,
 * and hands keystrokes to the dialog that owns it. Most handlers return early when no edit is
 * active. A repeating timer drives the caret blink and the engine's upkeep while the dialog is
 * open.
 */
#include "dialogs/value_dialogs/calc_dialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <algorithm>
#include <array>
#include <string>

#include "compute/calculator/calc_commands.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "compute/calculator/calc_menus.h"
#include "compute/expressions/token_text.h"
#include "core/tasks/time_base.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/framework/dialog_text_services.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/value_dialogs/calc_line_font.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "interact/picking/object_pick.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/menus/menu_button.h"
#include "shell/app/string_group_text.h"
#include "shell/app/subscript_text.h"

namespace trellion {

namespace {

using namespace calc_dialog_id;
namespace text = value_dialog_text;

constexpr int kTitleGroup = 17;
constexpr int kMessageGroup = 36;
constexpr int kEmptyMessage = 8;
constexpr int kTooComplexMessage = 9;
constexpr int kExpressionGroup = 14;
constexpr int kDigitStringItem = 26;
constexpr int kPlainCalculationForm = 4;
// The two compile statuses for which refreshPreview may show a message in place of the preview.
constexpr int kEmptyStatus = 6;
constexpr int kTooComplexStatus = 7;
// How often the timer asks the editor about the caret. The blink itself is timed by blinkCalcCaret
// from timeNow(), so this is a polling step and not the blink period.
constexpr int kBlinkMs = 15;
// The preview's type size, and the least it shrinks to for a long expression.
constexpr int kPreviewPointSize = 16;
constexpr int kPreviewLeastPointSize = 9;

// Holds no finder until setCalculatorObjectFinder supplies one, so both picking callbacks test it
// before they call it.
CalculatorObjectFinder& objectFinder() {
    static CalculatorObjectFinder finder;
    return finder;
}

// Key ids in rows, as the keypad shows them.
constexpr std::array<std::array<int, 5>, 4> kKeyRows{{
    {1087, 1088, 1089, 1096, Power},
    {1084, 1085, 1086, 1095, OpenParen},
    {1081, 1082, 1083, 1094, CloseParen},
    {FirstDigit, DecimalPoint, Variable, Plus, Backspace},
}};
// In dialog units, like the 16-unit row step used with it: the four rows start at 102, 118, 134
// and 150, and the last one ends at 164, just above the bottom buttons at 170.
constexpr int kKeysTop = 102;

QString keyFace(int id) {
    // Digit ids run on from FirstDigit, so the distance is the digit: FirstDigit + 7 shows 7.
    if (id >= FirstDigit && id <= FirstDigit + 9) return QString::number(id - FirstDigit);
    switch (id) {
        case DecimalPoint:
            // Just a comma or a point can appear here; a locale with some other separator gets the
            // point.
            return QLocale().decimalPoint() == QStringLiteral(",") ? QStringLiteral(",") : QStringLiteral(".");
        case OpenParen: return QStringLiteral("(");
        case CloseParen: return QStringLiteral(")");
        case Plus: return QStringLiteral("+");
        case Plus + 1: return QStringLiteral("\u2212");
        case Plus + 2: return QStringLiteral("\u00d7");
        case Plus + 3: return QStringLiteral("\u00f7");
        case Power: return QStringLiteral("^");
        case Backspace: return QStringLiteral("\u2190");
        // The variable key ends up here while it is being built; showVariableFace puts the face
        // for the current form on it in initDialog.
        default: return QStringLiteral("x");
    }
}

// The variable key's face by form: x, y, θ, r.
QString variableFace(std::int32_t form) {
    switch (form) {
        case 1: return QStringLiteral("y");
        case 2: return QStringLiteral("\u03b8");
        case 3: return QStringLiteral("r");
        default: return QStringLiteral("x");
    }
}

// Preview and Message cover nearly the same area because refreshPreview shows one and hides the
// other. The expression line, the keypad and the menu buttons are not in this template; the
// constructor creates them and gives them their ids.
DialogTemplate calcTemplate() {
    DialogTemplate t{.caption = valueDialogText(text::CalculatorCaption), .size = {200, 190}, .controls = {}};
    t.controls = {
        {.id = PreviewFrame, .kind = ControlKind::GroupBox, .text = {}, .bounds = {6, 4, 188, 52}},
        {.id = Preview, .kind = ControlKind::PushButton, .text = {}, .bounds = {12, 14, 176, 38}},
        {.id = Message, .kind = ControlKind::Label, .text = {}, .bounds = {12, 12, 176, 42}},
        {.id = LineFrame, .kind = ControlKind::GroupBox, .text = {}, .bounds = {6, 60, 188, 36}},
        {.id = dialog_id::Help, .kind = ControlKind::PushButton, .text = valueDialogText(text::Help),
         .bounds = {6, 170, 50, 14}},
        {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = valueDialogText(text::Cancel),
         .bounds = {90, 170, 50, 14}},
        {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = valueDialogText(text::Ok),
         .bounds = {144, 170, 50, 14}},
    };
    return t;
}

// Entries go by control id and cover the controls the constructor adds as well as those of the
// template. A control added to the dialog needs an entry here too if it is to take part in the
// layout.
std::vector<LayoutEntry> calcLayout() {
    std::vector<LayoutEntry> table;
    for (const auto& row : kKeyRows)
        for (int id : row) table.push_back({static_cast<std::uint16_t>(id), 0x24, 0});
    for (int id : {ValuesMenu, FunctionsMenu, UnitsMenu, EquationMenu, dialog_id::Help, dialog_id::Cancel, dialog_id::Ok})
        table.push_back({static_cast<std::uint16_t>(id), 0x24, 0});
    table.push_back({Line, 0x121, 0x24});
    table.push_back({LineFrame, 0x121, 0});
    table.push_back({Preview, 0x91, 0x24});
    table.push_back({PreviewFrame, 0x91, 0});
    table.push_back({Message, 0x94, 0});
    return table;
}

// Returns null when the markup does not parse. Otherwise the caller owns the tree: markupAsPlain
// frees it itself, while fillMenu leaves that to the CalcPopup the item belongs to.
MfsNode* markupTree(const std::u16string& markup) {
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(nullptr, &tree, markup) != 0) return nullptr;
    return tree;
}

// Formatted-text markup as plain text: the item's text, which a menu of
// formatted items draws as formatted text (subscripts and all).
QString markupAsPlain(const std::u16string& markup) {
    MfsNode* tree = markupTree(markup);
    // Markup that cannot be parsed is shown as it stands, so the item still has a text.
    if (tree == nullptr) return QString::fromStdU16String(markup);
    // The first call has no buffer and is made for the size it returns; the second writes into the
    // string made to that size.
    std::string bytes(writeMfsPlainText(tree, nullptr, nullptr), '\0');
    writeMfsPlainText(tree, bytes.data(), nullptr);
    freeMfsTree(tree);
    return QString::fromStdString(bytes);
}

// The pop-up of a menu button: it frees the trees of its items when it goes.
class CalcPopup : public CMfsMenu {
  public:
    using CMfsMenu::CMfsMenu;
    // This body runs before the base menu is torn down, so the actions and their trees can still
    // be reached.
    ~CalcPopup() override {
        for (QAction* item : actions()) freeMfsTree(treeOf(item));
    }
};

// Red sits in the low byte, the reverse of the order QRgb uses: 0xFF8000 gives red 0, green 128
// and blue 255.
QColor colorOf(std::uint32_t bgr) {
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The editor's right and bottom edges lie just outside the rectangle, while QRect built from two
// points includes both corners. Left 0 and right 10 therefore become columns 0 to 9, a width of
// 10.
QRect rectOf(const CalcRect& r) {
    return QRect(QPoint(r.left, r.top), QPoint(r.right - 1, r.bottom - 1));
}

// The editor's drawing on the line's painter.
class LinePainter final : public CalcPainter {
  public:
    explicit LinePainter(QPainter& painter) : painter_(painter) {}
    void fillRect(const CalcRect& rect, std::uint32_t colour) override { painter_.fillRect(rectOf(rect), colorOf(colour)); }
    // The box is the background of a selected token and the outline of a value box; other looks
    // leave it unused. Both are painted before the text, which would otherwise be covered by the
    // selection colour.
    void drawToken(std::u16string_view tokenText, int x, int baseline, bool italic, CalcTokenLook look,
                   const CalcRect& box) override {
        QFont font = calcLineFont();
        font.setItalic(italic);
        painter_.setFont(font);
        if (look == CalcTokenLook::Selected) {
            // The window colour darkened by 25 per component.
            const QColor window = QApplication::palette().color(QPalette::Base);
            painter_.fillRect(rectOf(box), QColor(std::max(window.red() - 25, 0), std::max(window.green() - 25, 0),
                                                  std::max(window.blue() - 25, 0)));
        }
        if (look == CalcTokenLook::ValueBox) {
            painter_.setPen(Qt::black);
            painter_.drawRect(rectOf(box));
        }
        painter_.setPen(look == CalcTokenLook::Error ? QColor(Qt::red) : QColor(Qt::black));
        drawSubscriptRuns(painter_, QPointF(x, baseline),
                          subscriptRuns(QString::fromUtf16(tokenText.data(), static_cast<qsizetype>(tokenText.size()))),
                          font);
    }
    void drawCaret(const CalcRect& rect) override { painter_.fillRect(rectOf(rect), Qt::black); }

  private:
    QPainter& painter_;
};

// Gives null when the widget's window is not a calculator dialog, so callers test the result.
CCalcDialog* dialogOf(QWidget* widget) {
    return dynamic_cast<CCalcDialog*>(widget->window());
}

}  // namespace

// Passing an empty finder turns picking off: nothing is tracked as a hit and commit returns an
// empty callback.
void setCalculatorObjectFinder(CalculatorObjectFinder finder) {
    objectFinder() = std::move(finder);
}

KeypadKey::KeypadKey(const QString& face, QWidget* parent) : QPushButton(face, parent) {
    // A click must not pull the keyboard focus off the expression line, or the next typed
    // character would go astray.
    setFocusPolicy(Qt::NoFocus);
    flashTimer_.setSingleShot(true);
    flashTimer_.setInterval(kKeyFlashMs);
    connect(&flashTimer_, &QTimer::timeout, this, [this] {
        flashing_ = false;
        setDown(false);
    });
}

void KeypadKey::setFace(const QString& face) {
    setText(face);
    update();
}

// Shows the key pressed without clicking it, so no token is inserted. Starting a running timer
// restarts it: with quick repeats the key stays down until the interval has passed since the last
// one.
void KeypadKey::flash() {
    flashing_ = true;
    setDown(true);
    flashTimer_.start();
}

void KeypadKey::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // The style draws the bevel with no label, since the label is drawn below in a larger and
    // sometimes italic font.
    option.text.clear();
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    QFont face = font();
    face.setPointSizeF(face.pointSizeF() * 1.2);
    // The slant is decided by the face text, so it follows setFace when the variable changes from
    // x to y, r or theta; digits and operators stay upright.
    face.setItalic(text() == QStringLiteral("x") || text() == QStringLiteral("y") || text() == QStringLiteral("r") ||
                   text() == QStringLiteral("\u03b8"));
    painter.setFont(face);
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The label shifts one pixel right and down with the pressed bevel.
    painter.drawText(rect().translated(isDown() ? QPoint(1, 1) : QPoint()), Qt::AlignCenter, text());
}

CalcExpressionLine::CalcExpressionLine(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::IBeamCursor);
    // Tells Qt not to clear the widget before painting, which obliges paintEvent to cover every
    // pixel itself.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CalcExpressionLine::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The fill comes before the check for an active edit because the background has to be painted
    // in either case.
    painter.fillRect(rect(), QApplication::palette().color(QPalette::Base));
    if (!calcEditActive()) return;
    LinePainter drawing(painter);
    drawCalcExpression(drawing);
}

void CalcExpressionLine::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (!calcEditActive()) return;
    // The text area is in the line's own coordinates, the same ones the mouse handlers pass on. It
    // must be set before the layout that depends on it. A resize that comes before an edit is
    // active is made good by initDialog.
    setCalcTextArea({0, 0, width(), height()});
    layoutCalcExpression();
}

// The selection is updated and the line repainted at once, but the dialog's refresh is queued. The
// dialog is the context object of that queued call, so Qt drops the call if the dialog is
// destroyed first.
void CalcExpressionLine::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !calcEditActive()) return;
    setFocus(Qt::MouseFocusReason);
    const QPoint at = event->position().toPoint();
    trackCalcSelection(at.x(), at.y(), (event->modifiers() & Qt::ShiftModifier) != 0, timeNow());
    update();
    // The keys and the preview follow once the press is over.
    if (CCalcDialog* dialog = dialogOf(this))
        QMetaObject::invokeMethod(dialog, [dialog] { dialog->refresh(); }, Qt::QueuedConnection);
}

// Qt reports the second press of a double click as this event and not as a press. Passing it on
// lets trackCalcSelection see that press with its own time.
void CalcExpressionLine::mouseDoubleClickEvent(QMouseEvent* event) {
    mousePressEvent(event);
}

void CalcExpressionLine::mouseMoveEvent(QMouseEvent* event) {
    // Moves count just while the editor holds a press. The drag repaints the line alone; the keys
    // and the preview catch up on release.
    if (!calcEditActive() || !calcPointerDown()) return;
    const QPoint at = event->position().toPoint();
    moveCalcPointer(at.x(), at.y());
    update();
}

void CalcExpressionLine::mouseReleaseEvent(QMouseEvent*) {
    if (!calcEditActive() || !calcPointerDown()) return;
    releaseCalcPointer();
    if (CCalcDialog* dialog = dialogOf(this)) dialog->refresh();
}

void CalcExpressionLine::keyPressEvent(QKeyEvent* event) {
    CCalcDialog* dialog = dialogOf(this);
    // A key the dialog refuses goes to QWidget, which ignores it, and Qt then offers it to the
    // parent widget.
    if (dialog != nullptr && dialog->handleKey(event)) return;
    QWidget::keyPressEvent(event);
}

// Tab is the editor's (type-ahead), not the focus chain's.
bool CalcExpressionLine::focusNextPrevChild(bool) {
    // With false returned, Qt goes on to deliver Tab to keyPressEvent, where handleKey can use it.
    return false;
}

CCalcDialog::CCalcDialog(int titleItem, QWidget* parent)
    : CVQDDialog({}, calcTemplate(), nullptr, true, parent) {
    setObjectName(QStringLiteral("CCalcDialog"));
    setCaption(groupText(kTitleGroup, titleItem));
    // runMenu shows its pop-up through this member and expects the chosen action back, or null
    // when the menu was dismissed.
    execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
    const QFont dialogFont = font();
    for (std::size_t row = 0; row < kKeyRows.size(); ++row) {
        for (std::size_t column = 0; column < kKeyRows[row].size(); ++column) {
            const int id = kKeyRows[row][column];
            auto* key = new KeypadKey(keyFace(id), this);
            // Columns step by 24 units and rows by 16. The open parenthesis in row 1, column 4
            // lands at x = 6 + 96 = 102 and y = 118, and ends at 124, clear of the menu buttons at
            // 130.
            key->setGeometry(dialogUnitsToPixels(
                {6 + 24 * static_cast<int>(column), kKeysTop + 16 * static_cast<int>(row), 22, 14}, dialogFont));
            setControlId(key, id);
            // The id is captured by value, so each key goes on sending its own id after the loop
            // has moved on.
            connect(key, &QPushButton::clicked, this, [this, id] { pressKey(id); });
        }
    }
    const std::array<std::pair<int, int>, 4> menus{{{ValuesMenu, text::ValuesMenu},
                                                   {FunctionsMenu, text::FunctionsMenu},
                                                   {UnitsMenu, text::UnitsMenu},
                                                   {EquationMenu, text::EquationMenu}}};
    for (std::size_t i = 0; i < menus.size(); ++i) {
        auto* button = new CMenuButton(valueDialogText(menus[i].second), menus[i].first, this);
        button->setGeometry(dialogUnitsToPixels({130, kKeysTop + 16 * static_cast<int>(i), 64, 14}, dialogFont));
        button->setFocusPolicy(Qt::NoFocus);
        setControlId(button, menus[i].first);
        // Copied for the callback, because the menus array is local to the constructor and is gone
        // by the time a button is pressed.
        const int id = menus[i].first;
        button->sendCommand = [this, id](int) { runMenu(id); };
    }
    line_ = new CalcExpressionLine(this);
    // Leaves a margin of 6 units at each side within the line's frame, which spans x 6 to 194.
    line_->setGeometry(dialogUnitsToPixels({12, 70, 176, 22}, dialogFont));
    setControlId(line_, Line);
    preview_ = static_cast<QPushButton*>(dialogControl(this, Preview));
    preview_->setFlat(true);
    preview_->setFocusPolicy(Qt::NoFocus);
    QFont previewFont = preview_->font();
    previewFont.setPointSize(kPreviewPointSize);
    preview_->setFont(previewFont);
    // A click on a name the preview lists takes that name.
    preview_->installEventFilter(this);
    message_ = static_cast<QLabel*>(dialogControl(this, Message));
    message_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // With no focus on these buttons, Space types into the expression instead of pressing one of
    // them.
    for (int id : {dialog_id::Ok, dialog_id::Cancel, dialog_id::Help})
        static_cast<QPushButton*>(dialogControl(this, id))->setFocusPolicy(Qt::NoFocus);
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // Moves must arrive with no button held as well, since mouseMoveEvent changes the cursor over
    // the divider.
    setMouseTracking(true);
    setDialogLayout(true, calcLayout());
    setObjectPicking({.track = [](QPointF at) { return objectFinder() && objectFinder()(at) != nullptr; },
                      .commit = [this](QPointF at) -> ApplyCallback {
                          // The object is looked up when the pick is committed, while the
                          // insertion waits until the returned callback is run. The callback holds
                          // the bare pointer, so the object has to live until then. Empty space
                          // yields an empty callback.
                          GObj* obj = objectFinder() ? objectFinder()(at) : nullptr;
                          if (obj == nullptr) return {};
                          return [this, obj](void*) {
                              insertPicked(obj);
                              return 0;
                          };
                      }});
    connect(&blink_, &QTimer::timeout, this, [this] {
        if (!calcEditActive()) return;
        // The preview and the line are redrawn just on ticks where the editor reports a change.
        if (blinkCalcCaret(timeNow())) {
            refreshPreview();
            line_->update();
        }
        // Runs on every tick with an active edit, whether or not the caret changed.
        syncEngineAfterInput(false);
    });
}

CCalcDialog::~CCalcDialog() {
    // The tick handler uses line_ and the preview, so it is stopped before the dialog's parts go.
    blink_.stop();
}

bool CCalcDialog::rememberedPosition(bool store, QPoint* point) {
    // The position is kept in dialogsState() and not in the dialog, so it can outlast this object.
    return exchangeRememberedPosition(dialogsState().calculatorPosition, store, point);
}

// Gives null when the id belongs to no keypad key, which flashKey relies on. initDialog and
// refreshKeys use the result directly, so the ids they name have to stay in kKeyRows.
KeypadKey* CCalcDialog::key(int id) const {
    return dynamic_cast<KeypadKey*>(dialogControl(const_cast<CCalcDialog*>(this), id));
}

CMenuButton* CCalcDialog::menuButton(int id) const {
    return dynamic_cast<CMenuButton*>(dialogControl(const_cast<CCalcDialog*>(this), id));
}

// The text area is set before the layout that uses it, and refreshKeys runs before refreshPreview
// because it stores the status the preview reads. The timer starts last, once the controls are
// ready.
void CCalcDialog::initDialog() {
    if (calcEditActive()) {
        setCalcTextArea({0, 0, line_->width(), line_->height()});
        layoutCalcExpression();
    }
    // A plain calculation has no variable and no equation to choose. The decimal point moves to
    // the variable's place and zero widens over the gap: in template units the point goes from x
    // 30 to 54, and zero then spans 6 to 52.
    if (calcForm() == kPlainCalculationForm) {
        QWidget* equation = dialogControl(this, EquationMenu);
        equation->hide();
        equation->setEnabled(false);
        KeypadKey* variable = key(Variable);
        KeypadKey* point = key(DecimalPoint);
        KeypadKey* zero = key(FirstDigit);
        variable->hide();
        // Taken before the move, since zero is stretched to the right edge of the place the point
        // is about to leave.
        const QRect pointPlace = point->geometry();
        point->move(variable->pos());
        zero->setGeometry(QRect(zero->geometry().topLeft(), QPoint(pointPlace.right(), zero->geometry().bottom())));
    }
    showVariableFace();
    // Forced, because the keys need their first states even if the status block reports no change.
    refreshKeys(true);
    refreshPreview();
    blink_.start(kBlinkMs);
}

// Called again after a choice from the equation menu, which may have changed the form.
void CCalcDialog::showVariableFace() {
    key(Variable)->setFace(variableFace(calcForm()));
}

void CCalcDialog::refreshKeys(bool force) {
    if (!calcEditActive()) return;
    const CalcStatusBlock block = getCalcStatusBlock();
    // Stored before the early return below, because refreshPreview chooses between message and
    // preview by it even when no key state has changed.
    status_ = block.compileStatus;
    if (!block.changed && !force) return;
    const CalcKeyStates& keys = block.keys;
    for (int digit = 0; digit <= 9; ++digit) key(FirstDigit + digit)->setEnabled(keys.digits);
    key(DecimalPoint)->setEnabled(keys.decimalPoint);
    for (int id = Plus; id <= Power; ++id) key(id)->setEnabled(keys.binaryOperators);
    // A sign minus may come where a two-operand operator may not.
    key(Plus + 1)->setEnabled(keys.minus);
    key(OpenParen)->setEnabled(keys.names);
    // The form is tested here as well, so the hidden key stays disabled in a plain calculation.
    key(Variable)->setEnabled(keys.names && calcForm() != kPlainCalculationForm);
    menuButton(ValuesMenu)->setEnabled(keys.names);
    menuButton(FunctionsMenu)->setEnabled(keys.names);
    key(CloseParen)->setEnabled(keys.closingParenthesis);
    menuButton(UnitsMenu)->setEnabled(keys.units);
    key(Backspace)->setEnabled(keys.canDeleteBackwards);
    auto* ok = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok));
    auto* cancel = static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel));
    ok->setEnabled(keys.canCommit);
    // Return means OK only: while OK cannot be chosen no button is the
    // default, so nothing draws as the one Return presses.
    ok->setDefault(keys.canCommit);
    cancel->setDefault(false);
}

void CCalcDialog::returnPressed() {
    // A name being typed is finished first, and an unfinished expression is
    // never thrown away: Return does nothing until OK can be chosen.
    if (!calcTypeAheadBuffer().empty()) {
        // This press goes to the name alone, with a beep if it could not be taken. Accepting the
        // expression needs another Return.
        if (!takeCalcTypedName()) dialogBeep();
        refresh();
        return;
    }
    // Forced so that the test of the OK button below sees the editor's present state and not that
    // of the last refresh.
    refreshKeys(true);
    if (static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok))->isEnabled()) {
        accept();
        return;
    }
    dialogBeep();
}

// Relies on status_ as refreshKeys last stored it, so callers that changed the expression refresh
// the keys first. The blink handler may call it alone.
void CCalcDialog::refreshPreview() {
    if (!calcEditActive()) return;
    updateCalcPreview();
    // The names a typed beginning may go on to show even in an empty line:
    // else the first name typed shows nothing until the next key.
    if ((status_ == kEmptyStatus || status_ == kTooComplexStatus) && !calcShowsCandidates()) {
        preview_->hide();
        message_->setText(groupText(kMessageGroup, status_ == kEmptyStatus ? kEmptyMessage : kTooComplexMessage));
        message_->show();
    } else {
        // A calculation shows the part of its row that was evaluated and the
        // value; a function its left-hand side alone, the line above holding
        // its definition.
        const CalcPreview& preview = calcPreview();
        QString shown;
        if (calcForm() == kPlainCalculationForm) {
            const int cells = calcTokenCount();
            for (std::size_t i = 0; i < preview.previewRow.size(); ++i) {
                // The evaluated row can be longer than the typed one. With 3 tokens typed and 5 in
                // previewRow, cells 0 to 2 take the editor's own cell text and cells 3 and 4 are
                // spelled out from their tokens.
                if (static_cast<int>(i) < cells) {
                    shown += QString::fromStdU16String(calcPreviewCellText(static_cast<int>(i)));
                } else {
                    bool named = false;
                    shown += QString::fromStdU16String(tokenToText(preview.previewRow[i], false, &named));
                }
            }
        }
        shown += QString::fromStdU16String(preview.text);
        // Keeps the full text, as the button may get a shortened one. fitPreview starts again from
        // this, and candidateAt compares the two to learn whether anything was cut.
        previewText_ = shown;
        fitPreview();
        preview_->show();
        message_->hide();
    }
    // Every refresh gives the focus back to the line, including those started by the blink timer.
    line_->setFocus(Qt::OtherFocusReason);
}

void CCalcDialog::fitPreview() {
    QFont font = preview_->font();
    // Starts from the full size each time, so the text grows back when it gets shorter or the
    // dialog wider. A text that first fits at 12 points is reached after four steps down from 16.
    font.setPointSize(kPreviewPointSize);
    const int room = preview_->contentsRect().width() -
                     2 * preview_->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, preview_);
    QString shown = previewText_;
    const auto width = [&shown](const QFont& on) { return subscriptRunsWidth(subscriptRuns(shown), on); };
    while (font.pointSize() > kPreviewLeastPointSize && width(font) > room) font.setPointSize(font.pointSize() - 1);
    // If even the least size is too wide, the beginning is cut, which keeps the value at the end
    // of a calculation in view.
    if (width(font) > room) shown = QFontMetrics(font).elidedText(shown, Qt::ElideLeft, std::max(room, 0));
    preview_->setFont(font);
    preview_->setText(shown);
}

// The order counts: the layout comes before the repaint that draws it, and refreshKeys stores the
// status before refreshPreview reads it.
void CCalcDialog::refresh() {
    if (!calcEditActive()) return;
    layoutCalcExpression();
    refreshKeys(false);
    refreshPreview();
    line_->update();
}

void CCalcDialog::flashKey(int id) {
    if (KeypadKey* pressed = key(id)) pressed->flash();
}

void CCalcDialog::pressKey(int id) {
    if (!calcEditActive()) return;
    // These ids lie in the same order as the lowest tokens, so the distance from FirstDigit is the
    // token: FirstDigit + 7 inserts token 7. Reordering either set breaks this and the reverse
    // mapping in typedChar.
    if (id >= FirstDigit && id <= CloseParen) {
        insertCalcToken(static_cast<ExprToken>(id - FirstDigit));
    } else if (id >= Plus && id <= Power) {
        // Operator keys keep a fixed distance from their tokens; an id of 1095 in this range gives
        // token 4098. typedChar goes back the other way by counting from kOpAdd.
        insertCalcToken(static_cast<ExprToken>(id + 3003));
    } else if (id == Backspace) {
        handleCalcEditKey(kCalcKeyBackspace, false);
    } else if (id == Variable && calcForm() != kPlainCalculationForm) {
        insertCalcToken(kTokenVariable);
    }
    refresh();
}

void CCalcDialog::typedChar(QChar c) {
    // The locale's separator is turned into the character at index 10 of the digit string, right
    // after ten digits' worth of places, or into a point if the string is too short to have one.
    if (c == QLocale().decimalPoint().front()) {
        const QString digits = groupText(kExpressionGroup, kDigitStringItem);
        c = digits.size() > 10 ? digits[10] : QChar(u'.');
    }
    const int before = calcTokenCount();
    handleCalcCharInput(c.unicode());
    // A key flashes when the row has grown, and the token just before the caret tells which one:
    // typing 7 flashes the 7 key. A character that merely extends a name, or replaces one selected
    // token by another, leaves the count as it was and flashes nothing.
    if (calcTokenCount() > before && calcCaret() > 0) {
        const ExprToken token = calcRowTokens()[static_cast<std::size_t>(calcCaret() - 1)];
        if (token == kTokenVariable) flashKey(Variable);
        else if (token <= kTokenCloseParen) flashKey(FirstDigit + token);
        else if (token >= kOpAdd && token <= kOpPower) flashKey(Plus + (token - kOpAdd));
    }
    refresh();
}

// Returns true when the key is used up. False lets the caller pass it on to the base class.
bool CCalcDialog::handleKey(QKeyEvent* event) {
    if (!calcEditActive()) return false;
    const bool shift = (event->modifiers() & Qt::ShiftModifier) != 0;
    // The tuple holds copies, so the state before an input can be compared with the state after it
    // to tell whether the editor took the character.
    const auto snapshot = [] {
        // A character the rest of a name takes in silence is taken too: it
        // must not go on to the dialog (a "(" would press the "(" key).
        return std::tuple(calcRowTokens(), calcCaret(), calcAnchor(), std::u16string(calcTypeAheadBuffer()),
                          std::u16string(calcPendingTail()));
    };
    switch (event->key()) {
        case Qt::Key_Tab: {
            const auto before = snapshot();
            handleCalcCharInput(u'\t');
            refresh();
            return snapshot() != before;
        }
        case Qt::Key_Space:
            handleCalcCharInput(u' ');
            refresh();
            // Reported as used even if the editor did nothing with it, so Space is not passed on
            // to the dialog.
            return true;
        case Qt::Key_End: handleCalcEditKey(kCalcKeyEnd, shift); refresh(); return true;
        case Qt::Key_Home: handleCalcEditKey(kCalcKeyHome, shift); refresh(); return true;
        case Qt::Key_Left: handleCalcEditKey(kCalcKeyLeft, shift); refresh(); return true;
        case Qt::Key_Right: handleCalcEditKey(kCalcKeyRight, shift); refresh(); return true;
        case Qt::Key_Up: handleCalcEditKey(kCalcKeyUp, shift); refresh(); return true;
        case Qt::Key_Down: handleCalcEditKey(kCalcKeyDown, shift); refresh(); return true;
        case Qt::Key_Delete: handleCalcEditKey(kCalcKeyDelete, shift); refresh(); return true;
        case Qt::Key_Backspace:
            handleCalcEditKey(kCalcKeyBackspace, false);
            flashKey(Backspace);
            refresh();
            return true;
        case Qt::Key_Return:
        // Used up in either case; a Return that cannot be carried out ends in a beep and does not
        // reach the base dialog.
        case Qt::Key_Enter: returnPressed(); return true;
        case Qt::Key_Escape: reject(); return true;
        default: break;
    }
    const Qt::KeyboardModifiers mods = event->modifiers();
    // Ctrl together with Alt is let through to the typing below, because AltGr characters arrive
    // that way on Windows. Of the other Ctrl combinations Select All alone is handled, and the
    // rest are left to the dialog.
    if ((mods & Qt::ControlModifier) != 0 && (mods & Qt::AltModifier) == 0) {
        if (event->matches(QKeySequence::SelectAll)) {
            handleCalcEditKey(kCalcKeySelectAll, false);
            refresh();
            return true;
        }
        return false;
    }
    const QString typed = event->text();
    // Keys without text, control characters and texts of several characters are not typing.
    if (typed.size() != 1 || !typed[0].isPrint()) return false;
    const auto before = snapshot();
    typedChar(typed[0]);
    return snapshot() != before;
}

void CCalcDialog::keyPressEvent(QKeyEvent* event) {
    // Reached when the focus is not on the expression line, or when the line has passed a key on.
    if (handleKey(event)) return;
    CVQDDialog::keyPressEvent(event);
}

// Finds the name under x, or -1. Take contents from 0 to 200, names 40 and 60 wide and a gap of
// 10: the text is 110 wide and starts at 45, so x from 40 to 89 gives 0, x from 90 to 159 gives 1,
// and anything outside gives -1.
int CCalcDialog::candidateAt(int x) const {
    const std::vector<CalcCandidate>& candidates = calcCandidates();
    // Only the list as laid out whole maps back to its names.
    if (!calcShowsCandidates() || preview_->text() != previewText_) return -1;
    const QFont font = preview_->font();
    const auto width = [&font](const QString& text) { return subscriptRunsWidth(subscriptRuns(text), font); };
    const QRect room = preview_->contentsRect();
    // Has to match the three spaces between the names in the preview text; another separator there
    // would shift every hit after the first name.
    const int gap = width(QStringLiteral("   "));
    // The names sit centred, a gap apart; each takes half the gap beside it.
    int start = room.left() + (room.width() - width(previewText_)) / 2;
    if (x < start - gap / 2) return -1;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        const int end = start + width(QString::fromStdU16String(candidates[i].name));
        if (x < end + gap / 2) return static_cast<int>(i);
        start = end + gap;
    }
    return -1;
}

bool CCalcDialog::eventFilter(QObject* watched, QEvent* event) {
    // The button cannot draw subscripts itself, so the whole paint is replaced, and returning true
    // keeps the button from painting over it. Text without subscripts takes the normal path.
    if (watched == preview_ && event->type() == QEvent::Paint && hasSubscript(preview_->text())) {
        // Names with subscripts show them as the sketch does.
        QPainter painter(preview_);
        const std::vector<SubscriptRun> runs = subscriptRuns(preview_->text());
        const QFont font = preview_->font();
        const QFontMetrics metrics(font);
        const QRect room = preview_->contentsRect();
        const int left = room.left() + (room.width() - subscriptRunsWidth(runs, font)) / 2;
        // Centres the line of text and then goes down by the ascent: a height of 60 with text 20
        // high and an ascent of 15 gives 20 + 15 = 35 below the top.
        const int baseline = room.top() + (room.height() - metrics.height()) / 2 + metrics.ascent();
        painter.setPen(preview_->palette().color(QPalette::ButtonText));
        drawSubscriptRuns(painter, QPointF(left, baseline), runs, font);
        return true;
    }
    if (watched == preview_ && event->type() == QEvent::MouseButtonRelease && calcEditActive()) {
        const auto* release = static_cast<QMouseEvent*>(event);
        // Other buttons, and clicks beside the names, give -1 and go on to the base filter.
        const int index = release->button() == Qt::LeftButton ? candidateAt(release->position().toPoint().x()) : -1;
        if (index >= 0) {
            chooseCalcCandidate(static_cast<std::size_t>(index));
            refresh();
            return true;
        }
    }
    return CVQDDialog::eventFilter(watched, event);
}

void CCalcDialog::fillMenu(int button, QMenu* menu) {
    // A menu of formatted items draws every item from its tree: names keep
    // their subscripts, and all items look alike.
    auto* formatted = dynamic_cast<CMfsMenu*>(menu);
    const auto add = [menu, formatted](const std::u16string& markup, const QString& text) {
        // Without a formatted menu, or with markup that does not parse, the item becomes an
        // ordinary action with the plain text.
        MfsNode* tree = formatted != nullptr ? markupTree(markup) : nullptr;
        QAction* item = tree != nullptr ? formatted->appendMfsItem(tree, 0) : menu->addAction(QString());
        item->setText(text);
        item->setCheckable(false);
        // Items begin with invalid data, which is how runMenu tells the title from a real entry.
        item->setData(QVariant());
        return item;
    };
    CMenuButton* owner = menuButton(button);
    QString title = owner->text();
    title.remove(u'&');
    std::u16string quoted;
    for (QChar c : title) {
        // The title goes between single quotes in the markup, so a quote inside it is escaped:
        // it's becomes it\'s.
        if (c == u'\'') quoted += u'\\';
        quoted += c.unicode();
    }
    add(u"<T'" + quoted + u"'>", title)->setEnabled(false);
    menu->addSeparator();
    // Entries left from an earlier menu go before this one's are built, since the list is shared.
    clearCalcMenuEntries();
    int first = 0;
    // The menu buttons' ids have to follow the order of CalcMenu, because the distance from
    // ValuesMenu selects the menu.
    const int count = buildCalcMenu(static_cast<CalcMenu>(button - ValuesMenu), &first);
    for (int i = 0; i < count; ++i) {
        const CalcMenuEntry* entry = calcMenuEntryAt(first + i);
        if (entry == nullptr) break;
        if (entry->separatorBefore) menu->addSeparator();
        // π, e and the variable in italics.
        const bool italic = entry->token == kTokenVariable || entry->token == kTokenPi || entry->token == kTokenE;
        QAction* item = add(italic ? u"<SS2" + entry->markup + u">" : entry->markup, markupAsPlain(entry->markup));
        // The key, not the position in the menu, is what runMenu later finds the entry by.
        item->setData(entry->key);
        if (entry->checked) {
            item->setCheckable(true);
            item->setChecked(true);
        }
        if (italic) {
            // The markup slants a formatted item; the font does the same for an item that fell
            // back to plain text.
            QFont font = item->font();
            font.setItalic(true);
            item->setFont(font);
        }
    }
}

void CCalcDialog::runMenu(int button) {
    if (!calcEditActive()) return;
    CMenuButton* owner = menuButton(button);
    CalcPopup menu(this);
    fillMenu(button, &menu);
    // The hovered item's object shows highlighted in the sketch while the
    // menu is open.
    connect(&menu, &QMenu::hovered, this, [](QAction* item) {
        // The title has no valid data, so hovering it clears the highlight instead of keeping the
        // last object lit.
        const CalcMenuEntry* entry = item->data().isValid() ? findCalcMenuEntry(item->data().toInt()) : nullptr;
        setHighlightedObject(entry != nullptr ? entry->object : nullptr);
    });
    // The pop-up opens at the button's top left corner, over the button itself.
    QAction* chosen = execMenu(&menu, owner->mapToGlobal(QPoint(0, 0)));
    // Done whether an item was chosen or the menu dismissed, so no highlight outlives the pop-up.
    setHighlightedObject(nullptr);
    if (chosen != nullptr && chosen->data().isValid() && chooseCalcMenuEntry(chosen->data().toInt())) {
        if (button == EquationMenu) showVariableFace();
        refresh();
    }
    // The entries have to last until here: the hover handler and chooseCalcMenuEntry both look
    // them up by key.
    clearCalcMenuEntries();
}

bool CCalcDialog::insertPicked(GObj* obj) {
    const bool inserted = calcPickObject(obj);
    // Refreshes even when the object was refused; the return value tells the caller which it was.
    refresh();
    return inserted;
}

// The band runs from the preview frame's bottom to the top of the line, in the template's placing
// units 56 to 70. It therefore also takes in the upper edge of the line's frame.
bool CCalcDialog::inDividerBand(QPoint at) const {
    const QRect frame = dialogControl(const_cast<CCalcDialog*>(this), PreviewFrame)->geometry();
    return at.y() > frame.bottom() && at.y() < line_->geometry().top() && at.x() >= frame.left() &&
           at.x() <= frame.right();
}

void CCalcDialog::moveDivider(int dy) {
    QWidget* frame = dialogControl(this, PreviewFrame);
    QWidget* lineFrame = dialogControl(this, LineFrame);
    // Each side keeps its least height.
    dy = std::max(dy, kCalcDividerMinimum - frame->height());
    dy = std::min(dy, line_->height() - kCalcDividerMinimum);
    if (dy == 0) return;
    for (QWidget* above : {frame, static_cast<QWidget*>(preview_), static_cast<QWidget*>(message_)}) {
        QRect r = above->geometry();
        // One edge moves and the opposite one stays, so the outer outline of the two areas does
        // not change.
        r.setBottom(r.bottom() + dy);
        above->setGeometry(r);
    }
    for (QWidget* below : {static_cast<QWidget*>(line_), lineFrame}) {
        QRect r = below->geometry();
        r.setTop(r.top() + dy);
        below->setGeometry(r);
    }
}

void CCalcDialog::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && inDividerBand(event->position().toPoint())) {
        dragging_ = true;
        dragY_ = event->position().toPoint().y();
        return;
    }
    CVQDDialog::mousePressEvent(event);
}

void CCalcDialog::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    if (dragging_) {
        const int before = line_->geometry().top();
        moveDivider(at.y() - dragY_);
        // Advances by the distance the divider really moved, not by the pointer's. If the pointer
        // goes 30 down but the limit allows 10, it has to come back 20 before the divider follows
        // again.
        dragY_ += line_->geometry().top() - before;
        return;
    }
    setCursor(inDividerBand(at) ? Qt::SizeVerCursor : Qt::ArrowCursor);
    CVQDDialog::mouseMoveEvent(event);
}

void CCalcDialog::mouseReleaseEvent(QMouseEvent* event) {
    // The release of any button ends the drag.
    dragging_ = false;
    CVQDDialog::mouseReleaseEvent(event);
}

void CCalcDialog::resizeEvent(QResizeEvent* event) {
    CVQDDialog::resizeEvent(event);
    // The layout may leave a side under its least height.
    moveDivider(0);
    // The fitting type size depends on the width, so the text is fitted again from its full form.
    if (preview_ != nullptr && !previewText_.isEmpty()) fitPreview();
}

}  // namespace trellion
