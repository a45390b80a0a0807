/*
 * Fills the service tables through which the engine reaches the sketch views, and empties them
 * again. An entry is typically given a sketch or a document record, follows it to the owning
 * CVQDAppDoc, and from there works on the main view or on each view in turn. The lookup helpers
 * pass a null on, so a sketch without a shell document simply ends in a null view. Queued scroll
 * refreshes share one counter, refreshGeneration, and run only if it has not moved since they were
 * queued.
 */
#include "shell/view/view_shell_services.h"

#include "shell/frames/frame_commands.h"

#include <QTimer>
#include <cstdint>

#include "document/open_document/document_record.h"
#include "draw/render/view_redraw.h"
#include "draw/view_services.h"
#include "interact/interact_services.h"
#include "mathtext/mathtext_state.h"
#include "model/geometry/rect16_ops.h"
#include "model/model_services.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/draw_pass.h"
#include "model/update/invalidate.h"
#include "shell/frames/child_frame.h"
#include "shell/view/covering_windows.h"
#include "shell/view/sketch_view.h"
#include "shell/documents/vqd_app_doc.h"

namespace trellion {

namespace {

// The owner has to be a CVQDAppDoc, as the cast is not checked. A null record and a null owner
// both give null.
CVQDAppDoc* shellDocument(const DocumentRecord* record) {
    return record != nullptr ? static_cast<CVQDAppDoc*>(record->owner) : nullptr;
}

CVQDAppDoc* shellDocumentOf(const Sketch* sketch) {
    return sketch != nullptr ? shellDocument(sketch->document) : nullptr;
}

CVQDView* mainSketchView(CVQDAppDoc* document) {
    return document != nullptr ? sketchViewOf(document->views().mainView()) : nullptr;
}

class ViewShellServices final : public ShellServices {
  public:
    void refreshDocumentViews(DocumentRecord* record, bool now) override {
        CVQDAppDoc* document = shellDocument(record);
        if (document == nullptr) return;
        for (DocumentView* view : document->views().all()) view->refresh(now);
        if (now) {
            // The invalid rectangle is taken once, after the loop rather than inside it, so that
            // each view has refreshed before it goes. A refresh that is not immediate leaves it in
            // place.
            if (Sketch* sketch = document->sketch()) takeSketchInvalidRect(sketch);
        }
    }
    bool getActiveViewPort(DocumentRecord* record, DrawPort** port) override {
        CVQDView* view = mainSketchView(shellDocument(record));
        // On false the caller's port is left as it was.
        if (view == nullptr) return false;
        *port = view->port();
        return true;
    }
    bool syncVisibleRectFromMainView(DocumentRecord* record) override {
        CVQDView* view = mainSketchView(shellDocument(record));
        return view != nullptr && view->storeVisibleRect();
    }
    DeviceRect viewClientRect(void* window) override {
        // The window arrives as an untyped pointer and must be a CVQDView.
        return static_cast<CVQDView*>(window)->logicalClientRect();
    }
    void sendMainWindowCommand(int id) override { runFrameCommand(id); }
    // The caption editor shows and hides the format bar through its own
    // service (see the in-place edit services), so no drawing-port request
    // asks for it here.
    void showFormatBarIfWanted() override {}
};

// The one instance: installViewServices registers its address and removeViewServices compares with
// it, so it has to outlive the registration.
ViewShellServices services;

// Scroll-bar refreshes queued for the next pass of the event loop; a sketch
// coming to the front cancels those still waiting.
std::uint64_t refreshGeneration = 0;

void scheduleScrollRefresh(Sketch* sketch) {
    CVQDAppDoc* document = shellDocumentOf(sketch);
    if (document == nullptr) return;
    const std::uint64_t generation = refreshGeneration;
    for (DocumentView* view : document->views().all()) {
        CVQDView* sketchView = sketchViewOf(view);
        if (sketchView == nullptr) continue;
        // The view is the timer's context object, so Qt drops the call if the view is destroyed
        // first. The generation is captured by value: a refresh queued at 4 does nothing once
        // cancelShellRefresh has made the counter 5, while one queued afterwards carries 5 and
        // runs.
        QTimer::singleShot(0, sketchView, [sketchView, generation] {
            if (generation == refreshGeneration) sketchView->updateScrollLayout();
        });
    }
}

void redrawSketchViews(Sketch* sketch, bool now) {
    if (shellDocumentOf(sketch) == nullptr) return;
    // requestViewRedraw is not told which sketch is meant, so the sketch is made current for the
    // length of the call.
    CurrentSketchScope scope(sketch);
    requestViewRedraw(now);
}

}  // namespace

void installViewServices() {
    setShellServices(&services);
    // The pen draws through the front sketch's main view.
    interactServices().takeInkPoints = [](std::int32_t mode) {
        Sketch* front = frontSketch();
        CVQDView* view = mainSketchView(shellDocumentOf(front));
        return view != nullptr && view->takeInkPoints(static_cast<InkTake>(mode));
    };
    // The freehand drawing goes into the current sketch's main view.
    interactServices().strokeLayer = []() -> VQDPixelBuffer* {
        Sketch* current = currentSketch();
        CVQDView* view = current != nullptr ? mainSketchView(shellDocumentOf(current)) : nullptr;
        // The view's document may be showing a sketch other than the current one; null then keeps
        // the stroke out of the wrong sketch's layer.
        return view != nullptr && view->document()->sketch() == current ? view->strokeLayer() : nullptr;
    };
    interactServices().strokeScreenLayer = []() -> VQDPixelBuffer* {
        Sketch* current = currentSketch();
        CVQDView* view = current != nullptr ? mainSketchView(shellDocumentOf(current)) : nullptr;
        return view != nullptr && view->document()->sketch() == current ? view->strokeScreenLayer() : nullptr;
    };
    ModelServices& model = modelServices();
    model.isViewSketch = [](Sketch* sketch) {
        // True only for the current page of a document that has a shell owner; the document's
        // other pages give false.
        return sketch != nullptr && sketch->document != nullptr &&
               sketch->document->currentPage == sketch && shellDocumentOf(sketch) != nullptr;
    };
    model.requestViewRedraw = redrawSketchViews;
    model.clearViewLayers = [](Sketch* sketch) {
        CVQDAppDoc* document = shellDocumentOf(sketch);
        // The layers hold the traces of the sketch being shown, so a request for another page must
        // not wipe them.
        if (document == nullptr || document->sketch() != sketch) return;
        for (DocumentView* view : document->views().all()) {
            if (CVQDView* sketchView = sketchViewOf(view)) sketchView->eraseTraceLayers();
        }
    };
    model.invalidateDocumentViews = [](Sketch* sketch) {
        if (CVQDAppDoc* document = shellDocumentOf(sketch)) document->views().invalidateAll();
    };
    model.scheduleDeferredRefresh = scheduleScrollRefresh;
    model.visibleWindowPart = [](const Sketch* sketch, Rect16* part) {
        return visibleViewPart(mainSketchView(shellDocumentOf(sketch)), part);
    };
    model.coveredWindowParts = [](const Sketch* sketch, Rect16* parts, int capacity) {
        return coveringBarRects(mainSketchView(shellDocumentOf(sketch)), parts, capacity);
    };
    model.cancelShellRefresh = [] { ++refreshGeneration; };
    // A page's new name shows on its tab.
    model.sketchNameChanged = [](Sketch* sketch) {
        CVQDAppDoc* document = shellDocumentOf(sketch);
        // pagesChanged is an optional callback, so it is tested before the call.
        if (document != nullptr && document->views().pagesChanged) document->views().pagesChanged();
    };
    // Over a live reference in a caption the pointer becomes the link hand.
    model.setLinkCursor = [](bool link) {
        CVQDView* view = mainSketchView(shellDocumentOf(frontSketch()));
        if (view == nullptr) return;
        if (link)
            view->viewport()->setCursor(Qt::PointingHandCursor);
        else
            view->setViewCursor();
    };
    // The caption editor keeps its caret in sight by scrolling the main view.
    mathTextState().inPlaceEditServices.scrollMainView = [](Point16 shift) {
        Sketch* sketch = currentSketch();
        // The entry is looked up at each call, because it is filled only further down in this
        // function and is emptied again by removeViewServices.
        if (sketch == nullptr || interactServices().scrollMainView == nullptr) return;
        interactServices().scrollMainView(
            sketch, Point16{clampToInt16(sketch->window.left + shift.x), clampToInt16(sketch->window.top + shift.y)});
    };
    // The heartbeat's trace fading: each view fades its layers one step;
    // once no view has a step left the traces are gone for good, and the
    // sketch stops asking to fade them.
    model.fadeTraces = [](Sketch* sketch) {
        CVQDAppDoc* document = shellDocumentOf(sketch);
        if (document == nullptr || document->sketch() != sketch) return;
        bool fading = false;
        for (DocumentView* view : document->views().all()) {
            // The fade call stands to the left of ||, so it runs for each sketch view. The other
            // way round, one view still fading would keep the later ones from taking their step.
            if (CVQDView* sketchView = sketchViewOf(view)) fading = sketchView->fadeTraceLayers() || fading;
        }
        if (!fading) eraseSketchTraces(sketch);
    };
    // This is a local copy, so the entries filled below take effect only at
    // setDocumentShellServices. Starting from the present table keeps the entries that are not set
    // here. The model and interaction tables, in contrast, are changed in place through
    // references.
    DocumentShellServices documents = documentShellServices();
    documents.syncVisibleRectFromMainView = [](Sketch* sketch) {
        if (sketch != nullptr) services.syncVisibleRectFromMainView(sketch->document);
    };
    documents.refreshViewsForDocument = [](DocumentRecord* record) {
        CVQDAppDoc* document = shellDocument(record);
        if (document == nullptr) return;
        if (document->views().pagesChanged) document->views().pagesChanged();
        document->views().invalidateAll();
    };
    // A document just read keeps its window size for the window made for it;
    // windows it has already take it at once.
    documents.fitFramesToDocument = [](void* owner, DocumentRecord* record) {
        auto* document = static_cast<CVQDAppDoc*>(owner);
        if (document == nullptr || record == nullptr) return;
        document->views().pendingFrameFit = QSize(record->window.width, record->window.height);
        for (DocumentView* view : document->views().all()) {
            // Climbs from the view through its parents and stops at the nearest CChildFrame. A
            // view that is no sketch view starts at null and is passed over.
            for (QWidget* up = sketchViewOf(view); up != nullptr; up = up->parentWidget()) {
                if (auto* frame = dynamic_cast<CChildFrame*>(up)) {
                    frame->fitToDocumentWindow();
                    break;
                }
            }
        }
    };
    setDocumentShellServices(documents);
    InteractServices& interact = interactServices();
    interact.refreshDocumentViews = [](Sketch* sketch) { redrawSketchViews(sketch, true); };
    interact.scrollMainView = [](Sketch* sketch, Point16 origin) {
        CVQDView* view = mainSketchView(shellDocumentOf(sketch));
        // A null sketch leads to a null view, so this test also covers the uses of the sketch
        // below.
        if (view == nullptr) return;
        const int w = sketch->window.right - sketch->window.left;
        const int h = sketch->window.bottom - sketch->window.top;
        // Only the origin moves: the old width and height are measured first and added back. The
        // sums are made as int and then clamped, so a window pushed past the 16-bit range is cut
        // short instead of wrapping round.
        sketch->window = Rect16{origin.x, origin.y, clampToInt16(origin.x + w), clampToInt16(origin.y + h)};
        view->scrollToSketchOrigin(sketch, true);
    };
    interact.coveringWindowRects = [](Sketch* sketch, Rect16* out, int capacity) {
        return coveringWindowRects(mainSketchView(shellDocumentOf(sketch)), out, capacity);
    };
}

// Clears each entry that installViewServices fills, so a new entry needs a line in both. Code that
// calls through these tables at exit has to reckon with null, as the caption editor's scroll entry
// does.
void removeViewServices() {
    // If other services have been registered since, they stay in place.
    if (shellServices() == &services) setShellServices(nullptr);
    interactServices().takeInkPoints = nullptr;
    interactServices().strokeLayer = nullptr;
    interactServices().strokeScreenLayer = nullptr;
    ModelServices& model = modelServices();
    model.isViewSketch = nullptr;
    model.requestViewRedraw = nullptr;
    model.clearViewLayers = nullptr;
    model.invalidateDocumentViews = nullptr;
    model.scheduleDeferredRefresh = nullptr;
    model.visibleWindowPart = nullptr;
    model.coveredWindowParts = nullptr;
    model.cancelShellRefresh = nullptr;
    model.sketchNameChanged = nullptr;
    model.setLinkCursor = nullptr;
    mathTextState().inPlaceEditServices.scrollMainView = nullptr;
    // Refreshes still waiting in the event loop now find a different counter and do nothing, even
    // if their views are still alive.
    ++refreshGeneration;
    model.fadeTraces = nullptr;
    DocumentShellServices documents = documentShellServices();
    documents.refreshViewsForDocument = nullptr;
    documents.fitFramesToDocument = nullptr;
    documents.syncVisibleRectFromMainView = nullptr;
    setDocumentShellServices(documents);
    InteractServices& interact = interactServices();
    interact.refreshDocumentViews = nullptr;
    interact.scrollMainView = nullptr;
    interact.coveringWindowRects = nullptr;
}

}  // namespace trellion
