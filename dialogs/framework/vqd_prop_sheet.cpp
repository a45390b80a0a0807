/*
 * Runs a tabbed sheet: it switches pages, lays them out with the buttons, and closes with a
 * result. The first show event initialises it once, and that lays out, places the window and
 * activates the first page if none was chosen. Switching tabs and OK both go through the active
 * page's onKillActive, which saves and applies its records and can refuse. active_ is the index
 * shared by pages_ and the tab bar, -1 when no page is active, so the two must stay in step. While
 * the sheet is open a pick filter feeds sketch clicks to pickMouse.
 */
#include "dialogs/framework/vqd_prop_sheet.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QTabBar>

#include "dialogs/framework/dialog_texts.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/framework/pick_filter.h"
#include "dialogs/framework/vqd_prop_page.h"

namespace trellion {

namespace {

constexpr int kMargin = 7;
constexpr int kPageInset = 4;
constexpr QSize kButtonSize(75, 23);
constexpr int kButtonGap = 6;

QPushButton* sheetButton(QWidget* sheet, int id, const QString& text) {
    auto* button = new QPushButton(text, sheet);
    // Without this, a button that gets the focus would take over the default role from OK.
    button->setAutoDefault(false);
    setControlId(button, id);
    return button;
}

}  // namespace

CVQDPropSheet::CVQDPropSheet(const QString& caption, bool worksInSketch, void* data, ApplyCallback apply,
                             QWidget* parent)
    : QDialog(parent != nullptr ? parent : dialogMainWindow()),
      tabControl_(new QWidget(this)),
      tabBar_(new QTabBar(tabControl_)),
      worksInSketch_(worksInSketch),
      data_(data),
      apply_(std::move(apply)) {
    setWindowTitle(caption);
    setControlId(tabControl_, dialog_id::SheetTabs);
    auto* ok = sheetButton(this, dialog_id::Ok, dialog_texts::kOk);
    ok->setDefault(true);
    auto* cancel = sheetButton(this, dialog_id::Cancel, dialog_texts::kCancel);
    auto* help = sheetButton(this, dialog_id::SheetHelp, dialog_texts::kHelp);
    connect(ok, &QPushButton::clicked, this, &CVQDPropSheet::accept);
    connect(cancel, &QPushButton::clicked, this, &CVQDPropSheet::reject);
    connect(help, &QPushButton::clicked, this, [this] {
        if (VQDPropPage* page = activePage()) page->showHelp();
    });
    for (QPushButton* button : {ok, cancel, help}) button->installEventFilter(this);
    connect(tabBar_, &QTabBar::currentChanged, this, [this](int index) {
        // setActivePage blocks the bar's signals, so what arrives here comes from the tab bar
        // itself; before a page is active there is nothing to leave.
        if (index == active_ || active_ < 0) return;
        if (!setActivePage(index)) {
            // The bar has already moved when the signal arrives, so a refused switch puts the old
            // tab back, silently to avoid another attempt.
            const QSignalBlocker keep(tabBar_);
            tabBar_->setCurrentIndex(active_);
        }
    });
}

CVQDPropSheet::~CVQDPropSheet() {
    // The filter's callback holds this sheet, so it goes first.
    pickFilter_.reset();
    unregisterSketchDialog(this, previousSketchDialog_);
}

void CVQDPropSheet::addPage(VQDPropPage* page) {
    // The sheet becomes the page's parent and so owns it.
    page->setParent(this);
    page->hide();
    pages_.push_back(page);
    // The first tab added to an empty bar becomes current and would emit currentChanged.
    const QSignalBlocker quiet(tabBar_);
    tabBar_->addTab(page->caption());
}

VQDPropPage* CVQDPropSheet::activePage() const {
    return active_ >= 0 ? pages_[static_cast<std::size_t>(active_)] : nullptr;
}

bool CVQDPropSheet::setActivePage(int index) {
    if (index < 0 || index >= pageCount()) return false;
    if (VQDPropPage* leaving = activePage()) {
        if (index == active_) return true;
        // A refusal returns before anything has changed: the page stays visible and active_ still
        // names it.
        if (!leaving->onKillActive()) return false;
        leaving->hide();
    }
    active_ = index;
    {
        const QSignalBlocker quiet(tabBar_);
        tabBar_->setCurrentIndex(index);
    }
    VQDPropPage* page = activePage();
    page->show();
    page->raise();
    page->onSetActive();
    return true;
}

// Pages go without onKillActive, so their fields are not saved. If the active page is among them
// no page is active afterwards, and the caller has to choose one; the sheet's size is left to
// relayOut.
void CVQDPropSheet::removePagesFrom(int index) {
    const QSignalBlocker quiet(tabBar_);
    while (pageCount() > index && pageCount() > 0) {
        VQDPropPage* page = pages_.back();
        pages_.pop_back();
        // After pop_back the count equals the removed page's index: with three pages it is now 2,
        // the last tab.
        tabBar_->removeTab(pageCount());
        if (active_ >= pageCount()) active_ = -1;
        delete page;
    }
}

void CVQDPropSheet::relayOut() {
    if (initialized_) layOut();
}

// The tab control holds the tab bar and frames the pages, sized for the
// largest; the buttons sit below it on the right, Help, Cancel, OK. The
// shown page then grows the sheet when it needs more room.
void CVQDPropSheet::layOut() {
    QSize largest(0, 0);
    for (VQDPropPage* page : pages_) {
        // Growth belongs to the shown page only: a page 327 wide with a growth of 27 counts as
        // 300.
        largest = largest.expandedTo(page->size() - page->growth());
        page->forgetGrowth();
    }
    const int barHeight = tabBar_->sizeHint().height();
    tabBar_->setGeometry(0, 0, largest.width() + 2 * kPageInset, barHeight);
    tabControl_->setGeometry(kMargin, kMargin, largest.width() + 2 * kPageInset,
                             barHeight + largest.height() + 2 * kPageInset);
    for (VQDPropPage* page : pages_) {
        page->move(kMargin + kPageInset, kMargin + barHeight + kPageInset);
        page->resize(largest);
    }
    // QRect's bottom() and right() lie one pixel inside the edge, hence the + 1: a tab control at
    // 7 and 300 high has bottom() 306, so the buttons start at 314.
    const int top = tabControl_->geometry().bottom() + 1 + kMargin;
    int right = tabControl_->geometry().right() + 1;
    for (int id : {dialog_id::Ok, dialog_id::Cancel, dialog_id::SheetHelp}) {
        QWidget* button = dialogControl(this, id);
        button->setGeometry(right - kButtonSize.width(), top, kButtonSize.width(), kButtonSize.height());
        // Places run from right to left: with the edge at 415, OK starts at 340 and the next
        // button ends at 334.
        right -= kButtonSize.width() + kButtonGap;
    }
    resize(tabControl_->geometry().right() + 1 + kMargin, top + kButtonSize.height() + kMargin);
    // Comes last because growth is measured against the base size just set.
    if (VQDPropPage* page = activePage(); page != nullptr && initialized_) page->fitSheetToExtent();
}

void CVQDPropSheet::initialize() {
    // Set before the layout, because layOut and the pages' onSetActive fit the extent control only
    // when it is true.
    initialized_ = true;
    registerSketchDialog(this, worksInSketch_, &previousSketchDialog_);
    exchangeGuard_ = false;
    layOut();
    placeRemembered(this, [this](bool store, QPoint* point) { return rememberedPosition(store, point); });
    if (active_ < 0 && !pages_.empty()) setActivePage(0);
}

void CVQDPropSheet::showEvent(QShowEvent* event) {
    if (!initialized_) initialize();
    QDialog::showEvent(event);
    // done drops the filter, so showing the sheet again starts a new one, while initialisation is
    // not repeated.
    if (worksInSketch_ && !pickFilter_)
        pickFilter_ = startPickFilter(this, [this](QEvent::Type type, QPointF point) { return pickMouse(type, point); });
}

int CVQDPropSheet::doModal() {
    return runDialogModally(this, worksInSketch_);
}

bool CVQDPropSheet::exchangeAndApply(bool save) {
    // A callback that calls back into this method returns here instead of running itself again.
    if (exchangeGuard_) return true;
    exchangeGuard_ = true;
    if (save && apply_) apply_(data_);
    exchangeGuard_ = false;
    return true;
}

bool CVQDPropSheet::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().sheetPosition, store, point);
}

void CVQDPropSheet::accept() {
    VQDPropPage* page = activePage();
    // The other pages were saved when they were left, so only the active one remains; a failed
    // check keeps the sheet open.
    if (page != nullptr && !page->onKillActive()) return;
    for (VQDPropPage* each : pages_) each->onOK();
    done(1);
}

// Nothing is saved here, and values already applied by earlier page switches are not taken back.
void CVQDPropSheet::reject() {
    for (VQDPropPage* each : pages_) each->onCancel();
    done(2);
}

void CVQDPropSheet::done(int result) {
    pickFilter_.reset();
    // The corner is read while the window is still open, before QDialog::done hides it.
    QPoint corner = framePosition(this);
    rememberedPosition(true, &corner);
    QDialog::done(result);
}

void CVQDPropSheet::keyPressEvent(QKeyEvent* event) {
    VQDPropPage* page = activePage();
    // The flag is set before the key is acted on, so leaving a field half filled raises no
    // complaint. F1 ends here; Escape goes on to QDialog, which rejects.
    if ((event->key() == Qt::Key_Escape || event->key() == Qt::Key_F1) && page != nullptr)
        page->setSuppressValidation(true);
    if (event->key() == Qt::Key_F1) {
        if (page != nullptr) page->showHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

// Presses on Cancel and Help leave without checking the page's fields; the
// sheet never clears the flag itself.
bool CVQDPropSheet::eventFilter(QObject* watched, QEvent* event) {
    // Acts on the press because the focus can leave the field before clicked is emitted. The event
    // is passed on, so the button still works.
    if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) {
        const int id = controlIdOf(static_cast<QWidget*>(watched));
        VQDPropPage* page = activePage();
        if (page != nullptr && (id == dialog_id::Cancel || id == dialog_id::SheetHelp || id == dialog_id::Help))
            page->setSuppressValidation(true);
    }
    return QDialog::eventFilter(watched, event);
}

// Coming back to the window turns the active page's checks on again after Help or Escape had
// suspended them.
bool CVQDPropSheet::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate)
        if (VQDPropPage* page = activePage()) page->setSuppressValidation(false);
    return QDialog::event(event);
}

bool CVQDPropSheet::pickMouse(QEvent::Type type, QPointF point) {
    if (type == QEvent::MouseMove) return picking_.track && picking_.track(point);
    if (type != QEvent::MouseButtonPress) return false;
    const ApplyCallback operation = committedPick(picking_, point);
    if (!operation) return false;
    // The pages come down before the operation changes the data they may show; a nonzero answer
    // brings them up again.
    rebuildPages(true);
    if (operation(data_) != 0) rebuildPages(false);
    return true;
}

}  // namespace trellion
