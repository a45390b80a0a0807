/*
 * Checks dialogs for tests, by measuring their widgets and by comparing them with recorded
 * references. The layout check walks the visible widget tree, gathers its controls in a flat list
 * and turns what it measures into lines of text, so an empty list means nothing was found. The
 * button checks hit-test a button's centre. The reference checks gather the texts a window shows,
 * look for the ones claimed for its picture, then compare a grab of the window with the stored
 * image. That last group reports through GoogleTest itself; the others return their result to the
 * caller.
 */
#include "dialog_layout_check.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFontMetrics>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTextDocument>
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/controls/mfs_button.h"
#include "dialogs/framework/dialog_template.h"
#include "dialogs/framework/vqd_prop_page.h"
#include "mathtext/markup/mfs_markup.h"
#include "support/image_compare.h"
#include "support/reference_claims.h"

namespace trellion::testing {

namespace {

bool isPage(const QWidget* widget) {
    return dynamic_cast<const VQDPropPage*>(widget) != nullptr;
}

bool isControl(QWidget* widget) {
    if (qobject_cast<QAbstractButton*>(widget) || qobject_cast<QLabel*>(widget) ||
        qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget) ||
        qobject_cast<QAbstractSpinBox*>(widget) || qobject_cast<QAbstractItemView*>(widget) ||
        qobject_cast<QAbstractSlider*>(widget) || qobject_cast<QGroupBox*>(widget) || qobject_cast<QTabBar*>(widget))
        return true;
    // A control of the program's own (a formatted-text window, a table):
    // it has an id and no widgets of its own with ids.
    if (controlIdOf(widget) == 0) return false;
    // Only direct children are looked at, so an id deeper down does not stop the widget from
    // counting as one control.
    for (QObject* child : widget->children())
        if (auto* inner = qobject_cast<QWidget*>(child); inner != nullptr && controlIdOf(inner) != 0) return false;
    return true;
}

// The controls of `at`'s subtree, without those of pages other than `scope`.
void collect(QWidget* scope, QWidget* at, std::vector<QWidget*>& out) {
    // Depth first, so a container comes before its contents in `out`. Widgets that are not
    // controls are passed through without being recorded.
    for (QObject* child : at->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        // isVisibleTo() asks whether the widget would show if `scope` did, so this also works on a
        // dialog that is not on screen. A hidden widget takes its whole subtree out of the check.
        if (widget == nullptr || widget->isWindow() || !widget->isVisibleTo(scope)) continue;
        if (widget != scope && isPage(widget)) continue;
        // The inside of a control is normally not entered; otherwise the line edit within an
        // editable combo box would be listed too and measured as a field of its own. Group boxes
        // and holders of a tab bar are both recorded and entered.
        if (isControl(widget)) {
            out.push_back(widget);
            // A sheet's tab control holds its tab bar.
            if (!qobject_cast<QGroupBox*>(widget) && widget->findChild<QTabBar*>(QString(), Qt::FindDirectChildrenOnly) == nullptr)
                continue;
        }
        collect(scope, widget, out);
    }
}

// The doubled "&&" is parked as \x01 so that removing the single markers leaves it alone: "&Save
// && Close" becomes "Save \x01 Close" and then "Save & Close".
QString withoutMnemonics(QString text) {
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

// Whether a label draws its text's "&" as it stands.
bool drawsRawAmpersand(const QLabel* label) {
    const QString text = label->text();
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text)))
        return false;
    // With a buddy the label takes "&" as the mark of a shortcut key and does not draw it.
    if (label->buddy() != nullptr) return false;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != u'&') continue;
        if (text[i + 1] != u'&') return true;
        ++i;
    }
    return false;
}

// Where the control draws something, in `scope`'s coordinates: a label its
// text, a check box or radio button its box and text, others all of it.
QRect drawnRect(QWidget* scope, QWidget* control) {
    // All rectangles are brought into `scope`'s coordinates so that controls with different
    // parents can be compared. mapTo() needs `scope` to be an ancestor of the control, which holds
    // for what collect() finds.
    const QRect whole(control->mapTo(scope, QPoint(0, 0)), control->size());
    const QFontMetrics metrics(control->font());
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // The empty rectangle makes layoutFaults() leave this label out of the overlap test.
        if (label->pixmap().isNull() && label->text().isEmpty()) return {};
        if (!label->pixmap().isNull() || label->textFormat() == Qt::RichText) return whole;
        const QRect inside = label->contentsRect();
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // Cut to the label's inside, since text beyond it is not drawn and must not count as an
        // overlap; clippedText() deals with text that is too long. For a label at (10, 20), text
        // at (2, 3) inside it ends up at (12, 23).
        const QRect text = metrics.boundingRect(inside, flags, withoutMnemonics(label->text())) & inside;
        return text.translated(whole.topLeft());
    }
    if (qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) {
        // A check box stretched to 200 px whose hint is 90 px counts as 90 px wide, so something
        // placed over its blank right part is no overlap.
        const int width = std::min(control->sizeHint().width(), control->width());
        return {whole.topLeft(), QSize(width, whole.height())};
    }
    return whole;
}

// Where a control's text does not fit the control: what it needs, or empty.
QString clippedText(QWidget* control) {
    const QFontMetrics metrics(control->font());
    // Gives a message when either dimension is short, and a null string when both fit. Callers
    // test the result with isEmpty().
    const auto needs = [](QSize need, QSize has) {
        return need.width() > has.width() || need.height() > has.height()
                   ? QStringLiteral("%1x%2 px for %3x%4").arg(need.width()).arg(need.height()).arg(has.width()).arg(has.height())
                   : QString();
    };
    if (auto* label = qobject_cast<QLabel*>(control)) {
        // Font metrics would measure the tags of rich text as if they were letters, so such labels
        // are left out, as are pictures and empty labels.
        if (label->text().isEmpty() || !label->pixmap().isNull() || label->textFormat() == Qt::RichText ||
            Qt::mightBeRichText(label->text()))
            return {};
        const QRect inside = label->contentsRect();
        const int flags = static_cast<int>(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
        // The width is the label's own, so that lines wrap where they will when drawn, while the
        // 10000 px height leaves them room to run on. The result is the height the text needs, not
        // the height it has.
        const QRect text = metrics.boundingRect(QRect(inside.topLeft(), QSize(inside.width(), 10000)), flags,
                                                withoutMnemonics(label->text()));
        // Wrapped text is held to the label's width, so only its height can be short. Two lines of
        // 13 px in a label of 100x20 give "0x26 px for 100x20".
        return needs(QSize(label->wordWrap() ? 0 : text.width(), text.height()), inside.size());
    }
    if (auto* button = qobject_cast<QPushButton*>(control); button != nullptr && !button->text().isEmpty()) {
        // Its text and a little room on each side; a button's least width is the style's.
        const int text = metrics.horizontalAdvance(withoutMnemonics(button->text())) +
                         (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
        return needs(QSize(text + 4, metrics.height()), button->size());
    }
    // The width comes from the size hint because it includes the box and its spacing; the height
    // only has to hold a line of text. The static_cast is sound since both classes derive from
    // QAbstractButton.
    if ((qobject_cast<QCheckBox*>(control) || qobject_cast<QRadioButton*>(control)) &&
        !static_cast<QAbstractButton*>(control)->text().isEmpty())
        return needs(QSize(control->sizeHint().width(), metrics.height()), control->size());
    return {};
}

QString describe(QWidget* control) {
    QString text;
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    else if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    else if (auto* group = qobject_cast<QGroupBox*>(control)) text = group->title();
    else if (auto* combo = qobject_cast<QComboBox*>(control)) text = combo->currentText();
    else if (auto* edit = qobject_cast<QLineEdit*>(control)) text = edit->text();
    // The control's text is put in last, so a "%1" within it is not taken for a place marker by a
    // later arg().
    return QStringLiteral("%1 %2 \"%3\"")
        .arg(QString::fromUtf8(control->metaObject()->className()))
        .arg(controlIdOf(control))
        .arg(text.left(30));
}

}  // namespace

// Works in three passes over the same list: each control by itself, then the sets of radio
// buttons, then pairs of drawn areas. The first pass also fills `drawn` and `titles` for the last
// one.
QStringList layoutFaults(QWidget* scope) {
    std::vector<QWidget*> controls;
    collect(scope, scope, controls);
    QStringList faults;
    std::vector<std::pair<QWidget*, QRect>> drawn;
    std::vector<std::pair<QGroupBox*, QRect>> titles;
    for (QWidget* control : controls) {
        if (auto* combo = qobject_cast<QComboBox*>(control)) {
            // Up to 4 px over the hint is accepted: with a hint of 22 px, 26 passes and 27 is
            // reported.
            if (combo->height() > combo->sizeHint().height() + 4)
                faults << describe(control) + QStringLiteral(" is %1 px high, a field %2")
                                                  .arg(combo->height())
                                                  .arg(combo->sizeHint().height());
            // A combo box without entries may be blank; one with entries must show something.
            if (combo->count() > 0 && combo->currentText().isEmpty())
                faults << describe(control) + QStringLiteral(" shows no value");
        }
        if (auto* label = qobject_cast<QLabel*>(control); label != nullptr && drawsRawAmpersand(label))
            faults << describe(control) + QStringLiteral(" draws a raw &");
        if (const QString clipped = clippedText(control); !clipped.isEmpty())
            faults << describe(control) + QStringLiteral(" clips its text: ") + clipped;
        if (auto* tabs = qobject_cast<QTabBar*>(control)) {
            const int needed = tabs->sizeHint().width();
            if (needed > tabs->width())
                faults << describe(control) + QStringLiteral(" clips its tabs: %1 px for %2").arg(tabs->width()).arg(needed);
            // Tab bars stay out of `drawn`, so they take no part in the overlap test.
            continue;
        }
        // Only the title of a group box is kept, because its frame encloses other controls and
        // would overlap them all. For a box at (10, 50) with a 40 px title, the area starts at x =
        // 14 and is 48 px wide.
        if (auto* group = qobject_cast<QGroupBox*>(control)) {
            if (!group->title().isEmpty()) {
                const QFontMetrics metrics(group->font());
                const QPoint corner = group->mapTo(scope, QPoint(0, 0));
                titles.emplace_back(group, QRect(corner.x() + 4, corner.y(),
                                                 metrics.horizontalAdvance(withoutMnemonics(group->title())) + 8,
                                                 metrics.height()));
            }
            continue;
        }
        const QRect rect = drawnRect(scope, control);
        if (rect.width() > 0 && rect.height() > 0) drawn.emplace_back(control, rect);
    }
    // A set of choices shows one of them as made: the radio buttons of one
    // exclusive set, and those a box encloses (the set the reader sees).
    std::vector<std::pair<const void*, std::vector<QRadioButton*>>> radioSets;
    // The key is only an address to compare, which lets button groups and group boxes share one
    // list. The linear search keeps the sets in order of first appearance, so the messages follow
    // the order of the controls.
    const auto addToSet = [&radioSets](const void* set, QRadioButton* radio) {
        auto at = std::find_if(radioSets.begin(), radioSets.end(), [set](const auto& s) { return s.first == set; });
        if (at == radioSets.end()) at = radioSets.insert(radioSets.end(), {set, {}});
        at->second.push_back(radio);
    };
    for (QWidget* control : controls) {
        auto* radio = qobject_cast<QRadioButton*>(control);
        if (radio == nullptr) continue;
        // A radio button can enter two sets, that of its button group and that of its box, so one
        // missing choice may be reported twice.
        if (QButtonGroup* set = radio->group(); set != nullptr && set->exclusive()) addToSet(set, radio);
        const QRect at(radio->mapTo(scope, QPoint(0, 0)), radio->size());
        QWidget* box = nullptr;
        QRect boxRect;
        for (QWidget* other : controls) {
            if (qobject_cast<QGroupBox*>(other) == nullptr) continue;
            const QRect rect(other->mapTo(scope, QPoint(0, 0)), other->size());
            // Membership goes by position, not by parent, so a box that is merely a sibling behind
            // the buttons counts. Of nested boxes the innermost wins in whichever order they come:
            // a later box replaces the current one only if it lies within it.
            if (rect.contains(at.center()) && (box == nullptr || boxRect.contains(rect))) {
                box = other;
                boxRect = rect;
            }
        }
        if (box != nullptr) addToSet(box, radio);
    }
    for (const auto& [set, radios] : radioSets) {
        if (radios.size() < 2) continue;
        bool choosable = false;
        bool chosen = false;
        for (QRadioButton* radio : radios) {
            choosable = choosable || radio->isEnabled();
            chosen = chosen || radio->isChecked();
        }
        // A set whose buttons are all disabled may show no choice. The first button found stands
        // for the set in the message.
        if (choosable && !chosen) faults << describe(radios.front()) + QStringLiteral(" and the choices with it show none chosen");
    }
    // A shared strip of one pixel is let pass; both dimensions must reach 2 px. Areas covering x =
    // 0 to 49 and x = 49 to 90 therefore do not overlap.
    const auto overlapping = [](const QRect& a, const QRect& b) {
        const QRect both = a & b;
        return both.width() > 1 && both.height() > 1;
    };
    // Each pair is tested once. A control and its own descendant are skipped, since a tab control
    // is recorded along with what it holds. Titles get no such exception: a control that covers
    // the title of its own group box is reported.
    for (std::size_t i = 0; i < drawn.size(); ++i) {
        for (std::size_t j = i + 1; j < drawn.size(); ++j)
            if (!drawn[i].first->isAncestorOf(drawn[j].first) && !drawn[j].first->isAncestorOf(drawn[i].first) &&
                overlapping(drawn[i].second, drawn[j].second))
                faults << describe(drawn[i].first) + QStringLiteral(" overlaps ") + describe(drawn[j].first);
        for (const auto& [group, title] : titles)
            if (overlapping(drawn[i].second, title))
                faults << describe(drawn[i].first) + QStringLiteral(" covers the title of ") + describe(group);
    }
    return faults;
}

// Compares the text as shown, so a button set up as "&Save && Close" is found with "Save & Close".
// Returns the first visible match, or null if there is none.
QWidget* dialogButton(QWidget* dialog, const QString& text) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisibleTo(dialog) && withoutMnemonics(button->text()) == text) return button;
    return nullptr;
}

namespace {

// childAt() gives the deepest visible widget at the point, so another widget lying over the
// button's centre makes this false. A child of the button itself counts as the button. Null is
// accepted so that a failed dialogButton() lookup can be passed straight in.
bool takesClicks(QWidget* dialog, QWidget* button) {
    if (button == nullptr) return false;
    const QPoint centre = button->mapTo(dialog, button->rect().center());
    QWidget* hit = dialog->childAt(centre);
    return hit == button || (hit != nullptr && button->isAncestorOf(hit));
}

}  // namespace

bool buttonTakesClicks(QWidget* dialog, const QString& text) {
    return takesClicks(dialog, dialogButton(dialog, text));
}

bool defaultButtonTakesClicks(QWidget* dialog) {
    // The first visible default button decides; with none the answer is false.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->isVisibleTo(dialog) && button->isDefault()) return takesClicks(dialog, button);
    return false;
}

namespace {

QString plainText(const MfsNode* tree) {
    if (tree == nullptr) return {};
    MfsWriteOptions options;
    options.flags = kMfsWritePlainText;
    // The markup is written in two passes: the call without a buffer gives the size to allocate,
    // the second fills it, and its result sets the final length.
    std::string out(writeMfsMarkup(tree, nullptr, &options), '\0');
    out.resize(writeMfsMarkup(tree, out.data(), &options));
    return QString::fromUtf8(out.data(), static_cast<qsizetype>(out.size()));
}

// Rich text goes through a QTextDocument to drop the tags and resolve entities, leaving what a
// reader sees. Its "&" characters are no shortcut marks and are kept.
QString labelText(const QLabel* label) {
    if (label->textFormat() == Qt::RichText || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()))) {
        QTextDocument document;
        document.setHtml(label->text());
        return document.toPlainText();
    }
    return withoutMnemonics(label->text());
}

}  // namespace

QStringList shownTexts(QWidget* window) {
    QStringList texts;
    texts << window->windowTitle().simplified();
    // Unlike collect(), this searches all descendants, including those within nested pages and
    // within other controls, so a text may be listed more than once.
    for (QWidget* control : window->findChildren<QWidget*>()) {
        if (control->isWindow() || !control->isVisibleTo(window)) continue;
        QStringList own;
        if (auto* label = qobject_cast<QLabel*>(control)) own << labelText(label);
        else if (auto* mfs = dynamic_cast<CMfsButton*>(control)) own << plainText(mfs->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(control)) own << withoutMnemonics(button->text());
        else if (auto* group = qobject_cast<QGroupBox*>(control)) own << withoutMnemonics(group->title());
        else if (auto* combo = qobject_cast<QComboBox*>(control)) own << combo->currentText();
        else if (auto* edit = qobject_cast<QLineEdit*>(control); edit != nullptr && edit->echoMode() == QLineEdit::Normal)
            own << edit->text();
        else if (auto* tabs = qobject_cast<QTabBar*>(control))
            for (int i = 0; i < tabs->count(); ++i) own << withoutMnemonics(tabs->tabText(i));
        // Read as a reader reads them: line breaks and runs of blanks as one blank.
        for (const QString& text : own)
            if (!text.trimmed().isEmpty()) texts << text.simplified();
    }
    return texts;
}

// A claimed text must equal a whole entry of the list, including case; part of a longer label does
// not count. Further texts in the window are no failure.
void expectShowsClaimedTexts(QWidget* window, const QString& picture) {
    const QStringList shown = shownTexts(window);
    const auto listed = [&shown] {
        QString out;
        for (const QString& text : shown) out += QStringLiteral("\n  \"") + text + u'"';
        return out.toStdString();
    };
    const std::optional<QString> claim = referenceClaim(picture);
    // A failed ASSERT leaves only this function, so expectMatchesReference() still goes on to grab
    // and compare the picture.
    ASSERT_TRUE(claim.has_value()) << picture.toStdString()
                                   << " has no line in tests/reference_pictures.txt; the window shows:" << listed();
    for (const QString& text : claimedTexts(*claim))
        EXPECT_TRUE(shown.contains(text)) << picture.toStdString() << " must show \"" << text.toStdString()
                                          << "\"; the window shows:" << listed();
}

// The images may differ in a fixed 60 pixels plus one per thousand of the area: for 400x300 that
// is 60 + 120 = 180.
void expectMatchesReference(QWidget* widget, const QString& name) {
    expectShowsClaimedTexts(widget, QStringLiteral("dialogs/reference/dialogs/") + name + QStringLiteral(".png"));
    const QImage shot = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    // Saved before the assertions on the image, so that the picture is there to look at when the
    // reference is missing or does not match.
    shot.save(QDir::current().filePath(name + QStringLiteral(".png")), "PNG");
    const QString path = QStringLiteral("tests/dialogs/reference/dialogs/") + name + QStringLiteral(".png");
    const QImage expected = referenceImage(path, shot);
    ASSERT_FALSE(expected.isNull()) << "missing " << path.toStdString();
    // The sizes must agree before pixels are compared; a mismatch ends the check here.
    ASSERT_EQ(shot.size(), expected.size()) << path.toStdString();
    // A blinking caret may be drawn in one and not in the other.
    EXPECT_LE(differingPixels(shot, expected, 8), 60 + shot.width() * shot.height() / 1000)
        << "compare " << name.toStdString() << ".png in the test's working directory with " << path.toStdString();
}

}  // namespace trellion::testing
