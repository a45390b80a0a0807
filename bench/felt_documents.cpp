// Writes the felt drag's sketch (felt_sketch.h) as documents for the drag
// checked by hand in the program: felt1k.vqd (about 1,000 objects) and
// felt10k.vqd (10,000), into the folder given (the current one by default),
// with where the hub lies on its page, which the drag presses.
//   bench_felt_documents FOLDER
// Without a folder (as scripts/bench --all runs it, its arguments flags) it
// writes nothing.
#include <cstdio>
#include <string>

#include "bench/bench_engine.h"
#include "bench/felt_sketch.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace {

using namespace trellion;

// 0 once the document of `tenths` tenths of 10,000 objects is written.
int writeFeltDocument(const std::string& folder, int tenths, const char* name) {
    DocumentRecord* document = nullptr;
    newDocument(&document, nullptr);
    if (document == nullptr)
        return 1;
    document->window = {bench::kFeltWidth, bench::kFeltHeight};
    Sketch* page = nullptr;
    addNewPage(document, &page, nullptr, false);
    if (page == nullptr) {
        freeDocument(document);
        return 1;
    }
    int objects = 0;
    DPoint hub{};
    {
        CurrentSketchScope scope(page);
        const std::vector<GObj*> points = bench::buildFeltSketch(tenths);
        hub = pointData(points[bench::feltHubAt(tenths)]).location;
        for (const GObj* o = page->firstObject; o != nullptr; o = o->next)
            ++objects;
    }
    const std::string path = folder + "/" + name;
    const VqdErrTag error =
        saveDocumentToPath(document, std::u16string(path.begin(), path.end()), kSaveFormatCurrent);
    freeDocument(document);
    if (error != 0) {
        std::fprintf(stderr, "%s: could not be written (%d)\n", path.c_str(),
                     static_cast<int>(error));
        return 1;
    }
    std::printf("%s: %d objects, the hub at (%g, %g) on its page\n", path.c_str(), objects, hub.x,
                hub.y);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argv[1][0] == '-') {
        std::printf("bench_felt_documents FOLDER: writes felt1k.vqd and felt10k.vqd there\n");
        return 0;
    }
    const std::string folder = argv[1];
    bench::BenchEngine engine;
    return writeFeltDocument(folder, 1, "felt1k.vqd") |
           writeFeltDocument(folder, 10, "felt10k.vqd");
}
