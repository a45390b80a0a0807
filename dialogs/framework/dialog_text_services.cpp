/*
 * Reads, compares and rewrites the text of dialog controls, whatever widget class holds it. The
 * public functions do not call one another; they share the helpers that get and set a control's
 * text, and the two that deal with missing glyphs look them up by the family name of the widget's
 * own font. Only the escape expansion keeps state between calls: a flag in the shared dialogs
 * state that stops it from entering itself.
 */
#include "dialogs/framework/dialog_text_services.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "compute/expressions/number_entry.h"
#include "core/alerts/alert_presenter.h"
#include "core/text/wide_text.h"
#include "dialogs/framework/data_exchange.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/framework/dialog_texts.h"
#include "dialogs/dialogs_state.h"
#include "draw/text/missing_glyphs.h"
#include "mathtext/labels/label_mfs.h"

namespace trellion {

namespace {

constexpr int kFontSizeControl = 1122;
constexpr int kFontSizeLimit = 40;
constexpr std::size_t kLabelCapacity = 256;

// `control` must not be null. A combo box would fall through to its window title, so
// readFontSizeField asks one for its current text itself.
QString controlText(QWidget* control) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
    if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
    return control->windowTitle();
}

void setControlText(QWidget* control, const QString& text) {
    if (auto* button = qobject_cast<QAbstractButton*>(control)) button->setText(text);
    else if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
    else control->setWindowTitle(text);
}

std::u16string fontFace(const QWidget* window) {
    return window->font().family().toStdU16String();
}

}  // namespace

bool isMnemonicKey(QWidget* dialog, const QKeyEvent& key, int id) {
    if (key.type() != QEvent::KeyPress || key.text().size() != 1) return false;
    if (key.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) return false;
    QWidget* control = dialogControl(dialog, id);
    if (control == nullptr) return false;
    const QString text = controlText(control);
    const qsizetype amp = text.indexOf(u'&');
    if (amp < 0 || amp + 1 >= text.size()) return false;
    // Both sides are lowered because Caps Lock gives a capital without the Shift modifier: for
    // "&Help" both "h" and "H" match.
    return wideToLower(key.text()[0].unicode()) == wideToLower(text[amp + 1].unicode());
}

void expandLabelEscapesInEdit(QLineEdit* edit) {
    // The setText below can bring a caller that listens for text changes back here; the flag ends
    // that nested call at once. Each path past this check must reach the reset at the end, or
    // expansion stays off for every edit.
    bool& running = dialogsState().expandingLabelEscapes;
    if (running || edit == nullptr) return;
    running = true;
    // At most 255 characters go on, one fewer than the capacity given to expandLabelEscapes.
    const QString before = edit->text().left(static_cast<qsizetype>(kLabelCapacity) - 1);
    const int caret = edit->cursorPosition();
    const bool empty = !edit->hasSelectedText();
    const bool afterClose = empty && caret > 0 && before[caret - 1] == u'}';
    const bool afterOpen = empty && caret > 0 && before[caret - 1] == u'{';
    std::u16string text = before.toStdU16String();
    if (expandLabelEscapes(text, kLabelCapacity)) {
        substituteMissingGlyphs(text, fontFace(edit));
        const QString after = QString::fromStdU16String(text);
        // Taken before setText, which drops the selection and moves the caret. Without a selection
        // selectionStart() is -1, and the caret with length 0 stands in for it.
        const int start = edit->selectionStart() >= 0 ? edit->selectionStart() : caret;
        const int length = static_cast<int>(edit->selectedText().size());
        edit->setText(after);
        const int size = static_cast<int>(after.size());
        // The glyph step can turn a new character back into its escape; the text is then the same,
        // and the selection or caret returns to its place.
        if (after == before) {
            edit->setSelection(start, length);
        } else if (afterClose) {
            // If "x{alpha}" with the caret at 8 becomes two characters, the caret goes to 8 + 2 -
            // 8 = 2, just behind the new character.
            const int moved = std::clamp(caret + size - static_cast<int>(before.size()), 0, size);
            edit->setCursorPosition(moved);
        } else if (afterOpen) {
            edit->setCursorPosition(std::max(caret - 1, 0));
        } else {
            edit->setCursorPosition(size);
        }
    }
    running = false;
}

bool readFontSizeField(DataExchange* exchange, QWidget* dialog, float* value) {
    QWidget* control = dialogControl(dialog, kFontSizeControl);
    QString text;
    if (auto* combo = qobject_cast<QComboBox*>(control)) text = combo->currentText();
    else if (control != nullptr) text = controlText(control);
    const std::u16string typed = text.left(kFontSizeLimit).toStdU16String();
    int decimals = 0;
    double number = 0;
    // Nonzero means the text was parsed. `*value` is written only then, so a failed read leaves
    // the caller's number alone.
    if (parseNumberEntry(typed.data(), typed.size(), &decimals, &number) != 0) {
        *value = static_cast<float>(number);
        return true;
    }
    // Without an exchange the return value alone reports the failure.
    if (exchange != nullptr) {
        exchange->fail(control);
        if (AlertPresenter* presenter = alertPresenter()) {
            const std::u16string message = dialog_texts::kMustEnterNumber.toStdU16String();
            presenter->showPlainMessageBox(
                {.title = {}, .message = message, .buttons = kAlertButtonOk, .keepTicking = true});
        }
    }
    return false;
}

void substituteMissingGlyphsInWindow(QWidget* window) {
    if (window == nullptr) return;
    const QString before = controlText(window);
    std::u16string text = before.toStdU16String();
    substituteMissingGlyphs(text, fontFace(window));
    const QString after = QString::fromStdU16String(text);
    // Skipped when nothing was replaced, so that an edit keeps its caret and selection.
    if (after != before) setControlText(window, after);
}

void offsetChildWindow(QWidget* child, QPoint offset) {
    if (child == nullptr) return;
    child->move(child->pos() + offset);
    child->update();
}

}  // namespace trellion
