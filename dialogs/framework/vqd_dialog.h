// The base of every dialog: opens over the main window where the last
// dialog of its family was left, runs modally with the engine ticking,
// exchanges its controls with its data and applies them live through a
// callback, checks fields unless the user is leaving, sends F1 and Help to
// the help topic, keeps its controls in place on resizing, and lets the user
// pick objects in the sketch while it is open.
#pragma once

#include <QDialog>
#include <QEvent>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

#include "dialogs/framework/control_repositioning.h"
#include "dialogs/framework/data_exchange.h"
#include "dialogs/framework/dialog_template.h"

class QSizeGrip;

namespace trellion {

class PickFilter;

// The apply callback: runs with the dialog's data record; nonzero asks the
// dialog to show the data again.
using ApplyCallback = std::function<int(void* data)>;

// What a dialog picks in the sketch: `track` says whether something it takes
// lies under the point (the pick cursor follows it); `commit` gives the
// operation a click there applies, or none. Sketch units.
struct ObjectPicking {
    std::function<bool(QPointF)> track;
    std::function<ApplyCallback(QPointF)> commit;
};

class CVQDDialog : public QDialog, public ValidatingParent {
  public:
    explicit CVQDDialog(const DialogTemplate& dialogTemplate, QWidget* parent = nullptr);
    // An object dialog: its data record, the live apply callback and whether
    // the user may work in the sketch while it is open.
    CVQDDialog(ApplyCallback apply, const DialogTemplate& dialogTemplate, void* data,
               bool worksInSketch, QWidget* parent = nullptr);
    ~CVQDDialog() override;

    // The modal run: 1 OK, 2 Cancel (also when there is no visible main
    // window to open over), or the answer a subclass gives.
    int doModal();

    int helpTopic() const { return helpTopic_; }
    void setHelpTopic(int topic) { helpTopic_ = topic; }
    void setCaption(const QString& caption) { caption_ = caption; }
    void setDialogLayout(bool showGrip, std::vector<LayoutEntry> table);
    void setNoValidateControls(std::vector<int> ids) { noValidate_ = std::move(ids); }

    // The exchange wrapped with the guard and the apply callback.
    bool exchangeAndApply(bool save);
    void applyToObject(const ApplyCallback& operation);
    bool updateData(bool save);
    virtual void refreshControls() {}
    virtual void showHelp();
    // One record for every dialog that does not keep its own.
    virtual bool rememberedPosition(bool store, QPoint* point);

    bool suppressingValidation() const override { return suppressValidation_; }
    bool leavesWithoutValidation(const QWidget* control) const override;
    void setSuppressValidation(bool suppress) { suppressValidation_ = suppress; }

    bool worksInSketch() const { return worksInSketch_; }
    void setObjectPicking(ObjectPicking picking) { picking_ = std::move(picking); }
    // A mouse message over the active sketch view; true when it picked.
    bool pickMouse(QEvent::Type type, QPointF sketchPoint);
    void* dataRecord() const { return data_; }

    // OK checks and saves the fields first; Cancel leaves without checks.
    void accept() override;
    void reject() override;

  protected:
    // The dialog's own controls (the framework's data exchange).
    virtual bool doDataExchange(DataExchange& exchange);
    // After the framework's initialisation, before the dialog shows.
    virtual void initDialog() {}

    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    // A press on the dialog's face, where no control is, beeps.
    void mousePressEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void initialize();
    void startPicking();
    void stopPicking();

    int helpTopic_ = 0;
    QString caption_;
    bool pickingEnabled_ = false;
    bool worksInSketch_ = false;
    bool showGrip_ = false;
    std::vector<LayoutEntry> layout_;
    LayoutSize referenceSize_;
    QSizeGrip* grip_ = nullptr;
    void* data_ = nullptr;
    ApplyCallback apply_;
    bool exchangeGuard_ = false;
    bool suppressValidation_ = false;
    std::vector<int> noValidate_;
    bool initialized_ = false;
    QPointer<QWidget> previousSketchDialog_;
    ObjectPicking picking_;
    std::unique_ptr<PickFilter> pickFilter_;
};

// The modal run of a dialog or sheet over the main window (Cancel without a
// visible one); a dialog that works in the sketch runs a local loop instead.
int runDialogModally(QDialog* dialog, bool worksInSketch);
// The operation a click at `point` applies, or none (with a beep).
ApplyCallback committedPick(const ObjectPicking& picking, QPointF point);
// The pick filter of `owner`, the pick cursor following what `pick` answers.
std::unique_ptr<PickFilter> startPickFilter(QWidget* owner, std::function<bool(QEvent::Type, QPointF)> pick);

// The main frame's registered sketch dialog: a dialog that works in the
// sketch registers when it opens and gives the place back to the one it
// displaced when it goes.
void registerSketchDialog(QWidget* dialog, bool worksInSketch, QPointer<QWidget>* previous);
void unregisterSketchDialog(QWidget* dialog, const QPointer<QWidget>& previous);

// The screen the dialogs are kept on: the part of the main window's screen
// that the desktop leaves to windows.
QRect desktopRect();
// Opens a window with its frame at its remembered place (or the default
// one, recorded at once), the whole frame kept on the desktop.
void placeRemembered(QWidget* window, const std::function<bool(bool, QPoint*)>& remembered);
// The place a window is remembered by: its frame's top-left corner.
QPoint framePosition(const QWidget* window);

}  // namespace trellion
