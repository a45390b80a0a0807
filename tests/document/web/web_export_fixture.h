// Documents for the web export: built the way commands build them, saved to
// bytes and opened again as the program opens a file, then exported to
// memory.
#pragma once

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <string>
#include <vector>

#include "core/streams/stream.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/web/web_export.h"
#include "document/web/web_export_services.h"
#include "document/web/web_values.h"
#include "draw/text/font_list.h"
#include "model/sketch/preferences.h"
#include "document/document_bytes.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/fake_metrics_port.h"
#include "support/fixed_font_source.h"

namespace trellion::testing {

// Gives web export tests documents that have been through a file, and pins down what the output
// takes from its surroundings: title, fonts, text metrics, styles and colours. build() runs one
// builder per page, saved() turns the document into bytes and open() reads them back; reopened()
// chains the three, and exported() writes the JSON to memory. A document from build() belongs to
// the caller, while one from open() belongs to the fixture and is freed in TearDown.
class WebExportTest : public EngineTest {
  public:
    using PageBuilder = std::function<void(Sketch* page)>;

  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Works on a copy of the current services, so that replacing the title leaves the other
        // services as they were.
        WebExportServices services = webExportServices();
        services.documentTitle = [](void*) { return std::u16string(u"Sketch.vqd"); };
        setWebExportServices(services);
        // Pages start at the browser's own defaults, so only what a test
        // changes shows in "preferences".
        fonts_.faces = {{.face = u"Times"}, {.face = u"Arial"}, {.face = u"Geneva"}, {.face = u"Tahoma"}};
        // The list has to be running before the loop below looks up the font families in it.
        startFontList(&fonts_);
        // Texts measure through the fake port: 12 px text.
        port_.install();
        port_.metrics = FakeFontMetrics{9, 3, 6};
        SketchPreferences& prefs = globalPreferences().sketch;
        for (int i = 0; i < kWebTextTypeCount; ++i) {
            const WebTextDefault& web = webTextDefault(i);
            MfsTextStyle& style = prefs.textTypeStyles[static_cast<std::size_t>(i)];
            style = web.style;
            // A style's font number is one more than the position findFontInList returns.
            style.font = static_cast<std::int16_t>(findFontInList(web.family) + 1);
        }
        // A class added to the count without a value here would get 0; a value too many does not
        // compile.
        const std::uint32_t colours[kColourClassCount] = {
            0x0000FF, 0x800000, 0x008000, 0xD9668A, 0x800080, 0x000080, 0xC300C3, 0xFFFFFF,
            0xC0C0C0, 0x000000, 0x00A5FF, 0x000000, 0x606060, 0x404040, 0x0000FF};
        for (int i = 0; i < kColourClassCount; ++i) prefs.componentColors[static_cast<std::size_t>(i)] = colours[i];
    }
    void TearDown() override {
        // Cleared first, so that no current sketch points into a document freed on the next line.
        setCurrentSketch(nullptr);
        for (DocumentRecord* document : documents_) freeDocument(document);
        resetFontList();
        EngineTest::TearDown();
    }
    // A new document whose pages the builders fill, one per page name.
    DocumentRecord* build(const std::vector<std::pair<std::u16string, PageBuilder>>& pages) {
        DocumentRecord* document = nullptr;
        EXPECT_EQ(newDocument(&document, nullptr), 0);
        document->window = {640, 480};
        for (const auto& [name, builder] : pages) {
            Sketch* page = nullptr;
            EXPECT_EQ(addNewPage(document, &page, nullptr, false), 0);
            page->window = Rect16{0, 0, 640, 480};
            // An empty name leaves the page with whatever name addNewPage gave it.
            if (!name.empty()) setSketchName(name.c_str(), page);
            // The builders create objects without saying where, so their page must be the current
            // one while they run; the scope covers a single pass of the loop.
            CurrentSketchScope scope(page);
            if (builder) builder(page);
        }
        setCurrentSketch(nullptr);
        return document;
    }
    std::string saved(DocumentRecord* document) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
        EXPECT_EQ(writeDocument(document, ref, kSaveFormatCurrent), 0);
        return streamBytes(ref);
    }
    DocumentRecord* open(const std::string& bytes) {
        StreamRef ref = streamOver(bytes);
        DocumentRecord* document = nullptr;
        bool asCopy = false;
        std::u16string message;
        EXPECT_EQ(openDocumentFromStream(&message, &document, ref, &asCopy, nullptr, false), 0);
        freeStream(ref);
        // Recorded for TearDown, so a test must not free the document itself. A failed open gives
        // null and is not recorded.
        if (document != nullptr) documents_.push_back(document);
        return document;
    }
    // Built, saved and opened again: the document as a file gives it.
    DocumentRecord* reopened(const std::vector<std::pair<std::u16string, PageBuilder>>& pages) {
        DocumentRecord* built = build(pages);
        const std::string bytes = saved(built);
        // The built document is gone before its bytes are opened, so the reopened one cannot lean
        // on objects still in memory.
        freeDocument(built);
        return open(bytes);
    }
    std::string exported(DocumentRecord* document, VqdErrTag* code = nullptr, std::u16string_view folder = {},
                         bool currentPageOnly = false) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 0), 0);
        const VqdErrTag result = currentPageOnly ? exportCurrentPageJson(ref, document, folder)
                                                 : exportDocumentJson(ref, document, folder);
        // The text is returned whatever the result, so a caller that expects a refusal passes code
        // to see it.
        if (code != nullptr) *code = result;
        return streamBytes(ref);
    }
    static QJsonObject parsed(const std::string& text) {
        QJsonParseError error;
        const QJsonDocument json = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
        // A parse error fails the test and prints the whole text, but the test goes on with an
        // empty object.
        EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString() << "\n" << text;
        return json.object();
    }

  private:
    std::vector<DocumentRecord*> documents_;
    // startFontList receives a pointer to this member, which therefore has to live until
    // resetFontList in TearDown.
    FixedFontSource fonts_;
    FakeMetricsPort port_;
};

}  // namespace trellion::testing
