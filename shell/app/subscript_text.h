// Subscripts in plain text on screen. The plain form of a formula or a label
// writes a subscript in square brackets after its base ("L[1]", "x[A]"), as
// labels are typed; where the program shows such text in a widget of its own
// (the status bar, the calculator) the subscript is drawn as one, as the
// sketch draws it.
#pragma once

#include <QFont>
#include <QPointF>
#include <QString>
#include <vector>

class QPainter;

namespace trellion {

struct SubscriptRun {
    QString text;
    bool subscript = false;
};

// The runs of a plain text: a bracket group right after a base (no space
// between, not empty, closed on the same line) is a subscript.
std::vector<SubscriptRun> subscriptRuns(const QString& plain);
bool hasSubscript(const QString& plain);
// The text as rich text (escaped, subscripts in <sub>).
QString subscriptRichText(const QString& plain);

// Drawing runs on a font: the subscript smaller and lowered.
QFont subscriptFont(const QFont& font);
int subscriptDrop(const QFont& font);
int subscriptRunsWidth(const std::vector<SubscriptRun>& runs, const QFont& font);
// The lowest point below the baseline.
int subscriptRunsDescent(const std::vector<SubscriptRun>& runs, const QFont& font);
void drawSubscriptRuns(QPainter& painter, QPointF baselineStart, const std::vector<SubscriptRun>& runs,
                       const QFont& font);

}  // namespace trellion
