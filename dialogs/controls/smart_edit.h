// The edit of every number field: it refuses characters outside its set as
// they are typed (with a beep), reads its text as a number or an expression
// with pi, shows numbers in the program's format, and tells its parent of
// every change so that dialogs can apply the value live. Reading the value
// for a dialog's data exchange alerts on a bad text and keeps the focus.
#pragma once

#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <optional>

#include "dialogs/framework/data_exchange.h"

namespace trellion {

// What a number edit sends its parent after each change of its text.
inline const QEvent::Type kApplyChangeEvent = static_cast<QEvent::Type>(QEvent::User + 0x8000);

class SmartEdit : public QLineEdit {
  public:
    // Without `allowed`, digits, the decimal separator, "." and + - * / ^ ( ) and pi.
    explicit SmartEdit(QWidget* parent = nullptr, std::optional<QString> allowed = std::nullopt,
                       bool escapeToMainWindow = false);
    ~SmartEdit() override;

    bool isAllowedChar(QChar c) const { return allowed_.contains(c); }
    void setValue(double value);
    // The value: the one set while the text is unchanged, else the parsed
    // text. A bad text in a data exchange alerts (unless the parent is being
    // left) and fails the exchange.
    bool getValue(double* out, DataExchange* exchange);
    bool getFloatValue(float* out, DataExchange* exchange);
    bool hasValidValue() const;
    // Brings the value to one decimal (halves away from zero) and shows it.
    void snapToTenths();
    int valueForm() const { return form_; }
    void setPrecision(int precision) { precision_ = precision; }
    void setNoAlert(bool noAlert) { noAlert_ = noAlert; }
    bool isParentCancelling() const;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    virtual void onFocusLost() {}

  private:
    void textUpdated();
    bool parse(double* value, int* form) const;
    void showNumber(double value);

    QString allowed_;
    double lastValue_ = 0;
    bool changed_ = false;
    bool notifying_ = false;
    bool escapeToMainWindow_ = false;
    int form_ = -1;
    int precision_ = 1;
    bool noAlert_ = false;
};

// The partner of a typed character (p gives pi, t theta), or the character.
QChar typedCharPartner(QChar c);

}  // namespace trellion
