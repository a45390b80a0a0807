/*
 * Splits plain text into normal and subscript runs, then turns those runs into rich text or
 * measures and paints them. Parsing is done once, in subscriptRuns; the measuring and drawing
 * functions take its result and share subscriptFont and subscriptDrop, so the space reserved
 * matches what is painted.
 */
#include "shell/app/subscript_text.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

namespace trellion {

namespace {

// The index of the "]" closing the group opened at `open`, or -1.
qsizetype groupEnd(const QString& text, qsizetype open) {
    int depth = 0;
    for (qsizetype k = open; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c == u'\n' || c == u'\r') return -1;
        if (c == u'[') ++depth;
        // Nested brackets count: in "x[a[1]]" the depth goes 1, 2, 1, 0, so the last bracket
        // closes the group.
        if (c == u']' && --depth == 0) return k;
    }
    return -1;
}

}  // namespace

std::vector<SubscriptRun> subscriptRuns(const QString& plain) {
    std::vector<SubscriptRun> runs;
    QString pending;
    for (qsizetype i = 0; i < plain.size();) {
        const QChar c = plain[i];
        // A bracket at the start, after a space or after another "[" has no base and stays
        // ordinary text.
        if (c == u'[' && i > 0 && !plain[i - 1].isSpace() && plain[i - 1] != u'[') {
            const qsizetype end = groupEnd(plain, i);
            // Fails for an unclosed group (-1) and for "[]", whose brackets are then kept as text.
            // For "x[A]+1", i is 1 and end is 3, giving the runs "x", "A" as subscript and "+1".
            if (end > i + 1) {
                if (!pending.isEmpty()) runs.push_back({pending, false});
                pending.clear();
                runs.push_back({plain.mid(i + 1, end - i - 1), true});
                i = end + 1;
                continue;
            }
        }
        pending += c;
        ++i;
    }
    if (!pending.isEmpty()) runs.push_back({pending, false});
    return runs;
}

bool hasSubscript(const QString& plain) {
    const std::vector<SubscriptRun> runs = subscriptRuns(plain);
    return std::any_of(runs.begin(), runs.end(), [](const SubscriptRun& run) { return run.subscript; });
}

QString subscriptRichText(const QString& plain) {
    QString rich;
    for (const SubscriptRun& run : subscriptRuns(plain)) {
        const QString escaped = run.text.toHtmlEscaped();
        rich += run.subscript ? QStringLiteral("<sub>") + escaped + QStringLiteral("</sub>") : escaped;
    }
    return rich;
}

QFont subscriptFont(const QFont& font) {
    QFont smaller = font;
    // pixelSize() is -1 for a font set in points, so the size is scaled in whichever unit the font
    // uses: 20 pixels become 14. The floor of 1 keeps tiny fonts valid.
    if (font.pixelSize() > 0) {
        smaller.setPixelSize(std::max(1, font.pixelSize() * 7 / 10));
    } else {
        smaller.setPointSizeF(font.pointSizeF() * 0.7);
    }
    return smaller;
}

int subscriptDrop(const QFont& font) {
    return QFontMetrics(font).ascent() / 3;
}

int subscriptRunsWidth(const std::vector<SubscriptRun>& runs, const QFont& font) {
    const QFontMetrics normal(font);
    const QFontMetrics small(subscriptFont(font));
    int width = 0;
    for (const SubscriptRun& run : runs)
        width += (run.subscript ? small : normal).horizontalAdvance(run.text);
    return width;
}

int subscriptRunsDescent(const std::vector<SubscriptRun>& runs, const QFont& font) {
    int descent = QFontMetrics(font).descent();
    // A lowered subscript may reach below the normal descent: with a drop of 5 and a small descent
    // of 3 it needs 8, against perhaps 4 for the base font.
    for (const SubscriptRun& run : runs)
        if (run.subscript)
            descent = std::max(descent, subscriptDrop(font) + QFontMetrics(subscriptFont(font)).descent());
    return descent;
}

void drawSubscriptRuns(QPainter& painter, QPointF baselineStart, const std::vector<SubscriptRun>& runs,
                       const QFont& font) {
    const QFont small = subscriptFont(font);
    const QFontMetrics normal(font);
    const QFontMetrics smallMetrics(small);
    const int drop = subscriptDrop(font);
    QPointF at = baselineStart;
    for (const SubscriptRun& run : runs) {
        painter.setFont(run.subscript ? small : font);
        painter.drawText(at + QPointF(0, run.subscript ? drop : 0), run.text);
        // Advances by the same metrics subscriptRunsWidth adds up, so the drawn text ends where
        // the measured width says.
        at.rx() += (run.subscript ? smallMetrics : normal).horizontalAdvance(run.text);
    }
    painter.setFont(font);
}

}  // namespace trellion
