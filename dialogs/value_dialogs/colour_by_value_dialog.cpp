/*
 * Builds and runs the dialog that picks a colour mode, a repeat mode and the two ends of a value
 * range, and draws the ramps that preview the repeat modes. One class serves both forms: the
 * one-value form has ramps with labels under them, the three-value form has neither. Clicks and
 * typing write straight into the caller's four records through doDataExchange, while
 * refreshControls carries the records back to the controls. runColorizeDialog therefore lets the
 * dialog work on a copy and hands that over only after OK.
 */
#include "dialogs/value_dialogs/colour_by_value_dialog.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <cmath>

#include "dialogs/framework/active_dialog_pause.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/transform/colour_by_value.h"

namespace trellion {

namespace {

using namespace colour_dialog_id;
namespace text = value_dialog_text;

constexpr int kFromCaption = 1155;
constexpr int kToCaption = 1156;
// The help pages of the two dialogs (string group 21).
constexpr int kOneValueHelp = 46;
constexpr int kThreeValuesHelp = 47;
// The value labels under the ramps, left and right, by repeat mode.
constexpr std::array<int, 3> kLeftLabels{1225, 1221, 1219};
constexpr std::array<int, 3> kRightLabels{1226, 1222, 1220};
// Indexed by repeat mode like the two label tables. The ramp ids fall as the mode rises, so Ramp
// ids can't be had by adding the mode to the first one, as is done with DontRepeat.
constexpr std::array<int, 3> kRamps{RampDontRepeat, RampOneWay, RampBothWays};
// Each ramp's marks stand at about 0.32 and 0.68 of its width.
constexpr int kRampLeft = 100;
constexpr int kRampWidth = 150;

TemplateControl label(int id, int item, QRect bounds) {
    return {.id = id, .kind = ControlKind::Label, .text = valueDialogText(item), .bounds = bounds};
}

// `first` opens a new radio group. The template does so at Colour and at DontRepeat, so that a
// choice in one group leaves the other alone.
TemplateControl radio(int id, int item, QRect bounds, bool first = false) {
    return {.id = id, .kind = ControlKind::RadioButton, .text = valueDialogText(item), .bounds = bounds,
            .groupStart = first};
}

// Lays out either form in dialog units. A repeat row takes 28 units with a ramp (14 high, its
// labels below from 15 to 24) and 14 without, so the buttons stand at 56 + 3 * 28 + 4 = 144 for
// one value and at 102 for three.
DialogTemplate colorizeTemplate(bool three) {
    const int rampRows = three ? 0 : 1;
    const int step = three ? 14 : 28;
    const int repeatTop = 56;
    const int buttons = repeatTop + 3 * step + 4;
    DialogTemplate t{.caption = valueDialogText(text::ColorCaption), .size = {260, buttons + 22}, .controls = {}};
    // The singular and plural headings share the same bounds; refreshControls shows just one of
    // them. The ids Colour and Colour + 1 must stay consecutive, since they are reached by adding
    // the chosen mode.
    t.controls = {
        label(ShowObject, three ? text::ShowObjectUsing : text::ShowObjectIn, {8, 6, 160, 10}),
        label(ShowObjects, three ? text::ShowObjectsUsing : text::ShowObjectsIn, {8, 6, 160, 10}),
        radio(Colour, three ? text::RedGreenBlue : text::Colour, {8, 20, 110, 10}, true),
        radio(Colour + 1, three ? text::HueSaturationValue : text::Grayscale, {122, 20, 120, 10}),
        label(kFromCaption, text::From, {8, 38, 24, 10}),
        {.id = From, .kind = ControlKind::NumberEdit, .text = {}, .bounds = {34, 36, 50, 13}},
        label(kToCaption, text::To, {92, 38, 16, 10}),
        {.id = To, .kind = ControlKind::NumberEdit, .text = {}, .bounds = {110, 36, 50, 13}},
    };
    constexpr std::array<int, 3> repeatTexts{text::DontRepeat, text::RepeatOneWay, text::RepeatBothWays};
    // The three repeat choices follow one another: a control between them
    // would split them into groups of their own, each ticked on its own.
    for (int mode = 0; mode < 3; ++mode)
        t.controls.push_back(radio(DontRepeat + mode, repeatTexts[static_cast<std::size_t>(mode)],
                                   {8, repeatTop + mode * step + 2, 90, 10}, mode == 0));
    // With three values rampRows is 0 and the loop adds nothing, so code that looks up these
    // labels must first check for the one-value form.
    for (int mode = 0; mode < 3 * rampRows; ++mode) {
        const int y = repeatTop + mode * step;
        const auto at = static_cast<std::size_t>(mode);
        // The labels are 40 wide, so their middles fall at 28 + 20 = 48 and 82 + 20 = 102 of the
        // ramp's 150 units, under the marks at 0.32 and 0.68.
        t.controls.push_back(label(kLeftLabels[at], text::From, {kRampLeft + 28, y + 15, 40, 9}));
        t.controls.push_back(label(kRightLabels[at], text::To, {kRampLeft + 82, y + 15, 40, 9}));
    }
    t.controls.push_back({.id = dialog_id::Help, .kind = ControlKind::PushButton,
                          .text = valueDialogText(text::Help), .bounds = {8, buttons, 50, 14}});
    t.controls.push_back({.id = dialog_id::Cancel, .kind = ControlKind::PushButton,
                          .text = valueDialogText(text::Cancel), .bounds = {146, buttons, 50, 14}});
    t.controls.push_back({.id = dialog_id::Ok, .kind = ControlKind::DefaultButton,
                          .text = valueDialogText(text::Ok), .bounds = {200, buttons, 50, 14}});
    return t;
}

ControlRecord radioRecord(std::int32_t value, std::int32_t maximum) {
    ControlRecord r;
    r.type = record_type::RadioGroup;
    r.value = value;
    r.maximum = maximum;
    return r;
}

ControlRecord realRecord(double value) {
    ControlRecord r;
    r.type = record_type::Real;
    r.value = value;
    return r;
}

QRgb rgbOf(RgbBytes colour) {
    return qRgb(colour.red, colour.green, colour.blue);
}

// Counts along the selection chain of the current sketch, or of the front sketch when there is no
// current one. Without either the count is 0, which refreshControls treats as the plural case.
int selectionCount() {
    const Sketch* sketch = currentSketch() != nullptr ? currentSketch() : frontSketch();
    int count = 0;
    if (sketch == nullptr) return 0;
    for (const GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) ++count;
    return count;
}

}  // namespace

ColorizeOptions defaultColorizeOptions() {
    return {radioRecord(0, 1), radioRecord(2, 2), realRecord(0), realRecord(1)};
}

QImage colorRampImage(int width, int height, int repeatMode, bool grayscale) {
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    // Too small for a frame with something inside: the image stays plain white. The test also
    // keeps width - 2, the divisor below, above zero.
    if (width < 3 || height < 2) return image;
    QPainter painter(&image);
    // The value gained per column, as the inner columns share a span of 2.8 from -0.9 to 1.9. At
    // width 142 it is 2.8 / 140 = 0.02, which puts the marks at columns 1 + 45 = 46 and 1 + 95 =
    // 96.
    const double b = 2.8 / (width - 2);
    const auto mark = [](double column) {
        return static_cast<long>(std::lround(std::clamp(column, -30000.0, 30000.0)));
    };
    const long zero = mark(1 + 0.9 / b);
    const long one = mark(1 + 1.9 / b);
    // t belongs to column j and must advance on every pass, marks included, or the colours after a
    // mark would slip sideways.
    double t = -0.9;
    for (int j = 1; j <= width - 2; ++j) {
        QColor colour = Qt::black;
        if (j != zero && j != one)
            colour = QColor::fromRgb(rgbOf(parametricColor(0, 1, t, static_cast<std::uint32_t>(repeatMode), !grayscale)));
        painter.setPen(colour);
        painter.drawLine(j, 1, j, height - 2);
        t += b;
    }
    // The frame takes the outermost pixels, which the loop left free by drawing columns 1 to width
    // - 2 and rows 1 to height - 2.
    painter.setPen(Qt::black);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, width - 1, height - 1);
    return image;
}

// Without a focus policy a click on a ramp leaves the keyboard focus where it was, and Tab passes
// the ramp by.
ColorRampButton::ColorRampButton(int repeatMode, QWidget* parent) : QAbstractButton(parent), repeatMode_(repeatMode) {
    setFocusPolicy(Qt::NoFocus);
}

// Called again on each change in the dialog, so an unchanged mode returns early and saves a
// repaint.
void ColorRampButton::setGrayscale(bool grayscale) {
    if (grayscale_ == grayscale) return;
    grayscale_ = grayscale;
    update();
}

void ColorRampButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, colorRampImage(width(), height(), repeatMode_, grayscale_));
}

// Keeps a reference to `options`, which must outlive the dialog and changes while the user types,
// not just at OK.
ColorizeDialog::ColorizeDialog(ColorizeOptions& options, bool threeValues, QWidget* parent)
    : CVQDDialog({}, colorizeTemplate(threeValues), &options, false, parent),
      options_(options),
      threeValues_(threeValues) {
    setObjectName(threeValues ? QStringLiteral("CTriColorizeDlg") : QStringLiteral("CUniColorizeDlg"));
    setHelpTopic(threeValues ? kThreeValuesHelp : kOneValueHelp);
    from_ = static_cast<SmartEdit*>(dialogControl(this, From));
    to_ = static_cast<SmartEdit*>(dialogControl(this, To));
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Help)), &QPushButton::clicked, this,
            [this] { showHelp(); });
    // `clicked` is not emitted by setChecked, so refreshControls can tick these buttons without
    // starting a save.
    for (int id = Colour; id <= Colour + 1; ++id)
        connect(static_cast<QAbstractButton*>(dialogControl(this, id)), &QAbstractButton::clicked, this,
                [this] { saveAsTheUserGoes(); });
    for (int id = DontRepeat; id <= DontRepeat + 2; ++id)
        connect(static_cast<QAbstractButton*>(dialogControl(this, id)), &QAbstractButton::clicked, this,
                [this] { saveAsTheUserGoes(); });
    connect(from_, &QLineEdit::textChanged, this, [this] {
        copyEndText(true);
        saveAsTheUserGoes();
    });
    connect(to_, &QLineEdit::textChanged, this, [this] {
        copyEndText(false);
        saveAsTheUserGoes();
    });
    // From here on everything concerns the ramps and their labels, which the three-value template
    // lacks.
    if (threeValues_) return;
    for (int mode = 0; mode < 3; ++mode) {
        const auto at = static_cast<std::size_t>(mode);
        auto* ramp = new ColorRampButton(mode, this);
        // Repeats repeatTop and the 28 unit step of colorizeTemplate; a change there must be made
        // here too, or the ramps leave their rows.
        const int y = 56 + mode * 28;
        ramp->setGeometry(dialogUnitsToPixels({kRampLeft, y, kRampWidth, 14}, font()));
        setControlId(ramp, kRamps[at]);
        // A click on a ramp ticks its repeat choice as a click would.
        connect(ramp, &QAbstractButton::clicked, this,
                [this, mode] { static_cast<QAbstractButton*>(dialogControl(this, DontRepeat + mode))->click(); });
        for (int id : {kLeftLabels[at], kRightLabels[at]})
            static_cast<QLabel*>(dialogControl(this, id))->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    }
}

// Answers null for the three-value form and for a mode outside 0 to 2, so callers check
// threeValues_ before using the result.
ColorRampButton* ColorizeDialog::ramp(int repeatMode) const {
    if (threeValues_ || repeatMode < 0 || repeatMode > 2) return nullptr;
    return static_cast<ColorRampButton*>(
        dialogControl(const_cast<ColorizeDialog*>(this), kRamps[static_cast<std::size_t>(repeatMode)]));
}

// Copies the text as typed rather than the number read from it, so a half-typed "-" or "0." shows
// under all three ramps at once.
void ColorizeDialog::copyEndText(bool start) {
    if (threeValues_) return;
    const QString typed = (start ? from_ : to_)->text();
    for (int id : start ? kLeftLabels : kRightLabels) static_cast<QLabel*>(dialogControl(this, id))->setText(typed);
}

// Runs after each click or keystroke. The alerts are off just for this exchange and come back on
// afterwards, so that other exchanges can still report an unreadable number.
void ColorizeDialog::saveAsTheUserGoes() {
    if (!threeValues_) {
        const bool grey = static_cast<QAbstractButton*>(dialogControl(this, Colour + 1))->isChecked();
        for (int mode = 0; mode < 3; ++mode) ramp(mode)->setGrayscale(grey);
    }
    from_->setNoAlert(true);
    to_->setNoAlert(true);
    exchangeAndApply(true);
    from_->setNoAlert(false);
    to_->setNoAlert(false);
}

// Replaces the From and To captions that the template gave the ramp labels with the texts of the
// edits.
void ColorizeDialog::initDialog() {
    copyEndText(true);
    copyEndText(false);
}

void ColorizeDialog::refreshControls() {
    const int count = selectionCount();
    // The singular heading needs one more selected object than there are values: 2 for one value,
    // 4 for three.
    const bool single = count == (threeValues_ ? 4 : 2);
    dialogControl(this, ShowObject)->setVisible(single);
    dialogControl(this, ShowObjects)->setVisible(!single);
    for (int i = 0; i <= 1; ++i)
        static_cast<QAbstractButton*>(dialogControl(this, Colour + i))->setChecked(i == options_[0].integer());
    for (int i = 0; i <= 2; ++i)
        static_cast<QAbstractButton*>(dialogControl(this, DontRepeat + i))->setChecked(i == options_[1].integer());
    {
        // Unblocked, the new From text would trigger a save at once, and that could overwrite
        // options_[3] with the old text of To before it is shown below.
        const QSignalBlocker quietFrom(from_);
        const QSignalBlocker quietTo(to_);
        from_->setValue(options_[2].real());
        to_->setValue(options_[3].real());
    }
    // The blocked signals would have done this copying, so it is done by hand.
    copyEndText(true);
    copyEndText(false);
    if (!threeValues_)
        for (int mode = 0; mode < 3; ++mode) ramp(mode)->setGrayscale(options_[0].integer() == 1);
}

// Loading goes wholly through refreshControls; saving reads the four controls into their records.
bool ColorizeDialog::doDataExchange(DataExchange& exchange) {
    if (!exchange.save) {
        refreshControls();
        return true;
    }
    bool ok = exchangeControlRecord(this, exchange, Colour, options_[0], false);
    // The call stands before `&& ok` so that each control is still read after an earlier one
    // failed: with From unreadable and To typed as 3, the To record is exchanged all the same and
    // the result is false.
    ok = exchangeControlRecord(this, exchange, DontRepeat, options_[1], false) && ok;
    ok = exchangeControlRecord(this, exchange, From, options_[2], true) && ok;
    ok = exchangeControlRecord(this, exchange, To, options_[3], true) && ok;
    return ok;
}

bool runColorizeDialog(ColorizeOptions& options, bool threeValues) {
    const ActiveDialogPause pause;
    // The dialog saves while the user types, so Cancel can leave the caller's options untouched
    // only because it worked on this copy.
    ColorizeOptions working = options;
    ColorizeDialog dialog(working, threeValues);
    if (dialog.doModal() != dialog_result::Ok) return false;
    options = working;
    return true;
}

}  // namespace trellion
