// The Plot Points (template 185), Plot Value (306) and Plot Curve (311)
// dialogs: a row of labels and fields, each field a number typed or an
// object clicked in the sketch while the dialog is open. The row grows with
// the picked names up to 800 × 600 and never below the dialog's first size.
#pragma once

#include <QPointF>
#include <functional>
#include <vector>

#include "dialogs/smart_edit.h"
#include "dialogs/vqd_dialog.h"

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
inline constexpr int DomainStart = 1708;
inline constexpr int DomainEnd = 1709;
}  // namespace plot_dialog_id

// The pick mode while no field of these dialogs has the focus.
inline constexpr int kNoPickMode = 255;
inline constexpr QSize kPlotDialogLimit{800, 600};

// The object under a sketch point that a click may put in a field, or null.
// The picking in the sketch fills it.
using PlotObjectFinder = std::function<GObj*(QPointF sketchPoint)>;
void setPlotObjectFinder(PlotObjectFinder finder);

// A number-or-object field as a plain edit: it shows a typed number, or the
// name of a picked object (read only). Delete or Backspace drops the object;
// a typed character (when numbers are allowed) starts a number with it.
class PlotField : public SmartEdit {
  public:
    PlotField(bool numbers, QWidget* parent);
    GObj* object() const { return object_; }
    void setObject(GObj* obj);
    // A number that reads, or an object.
    bool holdsValue() const;
    bool number(double* value) const;
    void setNumber(double value);
    // The width the content wants.
    int naturalWidth() const;
    std::function<void()> changed;

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool numbers_;
    GObj* object_ = nullptr;
};

class CPlotDialog : public CVQDDialog {
  public:
    CPlotDialog(ApplyCallback apply, const DialogTemplate& dialogTemplate, void* data, QWidget* parent);

    PlotField* field(int which) const { return which == 0 ? first_ : second_; }
    // The pick mode of the focused field.
    int pickMode() const;
    // Puts a clicked object in the focused field; false when it does not fit.
    bool pick(GObj* obj);
    // Resizes to fit the row, within the limits.
    void fitRow();

  protected:
    void initDialog() override;
    void resizeEvent(QResizeEvent* event) override;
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
        int id;
    };
    void makeFields(FieldKind first, FieldKind second, int secondWidth);

    PlotField* first_ = nullptr;
    PlotField* second_ = nullptr;

  private:
    std::vector<QWidget*> row_;
    QSize firstSize_;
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
    PlotCurveRecord& record_;
};

}  // namespace trellion
