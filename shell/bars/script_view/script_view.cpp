/*
 * Shows the current script tool in a floating bar, with a comment box over a list of rows and a
 * status line or step buttons below. showToolState() refills texts_, the laid-out rows that the
 * list, its delegate and the row menu read by row number. The list turns mouse input into
 * reordering, highlighting and requests for properties, and the delegate paints a row from texts_
 * and its playback state. A new text size or a new set of rows needs refillRows(); a changed state
 * needs a repaint only.
 */
#include "shell/bars/script_view/script_view.h"

#include <QAction>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QVBoxLayout>
#include <algorithm>

#include "core/text/string_groups.h"
#include "draw/port/color_utilities.h"
#include "draw/render/view_redraw.h"
#include "interact/interact_services.h"
#include "interact/construction/tool_construction.h"
#include "interact/tools/current_script_tool.h"
#include "interact/tools/tool_playback.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/model_services.h"
#include "model/objects/gobj.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "shell/menus/color_swatch.h"
#include "shell/printing/sketch_printing.h"
#include "shell/app/qt_text.h"

namespace trellion {

namespace {

constexpr int kToolTextGroup = 13;
constexpr int kUntitledScriptItem = 162;
constexpr int kCommandTextGroup = 1;
constexpr int kScriptMenuTitleGroup = 2;
constexpr int kLargestTextSize = 256;
constexpr int kSmallestTextSize = 9;
constexpr int kRepeatMs = 250;
// Added to the widest row when the sideways scroll range is set: a widest row of 400 in a viewport
// of 340 scrolls from 0 to 80.
constexpr int kExtentMargin = 20;
// The bar's border that a press grabs to resize it: the margin around its body.
constexpr int kResizeGrip = 4;
constexpr int kMinCommentHeight = 18;
constexpr int kMinListHeight = 36;
constexpr int kOpeningCommentHeight = 48;
constexpr int kInsertionLine = 4;
constexpr int kMenuNameUnits = 40;
// While a given is dragged the row under the pointer is read at this x.
constexpr int kDragProbeX = 10;

const char16_t kHelpText[] =
    u"Choose a custom tool to display its Script View.\n\nWhen viewing a script--\n\n"
    u"Double-click Givens or Steps to change Properties.\n\nDrag Givens up and down to change order.\n\n"
    u"Right-click Givens or Steps for context menu.\n\nType comments to annotate the tool.";

QString menuText(int group, int item) {
    return qtText(groupStringView(group, item));
}

// The first line of a control's two-part tip is its tooltip, the second
// its status text.
void setTips(QWidget* widget, const QString& tips) {
    // A tip without a line break serves whole as both tooltip and status text.
    const qsizetype split = tips.indexOf(u'\n');
    widget->setToolTip(split < 0 ? tips : tips.left(split));
    widget->setStatusTip(split < 0 ? tips : tips.mid(split + 1));
}

// A kind without a style function reports no flags, so the row menu offers it no style choices.
int styleFlagsOf(const GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    return kc.styleFlags != nullptr ? kc.styleFlags(obj) : 0;
}

}  // namespace

// ---- the list ------------------------------------------------------------

CScriptStepListBox::CScriptStepListBox(CScriptView* bar) : QListWidget(bar), bar_(bar) {
    setObjectName(QStringLiteral("steps"));
    setToolTip(QStringLiteral("Double-click for Properties; right-click for context menu"));
    setSelectionMode(QAbstractItemView::NoSelection);
    // Rows differ in height, separators being just 4 high, so the view must ask for the size of
    // each.
    setUniformItemSizes(false);
    // Without tracking, moves would arrive only while a button is down, and the cursor could not
    // change as the pointer passes over the rows.
    setMouseTracking(true);
    setItemDelegate(new ScriptRowDelegate(bar));
}

// Gives -1 for a point on no row, which the callers test for before they index texts_.
int CScriptStepListBox::rowAt(QPoint point) const {
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

// The boundary before the row under the pointer, or after the last row.
int CScriptStepListBox::dropRowAt(QPoint point) const {
    // Only the pointer's height counts, so a drag that strays sideways still finds its row. The
    // result runs from 0 to count(), where count() means after the last row.
    const int row = rowAt(QPoint(kDragProbeX, point.y()));
    return row < 0 ? count() : row;
}

// Takes off the highlight set by a press. It picks the sketch by the same test as the press did,
// and forgets the object even when no highlight service is installed.
void CScriptStepListBox::endHighlight() {
    if (highlighted_ != nullptr) {
        if (const auto highlight = modelServices().setHighlightedObject) {
            CurrentSketchScope scope(toolPlaybackTarget() != nullptr ? toolPlaybackTarget() : frontSketch());
            highlight(highlighted_, false);
        }
        highlighted_ = nullptr;
    }
}

void CScriptStepListBox::mousePressEvent(QMouseEvent* event) {
    Sketch* tool = currentScriptTool();
    const int row = rowAt(event->position().toPoint());
    // Anything but a left press on a known row gets the list's normal handling. The bound is
    // checked against texts_, since that is what is indexed next.
    if (event->button() != Qt::LeftButton || tool == nullptr || row < 0 || row >= bar_->texts_.count()) {
        QListWidget::mousePressEvent(event);
        return;
    }
    const ScriptRow& r = bar_->texts_.row(row);
    // While stepping a pressed step shows what it made in the sketch.
    GObj* shown = nullptr;
    if (r.kind == ScriptRowKind::Step || r.kind == ScriptRowKind::Given) {
        shown = toolPlaybackRunning() ? playbackStepObject(r.index) : scriptStepObject(r.index);
    }
    if (shown != nullptr && modelServices().setHighlightedObject != nullptr) {
        // The highlighted object belongs to the sketch being played into, or else to the front
        // sketch, not to the tool, so that sketch is made current.
        CurrentSketchScope scope(toolPlaybackTarget() != nullptr ? toolPlaybackTarget() : frontSketch());
        modelServices().setHighlightedObject(shown, true);
        highlighted_ = shown;
    }
    // No grab of our own: the press already sends the moves and the release
    // to the viewport until the button comes up, whereas a grab by the list
    // would route them to the list itself, which drops them, and keep the
    // whole program's pointer.
    if (scriptGivenDraggable(*tool, r)) {
        // The row is remembered by number until the release, and the insertion line starts at the
        // pressed row itself.
        dragging_ = true;
        pressRow_ = row;
        insertRow_ = row;
        setCursor(Qt::SizeVerCursor);
    }
}

void CScriptStepListBox::mouseMoveEvent(QMouseEvent* event) {
    Sketch* tool = currentScriptTool();
    // During a drag the cursor stays as the press set it; a move only shifts the insertion line,
    // which paintEvent() draws from insertRow_.
    if (dragging_) {
        insertRow_ = dropRowAt(event->position().toPoint());
        viewport()->update();
        return;
    }
    const int row = rowAt(event->position().toPoint());
    if (tool != nullptr && row >= 0 && row < bar_->texts_.count()) {
        const ScriptRow& r = bar_->texts_.row(row);
        // An open hand marks a given that can be dragged, a pointing hand another row with an
        // object, and an arrow the rest, such as separators.
        setCursor(scriptGivenDraggable(*tool, r) ? Qt::OpenHandCursor
                  : r.object != nullptr          ? Qt::PointingHandCursor
                                                 : Qt::ArrowCursor);
    } else {
        setCursor(Qt::ArrowCursor);
    }
}

void CScriptStepListBox::mouseReleaseEvent(QMouseEvent* event) {
    // Comes before the drag test, because a press can highlight an object without starting a drag.
    endHighlight();
    if (!dragging_) {
        QListWidget::mouseReleaseEvent(event);
        return;
    }
    // Cleared before the given is moved, so a repaint during the move no longer draws the
    // insertion line.
    dragging_ = false;
    setCursor(Qt::ArrowCursor);
    // Worked out again from the release point, so the drop does not depend on a last move event
    // having arrived.
    const int to = dropRowAt(event->position().toPoint());
    if (Sketch* tool = currentScriptTool()) {
        moveScriptGiven(tool, pressRow_, to);
    }
    viewport()->update();
}

void CScriptStepListBox::mouseDoubleClickEvent(QMouseEvent* event) {
    const int row = rowAt(event->position().toPoint());
    Sketch* tool = currentScriptTool();
    // Rows without an object have no properties to open, so a double click on them does nothing.
    if (tool == nullptr || row < 0 || row >= bar_->texts_.count() || bar_->texts_.row(row).object == nullptr) {
        return;
    }
    if (const auto end = interactServices().endActiveMode) {
        end(1);
    }
    if (const auto open = interactServices().openProperties) {
        // The row's object belongs to the tool, so the tool is made current while the properties
        // open.
        CurrentSketchScope scope(tool);
        open(bar_->texts_.row(row).object, kPropertiesLabelRow);
    }
    (void)event;
}

void CScriptStepListBox::contextMenuEvent(QContextMenuEvent* event) {
    const int row = rowAt(event->pos());
    // The menu runs until it is closed and is then deleted here. Its parent is the bar, so without
    // the delete one menu would pile up for each right click.
    if (QMenu* menu = bar_->rowMenu(row)) {
        menu->exec(event->globalPos());
        delete menu;
    }
}

void CScriptStepListBox::paintEvent(QPaintEvent* event) {
    // The rows are painted first so that the insertion line lies on top of them.
    QListWidget::paintEvent(event);
    if (!dragging_) {
        return;
    }
    QPainter painter(viewport());
    int y = 0;
    if (insertRow_ < count()) {
        y = visualItemRect(item(insertRow_)).top();
    } else if (count() > 0) {
        // QRect::bottom() is the last pixel row inside the item, so one more gives the boundary
        // after it.
        y = visualItemRect(item(count() - 1)).bottom() + 1;
    }
    // Centred on the boundary: with y at 36 the line covers pixel rows 34 to 37.
    painter.fillRect(0, y - kInsertionLine / 2, viewport()->width(), kInsertionLine, QColor(128, 128, 128));
}

// ---- the rows ------------------------------------------------------------

void ScriptRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const int row = index.row();
    // Items and texts can be out of step for a moment, as showToolState() clears the texts before
    // the items, so the row is checked here and in sizeHint().
    if (row < 0 || row >= bar_->rows().count()) {
        return;
    }
    const int state = scriptRowState(bar_->rows().row(row));
    const bool dragged = bar_->list()->draggedRow() == row;
    const double ratio =
        painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
    // Drawn at the ratio of the device being painted, so that a row comes out sharp on a scaled
    // screen. The image carries that ratio and still covers the row's logical size.
    const QImage image = bar_->rows().paint(row, option.rect.width(), state, dragged, ratio);
    painter->drawImage(option.rect.topLeft(), image);
}

QSize ScriptRowDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const {
    const int row = index.row();
    if (row < 0 || row >= bar_->rows().count()) {
        return {0, 0};
    }
    return bar_->rows().size(row);
}

// ---- the bar -------------------------------------------------------------

CScriptView::CScriptView(QWidget* parent)
    : QDockWidget(parent), comment_(new QPlainTextEdit), split_(new QSplitter(Qt::Vertical)),
      status_(new QLabel), apply_(new QLabel(QStringLiteral("Apply:"))),
      nextStep_(new QPushButton(QStringLiteral("Next Step"))),
      allSteps_(new QPushButton(QStringLiteral("All Steps"))), larger_(new QPushButton(QStringLiteral("+"))),
      smaller_(new QPushButton(QStringLiteral("-"))), help_(new QLabel(qtText(kHelpText))) {
    setObjectName(QStringLiteral("scriptView"));
    setWindowTitle(menuText(kToolTextGroup, kUntitledScriptItem));
    // With no dock area allowed the bar stays a floating window, which the edge resizing in
    // mousePressEvent() depends on.
    setAllowedAreas(Qt::NoDockWidgetArea);
    setFloating(true);
    list_ = new CScriptStepListBox(this);
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    // The margin keeps the child widgets off the outer 4 pixels, so that a press there reaches the
    // bar and can start a resize.
    layout->setContentsMargins(kResizeGrip, kResizeGrip, kResizeGrip, kResizeGrip);
    comment_->setObjectName(QStringLiteral("comment"));
    setTips(comment_, QStringLiteral("Tool comment\nEnter or edit a comment describing the tool"));
    comment_->setMinimumHeight(kMinCommentHeight);
    list_->setMinimumHeight(kMinListHeight);
    split_->addWidget(comment_);
    split_->addWidget(list_);
    // Neither the comment nor the list can be dragged down to nothing; the stretch factor below
    // gives extra height to the list.
    split_->setChildrenCollapsible(false);
    split_->setStretchFactor(1, 1);
    layout->addWidget(split_, 1);
    help_->setObjectName(QStringLiteral("help"));
    help_->setWordWrap(true);
    layout->addWidget(help_);
    auto* bottom = new QHBoxLayout;
    status_->setObjectName(QStringLiteral("status"));
    status_->setWordWrap(true);
    setTips(status_, QStringLiteral("Tool status\nTool status"));
    nextStep_->setObjectName(QStringLiteral("nextStep"));
    setTips(nextStep_, QStringLiteral("Apply next step of tool\nClick to apply the next step of the tool"));
    allSteps_->setObjectName(QStringLiteral("allSteps"));
    setTips(allSteps_, QStringLiteral("Apply all remaining steps\nClick to apply all the remaining steps"));
    larger_->setObjectName(QStringLiteral("textLarger"));
    smaller_->setObjectName(QStringLiteral("textSmaller"));
    larger_->setFixedWidth(24);
    smaller_->setFixedWidth(24);
    bottom->addWidget(status_, 1);
    bottom->addWidget(apply_);
    bottom->addWidget(nextStep_);
    bottom->addWidget(allSteps_);
    bottom->addWidget(larger_);
    bottom->addWidget(smaller_);
    layout->addLayout(bottom);
    setWidget(body);
    // Room for a tool's givens and its first steps below a short comment.
    resize(360, 520);
    split_->setSizes({kOpeningCommentHeight, 520});

    connect(nextStep_, &QPushButton::clicked, this, [this] { applyStep(false); });
    connect(allSteps_, &QPushButton::clicked, this, [this] { applyStep(true); });
    connect(larger_, &QPushButton::clicked, this, [this] { growText(); });
    connect(smaller_, &QPushButton::clicked, this, [this] { shrinkText(); });
    connect(comment_, &QPlainTextEdit::textChanged, this, [this] {
        // The box can hold text only on behalf of a tool; with none there is no comment to store
        // and nothing to mark changed.
        if (currentScriptTool() == nullptr) return;
        const QString text = comment_->toPlainText();
        // QString holds UTF-16, so its units are copied as they stand, with the length given
        // explicitly.
        scriptToolState().comment = std::u16string(reinterpret_cast<const char16_t*>(text.utf16()),
                                                   static_cast<std::size_t>(text.size()));
        markCurrentToolChanged();
    });
    printRequested = [this] { printScriptWithDialog(this); };
    // Page Setup is the main window's command, sent as a menu's would be.
    pageSetup = [] { printSetup(); };
    // The repeat timer runs only while a size button is held: an idle
    // program has no reason to wake.
    repeat_.setInterval(kRepeatMs);
    connect(&repeat_, &QTimer::timeout, this, [this] { repeatHeldSizeButton(); });
    // Holding a button steps at every timeout and once more on the click at release: held for 600
    // ms, it steps at 250, at 500 and on letting go.
    for (QPushButton* button : {larger_, smaller_}) {
        connect(button, &QPushButton::pressed, &repeat_, qOverload<>(&QTimer::start));
        connect(button, &QPushButton::released, this, [this] {
            if (!larger_->isDown() && !smaller_->isDown()) repeat_.stop();
        });
    }
    // Starts without rows, so the help text stands in for the comment and the list; the bar stays
    // hidden until it is shown.
    showToolState(0, {});
    QDockWidget::hide();
}

CScriptView::~CScriptView() {
    repeat_.stop();
    // Withdraws the bar only if it is still the registered port, so another one registered since
    // then stays in place.
    if (scriptViewPort() == this) {
        setScriptViewPort(nullptr);
    }
}

// Lays all the rows out again and matches the list to them. The items carry nothing but a size,
// since the delegate paints from texts_, so they are kept when the count has not changed.
void CScriptView::refillRows() {
    texts_.fill(currentScriptTool(), textSize_);
    // Updates are held back while the items and texts_ disagree, and allowed again once the new
    // layout is done.
    list_->setUpdatesEnabled(false);
    if (list_->count() != texts_.count()) {
        list_->clear();
        for (int i = 0; i < texts_.count(); ++i) {
            list_->addItem(new QListWidgetItem);
        }
    }
    for (int i = 0; i < texts_.count(); ++i) {
        list_->item(i)->setSizeHint(texts_.size(i));
    }
    // The widest row and a margin set how far the list scrolls sideways.
    list_->horizontalScrollBar()->setRange(0, std::max(0, texts_.widest() + kExtentMargin - list_->viewport()->width()));
    list_->doItemsLayout();
    list_->setUpdatesEnabled(true);
}

// The row count passed in only tells whether there is a tool to show; the rows themselves are read
// afresh from the current tool.
void CScriptView::showToolState(int rows, const std::u16string& comment) {
    // Read before the rows change, because the end of the method compares it with the new state.
    const bool had = texts_.count() > 0;
    if (rows > 0) {
        refillRows();
    } else {
        texts_.clear();
        list_->clear();
    }
    const bool tool = texts_.count() > 0;
    {
        // Setting the text would otherwise fire textChanged, whose handler would write the comment
        // back and mark the tool changed merely for being shown.
        const QSignalBlocker quiet(comment_);
        comment_->setPlainText(tool ? qtText(comment) : QString());
    }
    split_->setVisible(tool);
    help_->setVisible(!tool);
    refreshBottomLine();
    // Hides only when a tool has just gone away; a bar opened without a tool stays up with its
    // help text.
    if (had && !tool) {
        QDockWidget::hide();
    }
}

void CScriptView::setTitle(const std::u16string& title) {
    setWindowTitle(qtText(title));
}

void CScriptView::refreshRows() {
    // A repaint is enough here: the delegate asks for each row's state as it paints, and the sizes
    // do not depend on the state.
    list_->viewport()->update();
    refreshBottomLine();
}

void CScriptView::refreshBottomLine() {
    bool buttons = false;
    // The call also reports whether the step buttons apply. They and the status text take turns in
    // the bottom line; without a tool neither shows.
    const std::u16string text = currentScriptTool() != nullptr ? toolStatusText(&buttons) : std::u16string();
    const bool showText = !buttons;
    status_->setText(qtText(text));
    status_->setVisible(showText && currentScriptTool() != nullptr);
    apply_->setVisible(buttons);
    nextStep_->setVisible(buttons);
    allSteps_->setVisible(buttons);
    larger_->setVisible(currentScriptTool() != nullptr);
    smaller_->setVisible(currentScriptTool() != nullptr);
}

void CScriptView::scrollToRow(int row) {
    if (row < 0 || row >= list_->count()) {
        return;
    }
    // A row below what shows comes to about the middle; during a
    // construction every row is centred.
    const bool below = list_->visualItemRect(list_->item(row)).top() >= list_->viewport()->height();
    // Otherwise the list scrolls no further than it must, and not at all for a row already in full
    // view.
    list_->scrollToItem(list_->item(row), constructionInProgress() || below ? QAbstractItemView::PositionAtCenter
                                                                           : QAbstractItemView::EnsureVisible);
}

void CScriptView::mousePressEvent(QMouseEvent* event) {
    if (stretching_) {
        // Another button cancels the resize.
        if (event->button() != Qt::LeftButton) {
            // The bar goes back to the geometry it had at the press, and later moves are no longer
            // taken as part of a resize.
            stretching_ = false;
            setGeometry(stretchStart_);
        }
        event->accept();
        return;
    }
    // Only a floating bar is resized here, and only with the left button; other presses yield no
    // edges and go on to QDockWidget.
    const unsigned edges = isFloating() && event->button() == Qt::LeftButton
                               ? barEdgesAt(size(), event->position().toPoint(), kResizeGrip)
                               : 0;
    if (edges == 0) {
        QDockWidget::mousePressEvent(event);
        return;
    }
    stretching_ = true;
    stretchStart_ = geometry();
    stretch_ = startBarStretch(edges, geometry(), event->globalPosition().toPoint());
    event->accept();
}

void CScriptView::mouseMoveEvent(QMouseEvent* event) {
    if (!stretching_) {
        QDockWidget::mouseMoveEvent(event);
        return;
    }
    const QRect frame = frameGeometry();
    const QRect inner = geometry();
    // The thickness of the window frame on each side: a frame starting at 100 around contents
    // starting at 108 gives a left border of 8.
    const QMargins borders(inner.left() - frame.left(), inner.top() - frame.top(), frame.right() - inner.right(),
                           frame.bottom() - inner.bottom());
    // Covers all the screens of the virtual desktop, not just the one the bar is on; it is empty
    // when the bar has no screen.
    const QRect desktop = screen() != nullptr ? screen()->virtualGeometry() : QRect();
    // Global positions are used because the bar's own origin moves while its left or top edge is
    // pulled. The size is kept from going below the larger of the hinted and the set minimum.
    setGeometry(stretchBar(stretch_, event->globalPosition().toPoint(),
                           minimumSizeHint().expandedTo(minimumSize()), borders, desktop));
    event->accept();
}

void CScriptView::mouseReleaseEvent(QMouseEvent* event) {
    if (!stretching_) {
        QDockWidget::mouseReleaseEvent(event);
        return;
    }
    stretching_ = false;
    event->accept();
}

void CScriptView::show(bool shown) {
    // The first time it floats near the main window's top right corner.
    if (shown && !placed_ && isFloating() && parentWidget() != nullptr) {
        // With the main window's right edge at 1919, its top at 0 and a bar 360 wide, the bar goes
        // to x = 1919 - 360 - 27 = 1532 and y = 47.
        const QRect frame = parentWidget()->window()->frameGeometry();
        move(frame.right() - frameGeometry().width() - 27, frame.top() + 47);
        // Set once, so that a later showing leaves the bar where the user put it.
        placed_ = true;
    }
    setVisible(shown);
    if (shown) {
        raise();
    }
}

bool CScriptView::shown() const {
    return isVisible();
}

void CScriptView::hideEvent(QHideEvent* event) {
    QDockWidget::hideEvent(event);
    // A hidden bar cannot show a playback.
    if (toolPlaybackRunning()) {
        endToolPlayback(false, false, false);
    }
}

void CScriptView::growText() {
    if (textSize_ <= kLargestTextSize) {
        ++textSize_;
        // A new size changes the height and width of the texts, so they are laid out again and not
        // just repainted.
        refillRows();
    }
}

void CScriptView::shrinkText() {
    if (textSize_ >= kSmallestTextSize) {
        --textSize_;
        refillRows();
    }
}

void CScriptView::repeatHeldSizeButton() {
    // The timer also stops itself, in case it fires when neither button is down any more.
    if (!larger_->isDown() && !smaller_->isDown()) {
        repeat_.stop();
        return;
    }
    if (!isVisible()) {
        return;
    }
    // Growing wins if both buttons are down.
    if (larger_->isDown()) {
        growText();
    } else {
        shrinkText();
    }
}

void CScriptView::applyStep(bool allSteps) {
    Sketch* front = frontSketch();
    if (front == nullptr) {
        return;
    }
    {
        // The steps build in the front sketch, so it is made current for the playback only; the
        // block ends before the rows are refreshed.
        CurrentSketchScope scope(front);
        runToolPlayback(allSteps);
    }
    refreshRows();
}

// Builds the context menu for a row, or gives null when the row has no object or there is no tool.
// The caller runs the menu and deletes it.
QMenu* CScriptView::rowMenu(int row) {
    Sketch* tool = currentScriptTool();
    if (tool == nullptr || row < 0 || row >= texts_.count() || texts_.row(row).object == nullptr) {
        return nullptr;
    }
    const ScriptRow& r = texts_.row(row);
    // The actions capture this pointer and not r, since refilling texts_ would leave a reference
    // into its rows dangling.
    GObj* obj = r.object;
    auto* menu = new QMenu(this);
    {
        CurrentSketchScope scope(tool);
        const CaretArg arg{.type = 3, .value = reinterpret_cast<std::intptr_t>(obj), .extra = 0};
        std::u16string name(kMenuNameUnits + 1, u'\0');
        // The same bound as the buffer's length is passed in, and the returned length then cuts
        // the string down to the text written.
        name.resize(expandCaretMarkers(name.data(), &arg, u"^A", 1, kMenuNameUnits + 1));
        QString shown = qtText(name);
        // A menu takes a single ampersand as a shortcut mark and would swallow it, so "A & B" is
        // passed as "A && B".
        shown.replace(QStringLiteral("&"), QStringLiteral("&&"));
        menu->addAction(shown)->setEnabled(false);
    }
    menu->addSeparator();
    // A changed style marks the tool changed.
    auto setField = [obj](std::int32_t GObjHead::*field, std::int32_t value) {
        // Picking the choice that is already set changes nothing, and so does not mark the tool
        // changed.
        if (obj->*field != value) {
            obj->*field = value;
            markCurrentToolChanged();
            refreshScriptView();
        }
    };
    // Adds a checkable item that runs the given function when picked. It returns the action so
    // that the colour items can be given a swatch.
    auto addChoice = [&](QMenu* into, const QString& text, bool checked, std::function<void()> run) {
        QAction* action = into->addAction(text);
        action->setCheckable(true);
        action->setChecked(checked);
        connect(action, &QAction::triggered, this, [run = std::move(run)] { run(); });
        return action;
    };
    // Style choices are offered for steps only; a given goes straight on to the common items
    // below.
    if (r.kind == ScriptRowKind::Step) {
        const int flags = styleFlagsOf(obj);
        if ((flags & kStyleHasPointSize) != 0) {
            QMenu* sizes = menu->addMenu(menuText(kScriptMenuTitleGroup, 17));
            // The text number is 187 plus the size, so the texts must stay in the order of the
            // size values. The line widths below rely on the same rule from 183.
            for (int size = kDotPoint; size <= kLargePoint; ++size) {
                addChoice(sizes, menuText(kCommandTextGroup, 187 + size), obj->pointSize == size,
                          [setField, size] { setField(&GObjHead::pointSize, size); });
            }
        }
        if ((flags & (kStyleHasLineWidth | kStyleHasLinePattern)) != 0) {
            QMenu* lines = menu->addMenu(menuText(kScriptMenuTitleGroup, 13));
            if ((flags & kStyleHasLineWidth) != 0) {
                for (int width = kHairline; width <= kThickLine; ++width) {
                    addChoice(lines, menuText(kCommandTextGroup, 183 + width), obj->lineWidth == width,
                              [setField, width] { setField(&GObjHead::lineWidth, width); });
                }
            }
            if ((flags & kStyleHasLinePattern) != 0) {
                // The separator is needed only when the widths stand above the patterns in the
                // same submenu.
                if ((flags & kStyleHasLineWidth) != 0) {
                    lines->addSeparator();
                }
                // Each text with the pattern it names: "&Solid" the solid
                // pattern, and so on (texts 182, 181, 180).
                const std::pair<int, std::int32_t> patterns[3] = {
                    {182, kSolidLine}, {181, kDashedLine}, {180, kDottedLine}};
                for (const auto& choice : patterns) {
                    const std::int32_t pattern = choice.second;
                    addChoice(lines, menuText(kCommandTextGroup, choice.first), obj->linePattern == pattern,
                              [setField, pattern] { setField(&GObjHead::linePattern, pattern); });
                }
            }
        }
        if ((flags & kStyleHasColour) != 0) {
            QMenu* colors = menu->addMenu(menuText(kScriptMenuTitleGroup, 19));
            for (const ColorRef color : standardColors()) {
                // The items have no text; the swatch icon set below is what tells the colours
                // apart.
                QAction* action = addChoice(colors, QString(), obj->color == color, [obj, color] {
                    if (obj->color != color) {
                        obj->color = color;
                        markCurrentToolChanged();
                    }
                });
                action->setIcon(colorSwatchIcon(color));
            }
            colors->addSeparator();
            QAction* other = colors->addAction(menuText(kCommandTextGroup, 206));
            connect(other, &QAction::triggered, this, [this, obj] {
                // The lowest byte is red, so 0x0000FF opens the dialog on pure red.
                const QColor now(obj->color & 0xFF, (obj->color >> 8) & 0xFF, (obj->color >> 16) & 0xFF);
                const QColor chosen = QColorDialog::getColor(now, this);
                // A cancelled dialog returns an invalid colour, and the object keeps the one it
                // has.
                if (!chosen.isValid()) return;
                const std::uint32_t color = makeColorRef(chosen.red(), chosen.green(), chosen.blue());
                if (obj->color != color) {
                    obj->color = color;
                    markCurrentToolChanged();
                }
            });
        }
        if ((flags & kStyleMayTrace) != 0) {
            addChoice(menu, menuText(kCommandTextGroup, 81), obj->traced != 0, [setField, obj] {
                // The flag is read when the item is picked, not when the menu was built, so the
                // toggle starts from the object's present state.
                setField(&GObjHead::traced, obj->traced != 0 ? 0 : 1);
            });
        }
    }
    QAction* properties = menu->addAction(menuText(kCommandTextGroup, 176));
    connect(properties, &QAction::triggered, this, [tool, obj] {
        if (const auto open = interactServices().openProperties) {
            CurrentSketchScope scope(tool);
            // Opens at the object row, whereas a double click on the row opens at the label row.
            open(obj, kPropertiesObjectRow);
        }
    });
    menu->addSeparator();
    QAction* setup = menu->addAction(menuText(kCommandTextGroup, 214));
    // Greyed when no handler is installed; the handler is tested again on the click, since it can
    // be replaced from outside. Print works the same way.
    setup->setEnabled(static_cast<bool>(pageSetup));
    connect(setup, &QAction::triggered, this, [this] {
        if (pageSetup) pageSetup();
    });
    QAction* print = menu->addAction(menuText(kCommandTextGroup, 216));
    print->setEnabled(static_cast<bool>(printRequested));
    connect(print, &QAction::triggered, this, [this] {
        if (printRequested) printRequested();
    });
    return menu;
}

}  // namespace trellion
