/*
 * Lets the user choose two table columns and a coordinate system for plotting, writing each choice
 * straight into the caller's PlotTableRecord as it is made. A column button sends its command to
 * runColumnMenu, which builds a menu with columnMenu, shows it through execMenu and turns the
 * chosen action back into a column index. The record's pair is then refreshed and a copy of it
 * handed to the sample. The radio buttons change only the polar flag and the button labels.
 * Formatted texts are owned trees, so whatever goes to a menu or to the sample is a copy and the
 * record keeps its own.
 */
#include "dialogs/value_dialogs/plot_table_dialog.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <string>

#include "compute/tables/table_commands.h"
#include "compute/tables/table_dialogs.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "shell/menus/menu_button.h"

namespace trellion {

namespace {

using namespace plot_table_id;
namespace text = value_dialog_text;

constexpr int kSampleCaption = 1371;
// The menu items before the columns: the heading and a separator.
constexpr int kFirstColumnItem = 2;
constexpr std::int16_t kItalicOn = 2;

// The two column buttons are absent here: the constructor creates them at y 40 between x 8 and
// 124, left of the radio buttons at x 136. The Polar button must keep the id Rectangular + 1,
// because the code reaches both as Rectangular plus 0 or 1.
DialogTemplate plotTableTemplate() {
    return DialogTemplate{
        .caption = valueDialogText(text::PlotDataCaption),
        .size = {200, 92},
        .controls =
            {
                {.id = kSampleCaption, .kind = ControlKind::Label, .text = valueDialogText(text::PlotFromTable),
                 .bounds = {8, 8, 184, 10}},
                {.id = Sample, .kind = ControlKind::PushButton, .text = {}, .bounds = {8, 20, 120, 14}},
                {.id = Rectangular, .kind = ControlKind::RadioButton, .text = valueDialogText(text::Rectangular),
                 .bounds = {136, 40, 60, 10}, .groupStart = true},
                {.id = Rectangular + 1, .kind = ControlKind::RadioButton, .text = valueDialogText(text::Polar),
                 .bounds = {136, 54, 60, 10}},
                {.id = dialog_id::Cancel, .kind = ControlKind::PushButton, .text = valueDialogText(text::Cancel),
                 .bounds = {88, 72, 50, 14}},
                {.id = dialog_id::Ok, .kind = ControlKind::DefaultButton, .text = valueDialogText(text::Ok),
                 .bounds = {142, 72, 50, 14}},
            },
    };
}

// The template's place for a column button, taken over by a menu button.
CMenuButton* placeColumnButton(QWidget* dialog, int id, QRect units) {
    auto* button = new CMenuButton(QString(), id, dialog);
    // Converting with the dialog's own font gives the button pixels on the same scale as units
    // measured in that font.
    button->setGeometry(dialogUnitsToPixels(units, dialog->font()));
    setControlId(button, id);
    // font() gives a copy here, so the change has no effect until setFont hands it back.
    QFont italic = button->font();
    if (!italic.italic()) {
        italic.setItalic(true);
        button->setFont(italic);
    }
    return button;
}

// "x" and "y", or "r" and "θ": the command's names are x, y, θ, r.
std::size_t headingIndex(bool first, bool polar) {
    // The polar names are stored in the opposite order to the buttons: first and polar gives 3
    // (r), second and polar gives 2 (θ), while the rectangular pair is simply 0 and 1.
    if (polar) return first ? 3 : 2;
    return first ? 0 : 1;
}

// A copy of the tree under an italic style.
MfsNode* italicCopy(const MfsNode* tree) {
    // The caller owns the result. If no style node can be made, the bare copy is returned, so the
    // heading is still shown, only without italics.
    MfsNode* copy = copyMfsTree(tree);
    if (copy == nullptr) return nullptr;
    MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
    if (style == nullptr) return copy;
    setMfsStyleValues(style, MfsTextStyle{.italic = kItalicOn});
    adoptMfsChild(style, copy);
    return style;
}

// A menu that frees the trees of its items when it goes.
class OwningMfsMenu : public CMfsMenu {
  public:
    using CMfsMenu::CMfsMenu;
    // The trees are freed here because the actions still exist at this point; the base destructors
    // that follow delete them. The separator is visited too, so treeOf must answer something for
    // it that freeMfsTree accepts.
    ~OwningMfsMenu() override {
        for (QAction* item : actions()) freeMfsTree(treeOf(item));
    }
};

}  // namespace

QString formattedTextAsPlain(const MfsNode* tree) {
    // The writer runs twice: without a buffer it only answers the length, then it fills a string
    // of exactly that size. fromStdString reads UTF-8, so a name such as θ must be written in that
    // encoding. A null tree gives an empty string.
    if (tree == nullptr) return {};
    std::string bytes(writeMfsPlainText(tree, nullptr, nullptr), '\0');
    writeMfsPlainText(tree, bytes.data(), nullptr);
    return QString::fromStdString(bytes);
}

// The record is held by reference and must outlive the dialog. The column buttons have to exist
// before labelColumnButtons runs at the end.
CPlotData::CPlotData(PlotTableRecord& record, QWidget* parent)
    : CVQDDialog({}, plotTableTemplate(), &record, false, parent), record_(record) {
    setObjectName(QStringLiteral("CPlotData"));
    // exec blocks until the menu closes and answers null when it is dismissed; runColumnMenu
    // relies on both.
    execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
    first_ = placeColumnButton(this, FirstColumn, {8, 40, 56, 14});
    second_ = placeColumnButton(this, SecondColumn, {68, 40, 56, 14});
    for (CMenuButton* button : {first_, second_}) {
        button->sendCommand = [this](int command) { runColumnMenu(command); };
    }
    // The pair in formatted text, as the table draws its headings.
    sample_ = CMfsButton::attachToControl(dialogControl(this, Sample));
    // The sample only displays the pair, so it stays out of the tab order.
    sample_->setFocusPolicy(Qt::NoFocus);
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
    // Index 0 is rectangular and 1 is polar. The clicked signal comes from a click and not from
    // setChecked, so loading the controls in doDataExchange doesn't run this handler.
    for (int i = 0; i < 2; ++i) {
        auto* radio = static_cast<QAbstractButton*>(dialogControl(this, Rectangular + i));
        connect(radio, &QAbstractButton::clicked, this, [this, i] {
            record_.polar = i == 1;
            labelColumnButtons();
        });
    }
    labelColumnButtons();
}

bool CPlotData::rememberedPosition(bool store, QPoint* point) {
    return exchangeRememberedPosition(dialogsState().plotDataPosition, store, point);
}

// A coordinate name that is null leaves its button blank.
void CPlotData::labelColumnButtons() {
    first_->setText(formattedTextAsPlain(record_.coordinateNames[headingIndex(true, record_.polar)]));
    second_->setText(formattedTextAsPlain(record_.coordinateNames[headingIndex(false, record_.polar)]));
}

// Each column's item carries its index plus 2: with three columns the data are 2, 3 and 4, and the
// heading carries 0. The cast is needed because a menu takes a non-const parent. The caller must
// let the menu go before the dialog, which would otherwise delete it as a child.
std::unique_ptr<CMfsMenu> CPlotData::columnMenu(int command) const {
    auto menu = std::make_unique<OwningMfsMenu>(const_cast<CPlotData*>(this));
    // Any command but the first button's counts as the second's here; runColumnMenu rejects
    // foreign commands beforehand.
    const bool horizontal = command == kFirstColumnMenu;
    menu->appendMfsItem(italicCopy(record_.coordinateNames[headingIndex(horizontal, record_.polar)]), 0);
    menu->addSeparator();
    const std::int32_t current = horizontal ? record_.horizontal : record_.vertical;
    for (std::size_t i = 0; i < record_.columns.size(); ++i) {
        // The menu frees its trees, so it must get a copy of the column's name and not the
        // record's own.
        QAction* item = menu->appendMfsItem(copyMfsTree(record_.columns[i].name),
                                            static_cast<int>(i) + kFirstColumnItem);
        item->setEnabled(record_.columns[i].numeric);
        // An index that matches no column, such as a negative one, leaves every column unticked.
        item->setChecked(static_cast<std::int32_t>(i) == current);
    }
    return menu;
}

void CPlotData::runColumnMenu(int command) {
    if (command != kFirstColumnMenu && command != kSecondColumnMenu) return;
    CMenuButton* button = command == kFirstColumnMenu ? first_ : second_;
    // The menu must live until the chosen action's data has been read, since the action belongs to
    // it.
    const std::unique_ptr<CMfsMenu> menu = columnMenu(command);
    QAction* chosen = execMenu(menu.get(), button->mapToGlobal(QPoint(0, 0)));
    // Null means the menu was dismissed; an action without data, such as a separator, is ignored
    // too.
    if (chosen == nullptr || !chosen->data().isValid()) return;
    // Undoes the offset from columnMenu: data 3 is column 1, and the heading's 0 becomes -2, which
    // the range check below drops.
    const int column = chosen->data().toInt() - kFirstColumnItem;
    std::int32_t& current = command == kFirstColumnMenu ? record_.horizontal : record_.vertical;
    // The heading, or the column already chosen, changes nothing.
    if (column < 0 || column == current) return;
    current = column;
    // The new index must be stored first, because the pair is rebuilt from the record and showPair
    // then reads it.
    refreshPlotTablePair(record_);
    showPair();
}

void CPlotData::showPair() {
    sample_->setText(record_.pair != nullptr ? copyMfsTree(record_.pair) : nullptr);
    sample_->update();
}

// Saving reads only the radio buttons, as the column choices are already in the record. There is
// nothing to validate, so the answer is true in both directions.
bool CPlotData::doDataExchange(DataExchange& exchange) {
    auto* rectangular = static_cast<QAbstractButton*>(dialogControl(this, Rectangular));
    if (exchange.save) {
        record_.polar = !rectangular->isChecked();
        return true;
    }
    rectangular->setChecked(!record_.polar);
    static_cast<QAbstractButton*>(dialogControl(this, Rectangular + 1))->setChecked(record_.polar);
    labelColumnButtons();
    showPair();
    return true;
}

}  // namespace trellion
