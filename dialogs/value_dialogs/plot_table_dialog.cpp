#include "dialogs/value_dialogs/plot_table_dialog.h"

#include <QAbstractButton>
#include <QMenu>
#include <QPushButton>
#include <string>

#include "compute/tables/table_commands.h"
#include "compute/tables/table_dialogs.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/mfs_button.h"
#include "dialogs/value_dialogs/value_dialog_texts.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/tree/mfs_tree.h"
#include "shell/menu_button.h"

namespace trellion {

namespace {

using namespace plot_table_id;
namespace text = value_dialog_text;

constexpr int kSampleCaption = 1371;
// The menu items before the columns: the heading and a separator.
constexpr int kFirstColumnItem = 2;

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
    button->setGeometry(dialogUnitsToPixels(units, dialog->font()));
    setControlId(button, id);
    QFont italic = button->font();
    if (!italic.italic()) {
        italic.setItalic(true);
        button->setFont(italic);
    }
    return button;
}

}  // namespace

QString formattedTextAsPlain(const MfsNode* tree) {
    if (tree == nullptr) return {};
    std::string bytes(writeMfsPlainText(tree, nullptr, nullptr), '\0');
    writeMfsPlainText(tree, bytes.data(), nullptr);
    return QString::fromStdString(bytes);
}

CPlotData::CPlotData(PlotTableRecord& record, QWidget* parent)
    : CVQDDialog({}, plotTableTemplate(), &record, false, parent), record_(record) {
    setObjectName(QStringLiteral("CPlotData"));
    execMenu = [](QMenu* menu, QPoint at) { return menu->exec(at); };
    first_ = placeColumnButton(this, FirstColumn, {8, 40, 56, 14});
    second_ = placeColumnButton(this, SecondColumn, {68, 40, 56, 14});
    for (CMenuButton* button : {first_, second_}) {
        button->sendCommand = [this](int command) { runColumnMenu(command); };
    }
    // The pair in formatted text, as the table draws its headings.
    sample_ = CMfsButton::attachToControl(dialogControl(this, Sample));
    sample_->setFocusPolicy(Qt::NoFocus);
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Ok)), &QPushButton::clicked, this,
            [this] { accept(); });
    connect(static_cast<QPushButton*>(dialogControl(this, dialog_id::Cancel)), &QPushButton::clicked, this,
            [this] { reject(); });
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

// "x" and "y", or "r" and "θ": the command's names are x, y, θ, r.
void CPlotData::labelColumnButtons() {
    const int first = record_.polar ? 3 : 0;
    const int second = record_.polar ? 2 : 1;
    first_->setText(formattedTextAsPlain(record_.coordinateNames[static_cast<std::size_t>(first)]));
    second_->setText(formattedTextAsPlain(record_.coordinateNames[static_cast<std::size_t>(second)]));
}

void CPlotData::fillColumnMenu(int command, QMenu* menu) const {
    const bool horizontal = command == kFirstColumnMenu;
    QAction* heading = menu->addAction(horizontal ? first_->text() : second_->text());
    QFont italic = heading->font();
    italic.setItalic(true);
    heading->setFont(italic);
    heading->setData(0);
    menu->addSeparator();
    const std::int32_t current = horizontal ? record_.horizontal : record_.vertical;
    for (std::size_t i = 0; i < record_.columns.size(); ++i) {
        QAction* item = menu->addAction(formattedTextAsPlain(record_.columns[i].name));
        item->setData(static_cast<int>(i) + kFirstColumnItem);
        item->setEnabled(record_.columns[i].numeric);
        item->setCheckable(true);
        item->setChecked(static_cast<std::int32_t>(i) == current);
    }
}

void CPlotData::runColumnMenu(int command) {
    if (command != kFirstColumnMenu && command != kSecondColumnMenu) return;
    CMenuButton* button = command == kFirstColumnMenu ? first_ : second_;
    QMenu menu(this);
    fillColumnMenu(command, &menu);
    QAction* chosen = execMenu(&menu, button->mapToGlobal(QPoint(0, 0)));
    if (chosen == nullptr || !chosen->data().isValid()) return;
    const int column = chosen->data().toInt() - kFirstColumnItem;
    std::int32_t& current = command == kFirstColumnMenu ? record_.horizontal : record_.vertical;
    // The heading, or the column already chosen, changes nothing.
    if (column < 0 || column == current) return;
    current = column;
    refreshPlotTablePair(record_);
    showPair();
}

void CPlotData::showPair() {
    sample_->setText(record_.pair != nullptr ? copyMfsTree(record_.pair) : nullptr);
    sample_->update();
}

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
