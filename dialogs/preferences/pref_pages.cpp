/*
 * Builds the pages of the Preferences sheet: a control template for each page type, and a PrefPage
 * subclass for what the plain exchange of records and controls cannot do. A page works on its own
 * records inside the shared session, and exchangeRecords moves values between them and the
 * controls in either direction. Subclasses fill lists and refresh dependent controls in afterLoad,
 * which runs around a load. Where one control governs another, its click handler brings the
 * records up to date first and then loads the page again, so the records decide what is shown.
 */
#include "dialogs/preferences/pref_pages.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <cmath>

#include "core/alerts/alerts.h"
#include "draw/port/color_utilities.h"
#include "dialogs/preferences/pref_session.h"
#include "dialogs/preferences/pref_texts.h"
#include "dialogs/text_styles/text_style_dialog.h"
#include "dialogs/framework/vqd_prop_sheet.h"

namespace trellion {
namespace {

using K = ControlKind;

// Control numbers repeat between pages: 1262 is the random interiors box on one page and the Edit
// Color Menu button on another, and 1252 is both the opacity edit and an edit of the System page.
// A constant here is good only on a page whose template holds that control.
constexpr QSize kPageSize{252, 196};
// The eight colour buttons run from 1008 to 1015 without a gap; Interiors is the fourth, which is
// why kInteriorsButton must stay 1011.
constexpr int kColorButtonFirst = 1008;
constexpr int kInteriorsButton = 1011;
constexpr int kInteriorsLabel = 1716;
constexpr int kEditColorMenu = 1262;
constexpr int kResetAll = 1260;
constexpr int kOverrideBox = 1434;
constexpr int kCodePageList = 1433;
constexpr int kGraphicsList = 1700;
constexpr int kMaxSamplesEdit = 1258;
constexpr int kRandomInteriorsBox = 1262;
constexpr int kOpacityEdit = 1252;

// An id of 0 marks labels and frames that no code here looks up. A control that a page changes or
// listens to needs its own number.
TemplateControl c(int id, ControlKind kind, const QString& text, QRect bounds, bool groupStart = false) {
    return {.id = id, .kind = kind, .text = text, .bounds = bounds, .groupStart = groupStart};
}

// The templates of Units, Color and Text append these boxes, and PrefPage::hasApplyTo must name
// the same pages, because the boxes are loaded and saved only where it returns true.
std::vector<TemplateControl> applyToControls() {
    return {c(0, K::Label, "Apply To:", {8, 176, 40, 10}),
            c(kApplyThisSketchId, K::CheckBox, "This Sketch", {52, 174, 80, 12}),
            c(kApplyNewSketchesId, K::CheckBox, "New Sketches", {140, 174, 90, 12})};
}

// The row captions and the lists are empty in the template; PrefUnitPage::afterLoad gives them
// their texts.
DialogTemplate unitsTemplate() {
    DialogTemplate t{.caption = "Units", .size = kPageSize, .controls = {
        c(0, K::Label, "Units", {60, 8, 80, 10}),
        c(0, K::Label, "Precision", {150, 8, 90, 10}),
        c(1113, K::Label, {}, {8, 24, 48, 10}),
        c(1111, K::ComboBox, {}, {60, 22, 84, 60}),
        c(1112, K::ComboBox, {}, {150, 22, 94, 60}),
        c(1109, K::Label, {}, {8, 44, 48, 10}),
        c(1110, K::ComboBox, {}, {60, 42, 84, 60}),
        c(1108, K::ComboBox, {}, {150, 42, 94, 60}),
        c(1116, K::Label, {}, {8, 64, 48, 10}),
        c(1117, K::Label, {}, {60, 64, 84, 10}),
        c(1115, K::ComboBox, {}, {150, 62, 94, 60}),
    }};
    for (TemplateControl& each : applyToControls()) t.controls.push_back(each);
    return t;
}

DialogTemplate colorTemplate() {
    DialogTemplate t{.caption = "Color", .size = kPageSize, .controls = {
        c(1159, K::CheckBox, "Fade Traces Over Time:", {8, 6, 110, 12}),
        c(0, K::Label, "Fast", {120, 8, 20, 10}),
        c(1166, K::Slider, {}, {140, 4, 80, 16}),
        c(0, K::Label, "Slow", {222, 8, 24, 10}),
        c(1261, K::CheckBox, "Update Automatically When Applying New Colors", {8, 24, 236, 12}),
        c(1262, K::CheckBox, "Randomly Color New Interiors", {8, 40, 236, 12}),
    }};
    // The order is bound to the Color page's records: entry i gets button 1008 + i, whose colour
    // is record 4 + i. Selection, entry 6, is thus button 1014 and record 10.
    const char* names[] = {"Points:", "Lines:", "Circles:", "Interiors:", "Plots:", "Point Loci:", "Selection:", "Background:"};
    // Two columns of four rows: i = 5 gives column 1 and row 1, so x is 130 and y is 82.
    for (int i = 0; i < 8; ++i) {
        const int column = i / 4;
        const int row = i % 4;
        const int x = 8 + column * 122;
        const int y = 60 + row * 22;
        // The Interiors label alone has a number, because the page greys it together with its
        // button.
        t.controls.push_back(c(i == 3 ? kInteriorsLabel : 0, K::Label, names[i], {x, y + 3, 56, 10}));
        t.controls.push_back(c(kColorButtonFirst + i, K::PushButton, {}, {x + 60, y, 40, 16}));
    }
    for (TemplateControl& each : applyToControls()) t.controls.push_back(each);
    return t;
}

DialogTemplate textTemplate() {
    DialogTemplate t{.caption = "Text", .size = kPageSize, .controls = {
        c(0, K::GroupBox, "Show Labels Automatically", {6, 2, 240, 44}),
        c(1105, K::CheckBox, "As Objects Are Measured", {14, 14, 220, 12}),
        c(1106, K::CheckBox, "For All New Points", {14, 28, 220, 12}),
        c(1159, K::CheckBox, "Show Text Palette when Editing Captions", {8, 52, 236, 12}),
        c(1160, K::CheckBox, "Italicize All Mathematical Labels", {8, 66, 236, 12}),
        c(1261, K::CheckBox, "New Functions Use \"y=\" Notation", {8, 80, 236, 12}),
        c(1262, K::CheckBox, "New Parameters Include Edit Boxes in Sketch", {8, 94, 236, 12}),
        c(1713, K::CheckBox, "Update Automatically when Restyling Existing Objects", {8, 112, 236, 12}),
        c(1714, K::PushButton, "Change Individual Styles...", {8, 130, 120, 16}),
    }};
    for (TemplateControl& each : applyToControls()) t.controls.push_back(each);
    return t;
}

DialogTemplate toolsTemplate() {
    return {.caption = "Tools", .size = kPageSize, .controls = {
        c(1560, K::GroupBox, "Information Tool", {6, 118, 240, 58}),
        c(0, K::GroupBox, "Marker Tool", {6, 76, 240, 40}),
        c(0, K::Label, "Selection Magnetism:", {8, 8, 90, 10}),
        c(1442, K::ComboBox, {}, {100, 6, 80, 60}),
        c(1441, K::CheckBox, "Double-click Deselection", {8, 24, 200, 12}),
        c(1553, K::CheckBox, "Frame New Polygon Interiors", {8, 40, 200, 12}),
        c(0, K::Label, "New polygon opacity:", {8, 58, 90, 10}),
        c(kOpacityEdit, K::Edit, {}, {100, 56, 40, 12}),
        c(0, K::Label, "%", {142, 58, 10, 10}),
        c(0, K::Label, "Ink:", {14, 90, 20, 10}),
        c(1556, K::ComboBox, {}, {36, 88, 80, 60}),
        c(0, K::Label, "Width:", {124, 90, 28, 10}),
        c(1557, K::RadioButton, "Narrow", {154, 84, 50, 12}, true),
        c(1558, K::RadioButton, "Wide", {154, 98, 50, 12}),
        c(0, K::Label, "New Balloons Describe:", {14, 130, 100, 10}),
        c(1266, K::RadioButton, "Parents", {120, 130, 80, 12}, true),
        c(1267, K::RadioButton, "Children", {120, 144, 80, 12}),
        c(1268, K::RadioButton, "Both", {120, 158, 80, 12}),
    }};
}

DialogTemplate exportTemplate() {
    return {.caption = "Export", .size = kPageSize, .controls = {
        c(1717, K::GroupBox, {}, {6, 2, 240, 110}),
        c(1159, K::CheckBox, "Export Arrowheads on Lines and Rays", {14, 12, 220, 12}),
        c(0, K::Label, "Scale for Clipboard Bitmap Format:", {14, 32, 140, 10}),
        c(1280, K::ComboBox, {}, {160, 30, 60, 60}),
        c(0, K::GroupBox, "Export Formats for Clipboard Cut/Copy", {14, 50, 224, 54}),
        c(1266, K::RadioButton, "Metafile and Bitmap", {22, 64, 200, 12}, true),
        c(1267, K::RadioButton, "Bitmap Only", {22, 80, 200, 12}),
    }};
}

DialogTemplate samplingTemplate() {
    return {.caption = "Sampling", .size = kPageSize, .controls = {
        c(1730, K::GroupBox, {}, {6, 2, 240, 90}),
        c(0, K::Label, "Number of Samples for New Point Loci:", {14, 14, 160, 10}),
        c(1256, K::Edit, {}, {180, 12, 56, 12}),
        c(0, K::Label, "Number of Samples for New Function Plots:", {14, 32, 160, 10}),
        c(1257, K::Edit, {}, {180, 30, 56, 12}),
        c(0, K::Label, "Maximum Number of Locus/Plot Samples:", {14, 50, 160, 10}),
        c(kMaxSamplesEdit, K::Edit, {}, {180, 48, 56, 12}),
        c(0, K::Label, "Maximum Number of Iteration Samples:", {14, 68, 160, 10}),
        c(1259, K::Edit, {}, {180, 66, 56, 12}),
    }};
}

// Both lists are empty here; PrefSystemPage fills them in its constructor.
DialogTemplate systemTemplate() {
    return {.caption = "System", .size = kPageSize, .controls = {
        c(0, K::Label, "Ideal Medium (1.0) Speed:", {8, 8, 100, 10}),
        c(1252, K::Edit, {}, {110, 6, 50, 12}),
        c(1254, K::Label, {}, {164, 8, 70, 10}),
        c(0, K::Label, "Screen Resolution:", {8, 26, 100, 10}),
        c(1253, K::Edit, {}, {110, 24, 50, 12}),
        c(1255, K::Label, {}, {164, 26, 70, 10}),
        c(kEditColorMenu, K::PushButton, "Edit Color Menu...", {8, 44, 100, 16}),
        c(kOverrideBox, K::CheckBox, "Language Override for VQD3/VQD4 Documents:", {8, 66, 236, 12}),
        c(kCodePageList, K::ComboBox, {}, {20, 80, 120, 80}),
        c(0, K::Label, "Accelerated Graphics:", {8, 102, 100, 10}),
        c(kGraphicsList, K::ComboBox, {}, {110, 100, 80, 60}),
        c(kResetAll, K::PushButton, "Reset All Preferences", {8, 124, 110, 16}),
    }};
}

// Paints a colour button as a swatch of its record's colour.
class ColorSwatchPainter : public QObject {
  public:
    // Both functions are asked again at each paint, so after a record changes, an update() of the
    // button is enough to show it. The button is passed as the parent and so deletes the painter
    // along with itself.
    ColorSwatchPainter(QObject* parent, std::function<ColorRef()> color, std::function<bool()> greyOutline)
        : QObject(parent), color_(std::move(color)), greyOutline_(std::move(greyOutline)) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Paint events stop here, or the button would draw itself over the swatch; other events
        // pass on, so it still answers clicks.
        if (event->type() != QEvent::Paint) return false;
        auto* button = static_cast<QWidget*>(watched);
        QPainter painter(button);
        const ColorRef value = color_();
        painter.setBrush(QColor(colorRefRed(value), colorRefGreen(value), colorRefBlue(value)));
        painter.setPen(greyOutline_() ? QColor(192, 192, 192) : QColor(Qt::black));
        // With a one-pixel pen drawRect covers one pixel more than the given width and height, so
        // the rectangle is trimmed to keep the right and bottom outline inside the button.
        painter.drawRect(button->rect().adjusted(0, 0, -1, -1));
        return true;
    }

  private:
    std::function<ColorRef()> color_;
    std::function<bool()> greyOutline_;
};

QColor qColorOf(ColorRef value) {
    return QColor(colorRefRed(value), colorRefGreen(value), colorRefBlue(value));
}

// The channels of a QColor lie between 0 and 255, so the casts lose nothing; its alpha is dropped.
ColorRef colorRefOf(const QColor& color) {
    return makeColorRef(static_cast<std::uint8_t>(color.red()), static_cast<std::uint8_t>(color.green()),
                        static_cast<std::uint8_t>(color.blue()));
}

// The system colour picker: the given custom colours in and out, the chosen
// colour on OK. It has no Help button.
bool pickColor(QWidget* parent, const QString& title, ColorRef initial, ColorRef* customs, int count,
               ColorRef* chosen) {
    // Qt keeps one set of custom colours for the whole program, so the caller's are put in before
    // the dialog opens. Both loops stop at Qt's own number of slots if the caller brings more.
    for (int i = 0; i < count && i < QColorDialog::customCount(); ++i) QColorDialog::setCustomColor(i, qColorOf(customs[i]));
    QColorDialog dialog(qColorOf(initial), parent);
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    dialog.setWindowTitle(title);
    const bool ok = dialog.exec() == QDialog::Accepted;
    // This happens on Cancel too, so customs may change even when false is returned. A caller that
    // wants Cancel to undo the edits must pass a copy, as editColorMenu does.
    for (int i = 0; i < count && i < QColorDialog::customCount(); ++i) customs[i] = colorRefOf(QColorDialog::customColor(i));
    // Null is for a caller interested in the custom colours alone.
    if (ok && chosen != nullptr) *chosen = colorRefOf(dialog.selectedColor());
    return ok;
}

// The angle, distance and other rows take their precision entries from the same list of texts, so
// a change there shows in all three.
class PrefUnitPage : public PrefPage {
  public:
    explicit PrefUnitPage(PrefSession& session) : PrefPage(pref_page::Units, session) {}

  protected:
    void afterLoad() override {
        fillCombo(1110, pref_texts::kDistanceUnits);
        fillCombo(1108, pref_texts::kPrecisions);
        fillCombo(1111, pref_texts::kAngleUnits);
        fillCombo(1112, pref_texts::kPrecisions);
        fillCombo(1115, pref_texts::kPrecisions);
        if (auto* label = qobject_cast<QLabel*>(control(1113))) label->setText(pref_texts::kAngleRow);
        if (auto* label = qobject_cast<QLabel*>(control(1109))) label->setText(pref_texts::kDistanceRow);
        if (auto* label = qobject_cast<QLabel*>(control(1116))) label->setText(pref_texts::kOthersRow);
        if (auto* label = qobject_cast<QLabel*>(control(1117))) label->setText(pref_texts::kNoUnit);
    }
};

// Record 3 is the random interiors choice and records 4 to 11 are the colours. The swatches read
// the records directly, but a click on the random box first changes just the box, so it goes
// through saveAndReload; afterLoad then frees or greys the Interiors label and button.
class PrefColorPage : public PrefPage {
  public:
    explicit PrefColorPage(PrefSession& session) : PrefPage(pref_page::Color, session) {
        for (int i = 0; i < 8; ++i) {
            auto* button = qobject_cast<QPushButton*>(control(kColorButtonFirst + i));
            if (button == nullptr) continue;
            const int index = 4 + i;
            button->installEventFilter(new ColorSwatchPainter(
                button, [this, index] { return static_cast<ColorRef>(record(index).integer()); },
                [this, i] { return kColorButtonFirst + i == kInteriorsButton && record(3).integer() != 0; }));
            connect(button, &QPushButton::clicked, this, [this, index, button] { chooseColor(index, button); });
        }
        if (auto* box = qobject_cast<QAbstractButton*>(control(kRandomInteriorsBox)))
            connect(box, &QAbstractButton::clicked, this, [this] { saveAndReload(); });
    }

  protected:
    // The choice is read from record 3 and not from the box, so the result is right even in the
    // call made before the controls are loaded.
    void afterLoad() override {
        const bool random = record(3).integer() != 0;
        if (QWidget* label = control(kInteriorsLabel)) label->setEnabled(!random);
        if (QWidget* button = control(kInteriorsButton)) {
            button->setEnabled(!random);
            button->update();
        }
    }

  private:
    void chooseColor(int index, QPushButton* button) {
        ColorRef chosen = 0;
        if (pickColor(this, "Color Picker", static_cast<ColorRef>(record(index).integer()), customColors().data(), 16,
                      &chosen)) {
            // The colour goes straight into the record, and only after OK; the swatch reads it
            // from there when it repaints.
            record(index).value = static_cast<std::int32_t>(chosen);
            button->update();
        }
    }
};

class PrefTextPage : public PrefPage {
  public:
    explicit PrefTextPage(PrefSession& session) : PrefPage(pref_page::Text, session) {
        if (auto* styles = qobject_cast<QAbstractButton*>(control(kChangeStylesId)))
            connect(styles, &QAbstractButton::clicked, this, [this] { changeIndividualStyles(); });
    }

  private:
    static constexpr int kChangeStylesId = 1714;

    // The six styles edited on a copy, which OK puts into the page's own
    // buffer; the Apply To mode the dialog chose stays only with OK.
    void changeIndividualStyles() {
        // A session without styles makes the button do nothing.
        if (session_.textStyles == nullptr) return;
        auto* thisSketch = qobject_cast<QAbstractButton*>(control(kApplyThisSketchId));
        auto* newSketches = qobject_cast<QAbstractButton*>(control(kApplyNewSketchesId));
        if (thisSketch == nullptr || newSketches == nullptr) return;
        TextStylesRequest request;
        // The session holds a bare pointer, and the length comes from the request's own array, so
        // textStyles must point to at least that many styles.
        std::copy(session_.textStyles, session_.textStyles + request.styles.size(), request.styles.begin());
        // The dialog starts from the boxes as they are ticked now, since the session's mode
        // follows them only when the page is saved.
        request.applyMode = applyModeOf(thisSketch->isChecked(), newSketches->isChecked());
        const int oldMode = session_.applyMode;
        if (runTextStylesDialog(this, &request)) {
            std::copy(request.styles.begin(), request.styles.end(), session_.textStyles);
            session_.applyMode = request.applyMode;
        } else {
            session_.applyMode = oldMode;
        }
        // The boxes are set from the session's mode after either answer; after Cancel that is the
        // mode held before the dialog ran.
        const ApplyToBoxes boxes = applyToBoxesOf(session_.applyMode, session_.sketchExists);
        thisSketch->setChecked(boxes.thisSketch);
        newSketches->setChecked(boxes.newSketches);
    }
};

class PrefStylusPage : public PrefPage {
  public:
    explicit PrefStylusPage(PrefSession& session) : PrefPage(pref_page::Tools, session) {}

  protected:
    void afterLoad() override {
        fillCombo(1442, pref_texts::kMagnetism);
        fillCombo(1556, pref_texts::kMarkerInk);
        // Shows the opacity rounded to one decimal without touching the record: 33.333 becomes
        // floor(333.33 + 0.5) / 10, which is 33.3. The afterLoad call that follows the base
        // class's load is the one whose text stays.
        if (auto* edit = qobject_cast<QLineEdit*>(control(kOpacityEdit)))
            edit->setText(QString::number(std::floor(record(3).real() * 10 + 0.5) / 10));
    }
};

class PrefExportPage : public PrefPage {
  public:
    explicit PrefExportPage(PrefSession& session) : PrefPage(pref_page::Export, session) {}

  protected:
    void afterLoad() override { fillCombo(1280, pref_texts::kBitmapScales); }
};

class PrefSamplePage : public PrefPage {
  public:
    explicit PrefSamplePage(PrefSession& session) : PrefPage(pref_page::Sampling, session) {
        // textChanged also comes when code sets a different text, so a load that changes the edit
        // runs this handler just as typing does.
        if (auto* edit = qobject_cast<QLineEdit*>(control(kMaxSamplesEdit)))
            connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
                bool ok = false;
                const int value = text.toInt(&ok);
                // A text that is no whole number, such as an empty edit, leaves record 2 as it
                // was, but the sheet is still asked to exchange and apply.
                if (ok) record(2).value = std::int32_t{value};
                // The page's window is the sheet only once the page sits inside it; before that
                // the cast gives null and nothing is applied.
                if (auto* sheet = dynamic_cast<CVQDPropSheet*>(window())) sheet->exchangeAndApply(true);
            });
    }
};

class PrefSystemPage : public PrefPage {
  public:
    explicit PrefSystemPage(PrefSession& session) : PrefPage(pref_page::System, session) {
        auto* codePages = qobject_cast<QComboBox*>(control(kCodePageList));
        if (codePages != nullptr && codePages->count() == 0)
            for (const CodePageChoice& choice : codePageChoices()) codePages->addItem(QString::fromStdU16String(choice.name));
        auto* graphics = qobject_cast<QComboBox*>(control(kGraphicsList));
        if (graphics != nullptr && graphics->count() == 0) {
            // The list follows the order of graphicsListEntries, and a position is not itself a
            // back end's number. The handler below translates with graphicsBackEndAt one way and
            // graphicsListPositionOf the other, so the three must agree on the order.
            for (const int backEnd : graphicsListEntries()) graphics->addItem(pref_texts::graphicsText(backEnd));
            // A choice of the user's takes effect at once, so that the open
            // documents show it; one that cannot be made steps back with its
            // alert. Cancel takes it back.
            connect(graphics, &QComboBox::activated, this, [graphics](int index) {
                const AcceleratedGraphicsChoice choice = chooseAcceleratedGraphics(graphicsBackEndAt(index));
                if (choice.alert != 0) {
                    alertError(choice.alert, 0);
                    // Keeps the step back silent for whoever listens to the list's index; the
                    // signals are on again before the documents are redrawn.
                    const QSignalBlocker quiet(graphics);
                    graphics->setCurrentIndex(graphicsListPositionOf(choice.value));
                }
                redrawOpenDocuments();
            });
        }
        if (auto* box = qobject_cast<QAbstractButton*>(control(kOverrideBox)))
            connect(box, &QAbstractButton::clicked, this, [this](bool checked) {
                // Record 6 holds the tick, and the flags of record 5 follow it: shown and enabled
                // when ticked, shown alone when not. Both are set before saveAndReload so that its
                // load already works with the new flags.
                record(6).value = std::int32_t{checked ? 1 : 0};
                record(5).flags = kRecordShown | (checked ? kRecordEnabled : 0);
                saveAndReload();
            });
        if (auto* edit = qobject_cast<QPushButton*>(control(kEditColorMenu)))
            connect(edit, &QPushButton::clicked, this, [this] { editColorMenu(); });
        if (auto* reset = qobject_cast<QPushButton*>(control(kResetAll)))
            connect(reset, &QPushButton::clicked, this, [this] {
                resetAllPreferences(session_);
                // A load without a save before it: saving first would write the values still on
                // the page over the records just reset.
                DataExchange load{.save = false};
                exchangeRecords(load);
                update();
            });
    }

    bool exchangeRecords(DataExchange& exchange) override {
        // The base class goes first because its save is what brings the typed resolution into
        // record 2. A page that already failed there gets no second message.
        if (!PrefPage::exchangeRecords(exchange)) return false;
        if (!exchange.save) return true;
        // Every length is divided by the resolution: none or less is refused.
        const double typed = record(2).real();
        // Both limits are themselves accepted. A refused number is already in record 2 at this
        // point, so callers must go by the false result and not by the record.
        if (typed < kFewestPixelsPerUnit || typed > kMostPixelsPerUnit) {
            auto* edit = qobject_cast<QLineEdit*>(control(1253));
            showValueNeeded(QStringLiteral("Please type a value between %1 and %2.")
                                .arg(kFewestPixelsPerUnit)
                                .arg(kMostPixelsPerUnit));
            if (edit != nullptr) exchange.fail(edit);
            return false;
        }
        return true;
    }

  private:
    void editColorMenu() {
        if (session_.colorMenu == nullptr) return;
        // The dialog works on a copy, so Cancel leaves the colour menu as it was. The copy has 16
        // entries that start as black: a menu of 10 colours fills the first 10, and only those 10
        // are written back, whatever was done with the other six.
        ColorRef local[16] = {};
        const int count = std::min(session_.colorMenu->count, 16);
        std::copy(colorListColors(session_.colorMenu), colorListColors(session_.colorMenu) + count, local);
        if (!pickColor(this, "Edit Color Menu", local[0], local, 16, nullptr)) return;
        std::copy(local, local + count, colorListColors(session_.colorMenu));
    }
};

}  // namespace

// A type not listed gets the System page, and makePrefPage falls back in the same way. A new page
// type needs a case in both, or its class and its controls would not belong together.
DialogTemplate prefPageTemplate(int pageType) {
    switch (pageType) {
        case pref_page::Units: return unitsTemplate();
        case pref_page::Color: return colorTemplate();
        case pref_page::Text: return textTemplate();
        case pref_page::Tools: return toolsTemplate();
        case pref_page::Export: return exportTemplate();
        case pref_page::Sampling: return samplingTemplate();
        default: return systemTemplate();
    }
}

// The base class receives a pointer to the session's records for this type, so they must be in
// place before the page is made and must not move while it lives. It is built before session_ is
// set, which is why its arguments use the parameter.
PrefPage::PrefPage(int pageType, PrefSession& session)
    : VQDPropPage(prefPageTemplate(pageType), prefExtentControlOf(pageType),
                  session.pages[static_cast<std::size_t>(pageType)].data(), &session, prefControlIdOf, pageType,
                  kPrefRecordCounts[static_cast<std::size_t>(pageType)]),
      session_(session),
      pageType_(pageType) {
    setHelpTopic(kPrefFirstHelpTopic + pageType);
    // Pages without the boxes are passed over by the null test. The clicked signal comes from the
    // user and not from setChecked, so ticking a box in code does not lead back here.
    for (int id : {kApplyThisSketchId, kApplyNewSketchesId})
        if (auto* box = qobject_cast<QAbstractButton*>(control(id)))
            connect(box, &QAbstractButton::clicked, this, [this, id] { keepApplyToChecked(id); });
}

// Depends on Units, Color and Text having the lowest page numbers; a page type inserted among them
// would be taken to have the boxes.
bool PrefPage::hasApplyTo() const {
    return pageType_ <= pref_page::Text;
}

bool PrefPage::exchangeRecords(DataExchange& exchange) {
    // afterLoad runs on both sides of the base class's load. The lists need their entries before a
    // record's position can be selected in them, and texts or states that depend on the records
    // must be set again once the controls are loaded.
    if (!exchange.save) afterLoad();
    const bool ok = VQDPropPage::exchangeRecords(exchange);
    if (!exchange.save) afterLoad();
    if (hasApplyTo()) {
        auto* thisSketch = qobject_cast<QAbstractButton*>(control(kApplyThisSketchId));
        auto* newSketches = qobject_cast<QAbstractButton*>(control(kApplyNewSketchesId));
        if (thisSketch != nullptr && newSketches != nullptr) {
            if (!exchange.save) {
                const ApplyToBoxes boxes = applyToBoxesOf(session_.applyMode, session_.sketchExists);
                thisSketch->setChecked(boxes.thisSketch);
                newSketches->setChecked(boxes.newSketches);
                thisSketch->setEnabled(boxes.enabled);
                newSketches->setEnabled(boxes.enabled);
            } else if (ok) {
                // The mode is taken over only when the rest of the page was saved, so a refused
                // page leaves the session's mode unchanged.
                session_.applyMode = applyModeOf(thisSketch->isChecked(), newSketches->isChecked());
            }
        }
    }
    return ok;
}

// Keeps at least one of the two boxes ticked: unticking This Sketch while New Sketches is off
// ticks New Sketches, and the other way round. The box just clicked keeps the state the user gave
// it.
void PrefPage::keepApplyToChecked(int clickedId) {
    auto* thisSketch = qobject_cast<QAbstractButton*>(control(kApplyThisSketchId));
    auto* newSketches = qobject_cast<QAbstractButton*>(control(kApplyNewSketchesId));
    if (thisSketch == nullptr || newSketches == nullptr) return;
    if (!thisSketch->isChecked() && !newSketches->isChecked())
        (clickedId == kApplyThisSketchId ? newSketches : thisSketch)->setChecked(true);
}

void PrefPage::saveAndReload() {
    DataExchange save{.save = true};
    // A refused save ends here, so the load does not replace what the user typed with the older
    // records.
    if (!doDataExchange(save)) return;
    DataExchange load{.save = false};
    exchangeRecords(load);
}

void PrefPage::fillCombo(int id, const QStringList& items) {
    auto* combo = qobject_cast<QComboBox*>(control(id));
    // The count test makes repeated calls harmless: afterLoad runs twice in a load, and without it
    // the entries would pile up. A number that is not a combo box on this page is ignored.
    if (combo != nullptr && combo->count() == 0) combo->addItems(items);
}

// The page is created without a parent, so the caller must take it over, as CPrefDlg does by
// handing it to addPage.
PrefPage* makePrefPage(int pageType, PrefSession& session) {
    switch (pageType) {
        case pref_page::Units: return new PrefUnitPage(session);
        case pref_page::Color: return new PrefColorPage(session);
        case pref_page::Text: return new PrefTextPage(session);
        case pref_page::Tools: return new PrefStylusPage(session);
        case pref_page::Export: return new PrefExportPage(session);
        case pref_page::Sampling: return new PrefSamplePage(session);
        default: return new PrefSystemPage(session);
    }
}

}  // namespace trellion
