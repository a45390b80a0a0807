/*
 * Edits a text style's font, size, bold, italic, underline and colour, for a single style or for a
 * list of text types with a choice of where they apply. Both dialogs share one set of controls:
 * showStyle loads them from the edited style, and readControls writes them back on a save and also
 * whenever the preview paints. Colour has no such control, so setColor lays it over the edited
 * style at once. In a style 0 stands for a value that is not set, and colour channels are stored
 * one higher than they are, which keeps black apart from no colour.
 */
#include "dialogs/text_styles/text_style_dialog.h"

#include <QPainter>
#include <algorithm>
#include <QSignalBlocker>

#include "commands/edit/edit_services.h"
#include "core/styles/font_lookup.h"
#include "dialogs/framework/dialog_placement.h"
#include "dialogs/framework/dialog_text_services.h"
#include "dialogs/dialogs_state.h"
#include "draw/text/font_list.h"
#include "draw/text/recent_fonts.h"
#include "mathtext/tree/text_style.h"
#include "shell/bars/text/format_bar_tables.h"
#include "shell/menus/menu_button.h"
#include "shell/app/string_group_text.h"

namespace trellion {

namespace {

using namespace text_style_id;

constexpr int kFontDialogHelp = 33;
constexpr int kTextStylesHelp = 66;
constexpr int kTextTypeNamesGroup = 17;
// Row i of the type list shows item 137 + i, so the names must follow the order of the types
// without gaps.
constexpr int kFirstTextTypeName = 137;
constexpr int kExampleGroup = 3;
constexpr int kExampleItem = 28;

// Treats the style as a run of 16-bit fields starting at font, where fields 2 to 4 belong to the
// three tick boxes. Moving a member or inserting another among them would make the box code touch
// the wrong one.
std::int16_t& fieldOf(MfsTextStyle& style, int field) {
    return (&style.font)[field];
}

// The preview: "Example" in the edited style on white.
class StylePreview : public QWidget {
  public:
    StylePreview(CVqdFontDialog* dialog, QWidget* parent) : QWidget(parent), dialog_(dialog) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        // Works on a copy and stores it back, so a paint also carries the controls into the edited
        // style. The null exchange makes readControls accept an unreadable size, and the style
        // then keeps the size it had.
        MfsTextStyle style = *dialog_->editedStyle();
        dialog_->readControls(nullptr, &style);
        *dialog_->editedStyle() = style;
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        // Font ids start at 1, so the lookup is made only for a positive id.
        const FontEntry* entry = style.font > 0 ? &fontEntryForId(style.font) : nullptr;
        QFont font(entry != nullptr ? QString::fromStdU16String(entry->family.empty() ? entry->face
                                                                                      : entry->family)
                                    : QString());
        // QFont takes only pixel sizes above zero, so an unset size leaves its default.
        if (style.size > 0) font.setPixelSize(style.size);
        font.setBold(style.bold == 2);
        font.setItalic(style.italic == 2);
        font.setUnderline(style.underline == 2);
        painter.setFont(font);
        // Stored channels 1, 1, 1 give black and 256, 1, 1 pure red. If one of the three is not
        // set, the text is black.
        painter.setPen(style.red > 0 && style.green > 0 && style.blue > 0
                           ? QColor(style.red - 1, style.green - 1, style.blue - 1)
                           : QColor(Qt::black));
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         groupText(kExampleGroup, kExampleItem));
    }

  private:
    CVqdFontDialog* dialog_;
};

// Paints the ordinary button first and covers it with the colour, asked anew from the callback at
// each paint, so a changed colour needs only an update().
class SwatchButton : public QPushButton {
  public:
    explicit SwatchButton(std::function<QColor()> colour, QWidget* parent)
        : QPushButton(parent), colour_(std::move(colour)) {}

  protected:
    void paintEvent(QPaintEvent* event) override {
        QPushButton::paintEvent(event);
        QPainter painter(this);
        painter.fillRect(rect().adjusted(0, 3, -3, -3), colour_());
    }

  private:
    std::function<QColor()> colour_;
};

// The rows run down from top and the preview ends at top + 64, so whatever a caller places below
// has to start after that.
std::vector<TemplateControl> styleControls(int top) {
    using K = ControlKind;
    return {
        {.id = Font, .kind = K::ComboBox, .text = {}, .bounds = {8, top, 130, 12}},
        {.id = Size, .kind = K::ComboBox, .text = {}, .bounds = {144, top, 40, 12}},
        {.id = Bold, .kind = K::CheckBox, .text = QStringLiteral("&Bold"), .bounds = {8, top + 18, 50, 10}},
        {.id = Italic, .kind = K::CheckBox, .text = QStringLiteral("&Italic"), .bounds = {62, top + 18, 50, 10}},
        {.id = Underline, .kind = K::CheckBox, .text = QStringLiteral("&Underline"),
         .bounds = {116, top + 18, 60, 10}},
        {.id = Swatch, .kind = K::PushButton, .text = {}, .bounds = {190, top, 14, 13}},
        {.id = ColourMenu, .kind = K::PushButton, .text = {}, .bounds = {204, top, 10, 13}},
        {.id = Preview, .kind = K::PushButton, .text = {}, .bounds = {8, top + 34, 206, 30}},
    };
}

void addButtons(std::vector<TemplateControl>& controls, int top) {
    using K = ControlKind;
    controls.push_back({.id = dialog_id::Help, .kind = K::PushButton, .text = QStringLiteral("&Help"),
                        .bounds = {8, top, 50, 14}});
    controls.push_back({.id = dialog_id::Ok, .kind = K::DefaultButton, .text = QStringLiteral("OK"),
                        .bounds = {110, top, 50, 14}});
    controls.push_back({.id = dialog_id::Cancel, .kind = K::PushButton, .text = QStringLiteral("Cancel"),
                        .bounds = {164, top, 50, 14}});
}

// With top at 8 the preview ends at 72, the buttons take 80 to 94, and the height of 102 leaves a
// margin of 8.
DialogTemplate fontTemplate() {
    std::vector<TemplateControl> controls = styleControls(8);
    addButtons(controls, 80);
    return {.caption = QStringLiteral("Text Style"), .size = {222, 102}, .controls = std::move(controls)};
}

// The list ends at 58, the style controls take 64 to 128, the apply row starts at 136 and the
// buttons take 154 to 168 of 176. The positions are fixed numbers, so a taller block means moving
// everything under it.
DialogTemplate textStylesTemplate() {
    using K = ControlKind;
    std::vector<TemplateControl> controls = {
        {.id = TextType, .kind = K::ListBox, .text = {}, .bounds = {8, 8, 206, 50}},
    };
    for (TemplateControl control : styleControls(64)) controls.push_back(control);
    controls.push_back({.id = 0, .kind = K::Label, .text = QStringLiteral("Apply To:"), .bounds = {8, 136, 50, 10}});
    controls.push_back({.id = ThisSketch, .kind = K::CheckBox, .text = QStringLiteral("This Sketch"),
                        .bounds = {60, 136, 70, 10}});
    controls.push_back({.id = NewSketches, .kind = K::CheckBox, .text = QStringLiteral("New Sketches"),
                        .bounds = {134, 136, 80, 10}});
    addButtons(controls, 154);
    return {.caption = QStringLiteral("Text Styles"), .size = {222, 176}, .controls = std::move(controls)};
}

}  // namespace

// The other constructor builds and connects the controls. The title is only kept here and reaches
// the window in initDialog.
CVqdFontDialog::CVqdFontDialog(MfsTextStyle* style, const QString& title, QWidget* parent)
    : CVqdFontDialog(style, fontTemplate(), parent) {
    title_ = title;
    setObjectName(QStringLiteral("CVqdFontDialog"));
    setHelpTopic(kFontDialogHelp);
}

// Only the pointer to the style is kept, so the style must outlive the dialog. The template has to
// contain all the style controls with the expected kinds, because the lookups are cast and used
// without a check.
CVqdFontDialog::CVqdFontDialog(MfsTextStyle* style, const DialogTemplate& dialogTemplate, QWidget* parent)
    : CVQDDialog(dialogTemplate, parent), style_(style) {
    font_ = static_cast<QComboBox*>(dialogControl(this, Font));
    size_ = static_cast<QComboBox*>(dialogControl(this, Size));
    size_->setEditable(true);
    // A size typed and confirmed with Enter is not added to the list.
    size_->setInsertPolicy(QComboBox::NoInsert);
    for (int i = 0; i < 3; ++i) {
        boxes_[static_cast<std::size_t>(i)] = static_cast<QCheckBox*>(dialogControl(this, Bold + i));
        // The third state shows a field that is 0 in the style.
        boxes_[static_cast<std::size_t>(i)]->setTristate(true);
    }
    // The swatch and the preview are drawn by the dialog.
    auto* swatch = new SwatchButton([this] { return swatchColour(); }, this);
    // The template's button only supplies the place. Its id passes to the new widget and is
    // cleared here, because deleteLater keeps the old one alive until the event loop runs and a
    // lookup by id could still find it.
    QWidget* placeholder = dialogControl(this, Swatch);
    swatch->setGeometry(placeholder->geometry());
    setControlId(swatch, Swatch);
    setControlId(placeholder, 0);
    placeholder->hide();
    placeholder->deleteLater();
    swatch_ = swatch;
    QWidget* previewPlace = dialogControl(this, Preview);
    preview_ = new StylePreview(this, this);
    preview_->setGeometry(previewPlace->geometry());
    // Disabled so that it takes no input. It does not look greyed, since paintEvent sets its own
    // colours.
    preview_->setEnabled(false);
    setControlId(preview_, Preview);
    setControlId(previewPlace, 0);
    previewPlace->hide();
    previewPlace->deleteLater();
    QWidget* menuPlace = dialogControl(this, ColourMenu);
    colourButton_ = new CMenuButton(QString(), ColourMenu, this);
    colourButton_->setGeometry(menuPlace->geometry());
    setControlId(menuPlace, 0);
    setControlId(colourButton_, ColourMenu);
    menuPlace->hide();
    menuPlace->deleteLater();
    // Comes last, because the connections use the replacement widgets made above.
    wire();
}

void CVqdFontDialog::wire() {
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // activated is sent for a user's choice only, so selecting a row from code does not run
    // fontChosen.
    connect(font_, &QComboBox::activated, this, [this] { fontChosen(); });
    connect(size_, &QComboBox::editTextChanged, this, [this](const QString& text) { sizeTyped(text); });
    connect(size_, &QComboBox::activated, this, [this] { preview_->update(); });
    // Box i stands for style field 2 + i. Unlike the state signals, clicked is not sent by
    // setCheckState, so boxClicked can correct the state without calling itself.
    for (int i = 0; i < 3; ++i)
        connect(boxes_[static_cast<std::size_t>(i)], &QCheckBox::clicked, this, [this, i] { boxClicked(2 + i); });
    connect(swatch_, &QPushButton::clicked, this, [this] {
        ColorRef colour = kNoColourSwatch;
        const MfsTextStyle& style = *editedStyle();
        if (style.red > 0 && style.green > 0 && style.blue > 0)
            colour = makeColorRef(style.red - 1, style.green - 1, style.blue - 1);
        const auto choose = chooseColour ? chooseColour : editServices().chooseColor;
        if (choose && choose(&colour)) setColor(colour);
    });
    // The number passed by the button is ignored. What counts is the command that comes back from
    // the menu opened at the button's lower left corner.
    colourButton_->sendCommand = [this](int) {
        const QPoint at = colourButton_->mapToGlobal(colourButton_->rect().bottomLeft());
        applyColourCommand(trackColourMenu ? trackColourMenu(at) : trackColourMenuForStyle(*editedStyle(), at));
    };
}

QCheckBox* CVqdFontDialog::styleBox(int field) const {
    return field >= 2 && field <= 4 ? boxes_[static_cast<std::size_t>(field - 2)] : nullptr;
}

bool CVqdFontDialog::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().fontDialogPosition, store, point);
}

void CVqdFontDialog::initDialog() {
    // An empty title leaves the template's caption, as happens for runTextStyleDialog.
    if (!title_.isEmpty()) setWindowTitle(title_);
}

QColor CVqdFontDialog::swatchColour() const {
    const MfsTextStyle& style = *const_cast<CVqdFontDialog*>(this)->editedStyle();
    if (style.red > 0 && style.green > 0 && style.blue > 0)
        return {style.red - 1, style.green - 1, style.blue - 1};
    return {colorRefRed(kNoColourSwatch), colorRefGreen(kNoColourSwatch), colorRefBlue(kNoColourSwatch)};
}

// Builds the list as recent fonts, a blank row and then the faces by name, so a face can occur
// twice. Rows move in the process, so the selection is restored by name, and findText takes the
// first match, which is the recent copy if there is one.
void CVqdFontDialog::fillFontList() {
    const QString selected = font_->currentText();
    const QSignalBlocker quiet(font_);
    font_->clear();
    // Sorted by us: the list entries after the first, by name.
    QStringList faces;
    for (int index = 1; index < fontListCount(); ++index)
        faces.push_back(QString::fromStdU16String(fontEntryAt(index)->face));
    faces.sort(Qt::CaseInsensitive);
    font_->addItems(faces);
    int position = 0;
    // position grows only for entries that resolve to a font. With two of them they take rows 0
    // and 1 and the blank row becomes row 2.
    for (int k = 0; k < recentFontCount(); ++k) {
        const RecentFontEntry* entry = recentFontAt(k);
        const FontEntry* font = entry != nullptr ? fontEntryAt(static_cast<int>(entry->fontIndex)) : nullptr;
        if (font != nullptr) font_->insertItem(position++, QString::fromStdU16String(font->face));
    }
    if (position > 0) font_->insertItem(position, QString());
    font_->setCurrentIndex(selected.isEmpty() ? -1 : font_->findText(selected, Qt::MatchFixedString));
}

void CVqdFontDialog::showStyle(const MfsTextStyle& style) {
    if (font_->count() == 0) fillFontList();
    if (style.font > 0) {
        const QString face = QString::fromStdU16String(fontEntryForId(style.font).face);
        const QSignalBlocker quiet(font_);
        font_->setCurrentIndex(font_->findText(face, Qt::MatchFixedString));
        lastFace_ = face;
    }
    const int shown = style.size > 0 ? style.size : 0;
    {
        // Without the blocker, clearing and refilling would send editTextChanged to sizeTyped for
        // the passing texts.
        const QSignalBlocker quiet(size_);
        size_->clear();
        for (int each : kFormatBarSizes) size_->addItem(QString::number(each));
        int found = size_->findText(QString::number(shown), Qt::MatchFixedString);
        // A size missing from the list goes before the first larger one: 13 would go between 12
        // and 14, and a size above them all goes to the end. This relies on the list being in
        // ascending order.
        if (found < 0 && shown != 0) {
            found = size_->count();
            for (int i = 0; i < size_->count(); ++i) {
                if (size_->itemText(i).toInt() > shown) {
                    found = i;
                    break;
                }
            }
            size_->insertItem(found, QString::number(shown));
        }
        size_->setCurrentIndex(found);
        // Only an unset size gets here with -1, as any other was found or inserted. readControls
        // takes the empty field as no change to the size.
        if (found < 0) size_->setEditText(QString());
    }
    for (int field = 2; field <= 4; ++field) {
        const std::int16_t value = fieldOf(const_cast<MfsTextStyle&>(style), field);
        // Kept as loaded, since boxClicked uses it to decide whether the half-ticked state may be
        // reached.
        loadedFields_[static_cast<std::size_t>(field - 2)] = value;
        styleBox(field)->setCheckState(value == 0   ? Qt::PartiallyChecked
                                       : value == 2 ? Qt::Checked
                                                    : Qt::Unchecked);
    }
    preview_->update();
    swatch_->update();
}

// Writes only what the controls settle: an empty font, a half-ticked box or an empty size leaves
// its field as it was. It fails only when an exchange is given and the size cannot be read. Font
// and boxes are already written by then, which is why both callers pass a copy.
bool CVqdFontDialog::readControls(DataExchange* exchange, MfsTextStyle* style) {
    if (font_->currentIndex() >= 0 && !font_->currentText().isEmpty()) {
        // The lookup counts from 0 and style ids from 1, so index 4 is stored as 5.
        const int index = findFontByFace(font_->currentText().toStdU16String());
        if (index >= 0) style->font = static_cast<std::int16_t>(index + 1);
    }
    for (int field = 2; field <= 4; ++field) {
        const Qt::CheckState state = styleBox(field)->checkState();
        if (state == Qt::Checked) fieldOf(*style, field) = 2;
        else if (state == Qt::Unchecked) fieldOf(*style, field) = 1;
    }
    if (size_->currentText().isEmpty()) return true;
    float size = 0;
    if (!readFontSizeField(exchange, this, &size)) return exchange == nullptr;
    // The limits come before the narrowing to 16 bits: 40000 becomes 32767 instead of wrapping to
    // a negative size.
    style->size = static_cast<std::int16_t>(std::clamp(size, 0.0f, 32767.0f));
    return true;
}

bool CVqdFontDialog::doDataExchange(DataExchange& exchange) {
    if (exchange.save) {
        MfsTextStyle style = *editedStyle();
        if (!readControls(&exchange, &style)) return false;
        *editedStyle() = style;
        return true;
    }
    showStyle(*editedStyle());
    return true;
}

void CVqdFontDialog::fontChosen() {
    // The blank row gives an empty face and so -1. Entry 0 is refused as well, matching
    // fillFontList, which starts at 1, and the combo goes back to the last accepted face.
    const QString face = font_->currentText().left(32);
    const int index = face.isEmpty() ? -1 : findFontInList(face.toStdU16String());
    if (index <= 0) {
        const QSignalBlocker quiet(font_);
        font_->setCurrentIndex(font_->findText(lastFace_, Qt::MatchFixedString));
    } else {
        // The recent fonts are updated before the refill so that the rebuilt list shows them, and
        // the row is then looked up again by name.
        touchRecentFont(static_cast<std::uint32_t>(index), static_cast<std::uint32_t>(index),
                        face.toStdU16String());
        fillFontList();
        const QSignalBlocker quiet(font_);
        font_->setCurrentIndex(font_->findText(face, Qt::MatchFixedString));
        lastFace_ = face;
    }
    preview_->update();
}

void CVqdFontDialog::sizeTyped(const QString& text) {
    // setEditText below sends editTextChanged again, and the flag makes that inner call return at
    // once.
    if (trimming_) return;
    // Only the leading digits are kept: "12pt" becomes "12", and "pt12" becomes empty.
    qsizetype keep = 0;
    while (keep < text.size() && text[keep] >= u'0' && text[keep] <= u'9') ++keep;
    if (keep != text.size()) {
        trimming_ = true;
        size_->setEditText(text.left(keep));
        trimming_ = false;
    }
    preview_->update();
}

// Replaces Qt's own three-state cycle: it works out the state before the click, then sets the
// state that should follow it.
void CVqdFontDialog::boxClicked(int field) {
    QCheckBox* box = styleBox(field);
    // Qt has already moved the box on (unticked, indeterminate, ticked).
    const Qt::CheckState now = box->checkState();
    const Qt::CheckState before = now == Qt::PartiallyChecked ? Qt::Unchecked
                                  : now == Qt::Checked        ? Qt::PartiallyChecked
                                                              : Qt::Checked;
    Qt::CheckState next;
    // A field that was set when loaded only switches between ticked and unticked. From unticked,
    // Qt has moved the box to half-ticked, so before is Unchecked and the box ends up ticked.
    if (loadedFields_[static_cast<std::size_t>(field - 2)] != 0) {
        next = before == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    } else {
        // A field loaded as 0 goes from half-ticked to unticked, to ticked and back to
        // half-ticked, so the user can return to leaving it alone.
        next = before == Qt::Unchecked ? Qt::Checked : before == Qt::Checked ? Qt::PartiallyChecked : Qt::Unchecked;
    }
    box->setCheckState(next);
    preview_->update();
}

// Only the channels are filled in, and the other fields stay 0, the value for not set. Black is
// stored as 1, 1, 1 and a full channel as 256.
void CVqdFontDialog::setColor(ColorRef colour) {
    MfsTextStyle colourOnly{};
    colourOnly.red = static_cast<std::int16_t>(colorRefRed(colour) + 1);
    colourOnly.green = static_cast<std::int16_t>(colorRefGreen(colour) + 1);
    colourOnly.blue = static_cast<std::int16_t>(colorRefBlue(colour) + 1);
    overlayTextStyle(colourOnly, editedStyle());
    preview_->update();
    swatch_->update();
}

// Command 0 changes nothing. A command without a standard colour opens the chooser, and the style
// is untouched if there is none or it returns false.
void CVqdFontDialog::applyColourCommand(int command) {
    if (command == 0) return;
    ColorRef colour = 0;
    if (!standardColourOfCommand(command, &colour)) {
        const auto choose = chooseColour ? chooseColour : editServices().chooseColor;
        if (!choose || !choose(&colour)) return;
    }
    setColor(colour);
}

// The dialog edits through the request, which must outlive it, and starts with the first style.
CVqdTextStyleDialog::CVqdTextStyleDialog(TextStylesRequest* request, QWidget* owner)
    : CVqdFontDialog(&request->styles[0], textStylesTemplate(), owner), request_(request) {
    setObjectName(QStringLiteral("CVqdTextStyleDialog"));
    setHelpTopic(kTextStylesHelp);
    list_ = static_cast<QListWidget*>(dialogControl(this, TextType));
    for (int i = 0; i < kTextTypeCount; ++i) list_->addItem(groupText(kTextTypeNamesGroup, kFirstTextTypeName + i));
    list_->setCurrentRow(0);
    // Mode 0 ticks only This Sketch, 1 only New Sketches and 2 both.
    applyBox(ThisSketch)->setChecked(request_->applyMode != 1);
    applyBox(NewSketches)->setChecked(request_->applyMode != 0);
    // Connected after the first row is selected, so construction does not run selectType. The test
    // also drops -1, which Qt sends when no row is current.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != type_) selectType(row);
    });
    for (int id : {ThisSketch, NewSketches})
        connect(applyBox(id), &QCheckBox::clicked, this, [this, id] { applyToClicked(applyBox(id)); });
}

QCheckBox* CVqdTextStyleDialog::applyBox(int id) const {
    return static_cast<QCheckBox*>(dialogControl(const_cast<CVqdTextStyleDialog*>(this), id));
}

bool CVqdTextStyleDialog::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().textStylesPosition, store, point);
}

// Saves before switching. If the save is refused, for instance over the size, type_ stays and the
// list goes back to its row, with signals blocked so that this is not taken for a new choice.
void CVqdTextStyleDialog::selectType(int type) {
    // The edits of the type left stay in its style.
    if (!exchangeAndApply(true)) {
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(type_);
        return;
    }
    type_ = type;
    {
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(type);
    }
    // Only queues a repaint, which runs from the event loop after updateData has been called.
    update();
    updateData(false);
}

// Clearing the only ticked box ticks it again, so there is at least one target for the styles.
void CVqdTextStyleDialog::applyToClicked(QCheckBox* clicked) {
    QCheckBox* thisSketch = applyBox(ThisSketch);
    QCheckBox* newSketches = applyBox(NewSketches);
    // One of the two stays ticked.
    if (!thisSketch->isChecked() && !newSketches->isChecked()) clicked->setChecked(true);
    // Uses the same coding the constructor reads, and writes it to the request at the click
    // itself.
    request_->applyMode = thisSketch->isChecked() && newSketches->isChecked() ? 2 : thisSketch->isChecked() ? 0 : 1;
}

bool runTextStylesDialog(QWidget* owner, TextStylesRequest* request) {
    CVqdTextStyleDialog dialog(request, owner);
    return dialog.doModal() == 1;
}

// The main window becomes the parent if its hook is set, otherwise the dialog has none. True comes
// back only when doModal returns 1.
bool runTextStyleDialog(MfsTextStyle* style) {
    CVqdFontDialog dialog(style, QString(), dialogsState().mainWindow ? dialogsState().mainWindow() : nullptr);
    return dialog.doModal() == 1;
}

}  // namespace trellion
