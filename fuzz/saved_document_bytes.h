// What a save of a document writes, its view state aside: the oracle of the
// command-sequence fuzz target and of the tests that hold a document
// modified exactly when a save would write something else than it saved.
// The program decides by the undo position and a flag set where a change no
// undo step holds is made; these write the whole document to check it.
#pragma once

#include <string>
#include <vector>

#include "core/rect16.h"
#include "document/files/embedding_stream.h"
#include "document/open_document/document_record.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/sketch/sketch_header.h"
#include "model/update/selection.h"

namespace trellion::command_sequences {

// The view state a save writes: each page's scroll position (its window) and
// the document window's size. The selection is written too.
struct ViewState {
    std::vector<Rect16> pageWindows;
    DocumentWindowSize documentWindow;
};

inline ViewState viewStateOf(const DocumentRecord* document) {
    ViewState view;
    for (const Sketch* page : document->pages) {
        view.pageWindows.push_back(page->window);
    }
    view.documentWindow = document->window;
    return view;
}

// The bytes a save would write now, with the view state of `view` and no
// selection: what must stay as saved for the document to count unchanged.
// The view state and the selection of the pages are left as they were.
inline std::string bytesLessViewState(DocumentRecord* document, const ViewState& view) {
    const ViewState now = viewStateOf(document);
    std::vector<std::vector<GObj*>> selections;
    for (std::size_t i = 0; i < document->pages.size(); ++i) {
        Sketch* page = document->pages[i];
        std::vector<GObj*>& selected = selections.emplace_back();
        for (GObj* obj = page->firstSelected; obj != nullptr && obj != kUnlinked;
             obj = obj->nextSelected) {
            selected.push_back(obj);
        }
        if (i < view.pageWindows.size()) {
            page->window = view.pageWindows[i];
        }
        const CurrentSketchScope scope(page);
        deselectAll();
    }
    document->window = view.documentWindow;
    // A save takes each page's scroll position from its view first: here the
    // one given stays.
    DocumentShellServices shell = documentShellServices();
    const DocumentShellServices withViews = shell;
    shell.syncVisibleRectFromMainView = nullptr;
    setDocumentShellServices(shell);
    std::vector<unsigned char> bytes;
    const VqdErrTag code = copyDocumentBytes(document, &bytes);
    setDocumentShellServices(withViews);
    document->window = now.documentWindow;
    for (std::size_t i = 0; i < document->pages.size(); ++i) {
        Sketch* page = document->pages[i];
        page->window = now.pageWindows[i];
        const CurrentSketchScope scope(page);
        // The chain holds the latest first: select again from the earliest,
        // so that commands that take the selection in turn see it unchanged.
        for (auto obj = selections[i].rbegin(); obj != selections[i].rend(); ++obj) {
            selectGObj(*obj);
        }
    }
    return code == 0 ? std::string(bytes.begin(), bytes.end()) : std::string("?");
}

// The document as a save leaves it: its bytes and view state kept, and its
// undo position and flag those of a saved document.
struct SavedDocument {
    ViewState view;
    std::string bytes;
};

inline SavedDocument markSaved(DocumentRecord* document) {
    SavedDocument saved;
    saved.view = viewStateOf(document);
    saved.bytes = bytesLessViewState(document, saved.view);
    for (Sketch* page : document->pages) {
        markSketchSaved(*page);
    }
    setDocumentModified(document, false);
    return saved;
}

// A document that counts as unchanged must write what it saved: the fault,
// or null.
inline const char* unmarkedChangeFault(DocumentRecord* document, const SavedDocument& saved) {
    if (isDocumentModified(document) || bytesLessViewState(document, saved.view) == saved.bytes) {
        return nullptr;
    }
    return "what a save writes changed, and the document counts as unchanged";
}

}  // namespace trellion::command_sequences
