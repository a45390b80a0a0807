/*
 * Moves values between control records and the widgets that show them, in the direction the
 * DataExchange names. exchangeControlRecord is the way in: it finds the widget by id, leaves out
 * disabled ones when saving, hands over to exchangeByType, and then applies the record's shown and
 * enabled flags. The record's type picks the branch there, and the widget's class decides how it
 * is read or filled. Number fields check what was typed; a rejected entry shows a message and
 * marks the exchange as failed, with the field to return to.
 */
#include "dialogs/framework/control_record.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

#include "compute/expressions/number_entry.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/framework/dialog_texts.h"
#include "dialogs/controls/mfs_button.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "dialogs/controls/smart_edit.h"
#include "mathtext/object_text/number_format.h"

namespace trellion {

namespace {

constexpr int kRealTextLimit = 40;

// Gives write access to the integer. A record that holds a double or a text loses it and starts
// from 0, so std::get cannot throw here.
std::int32_t& integerOf(ControlRecord& record) {
    if (!std::holds_alternative<std::int32_t>(record.value)) record.value = std::int32_t{0};
    return std::get<std::int32_t>(record.value);
}

// Same rule as integerOf: an integer 5 left in a Real record is not converted but replaced by 0.0.
double& realOf(ControlRecord& record) {
    if (!std::holds_alternative<double>(record.value)) record.value = 0.0;
    return std::get<double>(record.value);
}

std::u16string& textOf(ControlRecord& record) {
    if (!std::holds_alternative<std::u16string>(record.value)) record.value = std::u16string();
    return std::get<std::u16string>(record.value);
}

QString realText(double value) {
    std::array<char16_t, kRealTextLimit + 1> buffer{};
    const std::size_t length = formatNumberOrPiText(buffer.data(), value, kRealTextLimit, 0);
    return QString::fromUtf16(buffer.data(), static_cast<qsizetype>(length));
}

// The unsigned number the text holds, or nothing.
// Digits, or what a field that lets arithmetic in ("2*10", "30-5") works
// out to when that is a whole number.
std::optional<long long> unsignedNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    // Eighteen digits fit in a long long, so toLongLong cannot overflow below. Blank text is no
    // number.
    if (trimmed.isEmpty() || trimmed.size() > 18) return std::nullopt;
    bool digits = true;
    for (QChar c : trimmed) digits = digits && c.isDigit();
    if (digits) return trimmed.toLongLong();
    const std::u16string typed = trimmed.toStdU16String();
    int decimals = 0;
    // Arithmetic is worked out as a double: "30-5" gives 25, while a result of 2.5 is turned down.
    // Up to the bound of 1e15 a double still holds each whole number exactly.
    double value = 0;
    // A negative result is no unsigned number: the old value comes back.
    if (parseNumberEntry(typed.data(), typed.size(), &decimals, &value) == 0 ||
        value != std::trunc(value) || value < 0 || value > 1e15)
        return std::nullopt;
    return static_cast<long long>(value);
}

// Checks a typed integer against the record's bounds. With bounds 1 to 100, "250" shows the
// message, puts 100 in the field, stores 100 and returns false. Text that is no number shows the
// message, brings the old value back and leaves the record alone. An empty field passes without a
// message and keeps the old value.
bool exchangeIntegerEdit(QLineEdit* edit, DataExchange& exchange, ControlRecord& record) {
    std::int32_t& value = integerOf(record);
    if (!exchange.save) {
        // Shown as unsigned, to match unsignedNumber, which refuses negative entries; a stored -1
        // appears as 4294967295.
        edit->setText(QString::number(static_cast<std::uint32_t>(value)));
        return true;
    }
    const QString text = edit->text();
    const std::optional<long long> number = unsignedNumber(text);
    bool ok = true;
    if (!text.isEmpty() && (!number || *number < record.minimum || *number > record.maximum)) {
        showValueNeeded(dialog_texts::kValueBetween.arg(record.minimum).arg(record.maximum));
        if (number)
            edit->setText(QString::number(*number >= record.minimum ? record.maximum : record.minimum));
        exchange.fail(edit);
        ok = false;
    }
    if (number) {
        // Runs after a complaint too: the record then takes the same bound that the field shows.
        // std::clamp needs a minimum that does not exceed the maximum.
        value = static_cast<std::int32_t>(
            std::clamp<long long>(*number, record.minimum, record.maximum));
    } else if (!text.isEmpty()) {
        edit->setText(QString::number(static_cast<std::uint32_t>(value)));
    }
    return ok;
}

// Stores what parseNumberEntry makes of the text. On a failure the record keeps its value, and the
// field shows that value again, selected so that typing replaces it. An empty field that does not
// parse passes quietly unless complainWhenEmpty is set.
bool exchangeRealEdit(QLineEdit* edit, DataExchange& exchange, ControlRecord& record,
                      bool complainWhenEmpty) {
    double& value = realOf(record);
    if (!exchange.save) {
        edit->setText(realText(value));
        return true;
    }
    // Only the first 40 UTF-16 units count; anything typed beyond them is ignored.
    const std::u16string text = edit->text().left(kRealTextLimit).toStdU16String();
    int typed = 0;
    double parsed = 0;
    if (parseNumberEntry(text.data(), text.size(), &typed, &parsed) != 0) {
        value = parsed;
        return true;
    }
    if (text.empty() && !complainWhenEmpty) return true;
    edit->setText(realText(value));
    edit->selectAll();
    showValueNeeded(dialog_texts::kValidNumber);
    exchange.fail(edit);
    return false;
}

bool exchangeByType(QWidget* scope, QWidget* control, DataExchange& exchange, int id,
                    ControlRecord& record, bool complainWhenEmpty) {
    const bool save = exchange.save;
    switch (record.type) {
        // The buttons carry consecutive ids from the record's id on, and maximum is the last
        // index: id 500 with maximum 2 covers 500, 501 and 502. When saving, the first checked
        // button wins; with none checked the old value stays.
        case record_type::RadioGroup: {
            std::int32_t& value = integerOf(record);
            for (int i = 0; i <= record.maximum; ++i) {
                auto* button = qobject_cast<QAbstractButton*>(dialogControl(scope, id + i));
                if (button == nullptr) continue;
                if (!save) {
                    button->setChecked(i == value);
                } else if (button->isChecked()) {
                    value = i;
                    break;
                }
            }
            return true;
        }
        case record_type::Check: {
            auto* button = qobject_cast<QAbstractButton*>(control);
            if (button == nullptr) return true;
            std::int32_t& value = integerOf(record);
            if (!save) {
                if (auto* box = qobject_cast<QCheckBox*>(button))
                    box->setCheckState(value == 2 ? Qt::PartiallyChecked
                                                  : value != 0 ? Qt::Checked : Qt::Unchecked);
                else
                    button->setChecked(value != 0);
            } else if (qobject_cast<QPushButton*>(button) == nullptr) {
                // A push button is not read back, so its record keeps what it had.
                value = button->isChecked() ? 1 : 0;
            }
            return true;
        }
        case record_type::Choice:
        case record_type::ChoiceToo: {
            std::int32_t& value = integerOf(record);
            if (auto* list = qobject_cast<QListWidget*>(control)) {
                // The choice is a row index; Qt gives -1 when nothing is selected, and that is
                // stored as it is.
                if (save) value = list->currentRow();
                else list->setCurrentRow(value);
            } else if (auto* combo = qobject_cast<QComboBox*>(control)) {
                if (save) value = combo->currentIndex();
                else combo->setCurrentIndex(value);
            }
            return true;
        }
        case record_type::StaticText:
            if (!save) {
                const QString text = QString::fromStdU16String(textOf(record));
                if (auto* label = qobject_cast<QLabel*>(control)) label->setText(text);
                else if (auto* edit = qobject_cast<QLineEdit*>(control)) edit->setText(text);
                else control->setWindowTitle(text);
            }
            return true;
        case record_type::Integer:
            if (auto* slider = qobject_cast<QSlider*>(control)) {
                if (save) {
                    integerOf(record) = slider->value();
                } else {
                    // The range goes first, because setValue clamps to the range in force: a new
                    // QSlider runs from 0 to 99 and would turn 150 into 99.
                    slider->setRange(record.minimum, record.maximum);
                    slider->setValue(integerOf(record));
                }
                return true;
            }
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                return exchangeIntegerEdit(edit, exchange, record);
            return true;
        case record_type::Real:
            if (auto* number = dynamic_cast<SmartEdit*>(control)) {
                if (!save) {
                    number->setValue(realOf(record));
                    return true;
                }
                double value = 0;
                if (number->getValue(&value, &exchange)) {
                    realOf(record) = value;
                    return true;
                }
                // getValue may answer false without failing the exchange; that counts as success,
                // and the record keeps its value.
                return !exchange.failed;
            }
            if (auto* edit = qobject_cast<QLineEdit*>(control))
                return exchangeRealEdit(edit, exchange, record, complainWhenEmpty);
            return true;
        case record_type::TextBuffer:
        case record_type::OwnedText: {
            std::u16string& text = textOf(record);
            auto* edit = qobject_cast<QLineEdit*>(control);
            auto* label = qobject_cast<QLabel*>(control);
            if (!save) {
                if (edit != nullptr) edit->setText(QString::fromStdU16String(text));
                else if (label != nullptr) label->setText(QString::fromStdU16String(text));
            } else if (edit != nullptr) {
                // Only a TextBuffer is cut to its maximum, counted in UTF-16 units, and only when
                // that maximum is above 0: with a maximum of 3, "width" is stored as "wid".
                std::u16string read = edit->text().toStdU16String();
                if (record.type == record_type::TextBuffer && record.maximum > 0 &&
                    read.size() > static_cast<std::size_t>(record.maximum))
                    read.resize(static_cast<std::size_t>(record.maximum));
                text = std::move(read);
            }
            return true;
        }
        case record_type::FormattedText:
            // The record holds the text as markup; the button gets a tree of its own.
            if (auto* button = dynamic_cast<CMfsButton*>(control); button != nullptr && !save) {
                // When the parse result is worse than the tolerated one, the tree is freed here
                // and the button gets no text; otherwise the tree is normalized and passed on.
                MfsNode* tree = nullptr;
                if (parseMfsMarkup(nullptr, &tree, textOf(record)) > kMfsParseTolerated) {
                    freeMfsTree(tree);
                    tree = nullptr;
                }
                button->setText(tree != nullptr ? normalizeMfsTree(tree, nullptr) : nullptr);
            }
            return true;
        default:
            // Other types show only.
            return true;
    }
}

void showAndEnable(QWidget* scope, QWidget* control, int id, const ControlRecord& record) {
    const bool shown = (record.flags & kRecordShown) != 0;
    const bool enabled = (record.flags & kRecordEnabled) != 0;
    const auto apply = [&](QWidget* widget) {
        if (widget == nullptr) return;
        widget->setVisible(shown);
        widget->setEnabled(enabled);
    };
    if (record.type == record_type::RadioGroup) {
        for (int i = 0; i <= record.maximum; ++i) apply(dialogControl(scope, id + i));
    } else {
        apply(control);
    }
}

}  // namespace

// Types other than Real and OwnedText start with the integer 0; the exchange replaces it by an
// empty text where a type needs one.
ControlRecord makeControlRecord(std::int32_t type, std::int32_t flags, std::int32_t maximum,
                                std::int32_t minimum) {
    ControlRecord made;
    made.type = type;
    made.flags = flags;
    made.maximum = maximum;
    made.minimum = minimum;
    if (type == record_type::Real)
        made.value = 0.0;
    if (type == record_type::OwnedText)
        made.value = std::u16string();
    return made;
}

std::int32_t ControlRecord::integer() const {
    return std::holds_alternative<std::int32_t>(value) ? std::get<std::int32_t>(value) : 0;
}

double ControlRecord::real() const {
    return std::holds_alternative<double>(value) ? std::get<double>(value) : 0.0;
}

// The shared empty string lets a record without a text still return a reference. Otherwise the
// reference points into the record and lasts only as long as its text does.
const std::u16string& ControlRecord::text() const {
    static const std::u16string empty;
    return std::holds_alternative<std::u16string>(value) ? std::get<std::u16string>(value) : empty;
}

// Qt reports a control as disabled while an ancestor is, so saving under a disabled dialog skips
// its records.
bool isRecordControlEnabled(QWidget* scope, int id, const ControlRecord& record) {
    if (record.type == record_type::RadioGroup) {
        for (int i = 0; i <= record.maximum; ++i) {
            QWidget* button = dialogControl(scope, id + i);
            if (button != nullptr && button->isEnabled()) return true;
        }
        return false;
    }
    QWidget* control = dialogControl(scope, id);
    return control != nullptr && control->isEnabled();
}

bool exchangeControlRecord(QWidget* scope, DataExchange& exchange, int id, ControlRecord& record,
                           bool complainWhenEmpty) {
    QWidget* control = dialogControl(scope, id);
    // For a radio group this looks at the first button only: without it the whole group is passed
    // over.
    if (control == nullptr) return true;
    if (exchange.save && !isRecordControlEnabled(scope, id, record)) return true;
    const bool ok = exchangeByType(scope, control, exchange, id, record, complainWhenEmpty);
    // The flags are applied after a save as well, so a change to them in the record takes effect
    // then. A control skipped above as disabled is left as it is.
    showAndEnable(scope, control, id, record);
    return ok;
}

}  // namespace trellion
