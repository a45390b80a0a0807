// The base of the property sheets: pages under tabs with OK, Cancel and
// Help (no Apply), OK and Help swapped into their places, opened where the
// last sheet was left (one record for all sheets), the pages' saves applied
// live through the sheet's callback, and picking in the sketch while open.
#pragma once

#include <QDialog>
#include <vector>

#include "dialogs/framework/vqd_dialog.h"

class QTabBar;

namespace trellion {

class PickFilter;
class VQDPropPage;

class CVQDPropSheet : public QDialog {
  public:
    CVQDPropSheet(const QString& caption, bool worksInSketch, void* data, ApplyCallback apply,
                  QWidget* parent = nullptr);
    ~CVQDPropSheet() override;

    // Takes the page; pages show in the order they are added.
    void addPage(VQDPropPage* page);
    int pageCount() const { return static_cast<int>(pages_.size()); }
    VQDPropPage* page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    VQDPropPage* activePage() const;
    // Switches pages; false when the page being left keeps the focus.
    bool setActivePage(int index);
    // Removes and deletes the pages from the last down to `index`.
    void removePagesFrom(int index);
    // Lays the sheet out again after its pages changed.
    void relayOut();
    // Whether the pages and buttons have their places yet.
    bool laidOut() const { return initialized_; }

    // 1 OK, 2 Cancel (also without a visible main window).
    int doModal();
    // Saving runs the callback with the data record; the pages exchange
    // their own records, so a reload leaves them as they are.
    bool exchangeAndApply(bool save);
    virtual bool rememberedPosition(bool store, QPoint* point);
    // Taking the pages down before a pick's operation and up again after.
    virtual void rebuildPages(bool /*tearDown*/) {}
    void setObjectPicking(ObjectPicking picking) { picking_ = std::move(picking); }

    const ApplyCallback& applyCallback() const { return apply_; }
    void* dataRecord() const { return data_; }
    QWidget* tabControl() const { return tabControl_; }
    QTabBar* tabBar() const { return tabBar_; }

    void accept() override;
    void reject() override;

  protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void initialize();
    void layOut();
    bool pickMouse(QEvent::Type type, QPointF point);

    std::vector<VQDPropPage*> pages_;
    QWidget* tabControl_;
    QTabBar* tabBar_;
    int active_ = -1;
    bool worksInSketch_;
    void* data_;
    ApplyCallback apply_;
    bool exchangeGuard_ = false;
    bool initialized_ = false;
    QPointer<QWidget> previousSketchDialog_;
    ObjectPicking picking_;
    std::unique_ptr<PickFilter> pickFilter_;
};

}  // namespace trellion
