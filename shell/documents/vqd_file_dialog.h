// The Open and Save dialogs: Qt's own (not the desktop's), so that they run
// inside the program's event loop and the engine keeps ticking. The Open
// dialog completes a name typed without an extension from the chosen
// filter; the Save dialog turns the shown name to a newly chosen filter's
// extension and gives the save format of the chosen name and filter. A
// chosen name that a link leads elsewhere (the name itself or one of its
// folders) is asked about by the file it leads to.
#pragma once

#include <QFileDialog>

#include "core/result_codes.h"

namespace trellion {

class CVqdFileDialog : public QFileDialog {
  public:
    // `save` makes a Save dialog with the save filters, else an Open dialog
    // for one or more documents.
    CVqdFileDialog(QWidget* parent, bool save, const QString& title, const QString& folder);

    // Starts a Save dialog on the filter of the save format, with the name's
    // extension and the default extension that filter's.
    void preselectSaveFormat(int format);
    // The save format of the accepted name and filter.
    int chosenSaveFormat() const;
    // The text of the file name box.
    QString shownName() const;

  protected:
    void accept() override;

  private:
    void filterChanged(const QString& filter);
    // Whether a save to the chosen name, which a link among its parts leads
    // elsewhere, goes on: a link another user planted in a shared folder is
    // refused with a message, and the question before replacing the file the
    // links lead to names that file. `code` and the names: saveTargetOf's.
    bool saveThroughLinkAgreed(const QString& chosen, VqdErrTag code, const QString& target,
                               const QString& link, const QString& leadsTo);

    bool save_;
};

// Qt reads a filter's patterns split at spaces: "(*.vqd;*.vq4)" becomes "(*.vqd *.vq4)".
QString qtNameFilter(const QString& text);

}  // namespace trellion
