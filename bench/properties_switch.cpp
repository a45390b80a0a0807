// A click on another object while the Properties sheet is open, in a sketch
// of 10,000 objects: the pick at the point, the first object's edits
// stored, the records loaded for the other one and the pages built again.
// Goal: under 30 ms.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "bench/hover_scene.h"
#include "dialogs/properties/prop_dlg.h"
#include "dialogs/properties/property_records.h"
#include "interact/picking/object_pick.h"

namespace {

using namespace trellion;

void ensureWidgetApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)application;
}

void commitSwitch(GObj* target, GObj*, int, void* data, void* out) {
    propertiesState().objects.switchTo = target;
    *static_cast<ApplyCallback*>(out) = [data](void*) { return switchPropertiesObject(data); };
}

void switchByClick(benchmark::State& state) {
    ensureWidgetApplication();
    bench::HoverScene scene;
    propertiesState().sketch = scene.sketch();
    const Point16 points[] = {{20, 20}, {40, 20}};
    PropertyRecords& records = propertiesState().records;
    beginObjectPick({.accept = [](GObj*, int, void*) { return 1; }, .commit = commitSwitch}, &records);
    {
        ApplyCallback first;
        commitObjectPick(&first, points[0]);
        loadPropertyRecords(propertiesState().objects.switchTo, 0);
        CPropDlg sheet(false);
        int step = 1;
        double switches = 0;
        for (auto _ : state) {
            GObj* before = propertiesObject();
            ApplyCallback operation;
            commitObjectPick(&operation, points[step & 1]);
            sheet.rebuildPages(true);
            if (operation && operation(&records) != 0) sheet.rebuildPages(false);
            switches += propertiesObject() != before && sheet.pageCount() == 2 ? 1 : 0;
            ++step;
        }
        // Every iteration switches and shows the Object and Label pages.
        state.counters["switched"] = benchmark::Counter(switches, benchmark::Counter::kAvgIterations);
        finishPropertyRecords(false);
        freePropertyRecords();
    }
    endObjectPick();
    state.counters["objects"] = scene.objects();
}

}  // namespace

BENCHMARK(switchByClick)->Unit(benchmark::kMillisecond);
