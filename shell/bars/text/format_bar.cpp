/*
 * Builds the Text Palette tool bar and moves text styles both ways between its controls and the
 * selection. Reading goes through selectionStyle into refreshControls, which fills the font and
 * size boxes and sets the style buttons, while the swatch reads the style itself as it paints.
 * Writing starts from a pick, a typed name or size, or a colour: the apply methods build a style
 * with just the changed fields set, and applyStyle gives it to the front sketch's selection with
 * undo and then refreshes the bar. A zero field means no value, so fonts and colour channels are
 * stored one higher than their real number. The flags enabled_ and refreshing_ keep the event
 * filter from taking the bar's own updates for the user's edits.
 */
#include "shell/bars/text/format_bar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStylePainter>

#include "commands/edit/edit_services.h"
#include "commands/rows/command_entries.h"
#include "commands/undo/text_style_undo.h"
#include "draw/text/font_list.h"
#include "draw/text/font_state.h"
#include "draw/text/recent_fonts.h"
#include "mathtext/editor/in_place_edit.h"
#include "mathtext/editor/mfs_edit_session.h"
#include "mathtext/tree/text_style.h"
#include "model/sketch/current_sketch.h"
#include "shell/app/art.h"
#include "shell/app/engine_loop/engine_update_step.h"
#include "shell/bars/text/format_bar_tables.h"
#include "shell/menus/menu_button.h"
#include "shell/menus/text_style_commands.h"

namespace trellion {

namespace {

constexpr int kGlyphWidth = 16;
constexpr int kGlyphHeight = 15;
constexpr int kTextIndent = 22;
constexpr int kSizeWidthChars = 10;
constexpr int kColourButtonWidth = 15;
constexpr int kColourButtonHeight = 30;
constexpr int kCommandButtonWidth = 31;
constexpr int kCommandButtonHeight = 30;
constexpr int kButtonImage = 24;
constexpr int kSwatchInset = 3;

const QColor kGrayText(109, 109, 109);
constexpr int kTextPaletteCommandGroup = 15;

// The selection's style as the bar sees it: with the front sketch current.
// While text is edited it is the style in force at the caret (the text's
// own, with what the next typed text takes laid over it), so that the font
// and size boxes name what is being typed rather than standing empty.
bool selectionStyle(MfsTextStyle* style) {
    Sketch* front = frontSketch();
    if (front == nullptr) return false;
    // The front sketch stays current until the function returns, so the reads below all see the
    // same sketch.
    CurrentSketchScope scope(front);
    if (!getSelectionTextStyle(style)) return false;
    const InPlaceEdit& state = inPlaceEdit();
    if (isTextEditActive() && state.textMode == 1 && state.editor != nullptr) {
        // The order matters: the caret's context style is the base, the editor's current style
        // goes over it, and the pending style goes on last because it belongs to the next typed
        // character.
        MfsTextStyle atCaret = state.editor->context.style;
        overlayTextStyle(state.editor->currentStyle, &atCaret);
        overlayTextStyle(state.editor->pendingStyle, &atCaret);
        atCaret.scriptLevel = 0;
        *style = atCaret;
    }
    return true;
}

// Font items: the scalable glyph at the left, the name 22 pixels in; the
// empty item is the line between the recent fonts and the rest.
class FontItemDelegate : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QRect rect = option.rect;
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(rect, selected ? option.palette.highlight() : option.palette.base());
        const QString text = index.data(Qt::DisplayRole).toString();
        if (text.isEmpty()) {
            painter->setPen(QPen(kGrayText, 1));
            const int middle = rect.top() + rect.height() / 2;
            painter->drawLine(rect.left() + 2, middle, rect.right() - 4, middle);
            return;
        }
        // The item data is the font's index in the font list. An item without data reads as 0, and
        // neither it nor entry 0 gets a glyph.
        const int data = index.data(Qt::UserRole).toInt();
        if (data > 0 && fontItemScalable(data)) {
            const QPixmap glyph = artPixmap(QStringLiteral("font-scalable"), kGlyphWidth);
            painter->drawPixmap(QRect(rect.left(), rect.top(), kGlyphWidth, kGlyphHeight), glyph);
        }
        painter->setPen(selected ? option.palette.color(QPalette::HighlightedText)
                                 : option.palette.color(QPalette::Text));
        painter->drawText(rect.adjusted(kTextIndent, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft, text);
        if ((option.state & QStyle::State_HasFocus) != 0) {
            painter->setPen(QPen(option.palette.color(QPalette::Text), 1, Qt::DotLine));
            painter->drawRect(rect.adjusted(0, 0, -1, -1));
        }
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize base = QStyledItemDelegate::sizeHint(option, index);
        // The width leaves room for the indent that paint adds before the name. The height is at
        // least the glyph's 15 pixels, so a small interface font cannot clip the picture.
        return {base.width() + kTextIndent, std::max(kGlyphHeight, option.fontMetrics.height())};
    }
};

// The colour swatch: the selection's colour, or a pattern when its text has
// none; a plain face when nothing is selected.
class ColourSwatch : public QToolButton {
  public:
    using QToolButton::QToolButton;

  protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionToolButton option;
        initStyleOption(&option);
        option.text.clear();
        option.icon = QIcon();
        MfsTextStyle style{};
        // The style is read afresh at each paint, so a change of selection needs no more than an
        // update() to show here.
        const bool has = isEnabled() && selectionStyle(&style);
        if (!has) option.state &= ~QStyle::State_Enabled;
        painter.drawComplexControl(QStyle::CC_ToolButton, option);
        if (!has) return;
        // The inset leaves out the left side: a button of 15 by 30 gets a colour area of 12 by 24
        // that touches its left edge.
        const QRect area = rect().adjusted(0, kSwatchInset, -kSwatchInset, -kSwatchInset);
        // Each channel is stored plus one, so black is 1, 1, 1 and differs from no colour. One
        // zero channel is enough to get the pattern.
        if (style.red != 0 && style.green != 0 && style.blue != 0) {
            painter.fillRect(area, QColor(style.red - 1, style.green - 1, style.blue - 1));
        } else {
            painter.fillRect(area, QBrush(Qt::black, Qt::Dense6Pattern));
        }
    }
};

void mainWindowFocus(QWidget* window) {
    if (window != nullptr) window->setFocus(Qt::OtherFocusReason);
}

}  // namespace

// Answers true only if the font list marks the entry as TrueType and Qt's font database also calls
// the family scalable. An entry without a family name is looked up by its face name, and an index
// with no entry gives false.
bool fontItemScalable(int listIndex) {
    const FontEntry* entry = fontEntryAt(listIndex);
    if (entry == nullptr) return false;
    const QString family = QString::fromStdU16String(entry->family.empty() ? entry->face : entry->family);
    return (entry->fontType & kFontTypeTrueType) != 0 && QFontDatabase::isScalable(family);
}

CSizeComboBox::CSizeComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    lineEdit()->setMaxLength(kSizeTextLimit);
    for (int size : kFormatBarSizes) addItem(QString::number(size));
    // Adding the first item to an empty box selects it, so the selection is cleared to let the box
    // start blank.
    setCurrentIndex(-1);
}

QString CSizeComboBox::currentSizeText() const {
    return currentText();
}

// Takes the size in twentieths of a point, so 12 points is 240. Text that already parses to that
// size is left as it stands. Otherwise the matching list item is selected, or the size is written
// as free text when the list lacks it. Either way the size becomes the one that showPopup falls
// back on.
void CSizeComboBox::showSize(int twentieths) {
    if (parseSize(currentSizeText()) != twentieths) {
        const QString text = formatPointSize(twentieths);
        const int found = text.isEmpty() ? -1 : findText(text, Qt::MatchFixedString);
        setCurrentIndex(found);
        // This must follow setCurrentIndex, because changing the index rewrites the edit text.
        if (found < 0) setEditText(text);
    }
    lastGood_ = twentieths;
}

// Checks the typed size before the list opens: a bad one is reported and the last good size takes
// its place. The list is then rebuilt from the standard sizes, which wipes the edit text, so
// showSize has to put the size back before the popup appears.
void CSizeComboBox::showPopup() {
    int size = parseSize(currentSizeText());
    if (const int message = sizeMessage(size); message != 0) {
        if (complain) complain(message);
        size = lastGood_;
    }
    clear();
    for (int each : kFormatBarSizes) addItem(QString::number(each));
    setCurrentIndex(-1);
    setEditText(QString());
    showSize(size);
    QComboBox::showPopup();
}

CFormatBar::CFormatBar(QWidget* mainWindow) : QToolBar(mainWindow), mainWindow_(mainWindow) {
    setObjectName(QStringLiteral("CFormatBar"));
    setWindowTitle(QStringLiteral("Text Palette"));
    setIconSize(QSize(kButtonImage, kButtonImage));
    font_ = new QComboBox(this);
    font_->setObjectName(QString::number(format_bar_id::FontCombo));
    font_->setEditable(true);
    font_->setInsertPolicy(QComboBox::NoInsert);
    font_->setFixedWidth(kFontComboWidth);
    font_->lineEdit()->setMaxLength(kFontNameLimit);
    font_->setItemDelegate(new FontItemDelegate(font_));
    // The filter goes on both the box and its line edit: keys can reach either one, but the loss
    // of focus that commits typed text is taken from the line edit. eventFilter maps both back to
    // the box.
    font_->installEventFilter(this);
    font_->lineEdit()->installEventFilter(this);
    addWidget(font_);
    addSeparator();
    size_ = new CSizeComboBox(this);
    size_->setObjectName(QString::number(format_bar_id::SizeCombo));
    size_->setFixedWidth(kSizeWidthChars * size_->fontMetrics().averageCharWidth() + 24);
    size_->installEventFilter(this);
    size_->lineEdit()->installEventFilter(this);
    size_->complain = [this](int message) {
        if (showMessage) showMessage(sizeMessageText(message));
        else QMessageBox::information(mainWindow_, QString(), sizeMessageText(message));
    };
    addWidget(size_);
    addSeparator();
    swatch_ = new ColourSwatch(this);
    swatch_->setObjectName(QString::number(format_bar_id::Swatch));
    swatch_->setFixedSize(kColourButtonWidth, kColourButtonHeight);
    addWidget(swatch_);
    colourButton_ = new CMenuButton(QString(), format_bar_id::ColourMenu, this);
    colourButton_->setObjectName(QString::number(format_bar_id::ColourMenu));
    colourButton_->setFixedSize(kColourButtonWidth, kColourButtonHeight);
    colourButton_->sendCommand = [this](int command) {
        if (command == format_bar_id::ColourMenuCommand && enabled_) {
            const QPoint at = colourButton_->mapToGlobal(colourButton_->rect().bottomLeft());
            // The style stays all zero when there is no selection to read, and the menu then opens
            // for a style without a colour.
            MfsTextStyle style{};
            selectionStyle(&style);
            applyColourCommand(trackColourMenu ? trackColourMenu(at) : trackColourMenuForStyle(style, at));
        }
    };
    addWidget(colourButton_);
    addSeparator();
    const struct {
        int command;
        const char* art;
        const char* tip;
    } buttons[] = {{format_bar_id::Bold, "text-bold", "Bold"},
                   {format_bar_id::Italic, "text-italic", "Italic"},
                   {format_bar_id::Underline, "text-underline", "Underline"},
                   {format_bar_id::Notation, "text-notation", "Symbolic Notation"}};
    for (const auto& button : buttons) {
        QAction* action = addAction(QIcon(artPixmap(QString::fromLatin1(button.art), kButtonImage)),
                                    QString::fromLatin1(button.tip));
        // commandAction finds a button again by this number, which is how refreshControls reaches
        // Bold, Italic and Underline.
        action->setData(button.command);
        if (auto* tool = qobject_cast<QToolButton*>(widgetForAction(action)))
            tool->setFixedSize(kCommandButtonWidth, kCommandButtonHeight);
        // The command number is copied into the lambda because the table of buttons is gone once
        // the constructor returns.
        connect(action, &QAction::triggered, this, [this, command = button.command] {
            if (command == format_bar_id::Notation) {
                if (toggleNotationBar) toggleNotationBar();
            } else {
                textStyleCommand(command);
            }
        });
    }
    // activated comes from the user's choice and not from setCurrentIndex in code, so filling the
    // boxes in refreshControls cannot apply a style by itself.
    connect(font_, &QComboBox::activated, this, [this] {
        applyFontName();
        returnFocus();
    });
    connect(size_, &QComboBox::activated, this, [this] {
        applyFontSize();
        returnFocus();
    });
    connect(swatch_, &QToolButton::clicked, this, [this] { chooseSwatchColour(); });
    // The callback is a plain function that gets the bar through its context pointer. The
    // destructor must therefore close the listener, or a later change of the recent fonts would
    // call into a dead bar.
    listener_ = newRegisteredCallback(this, [](const RecentFonts*, void* context, int code) {
        if (code != 0) static_cast<CFormatBar*>(context)->refillFontList();
    });
    refreshControls(false);
    hide();
}

CFormatBar::~CFormatBar() {
    closeListener();
}

// Marks the bar's entry in the recent fonts' callback list as done. The stored pointer is only
// compared with the addresses of the entries there, and the write goes through the entry found, so
// a list that is already empty does no harm. A second call returns at once.
void CFormatBar::closeListener() {
    if (listener_ == nullptr) return;
    // The engine's shut-down may have freed the list already.
    for (RegisteredCallback& entry : fontState().recent.callbacks) {
        if (&entry == listener_) {
            entry.done = true;
            break;
        }
    }
    listener_ = nullptr;
}

QAction* CFormatBar::commandAction(int command) const {
    for (QAction* action : actions())
        if (action->data().toInt() == command) return action;
    return nullptr;
}

// Rebuilds the font list and keeps the chosen font by name, since its index may have moved. Text
// that was typed but matches no current item is dropped and the box comes back empty. Signals are
// blocked so that the rebuild looks like no change to listeners.
void CFormatBar::refillFontList() {
    const QString selected = font_->currentIndex() >= 0 ? font_->currentText() : QString();
    const QSignalBlocker quiet(font_);
    font_->clear();
    for (const FontComboItem& item : fontComboItems()) font_->addItem(item.text, item.data);
    selectFontName(selected);
}

// Selects the item whose whole name matches, ignoring case. An empty or unknown name leaves the
// box with no item and no text.
void CFormatBar::selectFontName(const QString& name) {
    const int found = name.isEmpty() ? -1 : font_->findText(name, Qt::MatchFixedString);
    font_->setCurrentIndex(found);
    if (found < 0) font_->setEditText(QString());
}

void CFormatBar::refreshControls(bool enabled) {
    // Disabling a control that has the focus makes it lose the focus, which eventFilter would take
    // as the end of typing and apply to the selection. The flag must stay set until the controls
    // have been enabled or disabled below.
    refreshing_ = true;
    MfsTextStyle style{};
    const bool has = enabled && selectionStyle(&style);
    {
        const QSignalBlocker quietFont(font_);
        const QSignalBlocker quietSize(size_);
        if (has) {
            QString face;
            // The font field is the list index plus one: 1 names entry 0 and 5 names entry 4. With
            // 0 the face stays empty and so does the box.
            if (style.font == 1) {
                if (const FontEntry* entry = fontEntryAt(0)) face = QString::fromStdU16String(entry->face);
            } else if (style.font >= 2) {
                if (const FontEntry* entry = fontEntryAt(style.font - 1))
                    face = QString::fromStdU16String(entry->face);
            }
            const int found = face.isEmpty() ? -1 : font_->findText(face, Qt::MatchFixedString);
            font_->setCurrentIndex(found);
            if (found < 0) font_->setEditText(QString());
            else lastFontName_ = font_->itemText(found);
            if (style.size != 0) {
                // The style holds whole points, while the box remembers twentieths: 12 is shown as
                // "12" and kept as 240. A size of 0 blanks the box but leaves the last good size
                // alone.
                const QString text = QString::number(style.size);
                const int item = size_->findText(text, Qt::MatchFixedString);
                size_->setCurrentIndex(item);
                if (item < 0) size_->setEditText(text);
                size_->setLastGoodSize(style.size * 20);
            } else {
                size_->setCurrentIndex(-1);
                size_->setEditText(QString());
            }
        } else {
            font_->setCurrentIndex(-1);
            font_->setEditText(QString());
            size_->setCurrentIndex(-1);
            size_->setEditText(QString());
        }
    }
    for (int command : {format_bar_id::Bold, format_bar_id::Italic, format_bar_id::Underline}) {
        QAction* action = commandAction(command);
        if (action == nullptr) continue;
        // Without a style the command state is asked for with a null pointer. Setting the check
        // mark afterwards does not emit triggered, so the command is not run from here.
        const TextStyleCommandState state = textStyleCommandState(command, has ? &style : nullptr);
        action->setCheckable(true);
        action->setEnabled(state.enabled);
        action->setChecked(state.checked);
    }
    // These four follow the enabled argument and not whether a style was found, so the boxes can
    // be empty and still accept input.
    for (QWidget* control : {static_cast<QWidget*>(font_), static_cast<QWidget*>(size_),
                             static_cast<QWidget*>(swatch_), static_cast<QWidget*>(colourButton_)})
        control->setEnabled(enabled);
    swatch_->update();
    enabled_ = enabled;
    refreshing_ = false;
}

// Turns the text in the font box into a list entry and applies it. A whole-name match is tried
// first, then the first item that starts with the text, both ignoring case. Empty text puts the
// last font name back and changes nothing in the selection. Text that matches nothing applies font
// 1, which is entry 0 of the font list.
void CFormatBar::applyFontName() {
    QString text = font_->currentText();
    int found = font_->findText(text, Qt::MatchFixedString);
    {
        const QSignalBlocker quiet(font_);
        font_->setCurrentIndex(found);
        if (found < 0) font_->setEditText(text);
    }
    text = font_->currentText();
    if (text.isEmpty()) {
        selectFontName(lastFontName_);
        return;
    }
    found = font_->findText(text, Qt::MatchFixedString);
    if (found < 0) found = font_->findText(text, Qt::MatchStartsWith);
    MfsTextStyle style{};
    if (found < 0) {
        style.font = 1;
    } else {
        const int data = font_->itemData(found).toInt();
        // The separator line and other items without a real font index land here: the last name is
        // restored and no style is applied.
        if (data < 1) {
            const QSignalBlocker quiet(font_);
            selectFontName(lastFontName_);
            return;
        }
        // The name and the entry are fetched before the font is touched, because after a refill
        // the item index may point at another font.
        const QString name = font_->itemText(found);
        const FontEntry* entry = fontEntryAt(data);
        lastFontName_ = name;
        // Touching may refill the list through the listener.
        touchRecentFont(static_cast<std::uint32_t>(data), static_cast<std::uint32_t>(data),
                        entry != nullptr ? std::u16string_view(entry->face) : std::u16string_view());
        // The stored number is one above the list index: item data 7 gives font 8, which
        // refreshControls reads back as entry 7.
        style.font = static_cast<std::int16_t>(data + 1);
    }
    applyStyle(style);
}

// A size that fails the check is reported and the selection keeps its style; an empty box also
// changes nothing. A good size goes from twentieths to whole points, so 240 becomes 12.
void CFormatBar::applyFontSize() {
    const int size = parseSize(size_->currentSizeText());
    if (const int message = sizeMessage(size); message != 0) {
        if (size_->complain) size_->complain(message);
        return;
    }
    if (size == kSizeEmpty) return;
    MfsTextStyle style{};
    style.size = static_cast<std::int16_t>(size / 20);
    applyStyle(style);
}

// Adds one to each channel to keep 0 free for no colour: black becomes 1, 1, 1 and white 256, 256,
// 256, which is why the fields need more than a byte.
void CFormatBar::applyColour(ColorRef colour) {
    MfsTextStyle style{};
    style.red = static_cast<std::int16_t>(colorRefRed(colour) + 1);
    style.green = static_cast<std::int16_t>(colorRefGreen(colour) + 1);
    style.blue = static_cast<std::int16_t>(colorRefBlue(colour) + 1);
    applyStyle(style);
}

// Command 0 means that nothing was picked. A standard colour is applied directly, and other
// commands open the colour chooser, where the bar's own chooseColour is preferred over the
// program's. If the chooser returns false, the text keeps its colour.
void CFormatBar::applyColourCommand(int command) {
    if (command == 0) return;
    ColorRef colour = 0;
    if (!standardColourOfCommand(command, &colour)) {
        const auto choose = chooseColour ? chooseColour : editServices().chooseColor;
        if (!choose || !choose(&colour)) return;
    }
    applyColour(colour);
}

void CFormatBar::chooseSwatchColour() {
    MfsTextStyle style{};
    ColorRef colour = 0xFFFFFFFF;
    // The chooser starts from the selection's colour only if all three channels are set; otherwise
    // it gets the start value above.
    if (selectionStyle(&style) && style.red != 0 && style.green != 0 && style.blue != 0)
        colour = makeColorRef(style.red - 1, style.green - 1, style.blue - 1);
    const auto choose = chooseColour ? chooseColour : editServices().chooseColor;
    if (choose && choose(&colour)) applyColour(colour);
    returnFocus();
}

// Bold, Italic and Underline are the document's text style commands.
void CFormatBar::textStyleCommand(int command) {
    if (frontSketch() == nullptr) return;
    // shiftHeld, when set, replaces the real keyboard. Otherwise the keys are asked for as they
    // are at this moment, not as they were at the last event.
    const bool shift = shiftHeld ? shiftHeld()
                                 : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    runTextStyleCommand(command, shift);
    // A click on a checkable button flips its check mark by itself, so the marks are read back
    // from the selection after the command.
    refreshControls(enabled_);
}

// Callers fill in only the fields they want changed and leave the others at zero. Holding Shift
// reverses the flag passed along with the style. The sketch scope ends before the engine is
// brought up to date, and the last refresh shows what the selection really holds now.
void CFormatBar::applyStyle(const MfsTextStyle& style) {
    Sketch* front = frontSketch();
    if (front == nullptr) return;
    const bool shift = shiftHeld ? shiftHeld()
                                 : (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    {
        CurrentSketchScope scope(front);
        applySelectionTextStyleWithUndo(style, !shift);
    }
    syncEngineAfterInput(false);
    refreshControls(enabled_);
}

void CFormatBar::returnFocus() {
    mainWindowFocus(mainWindow_);
}

// Handles the keys and the loss of focus for both boxes. In the size box it also swallows
// printable characters other than digits, so "." is refused, while Backspace passes because its
// text is not printable.
bool CFormatBar::eventFilter(QObject* watched, QEvent* event) {
    QComboBox* combo = watched == font_ || watched == font_->lineEdit() ? font_
                       : watched == size_ || watched == size_->lineEdit() ? size_
                                                                          : nullptr;
    if (combo == nullptr) return QToolBar::eventFilter(watched, event);
    // Leaving the line edit commits what was typed. An open list does not count as leaving, since
    // the user is still choosing, and neither does a focus change caused by refreshControls.
    if (event->type() == QEvent::FocusOut && watched == combo->lineEdit() && enabled_ && !refreshing_ &&
        !combo->view()->isVisible()) {
        if (combo == font_) applyFontName();
        else applyFontSize();
        // The event goes on to the line edit, which still has to do its own work on losing the
        // focus.
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    switch (key->key()) {
        case Qt::Key_Escape:
            // The last good size goes back before the focus moves, because the loss of focus reads
            // whatever text the box then holds.
            if (combo == size_) size_->showSize(size_->lastGoodSize());
            [[fallthrough]];
        case Qt::Key_Tab:
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Closing the list comes first, as a visible list would stop the commit. Moving the
            // focus to the main window then triggers the focus loss handled above, so these keys
            // need no apply call of their own.
            combo->hidePopup();
            returnFocus();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // A plain arrow opens the list instead of stepping through the items, where each step
            // would apply a style. With Alt or Ctrl, or with the list already open, the key goes
            // to the box as usual.
            if ((key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)) == 0 && !combo->view()->isVisible()) {
                combo->showPopup();
                return true;
            }
            return false;
        default:
            break;
    }
    // The size field takes digits only.
    if (combo == size_ && !key->text().isEmpty() && key->text().at(0).isPrint() &&
        !(key->text().at(0) >= u'0' && key->text().at(0) <= u'9'))
        return true;
    return false;
}

void CFormatBar::hideEvent(QHideEvent* event) {
    QToolBar::hideEvent(event);
    // Show/Hide Text Palette reads the bar's visibility.
    invalidateCommandGroup(kTextPaletteCommandGroup);
}

}  // namespace trellion
