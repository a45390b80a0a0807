/*
 * Keeps the Animate page's controls, its records and the list of targets in step. Menu commands
 * and list rows write their choice into the records, then applyChange saves the controls, applies
 * the records to the selected entry and brings the page up to date. arrangeControls derives texts
 * and visibility from the control bits that step leaves in the records, so it has to run after it.
 * The applying_ flag keeps updates made by the page itself from starting another round.
 */
#include "dialogs/button_pages/animation_page.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QListWidget>
#include <QSignalBlocker>
#include <vector>

#include "actions/entries/animation_page.h"
#include "actions/entries/entry_description.h"
#include "actions/entries/entry_targets.h"
#include "dialogs/button_pages/animation_page_records.h"
#include "dialogs/button_pages/button_page_templates.h"
#include "dialogs/button_pages/button_page_texts.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/controls/smart_edit.h"
#include "mathtext/labels/label_mfs.h"
#include "model/objects/queries/gobj_description.h"
#include "shell/menus/menu_button.h"

namespace trellion {

namespace {

namespace rec = animation_record;
namespace ctl = animation_control;

constexpr int kTargets = 1293;
constexpr int kSpeedButton = 1322;
constexpr int kSpeedEdit = 1323;
constexpr int kDirectionButton = 1330;
// Each first text opens a run of four consecutive page texts, where text first + k belongs to menu
// item k; menuTexts(13) gives texts 13 to 16.
constexpr int kFirstSpeedText = 5;
constexpr int kFirstAlongText = 13;
constexpr int kFirstTurningText = 17;
constexpr int kFirstValueText = 21;
constexpr int kMenuItems = 4;
constexpr int kChangeValueGroup = 1324;
constexpr int kSpeedGroup = 1320;
constexpr int kOnceOnly = 1133;
// The controls no record governs, shown by the selected target's settings.
constexpr int kShownByTarget[] = {1329, 1324, 1312, 1314, 1327, 1326, 1325, 1316,
                                  1318, 1320, 1321, 1309, 1328, 1331, 1332};

QStringList menuTexts(int first) {
    QStringList texts;
    for (int k = 0; k < kMenuItems; ++k)
        texts << propertyPageText(first + k);
    return texts;
}

}  // namespace

PropAnimationPage::PropAnimationPage(ControlRecord* records, GObj* button)
    : ButtonPropPage(property_row::Animate, records, button),
      speed_(new CMenuButton({}, kSpeedButton, this)),
      direction_(new CMenuButton({}, kDirectionButton, this)) {
    setControlId(speed_, kSpeedButton);
    speed_->setGeometry(dialogUnitsToPixels(menu_button_place::Speed, font()));
    speed_->setItems(menuTexts(kFirstSpeedText), kSpeedMenuFirstCommand);
    // The direction menu gets its items in arrangeControls, because their wording depends on the
    // selected target.
    setControlId(direction_, kDirectionButton);
    direction_->setGeometry(dialogUnitsToPixels(menu_button_place::Direction, font()));
    for (CMenuButton* menuButton : {speed_, direction_})
        menuButton->sendCommand = [this](int command) { onCommand(command); };
    if (QListWidget* list = targetList())
        connect(list, &QListWidget::currentRowChanged, this, [this](int row) {
            // Row -1 means that no line is current, so there is no target to select.
            if (row < 0 || applying_)
                return;
            // Rows count from 0 and Selected from 1, so row 2 stores 3. The Loaded record still
            // names the previous target, which makes applyChange read the new entry instead of
            // writing to it.
            records_[rec::Selected].value = std::int32_t{row + 1};
            applyChange();
        });
    // Qt emits clicked for user clicks but not for setChecked, so the setChecked call in
    // applyChange does not come back here.
    for (int id : {kOnceOnly, 1310, 1311})
        if (auto* choice = qobject_cast<QAbstractButton*>(control(id)))
            connect(choice, &QAbstractButton::clicked, this, [this] { applyChange(); });
    arrangeControls();
}

QListWidget* PropAnimationPage::targetList() const {
    return qobject_cast<QListWidget*>(
        dialogControl(const_cast<PropAnimationPage*>(this), kTargets));
}

// The offset that falls in 0 to 3 decides the menu: 1012 gives speed 12 and direction 2, so it is
// a direction, while 1002 gives direction -8 and speed 2. Commands outside both ranges are
// ignored.
void PropAnimationPage::onCommand(int command) {
    const int speed = command - kSpeedMenuFirstCommand;
    const int direction = command - kDirectionMenuFirstCommand;
    if (direction >= 0 && direction < kMenuItems) {
        records_[rec::Direction].value = std::int32_t{direction};
        applyChange();
    } else if (speed >= 0 && speed < kMenuItems) {
        records_[rec::SpeedChoice].value = std::int32_t{speed};
        applyChange();
        // Focus comes after applyChange, which recomputes the flags of the custom speed record.
        // With the whole number selected, typing replaces it.
        if (speed == kSpeedChoiceOther)
            if (auto* edit = qobject_cast<QLineEdit*>(control(kSpeedEdit))) {
                edit->setFocus(Qt::OtherFocusReason);
                edit->selectAll();
            }
    }
}

// Save (applied live), apply to the entry, then reload or refresh the list.
void PropAnimationPage::applyChange() {
    if (applying_)
        return;
    applying_ = true;
    DataExchange save{.save = true};
    if (doDataExchange(save)) {
        // A nonzero answer means the records now differ from what the controls show, so they are
        // loaded back. Otherwise just the wording of the lines can have changed.
        if (applyAnimationRecords(records_) != 0) {
            DataExchange load{.save = false};
            exchangeRecords(load);
        } else {
            refillTargets();
        }
        // The box is ticked only while its record is enabled, so a disabled box shows no tick even
        // when the record's value is 1.
        if (auto* once = qobject_cast<QAbstractButton*>(control(kOnceOnly)))
            once->setChecked((records_[rec::Once].flags & kRecordEnabled) != 0 &&
                             records_[rec::Once].integer() == 1);
        arrangeControls();
    }
    applying_ = false;
}

void PropAnimationPage::refillTargets() {
    QListWidget* list = targetList();
    if (list == nullptr)
        return;
    // Without the blocker, clear and setCurrentRow would emit currentRowChanged and be taken for a
    // choice by the user, also when the constructor arranges the controls.
    const QSignalBlocker quiet(list);
    list->clear();
    const ListRef targets = recordList(records_[rec::Targets]);
    const ListRef entries = recordList(records_[rec::Entries]);
    int count = 0;
    listCount(targets, &count);
    // The list is one text: its targets and their paths are named together.
    std::vector<const GObj*> named;
    for (int i = 0; i < count; ++i) {
        const GObj* target = listPointer<GObj>(targets, i);
        named.push_back(target);
        named.push_back(animationTargetPath(target));
    }
    nameObjectsTogether(named);
    // Target i pairs with entry i, and the double bound keeps the loop inside both lists if their
    // lengths differ.
    for (int i = 0; i < count && i < animationEntryCount(entries); ++i) {
        const std::u16string line =
            describeAnimationEntry(listPointer<GObj>(targets, i), animationEntryAt(entries, i));
        list->addItem(QString::fromStdU16String(subscriptDigitsForReading(line)));
    }
    // Selected 1 is row 0; a value of 0 becomes -1, which leaves no current row.
    list->setCurrentRow(records_[rec::Selected].integer() - 1);
    highlightInSketch(selectedAnimationTarget(records_));
}

void PropAnimationPage::arrangeControls() {
    refillTargets();
    const std::uint32_t controls = animationControls(records_);
    if ((records_[rec::SpeedChoice].flags & kRecordShown) != 0)
        speed_->setText(propertyPageText(kFirstSpeedText + records_[rec::SpeedChoice].integer()));
    if ((records_[rec::Direction].flags & kRecordShown) != 0) {
        // The same four direction values have three sets of wording, and the first matching bit
        // wins. With turning directions, value 2 shows text 17 + 2 = 19.
        const int first = (controls & ctl::ForwardBackward) != 0    ? kFirstAlongText
                          : (controls & ctl::TurningDirection) != 0 ? kFirstTurningText
                                                                    : kFirstValueText;
        // The commands start at the same number for each wording, so onCommand need not know which
        // set is showing.
        direction_->setItems(menuTexts(first), kDirectionMenuFirstCommand);
        direction_->setText(propertyPageText(first + records_[rec::Direction].integer()));
    }
    for (int id : kShownByTarget)
        showControl(id, animationControlShown(id, records_));
    setExtentControlId((controls & ctl::Domain) != 0 ? kChangeValueGroup : kSpeedGroup);
}

bool PropAnimationPage::event(QEvent* event) {
    if (event->type() == kApplyChangeEvent) {
        applyChange();
        return true;
    }
    return ButtonPropPage::event(event);
}

// Takes the highlight off the sketch, where it would otherwise outlast the page's display.
void PropAnimationPage::hideEvent(QHideEvent* event) {
    highlightInSketch(nullptr);
    ButtonPropPage::hideEvent(event);
}

}  // namespace trellion
