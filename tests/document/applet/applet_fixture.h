// A document with one page, objects built on it the way commands build them,
// and its applet page written to memory.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "core/memory/memory_reserve.h"
#include "core/streams/stream.h"
#include "document/applet/applet_page.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

// The bytes written to a memory stream, which this frees.
inline std::string takeStreamText(StreamRef ref) {
    std::uint32_t length = 0;
    void* bytes = streamTakeContents(ref, &length);
    std::string text(static_cast<const char*>(bytes), length);
    freeWithReserve(bytes);
    return text;
}

class AppletPageTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        page->window = Rect16{0, 0, 640, 480};
        setCurrentSketch(page);
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        freeDocument(document);
        EngineTest::TearDown();
    }
    // The page as written; the result code goes to *result.
    std::string exportPage(std::u16string_view title = u"Sketch.vqd", VqdErrTag* result = nullptr) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(4096, &ref, 0), 0);
        const VqdErrTag code = exportHtmlPage(ref, document, title);
        if (result != nullptr) *result = code;
        return takeStreamText(ref);
    }
    // The lines between the Construction parameter's quotes.
    std::string constructionOf(const std::string& pageText) {
        const std::string open = "<PARAM NAME=Construction VALUE=\"\r\n";
        const std::size_t start = pageText.find(open);
        EXPECT_NE(start, std::string::npos);
        if (start == std::string::npos) return {};
        const std::size_t from = start + open.size();
        return pageText.substr(from, pageText.find("\">\r\n", from) - from);
    }
    std::string construction() { return constructionOf(exportPage()); }

    DocumentRecord* document = nullptr;
    Sketch* page = nullptr;
};

}  // namespace trellion::testing
