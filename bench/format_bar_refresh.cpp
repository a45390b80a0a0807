// The Text Palette's two busy paths: refilling its font list from 1,000
// faces with 6 recent fonts (each time the recent fonts change), and showing
// the style of 1,000 selected captions (each command-state refresh).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <memory>
#include <string>

#include "bench/bench_engine.h"
#include "draw/text/font_list.h"
#include "draw/text/recent_fonts.h"
#include "mathtext/captions/caption_creation.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/bars/text/format_bar.h"
#include "support/fixed_font_source.h"

namespace {

using namespace trellion;

constexpr int kFaces = 1000;
constexpr int kRecent = 6;
constexpr int kCaptions = 1000;

// QApplication keeps a reference to argc and uses argv for as long as it lives, so all three are
// static. An application that already exists is reused, and one made here is never deleted.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "trellion_bench";
    static char* argv[] = {name, nullptr};
    static QApplication* application = QApplication::instance() ? nullptr : new QApplication(argc, argv);
    (void)application;
}

// Builds the scene in order of dependence: application, engine, font list with its recent fonts,
// current sketch, selected captions, then the bar. Copying is deleted because the destructor frees
// the sketch and the bar.
class BarOverCaptions {
  public:
    BarOverCaptions() {
        // Qt reads this variable when the application is constructed, so it has to be set before
        // ensureApplication().
        qputenv("QT_QPA_PLATFORM", "offscreen");
        ensureApplication();
        bench::startBenchEngine();
        for (int i = 0; i < kFaces; ++i) {
            // Starting at 1000 gives every name four digits, Face 1000 to Face 1999, so
            // alphabetical and numeric order agree.
            const std::string face = "Face " + std::to_string(1000 + i);
            source_.faces.push_back({std::u16string(face.begin(), face.end())});
        }
        startFontList(&source_);
        for (int i = 0; i < kRecent; ++i) {
            // Touches entries 10, 110, 210, 310, 410 and 510; the result of fontEntryAt is
            // dereferenced unchecked, so the list must reach past the last of them.
            const auto index = static_cast<std::uint32_t>(10 + i * 100);
            touchRecentFont(index, index, fontEntryAt(static_cast<int>(index))->face);
        }
        sketch_ = newSketch(nullptr);
        setCurrentSketch(sketch_);
        activateFrontSketch();
        for (int i = 0; i < kCaptions; ++i) {
            // Lays the captions out 40 to a row, 20 units apart: i = 999 falls in column 39, row
            // 24, at (790, 490).
            GObj* caption = nullptr;
            createCaption(0, static_cast<std::int16_t>(10 + i % 40 * 20),
                          static_cast<std::int16_t>(10 + i / 40 * 20), false, &caption);
            if (caption != nullptr) selectGObj(caption);
        }
        window_ = std::make_unique<QMainWindow>();
        bar_ = new CFormatBar(window_.get());
    }
    ~BarOverCaptions() {
        // The bar is a child of window_, which is destroyed only after this body; deleting the bar
        // first takes it off its parent, so it isn't deleted twice.
        delete bar_;
        deselectAll();
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeSketch(sketch_);
        bench::stopBenchEngine();
    }
    BarOverCaptions(const BarOverCaptions&) = delete;
    BarOverCaptions& operator=(const BarOverCaptions&) = delete;
    CFormatBar& bar() { return *bar_; }
    int selectedCount() const {
        int count = 0;
        for (const GObj* obj = sketch_->firstSelected; obj != nullptr; obj = obj->nextSelected) ++count;
        return count;
    }

  private:
    testing::FixedFontSource source_;
    std::unique_ptr<QMainWindow> window_;
    Sketch* sketch_ = nullptr;
    CFormatBar* bar_ = nullptr;
};

void BM_RefillFontList(benchmark::State& state) {
    BarOverCaptions scene;
    scene.bar().refillFontList();
    // The recent fonts are expected on top of the full list. This check runs untimed, and an error
    // set here keeps the loop below from iterating.
    if (scene.bar().fontCombo()->count() != fontListCount() + kRecent) state.SkipWithError("unexpected font list");
    for (auto _ : state) {
        scene.bar().refillFontList();
        benchmark::DoNotOptimize(scene.bar().fontCombo()->count());
    }
}
BENCHMARK(BM_RefillFontList)->Unit(benchmark::kMillisecond);

void BM_RefreshControls(benchmark::State& state) {
    BarOverCaptions scene;
    scene.bar().refillFontList();
    // The measure holds only over the whole selection, with its style shown.
    scene.bar().refreshControls(true);
    if (scene.selectedCount() != kCaptions || scene.bar().sizeCombo()->currentText().isEmpty())
        state.SkipWithError("the captions are not all selected with one style");
    for (auto _ : state) {
        scene.bar().refreshControls(true);
        benchmark::DoNotOptimize(scene.bar().controlsEnabled());
    }
}
BENCHMARK(BM_RefreshControls)->Unit(benchmark::kMicrosecond);

}  // namespace
