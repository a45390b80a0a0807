// Exchanging control records with a fixture template's controls: the number
// checks and their messages, radio groups that live side by side, and
// records whose controls are disabled, and formatted text shown in a button.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

#include "../dialog_fixture.h"
#include "dialogs/framework/control_record.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/controls/mfs_button.h"

namespace trellion {
namespace {

// Runs control records through real Qt widgets and checks what ends up in the record, in the
// control and in the alerts. The fixture builds one template on a host widget. A load writes a
// record into the control with the given id, and a save reads the control back through the same
// exchange call with its direction switched. Tests therefore load or type first, save next, and
// compare last. Alerts gather in the fixture across saves, so their counts depend on the order of
// the steps. The last test works without the fixture and covers how ids are looked up when several
// pages carry the same ones.
enum Id { kCount = 1000, kLength = 1001, kFirstRadio = 1010, kSecondRadio = 1013, kCheck = 1020 };

// The radio ids run on without a gap, 1010 to 1012 and then 1013 to 1014, because a group's record
// is addressed by its first button's id and holds an offset from it. Only groupStart on 1013 tells
// where the second group begins.
DialogTemplate fieldsTemplate() {
    using K = ControlKind;
    return {.caption = {},
            .size = {200, 120},
            .controls = {
                {.id = kCount, .kind = K::Edit, .text = {}, .bounds = {5, 5, 60, 12}},
                {.id = kLength, .kind = K::Edit, .text = {}, .bounds = {5, 20, 60, 12}},
                {.id = kFirstRadio, .kind = K::RadioButton, .text = "A", .bounds = {5, 35, 40, 10}},
                {.id = kFirstRadio + 1, .kind = K::RadioButton, .text = "B", .bounds = {5, 45, 40, 10}},
                {.id = kFirstRadio + 2, .kind = K::RadioButton, .text = "C", .bounds = {5, 55, 40, 10}},
                {.id = kSecondRadio, .kind = K::RadioButton, .text = "D", .bounds = {80, 35, 40, 10}, .groupStart = true},
                {.id = kSecondRadio + 1, .kind = K::RadioButton, .text = "E", .bounds = {80, 45, 40, 10}},
                {.id = kCheck, .kind = K::CheckBox, .text = "F", .bounds = {5, 70, 40, 10}},
            }};
}

class ControlRecordTest : public testing::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        buildDialogTemplate(&host, fieldsTemplate());
    }
    QLineEdit* edit(int id) { return qobject_cast<QLineEdit*>(dialogControl(&host, id)); }
    // Each call makes its own DataExchange, so a failed save leaves nothing behind for the next
    // one. The result is false when the field drew a complaint, and the record then still holds a
    // usable value.
    bool save(int id, ControlRecord& record, bool complainWhenEmpty = false) {
        DataExchange exchange{.save = true};
        return exchangeControlRecord(&host, exchange, id, record, complainWhenEmpty);
    }
    bool load(int id, ControlRecord& record) {
        DataExchange exchange{.save = false};
        return exchangeControlRecord(&host, exchange, id, record, false);
    }

    // Constructed with the fixture object, before SetUp runs. Qt needs a QApplication before any
    // QWidget, so one must exist by the time the base class is constructed.
    QWidget host;
};

TEST_F(ControlRecordTest, IntegerFieldsKeepToTheirRange) {
    struct Case {
        const char* typed;
        int minimum;
        bool complains;
        const char* shown;
        int value;
    };
    // A value that is a number but out of range goes to the nearer bound, while text that is no
    // unsigned number brings back the old 50. So "500" becomes 100, but "30-50" makes -20 and
    // gives 50 instead of the minimum 0.
    const Case cases[] = {
        {"abc", 0, true, "50", 50},  // not a number: the old value comes back
        {"500", 0, true, "100", 100},
        {"3", 20, true, "20", 20},   // below the minimum: the nearer bound
        {"-4", 0, true, "50", 50},   // not an unsigned number
        {"", 0, false, "", 50},      // empty: kept, silently
        {"70", 0, false, "70", 70},
        {"2*10", 0, false, "2*10", 20},  // arithmetic that works out whole
        {"30-50", 0, true, "50", 50},    // works out below zero: not unsigned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The alerts pile up over the loop, and the check below expects exactly one for the
        // current case.
        alerts->alerts.clear();
        // Every case starts again from 50, so a 50 afterwards shows that the old value was kept
        // and not that an earlier case left it there.
        ControlRecord count{.type = record_type::Integer, .value = std::int32_t{50}, .maximum = 100, .minimum = c.minimum};
        edit(kCount)->setText(c.typed);
        EXPECT_EQ(save(kCount, count), !c.complains);
        EXPECT_EQ(count.integer(), c.value);
        EXPECT_EQ(edit(kCount)->text(), c.shown);
        if (c.complains) {
            ASSERT_EQ(alerts->alerts.size(), 1u);
            EXPECT_EQ(alerts->alerts[0].title, u"Value Needed");
            // Only the minimums 0 and 20 occur in the complaining cases. A complaining case with
            // another minimum needs its own text here.
            const std::u16string range = c.minimum == 0 ? u"Please type a value between 0 and 100."
                                                        : u"Please type a value between 20 and 100.";
            EXPECT_EQ(alerts->alerts[0].message, range);
        } else {
            EXPECT_TRUE(alerts->alerts.empty());
        }
    }
}

TEST_F(ControlRecordTest, RealFieldsComplainAboutTextsThatAreNoNumber) {
    ControlRecord length{.type = record_type::Real, .value = 1.5};
    ASSERT_TRUE(load(kLength, length));
    EXPECT_EQ(edit(kLength)->text(), "1.5");
    // The sum is worked out for the record only. The field goes on showing "2*3" until the failed
    // save below writes the kept value back as "6", selected so that typing replaces it.
    edit(kLength)->setText("2*3");
    EXPECT_TRUE(save(kLength, length));
    EXPECT_EQ(length.real(), 6.0);

    edit(kLength)->setText("x");
    EXPECT_FALSE(save(kLength, length));
    EXPECT_EQ(alertMessages(), std::vector<std::u16string>{u"Please type a valid number."});
    EXPECT_EQ(edit(kLength)->text(), "6");
    EXPECT_EQ(edit(kLength)->selectedText(), "6");

    // Empty: silent in a dialog, a complaint where empty counts (pages).
    edit(kLength)->setText("");
    EXPECT_TRUE(save(kLength, length));
    EXPECT_EQ(alerts->alerts.size(), 1u);
    edit(kLength)->setText("");
    // The same empty text as before. Only the last argument turns it into a complaint, and the
    // record keeps 6.0 both times.
    EXPECT_FALSE(save(kLength, length, true));
    EXPECT_EQ(alerts->alerts.size(), 2u);
    EXPECT_EQ(length.real(), 6.0);
}

TEST_F(ControlRecordTest, RadioGroupsSideBySideStayApart) {
    // The value is the checked button's offset within its group, so 2 checks button 1012, and the
    // maximum is the offset of the last button.
    ControlRecord first{.type = record_type::RadioGroup, .value = std::int32_t{2}, .maximum = 2};
    ControlRecord second{.type = record_type::RadioGroup, .value = std::int32_t{0}, .maximum = 1};
    load(kFirstRadio, first);
    load(kSecondRadio, second);
    const auto radio = [&](int id) { return qobject_cast<QRadioButton*>(dialogControl(&host, id)); };
    EXPECT_TRUE(radio(kFirstRadio + 2)->isChecked());
    EXPECT_TRUE(radio(kSecondRadio)->isChecked());
    // The second group is clicked first on purpose. Radio buttons under one parent exclude each
    // other by default in Qt, so if the groups were not kept apart, the click on the first group
    // would uncheck this button.
    radio(kSecondRadio + 1)->click();
    radio(kFirstRadio)->click();
    EXPECT_TRUE(radio(kSecondRadio + 1)->isChecked());
    EXPECT_FALSE(radio(kFirstRadio + 2)->isChecked());
    save(kFirstRadio, first);
    save(kSecondRadio, second);
    EXPECT_EQ(first.integer(), 0);
    EXPECT_EQ(second.integer(), 1);
}

// A disabled record is neither read nor shown again when saving; loading
// applies the record's enabled and shown bits to every button of a group.
TEST_F(ControlRecordTest, DisabledRecordsAreNotRead) {
    // Without kRecordEnabled the box is loaded checked but disabled. Unchecking it from code still
    // works, so the 1 that remains after saving shows that the control was not read.
    ControlRecord check{.type = record_type::Check, .flags = kRecordShown, .value = std::int32_t{1}};
    load(kCheck, check);
    auto* box = qobject_cast<QCheckBox*>(dialogControl(&host, kCheck));
    EXPECT_TRUE(box->isChecked());
    EXPECT_FALSE(box->isEnabled());
    box->setChecked(false);
    EXPECT_TRUE(save(kCheck, check));
    EXPECT_EQ(check.integer(), 1);

    ControlRecord group{.type = record_type::RadioGroup, .flags = kRecordEnabled, .value = std::int32_t{0}, .maximum = 2};
    load(kFirstRadio, group);
    // The host is never shown, so isVisible() would be false for every child. isHidden() tells
    // whether the button itself was hidden.
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(dialogControl(&host, kFirstRadio + i)->isHidden()) << i;
    EXPECT_TRUE(isRecordControlEnabled(&host, kFirstRadio, group));
    // A record without a control on this page is left alone.
    ControlRecord missing{.type = record_type::Integer, .value = std::int32_t{7}};
    EXPECT_TRUE(save(4242, missing));
    EXPECT_EQ(missing.integer(), 7);
}

TEST_F(ControlRecordTest, FormattedTextLoadsACopyIntoItsButtonAndIsNeverRead) {
    CMfsButton* button = CMfsButton::attachToControl(dialogControl(&host, kCount));
    ASSERT_EQ(dialogControl(&host, kCount), button) << "the button takes the control's id";
    struct Case {
        const char16_t* markup;
        bool shown;
    };
    // The button still holds the first case's text when the unclosed markup is loaded, so a null
    // text shows that bad markup clears it. Loading returns true all the same, and the record
    // keeps its markup as written.
    for (const Case& c : {Case{u"</<T'1'><T'2'>>", true}, Case{u"<T'unclosed", false}}) {
        ControlRecord text{.type = record_type::FormattedText, .value = std::u16string(c.markup)};
        EXPECT_TRUE(load(kCount, text));
        EXPECT_EQ(button->text() != nullptr, c.shown);
        EXPECT_TRUE(save(kCount, text));
        EXPECT_EQ(text.text(), c.markup);
    }
}

// The sheet and its two pages hold overlapping ids. Marking a page as a scope keeps its controls
// out of a lookup that starts at the sheet, so kCount is not found there, while each page finds
// its own.
TEST(DialogTemplates, IdsAreLookedUpWithinTheirOwnScope) {
    testing::ensureWidgetApplication();
    QWidget sheet;
    buildDialogTemplate(&sheet, {.caption = {}, .size = {}, .controls = {{.id = 1, .kind = ControlKind::PushButton, .text = "OK", .bounds = {}}}});
    auto* page = new QWidget(&sheet);
    markControlScope(page);
    buildDialogTemplate(page, fieldsTemplate());
    QWidget* other = new QWidget(&sheet);
    markControlScope(other);
    buildDialogTemplate(other, fieldsTemplate());
    EXPECT_EQ(dialogControl(&sheet, kCount), nullptr);
    EXPECT_NE(dialogControl(page, kCount), dialogControl(other, kCount));
    EXPECT_EQ(dialogControl(page, kCount)->parentWidget(), page);
    EXPECT_EQ(controlIdOf(dialogControl(&sheet, 1)), 1);
}

}  // namespace
}  // namespace trellion
