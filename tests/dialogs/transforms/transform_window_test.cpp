// The transform commands in the program's window: Transform > Rotate… on a
// selected point with a marked centre opens the Rotate dialog; each typed key
// moves the preview image; a click on an angle measurement in the view makes
// "&Marked Angle" available and chosen; Rotate keeps the image selected,
// Cancel leaves the page and the selection as they were. Translate's controls
// follow its vector type. The marks read as formatted text: a segment ratio
// as a fraction of barred names, an angle with its sign.
#include <gtest/gtest.h>

// Before Qt, whose keyword macros clash with its field names.
#include "model/transform/transform_extra.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QWindow>
#include <cmath>
#include <memory>
#include <string>

#include "commands/transform/transform_command.h"
#include "dialogs/controls/mfs_button.h"
#include "dialogs/dialogs_startup.h"
#include "dialogs/dialogs_state.h"
#include "dialogs/transforms/transform_dialogs.h"
#include "../dialog_layout_check.h"
#include "../dialogs_program_test.h"
#include "mathtext/markup/mfs_plain_text.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/constraint.h"
#include "model/kinds/kind_data.h"
#include "model/marks/mark_slots.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell_test_support.h"
#include "support/image_compare.h"
#include "support/saved_page.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

namespace id = transform_dialog_id;

// The formatted text a description control shows (null when it shows none, or
// is not a formatted-text control).
const MfsNode* shownTree(CTransformDlg* dialog, int control) {
    // The cast gives null for a missing control as well as for one of another widget type, so
    // callers can't tell the two apart from the result. The tree still belongs to the button, and
    // no caller here frees it.
    const auto* button = dynamic_cast<CMfsButton*>(dialogControl(dialog, control));
    return button != nullptr ? button->text() : nullptr;
}

QString plainTextOf(const MfsNode* tree) {
    // A null tree gives an empty string, so the failure messages below can print a description
    // that is missing.
    if (tree == nullptr) return {};
    MfsWriteOptions options;
    // Called with a null buffer, the writer returns the byte count; the second call fills a string
    // of that size. Both calls need the same tree and options, or the text would not match the
    // size reserved for it.
    std::string bytes(writeMfsPlainText(tree, nullptr, &options), '\0');
    writeMfsPlainText(tree, bytes.data(), &options);
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

// The first node of `kind` in the tree, depth first.
const MfsNode* findKind(const MfsNode* node, int kind) {
    // The walk covers the start node, its later siblings and their subtrees, testing a node before
    // its children. A null start finds nothing, so a control without text needs no check of its
    // own before the call.
    for (; node != nullptr; node = node->nextSibling) {
        if (node->kind == kind) return node;
        if (const MfsNode* found = findKind(node->firstChild, kind)) return found;
    }
    return nullptr;
}

// Whether the subtree draws a bar over (some of) its text.
bool barred(const MfsNode* node) {
    constexpr std::int16_t kBar = 2;
    // The kind is tested first because the tail is read as a style's tail, which is right for a
    // style node alone.
    if (node->kind == kMfsStyle && mfsTail<MfsStyleTail>(node)->style.overMark == kBar) return true;
    // Starting from the children leaves out the siblings of `node`, unlike findKind. A fraction's
    // numerator and denominator can thus be tested one at a time, without the bar of one counting
    // for the other. The node itself must not be null.
    for (const MfsNode* child = node->firstChild; child != nullptr; child = child->nextSibling)
        if (barred(child)) return true;
    return false;
}

// Whether the picture holds a fraction: a horizontal rule with ink above
// it and ink below it in the rule's columns.
bool drawsFraction(const QImage& picture) {
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    // qGray ignores alpha, so the picture needs an opaque background: a transparent pixel stored
    // as 0 would count as ink.
    const auto ink = [&image](int x, int y) { return qGray(image.pixel(x, y)) < 128; };
    // Rows run from `top` up to but not including `bottom`, while the column `right` is included.
    // An empty row range holds no ink.
    const auto inkBetween = [&](int top, int bottom, int left, int right) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x <= right; ++x)
                if (ink(x, y)) return true;
        return false;
    };
    // The first and last rows are left out, since a rule there would have no room for ink on one
    // of its sides.
    for (int y = 1; y + 1 < image.height(); ++y) {
        int run = 0;
        for (int x = 0; x < image.width(); ++x) {
            // `run` counts the dark pixels ending at x, and a light pixel sets it back to 0. The
            // run is judged once, at its last pixel or at the image's edge, so that its full width
            // is known.
            run = ink(x, y) ? run + 1 : 0;
            const bool ends = run > 0 && (x + 1 == image.width() || !ink(x + 1, y));
            if (!ends || run < 12) continue;
            // With dark pixels from x = 5 to x = 20, the run is 16 at x = 20 and `left` is 20 - 16
            // + 1 = 5. Runs shorter than 12 pixels never get here.
            const int left = x - run + 1;
            // Clear of the rule by a pixel each way, so that a thick rule
            // is not its own ink.
            int above = y - 1;
            while (above >= 0 && inkBetween(above, above + 1, left, x)) --above;
            // For a rule two pixels thick in rows 20 and 21, met at y = 20, row 21 still has ink,
            // so `below` moves on to 22 if that row is clear, while `above` stays at 19. The
            // searches then cover rows 0 to 18 and rows 22 to the bottom.
            int below = y + 1;
            while (below < image.height() && inkBetween(below, below + 1, left, x)) ++below;
            // Ink is needed on both sides within the rule's own columns, so an underline with
            // nothing beneath it is not taken for a fraction.
            if (above > 0 && below < image.height() && inkBetween(0, above, left, x) &&
                inkBetween(below, image.height(), left, x))
                return true;
        }
    }
    return false;
}

// Gives each test a fresh document with a centre, two points around it and the angle they make
// there. The centre is marked and p alone is selected, so a transform command has something to
// work on and a centre to work about. The tests act on the open dialog through transform() and
// read the outcome from the sketch's object and selection chains.
class TransformWindowTest : public testing::DialogsProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        window = newDocumentWindow(600, 420);
        // A fatal failure here also keeps gtest from running the test body, which would otherwise
        // use null pointers.
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = window->document()->sketch();
        // The construction, marking and selection helpers below take no sketch argument; they work
        // on the current one, which this scope sets until SetUp returns.
        CurrentSketchScope scope(sketch);
        // The tests compare typed numbers and the unit label in degrees, so the unit is fixed here
        // and not left to a default.
        sketch->prefs.angleUnit = kDegrees;
        centre = testing::freePointInSketch(150, 150);
        p = testing::freePointInSketch(250, 150);
        q = testing::freePointInSketch(150, 60);
        // The vertex is the middle parent. With p 100 to the right of the centre and q 90 straight
        // above or below it, the angle is a right angle.
        angle = testing::constructInSketch(constraint::MeasurementAngle, {p, centre, q});
        ASSERT_TRUE(setMark(kMarkCentre, centre, false));
        // Clears whatever the constructions left selected, so that p becomes the head and sole
        // member of the selection chain, as the tests expect.
        deselectAll();
        selectGObj(p);
        QApplication::processEvents();
    }
    void transform(const QString& text, const std::function<void(CTransformDlg*)>& act) {
        actOn<CTransformDlg>(menuBarItem(text), act);
    }
    // Takes the middle of a box in sketch coordinates and maps it to a viewport pixel through the
    // view's present mapping. The halves are whole numbers: edges 100 and 141 give 120.
    QPoint pixelOf(Rect16 box) const {
        return sketchPointToViewPoint(view->mapping(), {static_cast<std::int16_t>((box.left + box.right) / 2),
                                                        static_cast<std::int16_t>((box.top + box.bottom) / 2)});
    }
    void clickAt(Rect16 box) {
        const QPoint pixel = pixelOf(box);
        // The pointer moves there before the press, as a hand's would, so the view gets its mouse
        // move first. Events are run afterwards so that the caller sees the click's effects.
        QTest::mouseMove(view->viewport(), pixel);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, pixel);
        QApplication::processEvents();
    }
    // Copies the chain in its own order, so comparing two results checks the order of selection
    // too. Nothing selected gives an empty list.
    std::vector<GObj*> selection() const {
        std::vector<GObj*> out;
        for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) out.push_back(obj);
        return out;
    }
    // The entered angle of the preview image, or NaN without one.
    double previewAngle() const {
        CurrentSketchScope scope(sketch);
        GObj* last = sketch->lastObject;
        // The preview is expected at the end of the object list, with its flag set. NaN equals
        // nothing, so a test that expects an angle fails when there is no preview.
        if (last == nullptr || last->preview == 0) return std::nan("");
        return transformExtraValue(last->constructionData, 2);
    }
    static QAbstractButton* button(CTransformDlg* dialog, int control) {
        // The cast is unchecked: `control` must name a control that really is a button.
        return static_cast<QAbstractButton*>(dialogControl(dialog, control));
    }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* centre = nullptr;
    GObj* p = nullptr;
    GObj* q = nullptr;
    GObj* angle = nullptr;
};

// The steps share one dialog and build on each other: the 45 typed early must survive the switch
// to the marked angle and back, and is the angle of the final image.
TEST_F(TransformWindowTest, TypedKeysMoveThePreviewAClickedAngleIsMarkedAndRotateSelectsTheImage) {
    transform(QStringLiteral("&Rotate…"), [&](CTransformDlg* dialog) {
        EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Rotate"));
        EXPECT_TRUE(plainTextOf(shownTree(dialog, id::CentreDescription)).startsWith(QStringLiteral("About Center ")));
        EXPECT_EQ(static_cast<QLabel*>(dialogControl(dialog, id::AngleUnit))->text(), QStringLiteral("degrees"));
        EXPECT_FALSE(button(dialog, id::MarkedAngle)->isEnabled()) << "no angle marked yet";
        EXPECT_DOUBLE_EQ(previewAngle(), 90) << "the first preview comes with the dialog";
        auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, id::AngleEdit));
        edit->setFocus();
        // Without this the digits would be added to the text already there instead of replacing
        // it.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_4);
        EXPECT_DOUBLE_EQ(previewAngle(), 4);
        QTest::keyClick(edit, Qt::Key_5);
        EXPECT_DOUBLE_EQ(previewAngle(), 45);
        EXPECT_EQ(sketch->firstSelected, p) << "the preview keeps the selection";

        // The click goes to the sketch's view while the dialog is open; the dialog takes the
        // measurement as its marked angle and switches its own choice to it.
        clickAt(angle->screenBox);
        EXPECT_EQ(markSlotObject(kMarkAngleMeasure), angle);
        EXPECT_TRUE(button(dialog, id::MarkedAngle)->isEnabled());
        EXPECT_TRUE(button(dialog, id::MarkedAngle)->isChecked());
        EXPECT_FALSE(dialogControl(dialog, id::AngleEdit)->isVisible());
        // The preview is now built with a different constraint, one that uses the measurement, and
        // is not the fixed rotation with a new number.
        EXPECT_EQ(sketch->lastObject->constraint, constraint::RotateMeasureAngle);

        QTest::mouseClick(button(dialog, id::FixedAngle), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(previewAngle(), 45);
        QTest::mouseClick(button(dialog, dialog_id::Ok), Qt::LeftButton);
    });
    CurrentSketchScope scope(sketch);
    const std::vector<GObj*> selected = selection();
    // The image has taken the place of p in the selection, and its cleared preview flag below
    // shows that it is now a lasting object.
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(selected[0]->constraint, constraint::Rotate);
    EXPECT_EQ(selected[0]->preview, 0);
    EXPECT_DOUBLE_EQ(transformExtraValue(selected[0]->constructionData, 2), 45);
}

// Typed as soon as the dialog opens, a value replaces the one shown: the
// field that takes it has the keys, its text selected.
TEST_F(TransformWindowTest, AValueTypedAtOnceGoesIntoTheFieldThatTakesIt) {
    const struct {
        const char* item;
        int field;
        const char* typed;
        // NaN marks a case without an angle to check: Dilate's preview has none, so that case
        // checks the field's text alone.
        double angle;
    } cases[] = {
        {"&Rotate…", id::AngleEdit, "-90", -90},
        {"&Dilate…", id::Numerator, "3", std::nan("")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.item);
        transform(QString::fromUtf8(c.item), [&](CTransformDlg* dialog) {
            auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, c.field));
            // No setFocus call comes before this, unlike in the other tests, because the focus the
            // dialog gives by itself is what is tested.
            EXPECT_EQ(QApplication::focusWidget(), edit);
            // With an empty field the next comparison would hold trivially, both texts being
            // empty.
            EXPECT_FALSE(edit->text().isEmpty());
            EXPECT_EQ(edit->selectedText(), edit->text());
            // The keys go where the window sends them, as a hand's would.
            for (const char key : std::string(c.typed)) QTest::keyClick(dialog->windowHandle(), key);
            EXPECT_EQ(edit->text(), QString::fromUtf8(c.typed));
            if (!std::isnan(c.angle)) {
                EXPECT_DOUBLE_EQ(previewAngle(), c.angle);
            }
        });
    }
}

TEST_F(TransformWindowTest, CancelLeavesNoImageAndTheSelectionBefore) {
    std::string before;
    {
        CurrentSketchScope scope(sketch);
        // The page as written out is compared again at the end, so a leftover preview object would
        // show up as a difference.
        before = testing::writtenPage(sketch);
    }
    transform(QStringLiteral("&Rotate…"), [&](CTransformDlg* dialog) {
        auto* edit = static_cast<QLineEdit*>(dialogControl(dialog, id::AngleEdit));
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, QStringLiteral("45"));
        EXPECT_DOUBLE_EQ(previewAngle(), 45);
        // The object under the pointer that the dialog can take is highlighted.
        // (From elsewhere first: the pointer may still be there from before.)
        QTest::mouseMove(view->viewport(), QPoint(2, 2));
        QTest::mouseMove(view->viewport(), pixelOf(angle->screenBox));
        QApplication::processEvents();
        EXPECT_NE(angle->highlightBits & kHighlighted, 0);
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
    EXPECT_EQ(angle->highlightBits & kHighlighted, 0) << "the highlight goes with the dialog";
    EXPECT_EQ(selection(), std::vector<GObj*>{p});
    CurrentSketchScope scope(sketch);
    EXPECT_EQ(testing::writtenPage(sketch), before);
}

TEST_F(TransformWindowTest, TranslateShowsTheControlsOfItsVectorType) {
    transform(QStringLiteral("&Translate…"), [&](CTransformDlg* dialog) {
        // isVisible is true for a control only when its parents are visible too, so these checks
        // must run while the dialog is open.
        auto shown = [dialog](int control) { return dialogControl(dialog, control)->isVisible(); };
        EXPECT_TRUE(shown(id::ByGroup));
        EXPECT_TRUE(shown(id::PolarAngleEdit));
        EXPECT_FALSE(shown(id::VerticalGroup));
        EXPECT_FALSE(button(dialog, id::MarkedVector)->isEnabled());
        QTest::mouseClick(button(dialog, id::Rectangular), Qt::LeftButton);
        EXPECT_FALSE(shown(id::AtGroup));
        EXPECT_FALSE(shown(id::PolarAngleEdit));
        EXPECT_TRUE(shown(id::VerticalGroup));
        EXPECT_TRUE(shown(id::SecondEdit));
        EXPECT_TRUE(shown(id::HorizontalGroup));
        // Nothing has been typed: the change of vector type alone must replace the preview.
        EXPECT_EQ(sketch->lastObject->constraint, constraint::TranslateFixXFixY) << "previewed at once";
    });
}

// The dialogs with their marks described: the centre, a marked angle, a
// marked ratio.
TEST_F(TransformWindowTest, DialogsShowingMarksLookLikeTheirReferences) {
    GObj* ratio = nullptr;
    {
        CurrentSketchScope scope(sketch);
        // The marks are set directly, before a dialog opens, so each dialog should open with its
        // marked choice already taken.
        ASSERT_TRUE(setMark(kMarkAngleMeasure, angle, false));
        ratio = testing::constructInSketch(constraint::MeasurementRatio, {centre, p, q});
        ASSERT_TRUE(setMark(kMarkRatioMeasure, ratio, false));
        deselectAll();
        selectGObj(p);
    }
    const auto compare = [](CTransformDlg* dialog, const QString& name) {
        QApplication::processEvents();
        const QImage shot = dialog->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        // Saved before the reference is looked up, so the picture is there to look at even when
        // the reference is missing.
        shot.save(QDir::current().filePath(name), "PNG");
        const QImage expected = testing::referenceImage("tests/dialogs/reference/" + name, shot);
        // A fatal failure leaves just this lambda, so the caller still goes on to press Cancel.
        ASSERT_FALSE(expected.isNull()) << "missing tests/dialogs/reference/" << name.toStdString();
        EXPECT_LE(testing::differingPixels(shot, expected, 8), 20)
            << "compare " << name.toStdString() << " in the test's working directory with the reference";
    };
    transform(QStringLiteral("&Rotate…"), [&](CTransformDlg* dialog) {
        EXPECT_TRUE(button(dialog, id::MarkedAngle)->isChecked());
        compare(dialog, QStringLiteral("rotate_marked_angle.png"));
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
    transform(QStringLiteral("&Dilate…"), [&](CTransformDlg* dialog) {
        EXPECT_TRUE(button(dialog, id::MarkedRatio)->isChecked());
        compare(dialog, QStringLiteral("dilate_marked_ratio.png"));
        QTest::mouseClick(button(dialog, dialog_id::Cancel), Qt::LeftButton);
    });
}

// Marked by the Transform menu's Mark item: each dialog shows its mark as
// formatted text, room enough for it at full size, over no other control.
TEST_F(TransformWindowTest, MarksShowAsFormattedText) {
    GObj* first = nullptr;
    GObj* second = nullptr;
    GObj* vertex = nullptr;
    {
        CurrentSketchScope scope(sketch);
        // Horizontal segments of lengths 100 and 60, to be marked as a ratio.
        first = testing::constructInSketch(constraint::Segment,
                                           {testing::freePointInSketch(320, 100), testing::freePointInSketch(420, 100)});
        second = testing::constructInSketch(constraint::Segment,
                                            {testing::freePointInSketch(320, 200), testing::freePointInSketch(380, 200)});
        vertex = testing::freePointInSketch(450, 300);
    }
    // Selects the objects in the order listed, which matters to the marks: the vector below runs
    // from the first point to the second.
    const auto select = [this](std::initializer_list<GObj*> objects) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        for (GObj* obj : objects) selectGObj(obj);
        QApplication::processEvents();
    };
    const auto expectShownWhole = [](CTransformDlg* dialog, int control) {
        auto* button = dynamic_cast<CMfsButton*>(dialogControl(dialog, control));
        ASSERT_NE(button, nullptr) << "control " << control << " shows formatted text";
        ASSERT_NE(button->text(), nullptr) << "control " << control;
        EXPECT_TRUE(button->isVisible()) << "control " << control;
        // Draws the text anew so that the script level read next comes from the control's present
        // size and text.
        button->renderItem();
        EXPECT_EQ(button->lastScriptLevel(), 0) << "control " << control << " shrinks its text to fit";
        EXPECT_LE(button->sizeHint().height(), button->height()) << "control " << control;
        EXPECT_LE(button->sizeHint().width(), button->width()) << "control " << control;
        const QStringList faults = testing::layoutFaults(dialog);
        EXPECT_TRUE(faults.isEmpty()) << faults.join(QStringLiteral("\n")).toStdString();
    };

    // Set in the Dilate part and used by the Rotate and Translate parts as the least height of
    // their descriptions, so Dilate must stay first.
    int fractionHeight = 0;
    select({first, second});
    choose(QStringLiteral("Mark Segment Rati&o"));
    // The segments were selected for the marking; the dialog needs the object to transform
    // selected instead.
    select({p});
    transform(QStringLiteral("&Dilate…"), [&](CTransformDlg* dialog) {
        // The dialog may open with the marked choice already taken, so the click is made just when
        // it is not.
        if (!button(dialog, id::MarkedRatio)->isChecked()) QTest::mouseClick(button(dialog, id::MarkedRatio), Qt::LeftButton);
        const MfsNode* fraction = findKind(shownTree(dialog, id::RatioDescription), kMfsFraction);
        ASSERT_NE(fraction, nullptr) << "the ratio reads "
                                     << plainTextOf(shownTree(dialog, id::RatioDescription)).toStdString();
        ASSERT_NE(fraction->firstChild, nullptr);
        ASSERT_NE(fraction->firstChild->nextSibling, nullptr);
        // The two children are the parts above and below the rule, and each must carry a bar of
        // its own.
        for (const MfsNode* part : {fraction->firstChild, fraction->firstChild->nextSibling})
            EXPECT_TRUE(barred(part))
                << plainTextOf(part).toStdString() << " is a segment's name with its bar";
        expectShownWhole(dialog, id::RatioDescription);
        expectShownWhole(dialog, id::CentreDescription);
        fractionHeight = dialogControl(dialog, id::RatioDescription)->sizeHint().height();
        EXPECT_TRUE(drawsFraction(dialogControl(dialog, id::RatioDescription)->grab().toImage()))
            << "two rows one over the other and a rule between them";
    });

    // Despite its name, `vertex` is the last point here; `centre` is in the middle.
    select({q, centre, vertex});
    choose(QStringLiteral("Mark &Angle"));
    select({p});
    transform(QStringLiteral("&Rotate…"), [&](CTransformDlg* dialog) {
        if (!button(dialog, id::MarkedAngle)->isChecked()) QTest::mouseClick(button(dialog, id::MarkedAngle), Qt::LeftButton);
        const MfsNode* sign = findKind(shownTree(dialog, id::AngleDescription), kMfsSymbol);
        ASSERT_NE(sign, nullptr) << "the angle reads "
                                 << plainTextOf(shownTree(dialog, id::AngleDescription)).toStdString();
        expectShownWhole(dialog, id::AngleDescription);
        EXPECT_GE(dialogControl(dialog, id::AngleDescription)->height(), fractionHeight) << "a calculated angle";
    });

    select({q, vertex});
    choose(QStringLiteral("Mark &Vector"));
    select({p});
    transform(QStringLiteral("&Translate…"), [&](CTransformDlg* dialog) {
        if (!button(dialog, id::MarkedVector)->isChecked()) QTest::mouseClick(button(dialog, id::MarkedVector), Qt::LeftButton);
        CurrentSketchScope scope(sketch);
        const auto nameOf = [](const GObj* point) {
            MfsNode* name = buildObjectNameMfs(point, nullptr, kNoNounForm, true);
            const QString text = plainTextOf(name);
            // The built tree belongs to the caller, unlike a control's own text, and is freed once
            // its text has been copied.
            freeMfsTree(name);
            return text;
        };
        // From the point selected first to the one selected next.
        EXPECT_EQ(plainTextOf(shownTree(dialog, id::TailDescription)), nameOf(q));
        EXPECT_EQ(plainTextOf(shownTree(dialog, id::HeadDescription)), nameOf(vertex));
        expectShownWhole(dialog, id::TailDescription);
        expectShownWhole(dialog, id::HeadDescription);
        // A marked distance or angle may be a calculation that reads as a fraction.
        for (int control : {id::FirstDescription, id::SecondDescription, id::PolarAngleDescription})
            EXPECT_GE(dialogControl(dialog, control)->height(), fractionHeight) << "control " << control;
    });
}

}  // namespace
}  // namespace trellion
