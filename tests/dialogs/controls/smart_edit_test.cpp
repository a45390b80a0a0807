// The number edit: its character set and the typed-character partners, the
// decimal separator of the locale, reading values with and without a data
// exchange, and the check when the focus leaves it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <numbers>

#include "core/styles/display_metrics.h"
#include "../dialog_fixture.h"
#include "dialogs/controls/smart_edit.h"
#include "support/comma_locale.h"

namespace trellion {
namespace {

class SmartEditTest : public testing::DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        host.resize(300, 100);
        edit = new SmartEdit(&host);
        other = new SmartEdit(&host);
        other->move(0, 40);
        host.show();
        host.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&host));
        edit->setFocus();
    }
    void TearDown() override {
        testing::dropCommaLocalePath();
        DialogTest::TearDown();
    }
    double valueOf(SmartEdit* field) {
        double value = -1;
        EXPECT_TRUE(field->getValue(&value, nullptr));
        return value;
    }

    QWidget host;
    SmartEdit* edit = nullptr;
    SmartEdit* other = nullptr;
};

TEST_F(SmartEditTest, TypedCharactersAreTranslatedOrRefused) {
    QTest::keyClicks(edit, "2*pi");
    EXPECT_EQ(edit->text(), QStringLiteral("2*\u03c0"));
    EXPECT_EQ(beeps(), 1);  // the i
    EXPECT_NEAR(valueOf(edit), 2 * std::numbers::pi, 1e-12);

    edit->clear();
    QApplication::clipboard()->setText(QStringLiteral("12a"));
    edit->paste();
    EXPECT_EQ(edit->text(), "12");
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(valueOf(edit), 12);
}

TEST_F(SmartEditTest, TheSetValueComesBackUntilTheTextChanges) {
    edit->setValue(1.0 / 3.0);
    EXPECT_EQ(valueOf(edit), 1.0 / 3.0);  // not the shown digits
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "9");
    EXPECT_NE(valueOf(edit), 1.0 / 3.0);

    // Without the decimal separator in its set a field shows whole numbers.
    SmartEdit whole(&host, QStringLiteral("0123456789-"));
    whole.setValue(2.75);
    EXPECT_EQ(whole.text(), "2");
    whole.setValue(0.5);
    EXPECT_EQ(whole.text(), "0");
}

TEST_F(SmartEditTest, SnappingToTenthsRoundsHalvesAwayFromZero) {
    for (const auto& [typed, snapped] : {std::pair{"2.25", 2.3}, {"-2.25", -2.3}, {"0.04", 0.0}}) {
        edit->clear();
        QTest::keyClicks(edit, typed);
        edit->snapToTenths();
        EXPECT_DOUBLE_EQ(valueOf(edit), snapped) << typed;
    }
}

TEST_F(SmartEditTest, AFullStopTypesTheLocalesSeparator) {
    if (!testing::buildCommaLocale()) GTEST_SKIP() << "localedef could not build a test locale";
    testing::learnDecimalComma();
    SmartEdit field(&host);
    EXPECT_TRUE(field.isAllowedChar(u','));
    EXPECT_TRUE(field.isAllowedChar(u'.'));
    field.setFocus();
    QTest::keyClicks(&field, "2.5");
    EXPECT_EQ(field.text(), "2,5");
    EXPECT_EQ(valueOf(&field), 2.5);
}

TEST_F(SmartEditTest, ABadTextFailsAnExchangeWithOneAlert) {
    edit->setValue(7);
    EXPECT_EQ(edit->text(), "7.0");  // one decimal at least
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    EXPECT_EQ(edit->text(), "");
    DataExchange exchange{.save = true};
    double value = 0;
    EXPECT_FALSE(edit->getValue(&value, &exchange));
    EXPECT_TRUE(exchange.failed);
    EXPECT_EQ(exchange.failedControl, edit);
    ASSERT_EQ(alerts->alerts.size(), 1u);
    EXPECT_EQ(alerts->alerts[0].title, u"Value Needed");
    EXPECT_EQ(alerts->alerts[0].message, u"Please enter a valid expression.");
    // The empty field shows its last value again, all of it selected.
    EXPECT_EQ(edit->text(), "7.0");
    EXPECT_EQ(edit->selectedText(), "7.0");
    // Outside an exchange the read only fails.
    QTest::keyClicks(edit, "(");
    EXPECT_FALSE(edit->getValue(&value, nullptr));
    EXPECT_EQ(alerts->alerts.size(), 1u);
}

// Leaving a bad field alerts once and brings the focus back; the focus the
// alert itself moves elsewhere is not checked again.
TEST_F(SmartEditTest, LeavingABadFieldChecksItOnce) {
    QTest::keyClicks(edit, "(");
    QTest::keyClicks(other, "");
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(alerts->alerts.size(), 1u);
    EXPECT_TRUE(edit->hasFocus());
    // The other field now holds a bad text too; the alert edit is cleared by
    // the focus coming back, so a second leave checks again, once.
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(alerts->alerts.size(), 2u);
    EXPECT_EQ(dialogsState().alertEdit, nullptr);
}

}  // namespace
}  // namespace trellion
