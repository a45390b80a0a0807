// Documents for tests: object records come from a stand-in object group
// (2000 with a marker, 2007), so pages, tools and the container can be
// written and read before the real object records exist.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/records/chunk_record.h"
#include "core/streams/byte_order.h"
#include "document/files/document_file.h"
#include "document/open_document/document_record.h"
#include "document/records/record_reading.h"
#include "document/records/sketch_records.h"
#include "document_bytes.h"
#include "draw/text/font_list.h"
#include "model/creation/new_gobj.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "support/engine_fixture.h"
#include "support/fixed_font_source.h"

namespace trellion::testing {

// The stand-in keeps each object's marker in `traced`, which no computation
// touches; a marker of -1 cannot be stored (13).
struct StandInObjects {
    // The -1 check comes before the first chunk, so a refused object leaves no half-written group
    // in the stream. An accepted object becomes a 2000 record of four bytes and an empty 2007 that
    // closes the group; the second chunk is tried only when the first returned 0.
    static VqdErrTag write(StreamRef ref, const StreamFormatInfo&, GObj* object,
                           const ObjectTable&) {
        if (object->traced == -1) {
            return 13;
        }
        std::uint8_t body[4];
        storeU32(body, static_cast<std::uint32_t>(object->traced));
        VqdErrTag code = streamWriteChunk(ref, 4, 2000, body);
        return code != 0 ? code : streamWriteChunk(ref, 0, 2007, nullptr);
    }
    // The object is made last, after both records have been read, so a damaged group adds no point
    // to the current sketch. Code 40 stands for a wrong tag, a short body or a missing 2007, and
    // 100 for a point that could not be made.
    static VqdErrTag read(StreamRef ref, const StreamFormatInfo&, ObjectTable&, GObj** made) {
        std::uint32_t tag = 0;
        std::uint32_t length = 0;
        const unsigned char* body = nullptr;
        if (VqdErrTag code = streamReadChunk(ref, &length, &tag, &body); code != 0) {
            return code;
        }
        // The length is checked before loadU32 takes four bytes from the body. A longer body is
        // accepted and its further bytes are ignored.
        if (tag != 2000 || length < 4) {
            return 40;
        }
        const auto marker = static_cast<std::int32_t>(loadU32(body));
        if (passOverRecord(ref, &tag) != 0 || tag != 2007) {
            return 40;
        }
        *made = makePoint(marker);
        return *made != nullptr ? 0 : 100;
    }
    // A free point of the current sketch.
    static GObj* makePoint(std::int32_t marker) {
        // The new point belongs to whichever sketch is current, so callers open a
        // CurrentSketchScope first. A failure shows as a null result; the status is not passed on.
        std::int16_t status = 0;
        GObj* point = newGObjOfConstraint(kShown, 0, 0, nullptr, 0, true, false, &status);
        if (point != nullptr) {
            point->traced = marker;
        }
        return point;
    }
};

// A page and a tool entry of the current format.
inline constexpr StreamFormatInfo kPageInfo{.entryKind = 1, .textEncoding = 9, .entryVersion = 4,
                                            .formatVersion = 5};
inline constexpr StreamFormatInfo kToolInfo{.entryKind = 2, .textEncoding = 9, .entryVersion = 4,
                                            .formatVersion = 5};

// The installed table with the stand-in objects, and a chosen coordinate
// system kept in the sketch until the coordinate systems' entries are there.
inline SketchRecordServices standInSketchRecords() {
    // Starts from the installed table, so the services not replaced here keep working. The two
    // coordinate system functions must agree on slot 24: what one stores there the other reads
    // back.
    SketchRecordServices services = sketchRecordServices();
    services.writeObject = StandInObjects::write;
    services.readObject = StandInObjects::read;
    services.chosenCoordSys = [](const Sketch& sketch) { return sketch.markSlots[24].object; };
    services.chooseCoordSys = [](Sketch* sketch, GObj* object) {
        sketch->markSlots[24] = {object, 3};
        return true;
    };
    return services;
}

// Documents from newTestDocument and opened go into documents_ and are freed at teardown, so a
// test must not free them itself. Sketches made by addPage and addTool belong to their document.
class DocumentTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Must follow the base SetUp: engine start-up puts the real object records in this table
        // and would replace an earlier change.
        setSketchRecordServices(standInSketchRecords());
        // Text styles name a listed font, so they read back as they were.
        fonts_.faces = {{.face = u"Arial"}, {.face = u"Tahoma"}};
        startFontList(&fonts_);
        // A style holds the list index plus one: with Arial at index 0, the style's font becomes
        // 1.
        for (MfsTextStyle& style : globalPreferences().sketch.textTypeStyles) {
            style.font = static_cast<std::int16_t>(findFontInList(u"Arial") + 1);
        }
    }
    // Documents are freed first, while the engine and the font list are still up. The font list is
    // reset before fonts_, whose address it was given, is destroyed with the fixture.
    void TearDown() override {
        for (DocumentRecord* document : documents_) {
            freeDocument(document);
        }
        setCurrentSketch(nullptr);
        resetFontList();
        EngineTest::TearDown();
    }
    // Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
    // function that returns one.
    DocumentRecord* newTestDocument() {
        DocumentRecord* document = nullptr;
        EXPECT_EQ(newDocument(&document, nullptr), 0);
        documents_.push_back(document);
        return document;
    }
    // A page with free points carrying these markers.
    Sketch* addPage(DocumentRecord* document, std::vector<std::int32_t> markers) {
        Sketch* page = nullptr;
        EXPECT_EQ(addNewPage(document, &page, nullptr, false), 0);
        // The page is already in the document when its points are made; the scope makes it the
        // current sketch, which is where makePoint puts them.
        CurrentSketchScope scope(page);
        for (std::int32_t marker : markers) {
            StandInObjects::makePoint(marker);
        }
        return page;
    }
    Sketch* addTool(DocumentRecord* document, std::vector<std::int32_t> markers) {
        Sketch* tool = newSketch(document);
        {
            // The inner block ends the scope before insertPage runs, so the tool is filled first
            // and goes into the tool list complete.
            CurrentSketchScope scope(tool);
            for (std::int32_t marker : markers) {
                StandInObjects::makePoint(marker);
            }
        }
        EXPECT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
        return tool;
    }
    // Follows the object list from its head, so comparing two results checks the order of the
    // objects as well as their markers. A sketch without objects gives an empty vector.
    static std::vector<std::int32_t> markersOf(const Sketch* sketch) {
        std::vector<std::int32_t> markers;
        for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
            markers.push_back(object->traced);
        }
        return markers;
    }
    static std::string writtenSketch(Sketch* sketch, bool page, const StreamFormatInfo& info,
                                     VqdErrTag* code) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
        *code = writeSketch(ref, sketch, page, true, info);
        return streamBytes(ref);
    }
    // Reads a sketch into the document as a page or a tool, as the info says.
    static Sketch* readSketchInto(DocumentRecord* document, const std::string& bytes,
                                  const StreamFormatInfo& info, VqdErrTag* code) {
        StreamRef ref = streamOver(bytes);
        Sketch* sketch = nullptr;
        *code = readSketch(document, &sketch, ref, nullptr, false, info, false);
        freeStream(ref);
        // A sketch that was made is inserted whatever the code says, so that the document owns it.
        // The entry kind doubles as the list to insert into: 1 for pages, 2 for tools.
        if (sketch != nullptr) {
            EXPECT_EQ(insertPage(sketch, document, info.entryKind, nullptr), 0);
        }
        return sketch;
    }
    // The bytes are returned whatever the code is, since a code other than 0 need not mean
    // failure: format 0 gives 8 with bytes that can still be opened.
    static std::string written(DocumentRecord* document, int saveFormat, VqdErrTag* code) {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
        *code = writeDocument(document, ref, saveFormat);
        return streamBytes(ref);
    }
    // Opens the bytes; the document is freed with the test.
    DocumentRecord* opened(const std::string& bytes, VqdErrTag* code, bool* asCopy = nullptr,
                           std::u16string* message = nullptr) {
        StreamRef ref = streamOver(bytes);
        DocumentRecord* document = nullptr;
        bool copy = false;
        std::u16string text;
        *code = openDocumentFromStream(&text, &document, ref, &copy, nullptr, false);
        freeStream(ref);
        if (asCopy != nullptr) {
            *asCopy = copy;
        }
        if (message != nullptr) {
            *message = text;
        }
        // A document can come with a code other than 0, as a copy does, so the pointer and not the
        // code decides whether there is something to free.
        if (document != nullptr) {
            documents_.push_back(document);
        }
        return document;
    }

    std::vector<DocumentRecord*> documents_;
    FixedFontSource fonts_;
};

// Hand-built documents.
inline std::string storedString(const std::string& text) {
    // The length counts the text alone, without the closing zero or the padding to an even size.
    // "too old" takes 2 + 7 + 1 = 10 bytes; an empty string takes 3 and is padded to 4.
    std::string stored = le16(static_cast<unsigned>(text.size())) + text + '\0';
    if (stored.size() % 2 != 0) {
        stored.push_back('\0');
    }
    return stored;
}
struct EntryFields {
    unsigned kind = 1;
    unsigned writer = 4;
    unsigned minimum = 4;
    // With the values above, these defaults give the six fields the writer stores for a page: 1,
    // 4, 4, 1, 1, 2.
    unsigned actions[3] = {1, 1, 2};
    // In the entry tests the first message goes with an unknown kind, the second with a minimum
    // that is too new, and the third with a newer writer that can still be read.
    std::string strings[3];
};
inline std::string entryHeader(const EntryFields& e) {
    std::string body = le16(e.kind) + le16(e.writer) + le16(e.minimum) + le16(e.actions[0]) +
                       le16(e.actions[1]) + le16(e.actions[2]) + le32(0);
    for (const std::string& s : e.strings) {
        body += storedString(s);
    }
    return chunk(902, body);
}
inline std::string documentHeader(unsigned pages, unsigned tools, unsigned entries,
                                  unsigned encoding = 9, unsigned format = 5,
                                  unsigned minimum = 4) {
    // Fourteen 16-bit fields make 28 bytes; a body of 26 is refused. The counts are stored as
    // given, so a test can let them disagree with the entries that follow.
    return "VQD4" + chunk(900, le16(format) + le16(pages) + le16(tools) + le16(0) + le16(0) +
                                   le16(0) + le16(1) + le16(minimum) + le16(0) + le16(100) +
                                   le16(100) + le16(encoding) + le16(entries) + le16(0));
}
inline std::string sketchHeader(unsigned pageId, unsigned objects = 0) {
    // The body has 36 bytes, with the page id at offset 8 and the object count at offset 24. Tools
    // pass 0 as their id.
    return le32(0) + le16(0) + le16(0) + le16(pageId) + le16(0) + le32(0) + le16(0) + le16(0) +
           le16(0) + le16(0) + le32(objects) + le32(0) + le32(0);
}
inline std::string emptyPage(unsigned pageId = 0x8001) {
    return chunk(1000, sketchHeader(pageId)) + chunk(1001, "");
}
// With the records of the supplementary content (picture data) given.
inline std::string supplementaryEntry(const std::string& content = "") {
    EntryFields e;
    e.kind = 5;
    e.writer = 5;
    e.minimum = 5;
    e.actions[0] = 3;
    e.actions[1] = 3;
    e.actions[2] = 4;
    return entryHeader(e) + chunk(1006, "") + content + chunk(1007, "") + chunk(903, "");
}
inline std::string pageEntry(EntryFields e = {}, const std::string& content = emptyPage()) {
    return entryHeader(e) + content + chunk(903, "");
}
// Signature, header, an empty supplementary entry and page, the end record.
inline std::string smallestDocument() {
    // Two entries are counted for one page because the supplementary entry counts too. The size is
    // 204 bytes: 4 of signature, ten record heads of 8, three 28-byte bodies (the header and two
    // entry headers) and the 36-byte sketch header.
    return documentHeader(1, 0, 2) + supplementaryEntry() + pageEntry() + chunk(901, "");
}

}  // namespace trellion::testing
