// The Plot Points dialog taking 20 picked names one after another, each
// growing (or shrinking) the dialog to fit its row and laying the row out
// again. Reported per run of 20 picks.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <string>
#include <vector>

#include "bench/bench_engine.h"
#include "compute/coordinates/graph_dialogs.h"
#include "compute/measurements/measurement.h"
#include "compute/parameters/parameters.h"
#include "dialogs/value_dialogs/plot_dialogs.h"
#include "mathtext/labels/object_labels.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

constexpr int kPicks = 20;

void ensureApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

void BM_PlotDialogTwentyPicks(benchmark::State& state) {
    ensureApplication();
    bench::startBenchEngine();
    Sketch* sketch = newSketch(nullptr);
    setCurrentSketch(sketch);
    std::vector<GObj*> values;
    for (int i = 0; i < kPicks; ++i) {
        GObj* value = newParameterFromValue(i);
        // Names of growing length, so that each pick changes the row.
        setUserLabel(value, std::u16string(static_cast<std::size_t>(4 + 6 * i), u'a' + (i % 26)), false);
        measureData(value).nameMode = kCurrentLabel;  // the field shows the label
        values.push_back(value);
    }
    {
        PlotPointsRecord record;
        CPlotPoint dialog(record);
        dialog.show();
        QApplication::processEvents();
        for (auto _ : state) {
            for (int i = 0; i < kPicks; ++i) {
                PlotRowField* field = dialog.field(i % 2);
                field->setObject(values[static_cast<std::size_t>(i)]);
                dialog.fitRow();
            }
            dialog.field(0)->setObject(nullptr);
            dialog.field(1)->setObject(nullptr);
            dialog.fitRow();
        }
        state.SetItemsProcessed(kPicks * state.iterations());
    }
    setCurrentSketch(nullptr);
    freeSketch(sketch);
    bench::stopBenchEngine();
}

}  // namespace

BENCHMARK(BM_PlotDialogTwentyPicks)->Unit(benchmark::kMillisecond);
