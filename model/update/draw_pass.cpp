#include "model/update/draw_pass.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "model/sketch/current_sketch.h"
#include "model/update/band_rows.h"
#include "model/update/command_groups.h"
#include "model/update/draw_order.h"
#include "model/update/draw_port_interface.h"
#include "model/geometry/rect16_ops.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/update/invalidate.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/model_services.h"
#include "model/update/overlay_listeners.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_bounds.h"

namespace trellion {

namespace {
constexpr int kHeldBackLimit = 2;
constexpr int kPortsWithoutTraces = 3;
constexpr int kTraceInkMargin = 8;

int gBoxMargin = 0;
// Set while this thread draws a band: the band's pass clip, kept off the
// sketch that other bands read at once.
thread_local const Rect16* bandClip = nullptr;

void markTraceGroupDirty(const Sketch* sketch) {
    auto mark = modelServices().markCommandGroupsDirty;
    if (mark && sketch == frontSketch()) {
        mark(kTraceCommandGroup);
    }
}

void paintSeparateLabel(DrawContext* context, GObj* obj) {
    const KindClass& kc = kindClass(obj->kind);
    auto paint = modelServices().paintLabel;
    if (obj->label.showLabel && paint && kc.hasSeparateLabel && kc.hasSeparateLabel(obj)) {
        paint(context, obj);
    }
}

void drawOnScreen(DrawContext* context, GObj* obj) {
    if (auto draw = kindClass(obj->kind).draw) {
        draw(context, obj);
    }
    paintSeparateLabel(context, obj);
}

bool tracesToComposite(const Sketch* sketch, const DrawContext* context, DrawPortServices* port) {
    return port && port->portMode(context->port) < kPortsWithoutTraces &&
           !rectIsEmpty(sketch->traceBounds);
}

// The ranks a pass draws: all of them, or those of sorted runs apart from
// each other. Stepped through in order, it tells the caller each time the
// walk passes the end of each run.
class RankFilter {
  public:
    RankFilter() = default;
    RankFilter(const DrawStretch* runs, std::size_t count,
               const std::function<void(std::int32_t)>* reached)
        : runs_(runs), count_(count), reached_(reached) {}

    bool holds(std::int32_t rank) const {
        if (runs_ == nullptr) {
            return true;
        }
        for (std::size_t i = 0; i < count_; ++i) {
            if (runs_[i].holds(rank)) {
                return true;
            }
        }
        return false;
    }
    // Ranks come in order from 0, some perhaps skipped. Passing the end of
    // a run reports the stretch after it.
    bool step(std::int32_t rank) {
        if (runs_ == nullptr) {
            return true;
        }
        while (next_ < count_ && runs_[next_].last < rank) {
            const std::int32_t after = runs_[next_].last + 1;
            ++next_;
            const bool another = next_ < count_ && runs_[next_].first == after;
            if (!another && reached_ != nullptr && *reached_) {
                (*reached_)(after);
            }
        }
        return next_ < count_ && runs_[next_].first <= rank;
    }
    bool limited() const { return runs_ != nullptr; }

  private:
    const DrawStretch* runs_ = nullptr;
    std::size_t count_ = 0;
    const std::function<void(std::int32_t)>* reached_ = nullptr;
    std::size_t next_ = 0;
};

bool settlesFrame(GObj* obj) {
    auto settle = modelServices().settleLabelFrame;
    return settle != nullptr && settle(obj);
}

// One layer's ring in one pass, or in the stretch of the drawing order that
// a pass is limited to: the objects outside it are not drawn, but still
// decide, as in a whole pass, when the layer's marks and trace layers come.
class LayerPass {
  public:
    LayerPass(DrawContext* context, const Rect16& rect, int pass, void* extra, Rect16& used,
              RankFilter& ranks, std::int32_t& rank, bool band, const DrawRunIndex* index)
        : context_(context),
          rect_(rect),
          pass_(pass),
          extra_(extra),
          used_(used),
          port_(drawPortServices()),
          sketch_(currentSketch()),
          ranks_(ranks),
          rank_(rank),
          band_(band),
          index_(index) {}

    // The walk that prepares bands records every object's rows in `rows`.
    void collectInto(BandRowIndex* rows) { collect_ = rows; }
    // A band visits only the objects that the index says meet its rows.
    void visitOnly(const BandRowIndex* rows) { rows_ = rows; }

    void run(int layer) {
        layer_ = layer;
        mode_ = layerMarksMode(layer);
        if (index_ != nullptr && skipsStill(index_->layers[static_cast<std::size_t>(layer)])) {
            return;
        }
        startDrawn_ = ranks_.step(rank_++);
        if (rows_ != nullptr) {
            for (const BandRowIndex::Entry& entry : rows_->layers[static_cast<std::size_t>(layer)]) {
                if (rectsIntersect(entry.box, rect_)) {
                    visit(entry.obj, ranks_.step(rank_++));
                }
            }
        } else if (GObj* entry = sketch_->layerRings[static_cast<std::size_t>(layer)]) {
            GObj* obj = entry;
            do {
                visit(obj, ranks_.step(rank_++));
                obj = obj->ringNext;
            } while (obj != entry);
        }
        if (pass_ == kScreenPass && ranks_.step(rank_++)) {
            for (int i = heldCount_ - 1; i >= 0; --i) {
                drawOnScreen(context_, held_[static_cast<std::size_t>(i)]);
            }
            if (marksDue_) {
                drawLayerSelectionMarks(layer_, context_, rect_);
            }
        }
    }

  private:
    // A layer whose steps stand still visits only the members of the runs:
    // what the others would add to the used bounds is kept in the index.
    bool skipsStill(const DrawRunIndex::Layer& indexed) {
        const std::int32_t start = rank_;
        const std::int32_t end = start + indexed.ringSize + 1;
        if (!indexed.skippable || ranks_.holds(start) || ranks_.holds(end)) {
            return false;
        }
        startDrawn_ = false;
        for (const auto& [rank, obj] : indexed.moving) {
            ranks_.step(rank);
            visit(obj, true);
        }
        unionRect(used_, indexed.stillUsed);
        rank_ = end + 1;
        return true;
    }

    void visit(GObj* obj, bool drawn) {
        if (collect_ != nullptr && obj->motionState != 0) {
            collectMoving(obj);
        }
        if (obj->hidden != kShown || !obj->defined) {
            return;
        }
        if (!band_ && settlesFrame(obj) && collect_ != nullptr) {
            collect_->framed.push_back(obj);
        }
        Rect16 drawBox = obj->screenBox;
        if (pass_ == kScreenPass) {
            unionRect(used_, gobjBoundsBox(obj));
        }
        if (obj->label.showLabel) {
            auto measure = modelServices().measureLabel;
            if (obj->labelBox.width < 0 && measure && !band_) {
                measure(obj);
            }
            Rect16 label;
            if (gobjLabelRect(obj, &label)) {
                if (pass_ == kScreenPass) {
                    unionRect(used_, label);
                }
                unionRect(drawBox, label);
            }
        }
        if (collect_ != nullptr) {
            collect(obj, drawBox);
        }
        if (!rectsIntersect(drawBox, rect_)) {
            return;
        }
        if (pass_ == kScreenPass) {
            drawForScreen(obj, drawn);
        } else if (drawn) {
            drawForOutput(obj, drawBox);
        }
    }

    // Moving objects change their boxes without counting: they meet every band.
    void collectMoving(GObj* obj) {
        collect_->moving.push_back(obj);
        collect_->layers[static_cast<std::size_t>(layer_)].push_back(
            {obj, Rect16{-32768, -32768, 32767, 32767}});
    }

    void collect(GObj* obj, const Rect16& drawBox) {
        Rect16 label;
        if (!gobjLabelRect(obj, &label) && obj->label.showLabel) {
            // Measured by the next walk that can: the box may grow then.
            collect_->reusable = false;
        }
        // What moving objects add is taken afresh at each pass.
        if (obj->motionState != 0) {
            return;
        }
        unionRect(collect_->used, gobjBoundsBox(obj));
        if (gobjLabelRect(obj, &label)) {
            unionRect(collect_->used, label);
        }
        collect_->layers[static_cast<std::size_t>(layer_)].push_back({obj, drawBox});
        // The work of drawing the object, shared out over the row groups it
        // spans: 1, and 1 more for each 4,000 square pixels of its box, which
        // fills and long outlines cost (up to a whole view's worth); kept as
        // differences while the walk lasts.
        std::vector<double>& differences = collect_->countsBefore;
        const int last = static_cast<int>(differences.size()) - 2;
        const int first = std::clamp(
            (drawBox.top - BandRowIndex::kCountTop) / BandRowIndex::kCountRows, 0, last);
        const int end = std::clamp(
            (drawBox.bottom - BandRowIndex::kCountTop) / BandRowIndex::kCountRows, first, last);
        const double width = std::clamp(drawBox.right - drawBox.left, 1, 2000);
        const double height = std::clamp(drawBox.bottom - drawBox.top, 1, 2000);
        const double work = 1 + std::min(width * height, 2000.0 * 1000) / 4000;
        const double share = work / (end - first + 1);
        differences[static_cast<std::size_t>(first)] += share;
        differences[static_cast<std::size_t>(end) + 1] -= share;
    }

    void drawForScreen(GObj* obj, bool drawn) {
        const bool selected = isSelectedGObj(*obj);
        if (!started_) {
            started_ = true;
            if (port_ && ranks_.holds(0)) {
                port_->compositeLayersAfterPass(context_->port, layer_);
            }
            if (mode_ == kMarksFirst && startDrawn_) {
                drawLayerSelectionMarks(layer_, context_, rect_);
            }
        }
        if (selected && mode_ != kMarksFirst) {
            marksDue_ = true;
        }
        if (!drawn) {
            return;
        }
        if (mode_ == kMarkReplacesObject && selected) {
            paintSeparateLabel(context_, obj);
        } else if ((obj->highlightBits & kHighlighted) && heldCount_ < kHeldBackLimit) {
            held_[static_cast<std::size_t>(heldCount_++)] = obj;
        } else {
            drawOnScreen(context_, obj);
        }
        if (obj->traced && obj->motionState != 0 && !band_) {
            drawTracedGObj(obj, context_, layer_);
        }
    }

    void drawForOutput(GObj* obj, const Rect16& drawBox) {
        const KindClass& kc = kindClass(obj->kind);
        if (!kc.drawForOutput || (pass_ == kExportPass && !isSelectedGObj(*obj))) {
            return;
        }
        if (!started_) {
            started_ = true;
            if (tracesToComposite(sketch_, context_, port_)) {
                port_->compositePortLayers(context_->port, layer_);
            }
        }
        const bool grouped = pass_ == kExportPass && port_;
        if (grouped) {
            port_->beginMetafileGroup(context_->port, kc.usesExtentBox ? obj->extentBox : drawBox);
        }
        kc.drawForOutput(context_, obj, extra_);
        paintSeparateLabel(context_, obj);
        if (grouped) {
            port_->endMetafileGroup(context_->port);
        }
    }

    DrawContext* context_;
    Rect16 rect_;
    int pass_;
    void* extra_;
    Rect16& used_;
    DrawPortServices* port_;
    Sketch* sketch_;
    RankFilter& ranks_;
    std::int32_t& rank_;
    bool band_;
    const DrawRunIndex* index_;
    BandRowIndex* collect_ = nullptr;
    const BandRowIndex* rows_ = nullptr;
    int layer_ = 0;
    int mode_ = 0;
    bool startDrawn_ = true;
    bool started_ = false;
    bool marksDue_ = false;
    std::array<GObj*, kHeldBackLimit> held_{};
    int heldCount_ = 0;
};
}  // namespace

void setBoxMargin(int pixels) {
    gBoxMargin = pixels;
}
int boxMargin() {
    return gBoxMargin;
}

namespace {

// The layers of one pass; the used bounds it gathered, or empty when it
// visited nothing.
// With `collect`, the walk records every object's rows in it; with `rows`,
// a band visits only the objects that meet its rectangle.
std::optional<Rect16> runLayers(DrawContext* context, const Rect16& rect, int pass, void* extra,
                                RankFilter ranks, bool band = false,
                                const DrawRunIndex* index = nullptr,
                                BandRowIndex* collect = nullptr,
                                const BandRowIndex* rows = nullptr) {
    Sketch* sketch = currentSketch();
    Rect16 used = kEmptyRect16;
    auto editBox = modelServices().activeTextEditBox;
    Rect16 edit;
    if (editBox && editBox(sketch, &edit)) {
        used = edit;
    }
    const bool visits = pass == kExportPass || !rectIsEmpty(rect);
    std::int32_t rank = 0;
    if (visits) {
        const Rect16 passRect = grownRect(rect, gBoxMargin);
        if (band) {
            bandClip = &passRect;
        } else {
            sketch->drawPassClip = passRect;
        }
        for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
            LayerPass layerPass(context, passRect, pass, extra, used, ranks, rank, band, index);
            layerPass.collectInto(collect);
            layerPass.visitOnly(rows);
            layerPass.run(layer);
        }
        bandClip = nullptr;
    }
    // The trace layers that no layer's objects brought in.
    DrawPortServices* port = drawPortServices();
    const bool closingDrawn = visits ? ranks.step(rank) : ranks.holds(rank);
    if (closingDrawn && tracesToComposite(sketch, context, port)) {
        port->compositePortLayers(context->port, 1);
    }
    return visits ? std::optional<Rect16>(used) : std::nullopt;
}

void keepUsedBounds(Sketch* sketch, const Rect16& used) {
    if (!(used == sketch->usedBounds)) {
        sketch->usedBounds = used;
        if (auto refresh = modelServices().scheduleDeferredRefresh) {
            refresh(sketch);
        }
    }
}

}  // namespace

void drawSketch(DrawContext* context, const Rect16& rect, int pass, void* extra) {
    Sketch* sketch = currentSketch();
    const Rect16 savedClip = sketch->drawPassClip;
    const std::optional<Rect16> used = runLayers(context, rect, pass, extra, RankFilter());
    // A screen pass that visited nothing has not gathered the used bounds.
    if (pass == kScreenPass && used) {
        runOverlayListeners(rect, context);
        keepUsedBounds(sketch, *used);
    }
    sketch->drawPassClip = savedClip;
}

void drawSketchStretch(DrawContext* context, const Rect16& rect, const DrawStretch& stretch,
                       bool keepsUsedBounds) {
    Sketch* sketch = currentSketch();
    const Rect16 savedClip = sketch->drawPassClip;
    const std::optional<Rect16> used =
        runLayers(context, rect, kScreenPass, nullptr, RankFilter(&stretch, 1, nullptr));
    if (keepsUsedBounds && used) {
        keepUsedBounds(sketch, *used);
    }
    sketch->drawPassClip = savedClip;
}

namespace {

// Whether the object moves, and whether it is held back to its layer's end.
std::uint8_t changesInDrag(const GObj& obj) {
    return static_cast<std::uint8_t>((obj.motionState != 0 ? 1 : 0) |
                                     ((obj.highlightBits & kHighlighted) != 0 ? 2 : 0));
}

}  // namespace

bool drawRunMembersUnchanged(const DrawRunIndex& index) {
    for (const DrawRunIndex::Layer& layer : index.layers) {
        for (std::size_t i = 0; i < layer.moving.size(); ++i) {
            if (changesInDrag(*layer.moving[i].second) != layer.changing[i]) {
                return false;
            }
        }
    }
    return true;
}

std::shared_ptr<const DrawRunIndex> indexDrawRuns(const std::vector<DrawStretch>& runs) {
    auto index = std::make_shared<DrawRunIndex>();
    index->runs = runs;
    const Sketch* sketch = currentSketch();
    const RankFilter ranks(runs.data(), runs.size(), nullptr);
    std::int32_t rank = 0;
    for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
        DrawRunIndex::Layer& indexed = index->layers[static_cast<std::size_t>(layer)];
        ++rank;
        if (GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)]) {
            GObj* obj = entry;
            do {
                if (ranks.holds(rank)) {
                    indexed.moving.emplace_back(rank, obj);
                    indexed.changing.push_back(changesInDrag(*obj));
                } else if (obj->hidden == kShown && obj->defined) {
                    unionRect(indexed.stillUsed, gobjBoundsBox(obj));
                    Rect16 label;
                    if (gobjLabelRect(obj, &label)) {
                        unionRect(indexed.stillUsed, label);
                    } else if (obj->label.showLabel) {
                        // A label still to be measured is measured by a walk.
                        indexed.skippable = false;
                    }
                }
                ++indexed.ringSize;
                ++rank;
                obj = obj->ringNext;
            } while (obj != entry);
        }
        ++rank;
    }
    return index;
}

void drawSketchRuns(DrawContext* context, const Rect16& rect, const std::vector<DrawStretch>& runs,
                    const std::function<void(std::int32_t)>& reached, bool band,
                    bool keepsUsedBounds, const DrawRunIndex* index) {
    if (index != nullptr && !(index->runs == runs)) {
        index = nullptr;
    }
    const RankFilter ranks(runs.data(), runs.size(), &reached);
    if (band) {
        runLayers(context, rect, kScreenPass, nullptr, ranks, true, index);
        return;
    }
    Sketch* sketch = currentSketch();
    const Rect16 savedClip = sketch->drawPassClip;
    const std::optional<Rect16> used =
        runLayers(context, rect, kScreenPass, nullptr, ranks, false, index);
    if (keepsUsedBounds && used) {
        keepUsedBounds(sketch, *used);
    }
    sketch->drawPassClip = savedClip;
}

namespace {

bool movingTraceDrawn(const Sketch* sketch) {
    for (int layer = kFirstDrawnLayer; layer < kLayerCount; ++layer) {
        GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)];
        GObj* obj = entry;
        while (obj != nullptr) {
            if (obj->traced && obj->motionState != 0 && obj->hidden == kShown && obj->defined) {
                return true;
            }
            obj = obj->ringNext != entry ? obj->ringNext : nullptr;
        }
    }
    return false;
}

}  // namespace

bool prepareSketchBands(const Rect16& rect) {
    Sketch* sketch = currentSketch();
    if (rectIsEmpty(rect) || movingTraceDrawn(sketch)) {
        return false;
    }
    // A pass that draws nothing but visits every object, as a whole one does.
    DrawContext idle;
    drawSketchStretch(&idle, rect, DrawStretch{}, true);
    return true;
}

void drawSketchBand(DrawContext* context, const Rect16& rect, const DrawStretch& stretch) {
    runLayers(context, rect, kScreenPass, nullptr, RankFilter(&stretch, 1, nullptr), true);
}

namespace {

bool keptRowsServe(const BandRowIndex& kept, const Sketch* sketch) {
    return kept.reusable && kept.structure == sketch->structureCounter &&
           kept.stillChanges == sketch->stillChangeCounter && kept.motion == sketch->motionCounter &&
           kept.margin == gBoxMargin && kept.zoom == sketch->zoom;
}

bool movingTraceAmong(const std::vector<GObj*>& moving) {
    return std::any_of(moving.begin(), moving.end(), [](const GObj* obj) {
        return obj->traced && obj->motionState != 0 && obj->hidden == kShown && obj->defined;
    });
}

// Lays out the kept frames whose labels changed since, as a walk would;
// false when one of them took another size, and the rows are to be made again.
bool framesStayAsKept(const BandRowIndex& kept) {
    bool same = true;
    for (GObj* obj : kept.framed) {
        const Rect16 before = obj->screenBox;
        settlesFrame(obj);
        same = same && obj->screenBox == before;
    }
    return same;
}

}  // namespace

std::shared_ptr<const BandRowIndex> prepareSketchBandRows(const Rect16& rect) {
    Sketch* sketch = currentSketch();
    if (rectIsEmpty(rect)) {
        return nullptr;
    }
    if (sketch->bandRows && keptRowsServe(*sketch->bandRows, sketch) &&
        framesStayAsKept(*sketch->bandRows)) {
        const std::shared_ptr<const BandRowIndex> kept = sketch->bandRows;
        if (movingTraceAmong(kept->moving)) {
            return nullptr;
        }
        Rect16 used = kEmptyRect16;
        auto editBox = modelServices().activeTextEditBox;
        Rect16 edit;
        if (editBox && editBox(sketch, &edit)) {
            used = edit;
        }
        unionRect(used, kept->used);
        // As a walk visits them: labels measured, the bounds as they are now.
        auto measure = modelServices().measureLabel;
        for (GObj* obj : kept->moving) {
            if (obj->hidden != kShown || !obj->defined) {
                continue;
            }
            settlesFrame(obj);
            if (obj->label.showLabel && obj->labelBox.width < 0 && measure) {
                measure(obj);
            }
            unionRect(used, gobjBoundsBox(obj));
            Rect16 label;
            if (gobjLabelRect(obj, &label)) {
                unionRect(used, label);
            }
        }
        keepUsedBounds(sketch, used);
        return kept;
    }
    sketch->bandRows = nullptr;
    auto index = std::make_shared<BandRowIndex>();
    index->structure = sketch->structureCounter;
    index->stillChanges = sketch->stillChangeCounter;
    index->motion = sketch->motionCounter;
    index->margin = gBoxMargin;
    index->zoom = sketch->zoom;
    index->countsBefore.assign(
        static_cast<std::size_t>(2 * kSketchCoordinateLimit / BandRowIndex::kCountRows + 2), 0.0);
    // The walk of a whole pass that draws nothing, as prepareSketchBands makes.
    DrawContext idle;
    const DrawStretch none{};
    const Rect16 savedClip = sketch->drawPassClip;
    const std::optional<Rect16> used = runLayers(&idle, rect, kScreenPass, nullptr,
                                                 RankFilter(&none, 1, nullptr), false, nullptr,
                                                 index.get());
    if (used) {
        keepUsedBounds(sketch, *used);
    }
    sketch->drawPassClip = savedClip;
    // The differences the walk kept, summed: row group i's count is
    // countsBefore[i + 1] - countsBefore[i].
    double density = 0;
    double before = 0;
    for (double& each : index->countsBefore) {
        const double difference = each;
        each = before;
        density += difference;
        before += density;
    }
    if (index->structure != sketch->structureCounter ||
        index->stillChanges != sketch->stillChangeCounter ||
        index->motion != sketch->motionCounter) {
        index->reusable = false;
    }
    if (index->reusable) {
        sketch->bandRows = index;
    }
    if (movingTraceAmong(index->moving)) {
        return nullptr;
    }
    return index;
}

void drawSketchBandRows(DrawContext* context, const Rect16& rect, const BandRowIndex& index) {
    runLayers(context, rect, kScreenPass, nullptr, RankFilter(), true, nullptr, nullptr, &index);
}

double BandRowIndex::workIn(int top, int bottom) const {
    if (countsBefore.size() < 2 || bottom <= top) {
        return 0;
    }
    // Linear within a row group.
    const auto before = [this](int row) {
        const double at = std::clamp((row - kCountTop) / double(kCountRows), 0.0,
                                     double(countsBefore.size() - 1));
        const auto whole = static_cast<std::size_t>(at);
        const std::size_t next = std::min(whole + 1, countsBefore.size() - 1);
        return countsBefore[whole] + (countsBefore[next] - countsBefore[whole]) * (at - double(whole));
    };
    return before(bottom) - before(top);
}

std::size_t BandRowIndex::visits(const Rect16& rect) const {
    const Rect16 grown = grownRect(rect, margin);
    std::size_t count = 0;
    for (const std::vector<Entry>& layer : layers) {
        for (const Entry& entry : layer) {
            count += rectsIntersect(entry.box, grown) ? 1 : 0;
        }
    }
    return count;
}

Rect16 drawPassClip(const Sketch* sketch) {
    if (bandClip != nullptr) {
        return *bandClip;
    }
    return sketch != nullptr ? sketch->drawPassClip : kEmptyRect16;
}

void drawSketchOverlays(const Rect16& rect, DrawContext* context) {
    if (!rectIsEmpty(rect)) {
        runOverlayListeners(rect, context);
    }
}

void drawSketchScreen(const Rect16& rect, DrawContext* context) {
    drawSketch(context, rect, kScreenPass, nullptr);
}

void drawSketchPrint(void* extra, DrawContext* context, const Rect16& rect) {
    drawSketch(context, rect, kPrintPass, extra);
}

void drawSelectionExport(DrawContext* context) {
    drawSketch(context, currentSketch()->window, kExportPass, nullptr);
}

namespace {

// The one selected object of `layer` when the selection, short enough to
// look through, holds exactly one there; null otherwise. `none` tells
// whether it holds none there.
GObj* soleSelectedInLayer(const Sketch* sketch, int layer, bool* none) {
    // Past this many selected objects the layer's ring is walked instead.
    constexpr int kMostLookedAt = 64;
    GObj* found = nullptr;
    int looked = 0;
    *none = false;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        if (++looked > kMostLookedAt) {
            return nullptr;
        }
        if (gobjLayer(obj) == layer && isInLayerRing(*obj)) {
            if (found != nullptr) {
                return nullptr;
            }
            found = obj;
        }
    }
    *none = found == nullptr;
    return found;
}

}  // namespace

void drawLayerSelectionMarks(int layer, DrawContext* context, const Rect16& rect) {
    Sketch* sketch = currentSketch();
    GObj* entry = sketch->layerRings[static_cast<std::size_t>(layer)];
    if (!entry) {
        return;
    }
    DrawPortServices* port = drawPortServices();
    bool saved = false;
    // A drag's tick draws the marks of its few selected objects without a
    // walk of every object in the layer: with one, the ring's order is moot.
    bool none = false;
    bool alone = false;
    if (GObj* sole = soleSelectedInLayer(sketch, layer, &none)) {
        entry = sole;
        alone = true;
    } else if (none) {
        return;
    }
    GObj* obj = entry;
    do {
        auto mark = kindClass(obj->kind).drawSelection;
        if (isSelectedGObj(*obj) && obj->defined && mark && rectsIntersect(obj->screenBox, rect)) {
            if (!saved && port) {
                port->beginGdiScope(context->port);
                saved = true;
            }
            mark(context, obj);
        }
        obj = obj->ringNext;
    } while (obj != entry && !alone);
    if (saved) {
        port->endGdiScope(context->port);
    }
}

void drawTracedGObj(GObj* obj, DrawContext* context, int layer) {
    Sketch* sketch = currentSketch();
    // A point's box is its place alone: what its dot and the smoothing of a
    // pen leave in the trace layer reaches beyond it.
    Rect16 box = grownRect(obj->screenBox, std::max(gBoxMargin, kTraceInkMargin));
    if (DrawPortServices* port = drawPortServices()) {
        port->drawObjectIntoTopLayer(obj, &box, context->port, layer);
    }
    const bool wasEmpty = rectIsEmpty(sketch->traceBounds);
    unionRect(sketch->traceBounds, box);
    if (wasEmpty) {
        markTraceGroupDirty(sketch);
    }
}

void eraseSketchTraces(Sketch* sketch) {
    markTraceGroupDirty(sketch);
    CurrentSketchScope scope(sketch);
    if (auto clear = modelServices().clearViewLayers) {
        clear(sketch);
    }
    Rect16 traces;
    traceArea(&traces);
    if (!rectIsEmpty(traces)) {
        sketchInvalidateRect(traces);
    }
    sketch->traceBounds = kEmptyRect16;
}

}  // namespace trellion
