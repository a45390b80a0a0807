// The remote document browser: the entries of an online collection with
// their icons and descriptions. Open opens the chosen ones; choosing an
// entry that is itself a collection shows that collection in the same
// browser, so one browser walks between collections. At most one runs.
#pragma once

#include <QString>
#include <vector>

#include "core/result_codes.h"
#include "dialogs/controls/owner_drawn_list.h"
#include "dialogs/framework/vqd_dialog.h"

class QLabel;
class QPushButton;

namespace trellion {

struct CollectionIndex;

namespace remote_browser_id {
inline constexpr int List = 1705;
inline constexpr int Description = 1706;
}  // namespace remote_browser_id

// Room for the icons: as wide as the widest entry picture plus 8, as high
// as the highest.
QSize entryIconColumn();

class DUVItemList : public CMFSListBox {
  public:
    explicit DUVItemList(QWidget* parent = nullptr);
    void setCollection(const CollectionIndex* collection) { collection_ = collection; }

  protected:
    void drawItemText(QPainter& painter, int index, const QRect& rect) override;
    QSize measureItemText(int index) override;

  private:
    const CollectionIndex* collection_ = nullptr;
};

class CRDBDialog : public CVQDDialog {
  public:
    // Takes the collection.
    explicit CRDBDialog(CollectionIndex* collection, QWidget* parent = nullptr);
    ~CRDBDialog() override;

    // Shows another collection in place of the one shown (which is freed).
    void takeCollection(CollectionIndex* collection);
    std::vector<int> selectedEntries() const;
    DUVItemList* list() const { return list_; }
    QPushButton* openButton() const { return open_; }
    const CollectionIndex* collection() const { return collection_; }

    // Opens the selected entries; closes with OK when every one opened.
    void accept() override;

  protected:
    void initDialog() override;

  private:
    void refresh();
    void updateOpen();

    CollectionIndex* collection_;
    DUVItemList* list_;
    QLabel* description_;
    QPushButton* open_;
};

// Whether Open applies to the selected entries: exactly one collection and
// nothing else, or at least one entry that is not a collection.
bool canOpenSelection(const CollectionIndex& collection, const std::vector<int>& selected);

// Shows the collection (taken) in the browser: 0 when the user opened
// something and the browser closed, 105 otherwise. With a browser already
// running, that browser takes the collection and the answer is 105 at once.
VqdErrTag runRemoteDocumentBrowser(CollectionIndex* collection);
// The running browser, if any.
CRDBDialog* runningRemoteDocumentBrowser();

}  // namespace trellion
