#include "compute/sampling/sample_runs/stopped_change.h"

#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
int watchDepth = 0;
}  // namespace

StoppedChangeWatch::StoppedChangeWatch(Sketch* page) {
    if (++watchDepth != 1 || page == nullptr) {
        return;
    }
    page_ = page;
    hold_ = TakeBackHold(page);
    serial_ = page->serial;
    since_ = page->undoList[0];
    redo_ = page->undoList[1];
}

StoppedChangeWatch::~StoppedChangeWatch() {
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
