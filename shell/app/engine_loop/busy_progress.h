// Progress of a long operation on the user-interface thread (reading and
// writing documents, downloads, differentiating). After half a second the
// pointer becomes the wait cursor and the status line names the operation
// (an item of string group 19); after a second a small modeless dialog shows
// a progress bar and, where the operation allows it, Cancel. The operation
// asks at each step whether it may go on; it stops with code 105 when not.
// While the dialog pumps events the update guard stays set, so the engine
// is not re-entered and views do not render in the middle of the operation.
// Long computing ("Computing…") also takes an Escape pressed before its
// dialog shows, and its dialog says what stopping does.
#pragma once

#include <QDialog>
#include <cstdint>

#include "core/alerts/status_prompt.h"
#include "core/tasks/time_base.h"

class QProgressBar;
class QPushButton;

namespace trellion {

class DelayDialog : public QDialog {
  public:
    // `note`, when given, says under the text what stopping does.
    DelayDialog(QWidget* parent, const QString& text, int range, bool cancel, const QString& note = {});
    QProgressBar* progress() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }
    // Cancel and Escape: the operation is asked to stop, the dialog stays.
    void reject() override;

  private:
    QProgressBar* progress_;
    QPushButton* cancel_;
    bool cancelOffered_;
};

struct BusyRecord {
    TimeValue start = 0;
    int textIndex = 0;
    int range = 0;  // below 1: no bar
    bool cancel = false;
    bool busyShown = false;
    bool waitCursor = false;
    DelayDialog* dialog = nullptr;
    StatusPromptProvider prompt{};
};

BusyRecord* newBusyProgress(int textIndex, int range, bool cancel);
// 1 while the operation may go on, 0 after Cancel.
int stepBusyProgress(BusyRecord* record, int position);
void endBusyProgress(BusyRecord* record);

// The window the delay dialog disables while it shows (the main frame).
void setBusyMainWindow(QWidget* window);
// Fills the document layer's busy progress entries (no Cancel there) and
// the downloads' wait (with Cancel).
void installDocumentBusyProgress();
void removeDocumentBusyProgress();

}  // namespace trellion
