#include "compute/sampling/sample_runs/stopped_change.h"

#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
int watchDepth = 0;
Sketch* watchedPage = nullptr;

// Runs last in the outermost watch's end, after any take-back.
struct WatchEnd {
    bool outermost;
    ~WatchEnd() {
        if (!outermost) {
            return;
        }
        watchedPage = nullptr;
        if (const auto end = modelServices().endStoppedChangeWatch) {
            end();
        }
    }
};
}  // namespace

Sketch* stoppedChangeWatchedPage() {
    return watchedPage;
}

StoppedChangeWatch::StoppedChangeWatch(Sketch* page) {
    if (++watchDepth != 1 || page == nullptr) {
        return;
    }
    page_ = page;
    watchedPage = page;
    serial_ = page->serial;
    since_ = page->undoList[0];
    redo_ = page->undoList[1];
}

StoppedChangeWatch::~StoppedChangeWatch() {
    const WatchEnd end{page_ != nullptr};
    --watchDepth;
    // A road that closed the page or turned to another one is judged no
    // further: the page may be gone.
    if (page_ == nullptr || frontSketch() != page_ || page_->serial != serial_ ||
        page_->undoList[0] == since_) {
        return;
    }
    // A Redo recorded nothing: the step it brought back stood ready before
    // (a stopped Redo takes itself back).
    if (redo_ != nullptr && page_->undoList[0] == redo_) {
        return;
    }
    if (const auto takeBack = modelServices().takeBackStoppedChange) {
        takeBack(page_, since_);
    }
}

}  // namespace trellion
