// One keystroke in the calculator dialog on a 256-token expression: the key
// goes to the expression line, the editor inserts (or removes) the token,
// the keys and the preview follow, and the line and the preview are
// repainted at once. Goal: under 16 ms a keystroke.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QKeyEvent>
#include <vector>

#include "bench/bench_engine.h"
#include "compute/calculator/calc_editor.h"
#include "dialogs/value_dialogs/calc_dialog.h"
#include "dialogs/value_dialogs/calc_line_font.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

constexpr int kRowLength = 256;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// 1 + 2 + 3 ... in 256 tokens.
std::vector<ExprToken> row() {
    std::vector<ExprToken> tokens;
    for (int i = 0; static_cast<int>(tokens.size()) < kRowLength; ++i) {
        tokens.push_back(static_cast<ExprToken>(1 + i % 9));
        tokens.push_back(kOpAdd);
    }
    tokens.resize(kRowLength - 1);
    tokens.push_back(5);
    return tokens;
}

void sendKey(QWidget* target, int key, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

void BM_CalcDialogKeystroke(benchmark::State& state) {
    ensureApplication();
    bench::startBenchEngine();
    installCalcEditorServices();
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    std::vector<ExprToken> tokens = row();
    CalcEditStart start;
    start.row = {kFormPlainCalculation, kRowLength, tokens.data()};
    beginCalcEdit(start);
    {
        CCalcDialog dialog(40);
        dialog.show();
        QApplication::processEvents();
        setCalcSelection(kRowLength / 2, kRowLength / 2);
        dialog.refresh();
        for (auto _ : state) {
            // A digit after a digit, then backspace: two keystrokes, each
            // repainted before the next.
            sendKey(dialog.line(), Qt::Key_7, QStringLiteral("7"));
            dialog.line()->repaint();
            dialog.preview()->repaint();
            sendKey(dialog.line(), Qt::Key_Backspace, QString());
            dialog.line()->repaint();
            dialog.preview()->repaint();
        }
        state.SetItemsProcessed(2 * state.iterations());
    }
    abandonCalcEdit();
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    bench::stopBenchEngine();
}

}  // namespace

BENCHMARK(BM_CalcDialogKeystroke)->Unit(benchmark::kMillisecond);
