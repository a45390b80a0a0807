/*
 * Gives a number field two sources for its value: the number last set by code, and the text once
 * the user has edited it. An edit marks the field changed, drops refused characters and sends the
 * parent one event; a read through getValue then parses the text. With a data exchange, a text
 * that does not parse fails the exchange and raises an alert. The alert and the focus handlers
 * share dialogsState().alertEdit, which marks that an alert was raised until the next focus change
 * clears it.
 */
#include "dialogs/controls/smart_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <array>
#include <cmath>

#include "compute/expressions/number_entry.h"
#include "core/styles/display_metrics.h"
#include "dialogs/framework/dialog_texts.h"
#include "dialogs/dialogs_state.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/symbols/typed_characters.h"
#include "model/sketch/current_sketch.h"

namespace trellion {

namespace {

constexpr int kTextLimit = 256;

// The leading space is a slot that the decimal separator overwrites, so spaces are refused. With a
// comma as separator the set holds both the comma and the point.
QString defaultAllowedChars() {
    QString set = QStringLiteral(" 01234567890.+-*/^()p");
    set[0] = QChar(decimalSeparator());
    for (QChar& c : set) c = typedCharPartner(c);
    return set;
}

// Parsing reads the front sketch's units when no sketch is current.
class FrontSketchScope {
  public:
    // Only a scope that put the front sketch in takes it out again; a sketch that was already
    // current stays so after parsing.
    FrontSketchScope() : made_(currentSketch() == nullptr && frontSketch() != nullptr) {
        if (made_) setCurrentSketch(frontSketch());
    }
    ~FrontSketchScope() {
        if (made_) setCurrentSketch(nullptr);
    }

  private:
    bool made_;
};

}  // namespace

QChar typedCharPartner(QChar c) {
    char16_t character = c.unicode();
    translateTypedChar(&character);
    return QChar(character);
}

SmartEdit::SmartEdit(QWidget* parent, std::optional<QString> allowed, bool escapeToMainWindow)
    : QLineEdit(parent), escapeToMainWindow_(escapeToMainWindow) {
    if (allowed) {
        allowed_ = *allowed;
        // Key presses are translated before the text is filtered, so the set has to hold the
        // translated characters as well.
        for (QChar& c : allowed_) c = typedCharPartner(c);
    } else {
        allowed_ = defaultAllowedChars();
    }
    setMaxLength(kTextLimit);
    dialogsState().alertShowing = false;
    // textEdited reports the user's edits but not setText, so showing a number neither marks the
    // field changed nor notifies the parent.
    connect(this, &QLineEdit::textEdited, this, [this] { textUpdated(); });
}

// The shared state must not keep pointing to a deleted edit.
SmartEdit::~SmartEdit() {
    if (dialogsState().alertEdit == this) dialogsState().alertEdit = nullptr;
}

void SmartEdit::showNumber(double value) {
    std::array<char16_t, kTextLimit> buffer{};
    const std::size_t length = formatNumberOrPiText(buffer.data(), value, buffer.size() - 1, precision_);
    QString text = QString::fromUtf16(buffer.data(), static_cast<qsizetype>(length));
    const QChar separator(decimalSeparator());
    // A field that refuses the separator shows whole numbers by cutting, not rounding: 12.7
    // becomes 12, and .5 leaves nothing and becomes 0.
    if (!allowed_.contains(separator)) {
        const qsizetype cut = text.lastIndexOf(separator);
        if (cut >= 0) text.truncate(cut);
        if (text.isEmpty()) text = QStringLiteral("0");
    }
    setText(text);
}

void SmartEdit::setValue(double value) {
    lastValue_ = value;
    // While the flag is clear, getValue returns the number itself and not its shown text, so
    // digits lost in formatting are not lost to the caller.
    changed_ = false;
    showNumber(value);
    double parsed = 0;
    if (!parse(&parsed, &form_)) form_ = -1;
}

bool SmartEdit::parse(double* value, int* form) const {
    const std::u16string text = this->text().left(kTextLimit).toStdU16String();
    FrontSketchScope scope;
    int typed = 0;
    if (parseNumberEntry(text.data(), text.size(), &typed, value) == 0) return false;
    if (form != nullptr) *form = typed;
    return true;
}

bool SmartEdit::hasValidValue() const {
    double value = 0;
    return parse(&value, nullptr);
}

void SmartEdit::snapToTenths() {
    double value = 0;
    // For example, 2.25 gives 22.5, rounds to 23 and is set as 2.3. Without an exchange a bad text
    // is left as it is, with no alert.
    if (getValue(&value, nullptr)) setValue(std::round(value * 10) / 10);
}

bool SmartEdit::isParentCancelling() const {
    // A press on Cancel moves the focus there before the press itself arrives.
    const ValidatingParent* parent = validatingParentOf(this);
    return parent != nullptr && (parent->suppressingValidation() ||
                                 parent->leavesWithoutValidation(QApplication::focusWidget()));
}

// The output first receives the last set value, so it holds a usable number even when the result
// is false.
bool SmartEdit::getValue(double* out, DataExchange* exchange) {
    *out = lastValue_;
    if (!changed_) return true;
    double value = 0;
    if (parse(&value, &form_)) {
        *out = value;
        return true;
    }
    form_ = -1;
    // In these cases a bad text is reported by the result alone: the exchange is not marked
    // failed, which focusOutEvent relies on to let the focus go.
    if (exchange == nullptr || notifying_ || noAlert_ || isParentCancelling()) return false;
    exchange->fail(this);
    DialogsState& state = dialogsState();
    // Has to be set before the alert opens, since the alert's focus changes reach the handlers
    // below.
    state.alertEdit = this;
    state.alertShowing = true;
    showValueNeeded(dialog_texts::kValidExpression);
    if (text().isEmpty()) {
        showNumber(lastValue_);
        selectAll();
    }
    state.alertShowing = false;
    return false;
}

bool SmartEdit::getFloatValue(float* out, DataExchange* exchange) {
    double value = 0;
    if (!getValue(&value, exchange)) return false;
    *out = static_cast<float>(value);
    return true;
}

// Every change: refused characters go with one beep, then the parent hears
// of it (once: the parent's answer may change the text again).
void SmartEdit::textUpdated() {
    changed_ = true;
    const QString typed = text().left(kTextLimit);
    QString kept;
    // Pasted text does not pass through keyPressEvent, so the filter looks at the whole text.
    for (QChar c : typed)
        if (isAllowedChar(c)) kept.append(c);
    if (kept != typed) {
        dialogBeep();
        setText(kept);
        setCursorPosition(static_cast<int>(kept.size()));
    }
    if (notifying_ || parentWidget() == nullptr) return;
    // sendEvent returns after the parent has handled the event, so the flag covers all of its work
    // and also keeps getValue from alerting over a half-typed text.
    notifying_ = true;
    QEvent apply(kApplyChangeEvent);
    QApplication::sendEvent(parentWidget(), &apply);
    notifying_ = false;
}

void SmartEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && escapeToMainWindow_) {
        if (QWidget* main = dialogMainWindow()) main->setFocus();
        return;
    }
    const QString typed = event->text();
    if (typed.size() == 1 && typed[0].isPrint()) {
        QChar c = typedCharPartner(typed[0]);
        // The point key enters the program's separator: with a comma, typing 1.5 gives 1,5.
        if (c == u'.') c = QChar(decimalSeparator());
        if (c != typed[0]) {
            QKeyEvent translated(event->type(), event->key(), event->modifiers(), QString(c),
                                 event->isAutoRepeat(), static_cast<quint16>(event->count()));
            QLineEdit::keyPressEvent(&translated);
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void SmartEdit::focusInEvent(QFocusEvent* event) {
    if (dialogsState().alertEdit == this) dialogsState().alertEdit = nullptr;
    QLineEdit::focusInEvent(event);
}

// Leaving a field checks it once: the focus the alert itself takes is not
// checked again.
void SmartEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    DialogsState& state = dialogsState();
    // The mark may name another field; whichever field loses the focus next clears it and skips
    // its own check.
    if (state.alertEdit != nullptr) {
        state.alertEdit = nullptr;
        onFocusLost();
        return;
    }
    if (!isParentCancelling()) {
        DataExchange exchange{.save = true};
        float value = 0;
        if (!getFloatValue(&value, &exchange) && exchange.failed) {
            // The focus is still moving here, so taking it back waits for the event loop. With
            // this edit as context, the call is dropped if the edit is deleted first.
            QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
        }
    }
    onFocusLost();
}

}  // namespace trellion
