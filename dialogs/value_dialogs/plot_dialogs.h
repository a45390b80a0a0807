// The Plot Points (template 185), Plot Value (306) and Plot Curve (311)
// dialogs: a row of labels and fields, each field a number typed or an
// object clicked in the sketch while the dialog is open. The row grows with
// the picked names up to 800 × 600 and never below the dialog's first size.
#pragma once

#include <QPointF>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/controls/number_or_object_field.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/framework/vqd_dialog.h"

class QLabel;
class QPushButton;

namespace trellion {

struct GObj;
struct PlotPointsRecord;
struct PlotValueRecord;
struct PlotCurveRecord;

namespace plot_dialog_id {
inline constexpr int Plot = 10;
inline constexpr int Rectangular = 1139;  // then 1140 polar
inline constexpr int FirstEdit = 1141;
inline constexpr int SecondEdit = 1142;
inline constexpr int Closing = 1143;
inline constexpr int FirstObject = 1449;
inline constexpr int SecondObject = 1450;
inline constexpr int FirstLabel = 1451;
inline constexpr int MiddleLabel = 1452;
inline constexpr int CurveName = 1707;
inline constexpr int DomainStart = 1708;
inline constexpr int DomainEnd = 1709;
inline constexpr int DomainText = 1710;
}  // namespace plot_dialog_id

// The pick mode while no field of these dialogs has the focus.
inline constexpr int kNoPickMode = 255;
inline constexpr QSize kPlotDialogLimit{800, 600};

// The object under a sketch point that a click may put in a field, or null.
// The picking in the sketch fills it.
using PlotObjectFinder = std::function<GObj*(QPointF sketchPoint)>;
void setPlotObjectFinder(PlotObjectFinder finder);

// One field of the row: a number-or-object field, or a bare object window
// where only an object fits. Picked objects show their names as formatted
// text; an empty number shows an empty edit.
class PlotRowField {
  public:
    // At `rect` (pixels) in `dialog`: with `numbers`, the number edit
    // `editId` shares its place with the object window `objectId`.
    PlotRowField(QWidget* dialog, bool numbers, int editId, int objectId, const QRect& rect);
    ~PlotRowField();
    PlotRowField(const PlotRowField&) = delete;
    PlotRowField& operator=(const PlotRowField&) = delete;

    GObj* object() const { return value_.object; }
    // The number edit, or null where only an object fits.
    SmartEdit* edit() const;
    CMFSGObjWnd* objectWindow() const { return objectWindow_; }
    QWidget* activeControl() const;
    bool hasFocus() const;
    // Focuses the shown control, an edit fully selected.
    void focus();
    // An object, or a number that reads.
    bool holdsValue() const;
    // The typed number when no object is held and the text reads.
    bool number(double* value) const;
    // Shows the object; null leaves an empty number.
    void setObject(GObj* obj);
    void setNumber(double value);
    // Drops the object and empties the number.
    void clear();
    // A key typed over a held object: the number starts with it.
    void typeChar(QChar c);
    // The content's size, never below the first size.
    QSize preferredSize() const;
    QSize minimumSize() const { return rect_.size(); }
    void moveTo(const QRect& rect);

  private:
    void show();

    NumberOrObjectValue value_;
    std::unique_ptr<NumberOrObjectField> field_;
    CMFSGObjWnd* objectWindow_ = nullptr;
    QRect rect_;
};

class CPlotDialog : public CVQDDialog {
  public:
    CPlotDialog(ApplyCallback apply, const DialogTemplate& dialogTemplate, void* data, QWidget* parent);
    ~CPlotDialog() override;

    PlotRowField* field(int which) const { return which == 0 ? first_.get() : second_.get(); }
    // The pick mode of the focused field.
    int pickMode() const;
    // Puts a clicked object in the focused field; false when it does not fit.
    bool pick(GObj* obj);
    // Resizes to fit the row, within the limits.
    void fitRow();

  protected:
    void initDialog() override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual int modeOf(int which) const = 0;
    virtual bool accepts(GObj* obj, int which) const = 0;
    // After a pick into a field.
    virtual void picked(int which) = 0;
    virtual void fieldsChanged() {}
    void layoutRow();
    // The two fields of the row, in dialog units at 30 and 96 across; a field
    // of numbers takes typing as well as picks.
    struct FieldKind {
        bool numbers;
        int editId;
        int objectId;
    };
    void makeFields(FieldKind first, FieldKind second, int secondWidth);
    // The field's number or object into the record's entry. A number that
    // does not read fails the exchange, quietly while the user is typing.
    bool saveField(PlotRowField* field, DataExchange& exchange, GObj** object, double* number) const;

    std::unique_ptr<PlotRowField> first_;
    std::unique_ptr<PlotRowField> second_;

  private:
    // A label of the row, or one of its fields.
    struct RowPart {
        QWidget* label = nullptr;
        PlotRowField* field = nullptr;
    };
    int naturalWidth(const RowPart& part) const;
    // How much taller the row is than its fields' first height.
    int rowGrowth() const;
    // Delete, Backspace or a typed character over a held object.
    bool objectKey(PlotRowField* field, QKeyEvent* event);

    std::vector<RowPart> row_;
    QSize firstSize_;
    int rowCentre_ = 0;
    int grownBy_ = 0;  // the height fitRow added for a tall row
    bool typing_ = false;
};

// Stays open until Done: each Plot runs the apply callback, which plots the
// point at once; Enter plots only when both fields hold values.
class CPlotPoint : public CPlotDialog {
  public:
    explicit CPlotPoint(PlotPointsRecord& record, ApplyCallback apply = {}, QWidget* parent = nullptr);
    QPushButton* plotButton() const;
    // The default button: Plot when both fields hold values, else Cancel (or Done).
    int defaultId() const;
    bool rememberedPosition(bool store, QPoint* point) override;
    // Plots, then clears both fields for the next point.
    void plot();
    // The dialog closes only through Cancel or Done.
    void accept() override {}

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    int modeOf(int which) const override { return which == 0 ? 2 : 4; }
    bool accepts(GObj* obj, int which) const override;
    void picked(int which) override;
    void fieldsChanged() override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void refreshButtons();
    PlotPointsRecord& record_;
    bool plotted_ = false;
};

class CPlotValue : public CPlotDialog {
  public:
    explicit CPlotValue(PlotValueRecord& record, QWidget* parent = nullptr);
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    int modeOf(int which) const override { return which == 0 ? 2 : 4; }
    bool accepts(GObj* obj, int which) const override;
    void picked(int which) override;
    void fieldsChanged() override;

  private:
    PlotValueRecord& record_;
};

class CPlotCurve : public CPlotDialog {
  public:
    explicit CPlotCurve(PlotCurveRecord& record, QWidget* parent = nullptr);
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    int modeOf(int which) const override { return which == 0 ? 1 : 2; }
    bool accepts(GObj* obj, int which) const override;
    void picked(int which) override;
    void fieldsChanged() override;

  private:
    // The row's name and the domain's text, as the coordinates read.
    void showTexts(bool polar);

    PlotCurveRecord& record_;
};

}  // namespace trellion
