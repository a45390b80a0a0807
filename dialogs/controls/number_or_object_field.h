// A dialog field that holds either a typed number or a sketch object picked
// from the sketch, both shown in the same place: a number edit and an object
// window, one of them visible. Both show light red while they have the focus.
#pragma once

#include <QObject>
#include <QRect>

#include "dialogs/controls/mfs_object_window.h"
#include "dialogs/controls/smart_edit.h"

namespace trellion {

struct DataExchange;

// The owner's value: the object when one is held, else the number.
struct NumberOrObjectValue {
    double number = 0.0;
    GObj* object = nullptr;
};

class NumberOrObjectField : public QObject {
  public:
    // `edit` stays where the dialog put it; `objectControl` is replaced by the
    // object window.
    NumberOrObjectField(SmartEdit* edit, QWidget* objectControl, NumberOrObjectValue* value);
    ~NumberOrObjectField() override;

    void show();
    // The object when held, else the edit's number into the record.
    bool value(DataExchange* exchange);
    bool isValid() const;
    QWidget* activeControl() const;
    QSize preferredSize() const;
    QRect activeRect() const;
    void moveTo(const QRect& rect);
    bool hasFocus() const;
    void clearObject();
    void focus();
    // A key typed while an object shows: the object goes and the number
    // starts with the character when the edit allows it.
    void typeChar(QChar c);

    SmartEdit* edit() const { return edit_; }
    CMFSGObjWnd* objectWindow() const { return objectWindow_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void paintEdit(bool focused);

    NumberOrObjectValue* value_;
    SmartEdit* edit_;
    CMFSGObjWnd* objectWindow_;
    QRect editRect_;
};

}  // namespace trellion
