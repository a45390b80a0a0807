/*
 * Lists the entries of a collection and opens the selected ones. The dialog owns the
 * CollectionIndex and lends the pointer to its list, which draws straight from the entries, so a
 * list row and an entry index must mean the same thing. The running dialog is registered in
 * dialogsState, where runRemoteDocumentBrowser finds it and hands it a new collection instead of
 * starting a second one. That can happen while accept is still looping over the old selection, so
 * accept checks after each entry whether its collection was replaced.
 */
#include "dialogs/collections/remote_document_browser.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <array>

#include "actions/active_mode_bits.h"
#include "core/alerts/alerts.h"
#include "dialogs/collections/collection_code_dialog.h"
#include "dialogs/dialogs_state.h"
#include "document/online/collection_index.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/art.h"

namespace trellion {

namespace {

constexpr int kCaptionText = 0;
constexpr int kOpenText = 1;
constexpr int kCancelText = 2;
// The pictures are drawn a little smaller than they are.
constexpr qreal kIconScale = 0.85;
constexpr int kIconSide = 20;
constexpr int kIconMargin = 8;

QString qText(const std::u16string& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// One picture per icon kind: document, link, collection. Made on first use
// and kept.
const QPixmap& entryPicture(int iconKind) {
    static std::array<QPixmap, 3> pictures;
    static constexpr std::array<const char*, 3> kNames = {"entry-document", "entry-link",
                                                          "entry-collection"};
    // Kinds outside 0 to 2 take the nearest picture, which keeps the index inside both arrays.
    const auto index = static_cast<std::size_t>(std::clamp(iconKind, 0, 2));
    if (pictures[index].isNull())
        pictures[index] = artPixmap(QString::fromLatin1(kNames[index]), kIconSide);
    return pictures[index];
}

const DialogTemplate& browserTemplate() {
    // Built on first use and kept, so the texts are the ones the string group held at that moment.
    static const DialogTemplate dialog{
        .caption = onlineCollectionText(kCaptionText),
        .size = {260, 180},
        .controls =
            {
                {.id = remote_browser_id::Description,
                 .kind = ControlKind::Label,
                 .text = {},
                 .bounds = {8, 6, 244, 20}},
                {.id = dialog_id::Ok,
                 .kind = ControlKind::DefaultButton,
                 .text = onlineCollectionText(kOpenText),
                 .bounds = {148, 160, 50, 14}},
                {.id = dialog_id::Cancel,
                 .kind = ControlKind::PushButton,
                 .text = onlineCollectionText(kCancelText),
                 .bounds = {202, 160, 50, 14}},
            },
    };
    return dialog;
}

// In dialog units, like the template's bounds. The list is not one of the template's controls, so
// the constructor converts these itself with the dialog's font.
const QRect kListBounds{8, 28, 244, 126};

}  // namespace

QSize entryIconColumn() {
    QSize column;
    for (int kind = 0; kind < 3; ++kind) {
        const QSize picture = entryPicture(kind).size();
        // Width and height grow separately, so they may come from different pictures. Three
        // pictures of 20 by 20 give a column of 28 by 20.
        column = column.expandedTo(QSize(picture.width() + kIconMargin, picture.height()));
    }
    return column;
}

DUVItemList::DUVItemList(QWidget* parent) : CMFSListBox(parent) {
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void DUVItemList::drawItemText(QPainter& painter, int index, const QRect& rect) {
    // Between setCollection and resetItems the list can still have more rows than the new
    // collection has entries; such a row draws nothing.
    if (collection_ == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= collection_->entries.size())
        return;
    const auto entry = static_cast<std::size_t>(index);
    const QSize column = entryIconColumn();
    const QPixmap& picture = entryPicture(entryIconKind(*collection_, entry));
    const QSizeF shown = QSizeF(picture.size()) * kIconScale;
    // A picture of 20 by 20 is shown at 17 by 17, and in a column 28 wide it starts 5.5 from the
    // left.
    const QRectF target(rect.left() + (column.width() - shown.width()) / 2,
                        rect.top() + (rect.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(target, picture, QRectF(picture.rect()));
    const QFontMetrics metrics(painter.font());
    // Centres the height of the font in the row: with top 0, bottom 19, ascent 12 and descent 4
    // the baseline is (19 + 12 - 4) / 2 = 13.
    const int baseline = (rect.top() + rect.bottom() + metrics.ascent() - metrics.descent()) / 2;
    painter.setPen(palette().color(QPalette::Text));
    painter.drawText(
        QPoint(rect.left() + column.width(), baseline),
        qText(collection_->entries[entry].primaryDescription.value_or(std::u16string())));
}

QSize DUVItemList::measureItemText(int index) {
    const QSize column = entryIconColumn();
    if (collection_ == nullptr || index < 0 ||
        static_cast<std::size_t>(index) >= collection_->entries.size())
        return column;
    const QFontMetrics metrics(font());
    const QString text = qText(
        collection_->entries[static_cast<std::size_t>(index)].primaryDescription.value_or(u""));
    // Mirrors the layout in drawItemText, where the text starts right after the icon column; a
    // change to one needs the same change in the other.
    return {column.width() + metrics.horizontalAdvance(text),
            std::max(column.height(), metrics.ascent() + metrics.descent())};
}

bool canOpenSelection(const CollectionIndex& collection, const std::vector<int>& selected) {
    int collections = 0;
    int others = 0;
    for (const int index : selected) {
        if (entryIconKind(collection, static_cast<std::size_t>(index)) == 2)
            ++collections;
        else
            ++others;
    }
    // Two collections alone give false, since the browser shows one at a time. Two collections and
    // a document give true, and accept then passes over the collections. An empty selection gives
    // false.
    return others > 0 || collections == 1;
}

CRDBDialog::CRDBDialog(CollectionIndex* collection, QWidget* parent)
    : CVQDDialog(browserTemplate(), parent), collection_(collection) {
    setObjectName(QStringLiteral("CRDBDialog"));
    setCaption(browserTemplate().caption);
    list_ = new DUVItemList(this);
    setControlId(list_, remote_browser_id::List);
    list_->setGeometry(dialogUnitsToPixels(kListBounds, font()));
    list_->setCollection(collection_);
    description_ = static_cast<QLabel*>(dialogControl(this, remote_browser_id::Description));
    description_->setWordWrap(true);
    open_ = static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok));
    connect(open_, &QPushButton::clicked, this, [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)),
            &QPushButton::clicked, this, [this] { reject(); });
    connect(list_, &QListWidget::itemSelectionChanged, this, [this] { updateOpen(); });
    connect(list_, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
    // Lets runRemoteDocumentBrowser reach this dialog; the destructor takes the entry out again if
    // it is still this one.
    dialogsState().remoteBrowser = this;
}

CRDBDialog::~CRDBDialog() {
    if (dialogsState().remoteBrowser == this)
        dialogsState().remoteBrowser = nullptr;
    freeCollectionIndex(collection_);
}

void CRDBDialog::initDialog() {
    refresh();
}

void CRDBDialog::takeCollection(CollectionIndex* collection) {
    // The list gets the new pointer before the old collection is freed, so it is not left with a
    // dangling one. The new collection must be a different object from the one shown.
    list_->setCollection(collection);
    freeCollectionIndex(std::exchange(collection_, collection));
    refresh();
}

void CRDBDialog::refresh() {
    description_->setText(qText(collection_->description));
    list_->resetItems(static_cast<int>(collection_->entries.size()));
    // Called directly so that the Open button is right for the new rows even if the reset reports
    // no selection change.
    updateOpen();
}

std::vector<int> CRDBDialog::selectedEntries() const {
    std::vector<int> rows;
    for (int row = 0; row < list_->count(); ++row)
        if (list_->item(row)->isSelected())
            rows.push_back(row);
    return rows;
}

void CRDBDialog::updateOpen() {
    const std::vector<int> selected = selectedEntries();
    open_->setEnabled(!selected.empty() && canOpenSelection(*collection_, selected));
}

void CRDBDialog::accept() {
    const std::vector<int> selected = selectedEntries();
    // A double click comes here without passing through the Open button, so the button's condition
    // is tested again.
    if (selected.empty() || !canOpenSelection(*collection_, selected))
        return;
    // Serves only for comparison: once the collection has been replaced, this points to freed
    // memory and must not be followed.
    const CollectionIndex* shown = collection_;
    bool allOpened = true;
    for (const int index : selected) {
        const auto entry = static_cast<std::size_t>(index);
        // Opening a collection replaces the contents of the browser, which would cut the loop
        // short, so in a selection of two or more it is skipped. Skipping does not count as a
        // failure.
        if (selected.size() >= 2 && entryIconKind(*collection_, entry) == 2)
            continue;
        Sketch* kept = currentSketch();
        const VqdErrTag result = openCollectionEntry(*collection_, entry);
        // Puts back the sketch that was current before, whatever opening the entry made current.
        setCurrentSketch(kept);
        if (result != 0) {
            allOpened = false;
            // A cancelled entry keeps the browser open without an alert. After any failure the
            // loop still goes on to the next entry.
            if (result != kResultCancelled)
                alertError(result, 0);
        }
        // A collection entry put its collection in this browser: the old
        // selection means nothing any more.
        if (collection_ != shown)
            return;
    }
    if (allOpened)
        done(dialog_result::Ok);
}

CRDBDialog* runningRemoteDocumentBrowser() {
    // The cast holds as long as CRDBDialog is the only class that registers itself here.
    return static_cast<CRDBDialog*>(dialogsState().remoteBrowser.data());
}

// The collection changes owner on both paths: the running browser takes it, or the new one frees
// it when it is destroyed.
VqdErrTag runRemoteDocumentBrowser(CollectionIndex* collection) {
    if (CRDBDialog* running = runningRemoteDocumentBrowser()) {
        running->takeCollection(collection);
        return kResultCancelled;
    }
    if (modelServices().endActiveModesExcept)
        modelServices().endActiveModesExcept(active_mode::KeepMotions);
    CRDBDialog browser(collection);
    return browser.doModal() == dialog_result::Ok ? kResultSuccess : kResultCancelled;
}

}  // namespace trellion
