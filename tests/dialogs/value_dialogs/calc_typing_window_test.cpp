// Typing into the calculator in the program's window: an unfinished
// expression is never thrown away by Return and shows no value; a typed
// name that begins other names is taken by the key that ends it or by a
// click on it in the list; names and formulas of values read in the
// calculator, its menus and the status bar as the sketch writes them.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <functional>
#include <vector>

#include "compute/calculations/expression_object.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "compute/calculator/calc_menus.h"
#include "compute/expressions/expression_tokens.h"
#include "compute/parameters/parameters.h"
#include "dialogs/controls/mfs_menu.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/calc_line_font.h"
#include "dialogs/controls/smart_edit.h"
#include "dialogs/value_dialogs/parameter_dialog.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/tree/mfs_node.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/main_frame.h"
#include "shell_test_support.h"
#include "../sketch_window_fixture.h"

namespace trellion {
namespace {

using namespace calc_dialog_id;

bool holdsSubscript(const MfsNode* node) {
    if (node == nullptr) return false;
    if (node->kind == kMfsSubscript) return true;
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling)
        if (holdsSubscript(child)) return true;
    return false;
}

class CalcTypingWindowTest : public testing::SketchWindowTest {
  public:
    void calculate(const QString& item, const std::function<void(CCalcDialog*)>& act) {
        run<CCalcDialog>(item, act);
        settle();
    }
    GObj* parameter(double value, std::u16string_view label) {
        CurrentSketchScope scope(sketch);
        GObj* made = newParameterFromValue(value);
        setUserLabel(made, label, true);
        deselectAll();
        QApplication::processEvents();
        return made;
    }
    int objects() const {
        int count = 0;
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) count += obj->preview == 0 ? 1 : 0;
        return count;
    }
    static QPushButton* button(QWidget* dialog, int id) {
        return static_cast<QPushButton*>(dialogControl(dialog, id));
    }
    static void type(CCalcDialog* dialog, const QString& keys) { QTest::keyClicks(dialog->line(), keys); }
    // Whether the row ends with the value of `obj` (before `after` tokens).
    static bool endsWithValueOf(const GObj* obj, std::size_t after = 0) {
        const std::vector<ExprToken> row = calcRowTokens();
        if (row.size() <= after) return false;
        const ExprToken token = row[row.size() - 1 - after];
        const auto index = static_cast<std::size_t>(tokenIndex(token));
        return tokenClass(token) == kClassReference && index < calcReferences().size() &&
               calcReferences()[index] == obj;
    }
    // Where the preview draws entry `index` of the names it lists.
    static QPoint candidatePlace(CCalcDialog* dialog, std::size_t index) {
        QPushButton* preview = dialog->preview();
        const QFontMetrics metrics(preview->font());
        int left = (preview->width() - metrics.horizontalAdvance(preview->text())) / 2;
        for (std::size_t i = 0; i < index; ++i)
            left += metrics.horizontalAdvance(QString::fromStdU16String(calcCandidates()[i].name) + QStringLiteral("   "));
        const int width = metrics.horizontalAdvance(QString::fromStdU16String(calcCandidates()[index].name));
        return QPoint(left + width / 2, preview->height() / 2);
    }
};

// While the expression is unfinished Return and Enter do nothing (OK is not
// the default button, and neither is Cancel), the preview shows no value of
// a part of it, and Escape still cancels.
TEST_F(CalcTypingWindowTest, ReturnNeverThrowsAnUnfinishedExpressionAway) {
    GObj* f = nullptr;
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("x^2"));
        QTest::keyClick(dialog->line(), Qt::Key_Return);
    });
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next)
        if (obj->kind == kind::Expression) f = obj;
    ASSERT_NE(f, nullptr) << "Return takes a finished expression";
    const struct {
        const char* what;
        QString item;
        GObj* picked;
        QString typed;
    } rows[] = {
        {"a function clicked in the sketch", QStringLiteral("Calc&ulate…"), f, {}},
        {"a dangling operator", QStringLiteral("Calc&ulate…"), nullptr, QStringLiteral("3+(4*")},
        {"a long function", QStringLiteral("&New Function…"), nullptr, QStringLiteral("2*sin(x)+3*cos(x)-")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        const int before = objects();
        bool open = true;
        calculate(row.item, [&](CCalcDialog* dialog) {
            if (row.picked != nullptr) {
                ASSERT_TRUE(dialog->insertPicked(row.picked));
            }
            type(dialog, row.typed);
            const std::vector<ExprToken> typed = calcRowTokens();
            ASSERT_FALSE(button(dialog, dialog_id::Ok)->isEnabled());
            EXPECT_FALSE(button(dialog, dialog_id::Cancel)->isDefault()) << "Return never means Cancel";
            EXPECT_FALSE(button(dialog, dialog_id::Ok)->isDefault());
            if (calcForm() == 4) {
                EXPECT_FALSE(dialog->preview()->isVisible() && dialog->preview()->text().contains(u'='))
                    << dialog->preview()->text().toStdString();
            }
            for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
                QTest::keyClick(dialog->line(), key);
                QTest::keyClick(dialog, key);
                QApplication::processEvents();
                ASSERT_TRUE(dialog->isVisible());
                EXPECT_EQ(calcRowTokens(), typed);
            }
            QTest::keyClick(dialog->line(), Qt::Key_Escape);
            open = dialog->isVisible();
        });
        EXPECT_FALSE(open) << "Escape cancels";
        EXPECT_EQ(objects(), before);
    }
}

// Parameters a, b and c: a*sin(b*x)+c leaves c waiting while cos also
// begins so. A key that cannot go on with a name takes c, and a click on a
// name the preview lists takes that name.
TEST_F(CalcTypingWindowTest, ATypedNameThatBeginsAFunctionNameIsTakenByTheKeyThatEndsIt) {
    parameter(2, u"a");
    parameter(3, u"b");
    GObj* c = parameter(5, u"c");
    const struct {
        const char* what;
        std::function<void(CCalcDialog*)> finish;
        std::size_t after;  // tokens after c
        bool complete;
    } rows[] = {
        {"space", [](CCalcDialog* dialog) { QTest::keyClick(dialog->line(), Qt::Key_Space); }, 0, true},
        {"Return", [](CCalcDialog* dialog) { QTest::keyClick(dialog->line(), Qt::Key_Return); }, 0, true},
        {"an operator", [](CCalcDialog* dialog) { type(dialog, QStringLiteral("*")); }, 1, false},
        {"a closing bracket", [](CCalcDialog* dialog) { type(dialog, QStringLiteral(")")); }, 0, true},
        {"the Left key", [](CCalcDialog* dialog) { QTest::keyClick(dialog->line(), Qt::Key_Left); }, 0, true},
        {"a click on c in the list",
         [](CCalcDialog* dialog) {
             QTest::mouseClick(dialog->preview(), Qt::LeftButton, Qt::NoModifier, candidatePlace(dialog, 0));
         },
         0, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.what);
        calculate(QStringLiteral("&New Function…"), [&](CCalcDialog* dialog) {
            type(dialog, QStringLiteral("a*sin(b*x)+c"));
            ASSERT_EQ(calcRowTokens().back(), kOpAdd) << "c waits";
            clock.advance(600);
            testing::spinEventLoopUntil([] { return calcShowsCandidates(); }, 3000);
            QApplication::processEvents();
            ASSERT_EQ(calcCandidates().size(), 2u);
            ASSERT_EQ(calcCandidates()[0].name, u"c");
            row.finish(dialog);
            QApplication::processEvents();
            ASSERT_TRUE(dialog->isVisible()) << "the key finishes the name, not the dialog";
            EXPECT_TRUE(endsWithValueOf(c, row.after)) << calcRowTokens().size();
            EXPECT_EQ(button(dialog, dialog_id::Ok)->isEnabled(), row.complete);
            if (row.complete) {
                // The next Return is OK's.
                QTest::keyClick(dialog->line(), Qt::Key_Return);
                EXPECT_FALSE(dialog->isVisible());
            }
        });
    }
    // A click on cos takes cos.
    calculate(QStringLiteral("&New Function…"), [&](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("c"));
        clock.advance(600);
        testing::spinEventLoopUntil([] { return calcShowsCandidates(); }, 3000);
        QApplication::processEvents();
        ASSERT_EQ(calcCandidates().size(), 2u);
        QTest::mouseClick(dialog->preview(), Qt::LeftButton, Qt::NoModifier, candidatePlace(dialog, 1));
        const std::vector<ExprToken> row = calcRowTokens();
        ASSERT_EQ(row.size(), 2u);
        EXPECT_EQ(row[0], functionToken(1)) << "cos(";
        EXPECT_EQ(row[1], kTokenCloseParen);
    });
}

// A calculation on (a + b + c)/2 shows it bracketed as it is written; a
// function g and a parameter t with subscript 1 show their subscripts on
// the line, in the Values menu and in the status bar, never as g[1], t[1].
TEST_F(CalcTypingWindowTest, NamesAndFormulasReadAsTheSketchWritesThem) {
    parameter(3, u"a");
    parameter(4, u"b");
    parameter(5, u"c");
    calculate(QStringLiteral("Calc&ulate…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("(a+b+c)/2"));
        QTest::keyClick(dialog->line(), Qt::Key_Return);
    });
    GObj* half = sketch->lastObject;
    ASSERT_EQ(half->kind, kind::Expression);
    calculate(QStringLiteral("&New Function…"), [](CCalcDialog* dialog) {
        type(dialog, QStringLiteral("x^2"));
        QTest::keyClick(dialog->line(), Qt::Key_Return);
    });
    GObj* g = sketch->lastObject;
    ASSERT_EQ(g->kind, kind::Expression);
    {
        CurrentSketchScope scope(sketch);
        setUserLabel(g, u"g[1]", true);
        deselectAll();
    }
    // A parameter made as the user makes one: its label is t with a subscript.
    run<ParameterDlg>(QStringLiteral("New &Parameter…"), [](ParameterDlg* dialog) {
        dialog->valueEdit()->selectAll();
        QTest::keyClicks(dialog->valueEdit(), QStringLiteral("7"));
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    settle();
    GObj* t = sketch->lastObject;
    ASSERT_TRUE(isParameterKind(t));
    const QString label = QString::fromStdU16String(std::u16string(getObjectLabel(t, 1)));
    ASSERT_TRUE(label.startsWith(QStringLiteral("t["))) << label.toStdString();
    {
        CurrentSketchScope scope(sketch);
        deselectAll();
    }
    QString preview;
    QString line;
    bool formatted = false;
    int drawn = 0;
    QString called;
    calculate(QStringLiteral("Calc&ulate…"), [&](CCalcDialog* dialog) {
        ASSERT_TRUE(dialog->insertPicked(half));
        type(dialog, QStringLiteral("+"));
        ASSERT_TRUE(dialog->insertPicked(t));
        line = QString::fromStdU16String(calcCellText(0));
        type(dialog, QStringLiteral("+"));
        ASSERT_TRUE(dialog->insertPicked(g));
        type(dialog, QStringLiteral("2"));
        called = QString::fromStdU16String(calcCellText(4));
        drawn = calcEditorServices().measureToken(calcCellText(4), false).width;
        preview = dialog->preview()->text();
        dialog->execMenu = [&](QMenu* menu, QPoint) -> QAction* {
            for (QAction* item : menu->actions()) {
                const CalcMenuEntry* entry = item->data().isValid() ? findCalcMenuEntry(item->data().toInt()) : nullptr;
                if (entry != nullptr && entry->object == t) formatted = holdsSubscript(CMfsMenu::treeOf(item));
            }
            return nullptr;
        };
        dialog->runMenu(ValuesMenu);
    });
    // The values stand for a, b and c.
    const QRegularExpression grouped(QStringLiteral("\\(3 \\+ 4 \\+ 5\\)/2"));
    EXPECT_TRUE(line.contains(grouped)) << line.toStdString();
    EXPECT_TRUE(preview.contains(grouped)) << preview.toStdString();
    EXPECT_TRUE(preview.endsWith(QStringLiteral(" = 17.00"))) << preview.toStdString();
    EXPECT_EQ(called, QStringLiteral("g[1]("));
    EXPECT_LT(drawn, QFontMetrics(calcLineFont()).horizontalAdvance(called)) << "g's subscript drawn as one";
    EXPECT_TRUE(formatted) << "the Values menu draws t with its subscript";

    // Resting on t's name in the sketch, off its value (a click edits that).
    const QPoint on(t->screenBox.left + 4 - sketch->window.left,
                    (t->screenBox.top + t->screenBox.bottom) / 2 - sketch->window.top);
    restAt(on);
    testing::spinEventLoopUntil([&] { return frame->statusText().contains(label); }, 2000);
    ASSERT_TRUE(frame->statusText().contains(label)) << frame->statusText().toStdString();
    const QString subscript = label.mid(2, label.size() - 3);
    EXPECT_TRUE(frame->promptLabel()->text().contains(QStringLiteral("t<sub>") + subscript + QStringLiteral("</sub>")))
        << frame->promptLabel()->text().toStdString();
    EXPECT_EQ(frame->promptLabel()->textFormat(), Qt::RichText);
}

}  // namespace
}  // namespace trellion
