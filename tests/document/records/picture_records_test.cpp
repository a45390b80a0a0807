/*
 * Exercises how images are stored once in the image table, numbered inside a document, and carried
 * by picture data, picture reference and DIB records. Helpers build records byte by byte, so a
 * test can feed the readers both well-formed and damaged input and compare written bytes exactly.
 * The fixture gives each test its own image table. Tests that work on data and reference records
 * directly call beginDocumentPictures first and releaseDocumentPictures afterwards, then check
 * that the remaining reference counts belong to pictures alone. The last two tests run the same
 * path through whole documents by installing the picture functions as file services.
 */
#include "document/records/picture_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/records/chunk_record.h"
#include "document/files/document_file.h"
#include "document/records/object_records.h"
#include "../document_fixture.h"
#include "draw/pictures/images/image_table.h"
#include "support/picture_building.h"
#include "model/constraints/genus.h"
#include "model/creation/create_gobj.h"
#include "model/objects/kind_tables/kind_class.h"

namespace trellion {
namespace {

using testing::chunk;
using testing::le16;
using testing::le32;
using testing::recordsOf;
using testing::streamBytes;
using testing::streamOver;

// The PNG bytes of a w × h image filled with one colour.
std::vector<std::uint8_t> pngOf(int w, int h, QRgb colour) {
    // PNG is lossless and keeps alpha, so the tests can compare decoded pixels with the fill
    // colour exactly.
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// The size given to the record is the size of the encoded image, so the two agree. Two calls with
// the same arguments yield separate records with equal content, which is what the sharing checks
// rely on.
ImageRecord* imageOf(int w, int h, QRgb colour) {
    return newImageRecordFromData(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                  pngOf(w, h, colour));
}

// Body layout: width and height as 32-bit little-endian numbers, then the encoded image. The size
// is passed apart from the bytes so that a test can make them disagree. The three arguments also
// set it apart from the pictureData that takes a picture object.
std::string pictureData(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& data) {
    return chunk(kPictureDataTag, le32(w) + le32(h) + std::string(data.begin(), data.end()));
}

class PictureRecordsTest : public testing::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // A fatal failure here keeps the test body from running without a table.
        ASSERT_TRUE(newImageTable());
    }
    void TearDown() override {
        // The document's picture list can still hold references to table slots when a test ends
        // early, so it is released while the table exists.
        releaseDocumentPictures();
        freeImageTable();
        DocumentTest::TearDown();
    }
};

// Follows one table through sharing, release, reuse and growth. The slot numbers expected near the
// end depend on every earlier step, so adding or removing an image changes them.
TEST_F(PictureRecordsTest, EqualImagesShareASlotUnlessUniqueAndFreedSlotsComeBackFirst) {
    const int red = addImageToStore(imageOf(3, 2, 0xFFFF0000), false);
    EXPECT_EQ(addImageToStore(imageOf(3, 2, 0xFFFF0000), false), red);
    EXPECT_EQ(imageReferenceCount(red), 2);
    // The content equals the red image, yet the flag forces a separate slot. That slot has a
    // single reference, so the one release below empties it.
    const int unique = addImageToStore(imageOf(3, 2, 0xFFFF0000), true);
    EXPECT_NE(unique, red);
    // Equal to a unique one: a slot of its own too.
    const int blue = addImageToStore(imageOf(3, 2, 0xFF0000FF), false);
    EXPECT_NE(blue, red);
    EXPECT_NE(blue, unique);

    releaseImage(unique);
    EXPECT_EQ(imageFromStore(unique), nullptr);
    // The new image has to land in the slot just emptied, not in a fresh one.
    EXPECT_EQ(addImageToStore(imageOf(4, 4, 0xFF00FF00), false), unique);
    releaseImage(99);  // out of range: ignored

    // Eight slots, then the ninth distinct image grows the table to sixteen.
    std::vector<int> more;
    // Red, blue and green hold three slots, so five more fill all eight. Widths 5 to 9 keep these
    // images distinct; equal ones would share a slot and leave the table short of full.
    for (int i = 0; i < 5; ++i) {
        more.push_back(addImageToStore(imageOf(5 + i, 1, 0xFF000000), false));
    }
    EXPECT_EQ(imageTableSlotCount(), 8);
    // Slots count from 1: with 1 to 8 taken, the next image gets 9.
    EXPECT_EQ(addImageToStore(imageOf(1, 9, 0xFF000000), false), 9);
    EXPECT_EQ(imageTableSlotCount(), 16);
}

// Writes three pictures of one image, checks the records, then reads them into a fresh table. The
// reference count is checked after each release of the document's list, when just the test's or
// the pictures' own references remain.
TEST_F(PictureRecordsTest, OneImageIsStoredOnceAndEveryPictureNamesItsNumber) {
    const int index = addImageToStore(imageOf(2, 2, 0xFF123456), false);
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    beginDocumentPictures();
    // Three pictures of it: one data record, three references.
    for (int picture = 0; picture < 3; ++picture) {
        EXPECT_EQ(writePictureData(index, ref), 0);
    }
    for (int picture = 0; picture < 3; ++picture) {
        // Starts at -1 so that the check for 0 proves the call set it.
        VqdErrTag code = -1;
        EXPECT_TRUE(writePictureRef(index, ref, &code));
        EXPECT_EQ(code, 0);
    }
    VqdErrTag code = 0;
    // No data record was written for this index, so there is no document number to refer to.
    EXPECT_FALSE(writePictureRef(index + 1, ref, &code));
    releaseDocumentPictures();
    EXPECT_EQ(imageReferenceCount(index), 1);
    const std::string bytes = streamBytes(ref);
    const auto records = recordsOf(bytes);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].tag, kPictureDataTag);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].tag, kPictureRefTag);
        // The reference carries the image's position among the document's data records, counted
        // from 0, not its slot in the table, which counts from 1.
        EXPECT_EQ(records[static_cast<std::size_t>(i)].body, le16(0));
    }

    // Read into an empty table: the pictures hold three references.
    freeImageTable();
    ASSERT_TRUE(newImageTable());
    beginDocumentPictures();
    ref = streamOver(bytes);
    ASSERT_EQ(readPictureData(ref, {}), 0);
    int held[3] = {};
    // Each reference read adds one to the count for the picture that will hold it, so the three
    // outlive the release of the document's list.
    for (int& picture : held) {
        ASSERT_EQ(readPictureRef(ref, &picture), 0);
    }
    freeStream(ref);
    releaseDocumentPictures();
    EXPECT_EQ(held[0], held[2]);
    EXPECT_EQ(imageReferenceCount(held[0]), 3);
    const ImageRecord* image = imageFromStore(held[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels().pixel(1, 1), 0xFF123456u);
    // Three releases match the three references read; the last one must empty the slot.
    for (int picture : held) {
        releaseImage(picture);
    }
    EXPECT_EQ(imageFromStore(held[0]), nullptr);
}

// Each case breaks one rule of the records, and a failed read must leave nothing in the document's
// picture list.
TEST_F(PictureRecordsTest, DamagedPictureRecordsGive40) {
    const std::vector<std::uint8_t> png = pngOf(3, 2, 0xFF00FF00);
    struct Case {
        const char* what;
        std::string bytes;
        bool reference;
    };
    // The first case stops after width and height. The third swaps them, 2 × 3 against a PNG of 3
    // × 2. The fourth names number 0 while the list is empty, and the last offers a data record
    // where a reference is expected.
    const Case cases[] = {
        {"data of 8 bytes", chunk(kPictureDataTag, le32(3) + le32(2)), false},
        {"bytes that hold no image", pictureData(3, 2, {1, 2, 3, 4}), false},
        {"an image of another size", pictureData(2, 3, png), false},
        {"a number without data records", chunk(kPictureRefTag, le16(0)), true},
        {"another record", chunk(kPictureDataTag, le16(0)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        beginDocumentPictures();
        StreamRef ref = streamOver(c.bytes);
        int index = -1;
        EXPECT_EQ(c.reference ? readPictureRef(ref, &index) : readPictureData(ref, {}),
                  kResultDocumentDamaged);
        freeStream(ref);
        EXPECT_EQ(documentPictureCount(), 0);
    }
}

// Built from a list of four chars, so zero bytes stay in the string: 40 becomes 00 00 00 28.
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
            static_cast<char>(v)};
}

// A packed DIB: info header, then the colour table and rows given.
std::string packedDib(std::int32_t width, std::int32_t height, std::uint16_t bits,
                      const std::string& coloursAndRows, std::uint32_t colours = 0) {
    // The fields add up to the 40 bytes that the first one declares. A negative height keeps its
    // two's complement bits through the cast, which is how a DIB marks rows stored top down.
    return le32(40) + le32(static_cast<std::uint32_t>(width)) +
           le32(static_cast<std::uint32_t>(height)) + le16(1) + le16(bits) + le32(0) + le32(0) +
           le32(0) + le32(0) + le32(colours) + le32(0) + coloursAndRows;
}

// The 8002 record of a DIB block: tag, version and length big-endian.
std::string dibRecord(const std::string& dib, std::uint32_t version = 2,
                      std::uint32_t blockTag = 0x20444942) {
    return chunk(8002, be32(blockTag) + be32(version) + be32(static_cast<std::uint32_t>(dib.size())) +
                           dib);
}

// Writes an image with transparent parts as a DIB record, checks the bytes, reads it back, and
// re-encodes the result. Alpha is gone after the write, so the pixels read are the blended ones.
TEST_F(PictureRecordsTest, OlderDocumentsPicturesGoAsBigEndianDibsOverTheBackground) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(0xFF102030);
    image.setPixel(0, 0, 0x00000000);  // transparent: the background shows
    image.setPixel(1, 0, 0x80FFFFFF);  // half over the background
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    // The background has red in its low byte: 0x0000FF comes out as the pixel 0xFFFF0000.
    ASSERT_EQ(writeImageAsDib(ref, image, 0x0000FF), 0);
    const std::string bytes = streamBytes(ref);
    const auto records = recordsOf(bytes);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].tag, 8002u);
    const std::string& body = records[0].body;
    // The block header is 12 bytes: tag, version and length. The length covers the 40-byte info
    // header and 3 × 2 pixels of 4 bytes, 64 in all.
    EXPECT_EQ(body.substr(0, 12), std::string(" DIB") + be32(2) + be32(40 + 3 * 2 * 4));
    // The bottom DIB row is the image's first: the background red, then
    // white half over red (rounded up).
    const std::size_t lastRow = 12 + 40 + 3 * 4;
    // White at alpha 0x80 over red gives green and blue 0x80, while red stays at 0xFF.
    EXPECT_EQ(body.substr(lastRow, 8), le32(0xFFFF0000) + le32(0xFFFF8080));

    // The extra record shows that the reader stops exactly at the end of its own.
    ref = streamOver(bytes + chunk(9999, ""));
    ImageRecord* read = nullptr;
    ASSERT_EQ(readDibPicture(ref, &read), 0);
    EXPECT_EQ(streamPeekChunkTag(ref), 9999u);
    freeStream(ref);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->width, 3u);
    EXPECT_EQ(read->height, 2u);
    EXPECT_EQ(read->pixels().pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(read->pixels().pixel(1, 0), 0xFFFF8080u);
    EXPECT_EQ(read->pixels().pixel(2, 1), 0xFF102030u);
    // Its bytes are an encoding a picture data record can carry.
    ImageRecord* again = newImageRecordFromData(3, 2, memoryImageEncodedData(*read->memoryImage));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->pixels().pixel(1, 0), 0xFFFF8080u);
    // Neither record was added to the image table, so the test deletes both itself.
    delete again;
    delete read;
}

// The same two rows are read in both directions, so a mistake in row order swaps top and bottom.
TEST_F(PictureRecordsTest, DibsOfOtherDepthsAndTopDownRowsAreRead) {
    // Two colours, 1 × 2, 8 bits: palette blue then green; rows padded to 4.
    const std::string palette = le32(0x000000FF) + le32(0x0000FF00);
    struct Case {
        const char* what;
        std::string dib;
        QRgb top;
        QRgb bottom;
    };
    // Bottom up, the first stored row, index 0, is the lower pixel: blue below, green above. Top
    // down reverses that. In the 24-bit case 0x00112233 is stored as 33 22 11 and one padding
    // byte, read as blue, green, red.
    const Case cases[] = {
        {"8 bits, bottom up", packedDib(1, 2, 8, palette + le32(0) + le32(1), 2), 0xFF00FF00,
         0xFF0000FF},
        {"8 bits, top down", packedDib(1, -2, 8, palette + le32(0) + le32(1), 2), 0xFF0000FF,
         0xFF00FF00},
        {"24 bits", packedDib(1, 2, 24, le32(0x00112233) + le32(0x00445566)), 0xFF445566,
         0xFF112233},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamRef ref = streamOver(dibRecord(c.dib));
        ImageRecord* read = nullptr;
        ASSERT_EQ(readDibPicture(ref, &read), 0);
        freeStream(ref);
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->pixels().pixel(0, 0), c.top);
        EXPECT_EQ(read->pixels().pixel(0, 1), c.bottom);
        delete read;
    }
}

// Separates two outcomes: 4 drops the picture but steps past the record, so reading can go on,
// while 40 is returned for a wrong record or an image too large. In both the result pointer stays
// null.
TEST_F(PictureRecordsTest, DamagedDibRecordsLoseTheirPictureWith4AndLeaveTheRecord) {
    const std::string good = packedDib(1, 1, 32, le32(0xFF808080));
    struct Case {
        const char* what;
        std::string record;
        VqdErrTag code;
    };
    // Sizes matter in several cases: 100 × 100 pixels of 32 bits need 40000 bytes where 4 are
    // given. In the last, 16383 one-bit pixels pad to 2048 bytes a row, so the data is complete,
    // and a border of one pixel on each side makes 16385 × 8192.
    const Case cases[] = {
        {"a block in little-endian order",
         chunk(8002, le32(0x20444942) + le32(2) + le32(static_cast<std::uint32_t>(good.size())) + good),
         4},
        {"another block tag", dibRecord(good, 2, 0x20444943), 4},
        {"a newer block version", dibRecord(good, 3), 4},
        {"an empty block", dibRecord(""), 4},
        {"a block longer than its record",
         chunk(8002, " DIB" + be32(2) + be32(4000) + good), 4},
        {"rows past the block", dibRecord(packedDib(100, 100, 32, le32(0))), 4},
        {"a depth of 7 bits", dibRecord(packedDib(1, 1, 7, le32(0))), 4},
        {"no width", dibRecord(packedDib(0, 1, 32, le32(0))), 4},
        {"a header shorter than its size", dibRecord(le32(40) + le32(1)), 4},
        {"another record", chunk(8003, good), 40},
        // Every row is there, but the image with its border passes the
        // pixel cap: 16385 × 8192 × 4 bytes.
        {"pixels past the cap",
         dibRecord(packedDib(16383, 8190, 1,
                             le32(0) + le32(0xFFFFFF) + std::string(std::size_t{2048} * 8190, '\0'),
                             2)),
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        StreamRef ref = streamOver(c.record + chunk(9999, ""));
        ImageRecord* read = nullptr;
        EXPECT_EQ(readDibPicture(ref, &read), c.code);
        EXPECT_EQ(read, nullptr);
        // The stream position is checked for code 4 alone, where the following record must be
        // next.
        if (c.code == 4) {
            EXPECT_EQ(streamPeekChunkTag(ref), 9999u);
        }
        freeStream(ref);
    }
}

// The pictures of the sketch, in construction order.
std::vector<GObj*> picturesOf(Sketch* sketch) {
    // Follows the sketch's object list by its next links and keeps the list's order.
    std::vector<GObj*> found;
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        if (object->kind == kind::Picture) {
            found.push_back(object);
        }
    }
    return found;
}

// Three pictures with equal pixels, on two pages and in a tool, go through a full write and read.
// This covers sharing across sketches, which the record tests above don't reach.
TEST_F(PictureRecordsTest, OneImageOnTwoPagesAndInAToolIsStoredOnceAndNamedByEveryPicture) {
    // Copies the current services and replaces two, so the others stay as the fixture left them.
    SketchRecordServices services = sketchRecordServices();
    services.writeObject = writeObjectRecords;
    services.readObject = readObject;
    setSketchRecordServices(services);
    setDocumentFileServices({.beginDocumentPictures = beginDocumentPictures,
                             .releaseDocumentPictures = releaseDocumentPictures,
                             .writePictureData = writeDocumentPictures,
                             .readPictureData = readPictureData});
    DocumentRecord* document = newTestDocument();
    for (int page = 0; page < 2; ++page) {
        Sketch* sketch = nullptr;
        ASSERT_EQ(addNewPage(document, &sketch, nullptr, false), 0);
        CurrentSketchScope scope(sketch);
        ASSERT_NE(testing::pictureInSketch(constraint::Free, {}, 2, 2, 10, 10, 0xFF445566), nullptr);
    }
    Sketch* tool = newSketch(document);
    {
        CurrentSketchScope scope(tool);
        ASSERT_NE(testing::pictureInSketch(constraint::Free, {}, 2, 2, 10, 10, 0xFF445566), nullptr);
    }
    ASSERT_EQ(insertPage(tool, document, kToolList, nullptr), 0);
    {
        // The pictures the current sketch shows are listed once.
        CurrentSketchScope scope(tool);
        beginDocumentPictures();
        EXPECT_EQ(collectSketchPictures(), 0);
        EXPECT_EQ(documentPictureCount(), 1);
        releaseDocumentPictures();
    }

    // The list built above was released first, so the write starts its own numbering.
    VqdErrTag code = 0;
    const std::string bytes = written(document, kSaveFormatCurrent, &code);
    EXPECT_EQ(code, 0);
    int dataRecords = 0;
    std::vector<std::string> references;
    for (const auto& record : recordsOf(bytes, 4)) {
        dataRecords += record.tag == kPictureDataTag ? 1 : 0;
        if (record.tag == kPictureRefTag) {
            references.push_back(record.body);
        }
    }
    EXPECT_EQ(dataRecords, 1);
    EXPECT_EQ(references, std::vector<std::string>(3, le16(0)));
    // Writes the bytes to a file when the variable names a directory; otherwise this does nothing.
    if (const char* seeds = std::getenv("TRELLION_DOCUMENT_SEEDS"); seeds != nullptr) {
        std::ofstream(std::string(seeds) + "/pictures-on-pages-and-a-tool.vqd", std::ios::binary)
            << bytes;
    }

    // Read: one image, held by the three pictures.
    DocumentRecord* read = opened(bytes, &code);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(code, 0);
    std::vector<GObj*> pictures;
    for (Sketch* page : read->pages) {
        for (GObj* picture : picturesOf(page)) {
            pictures.push_back(picture);
        }
    }
    for (const ToolElement& element : read->tools) {
        for (GObj* picture : picturesOf(element.sketch)) {
            pictures.push_back(picture);
        }
    }
    ASSERT_EQ(pictures.size(), 3u);
    // A set of size 1 means that all three pictures name the same slot.
    std::set<int> images;
    for (GObj* picture : pictures) {
        images.insert(pictureData(picture).imageIndex);
    }
    ASSERT_EQ(images.size(), 1u);
    // The written document's pictures keep theirs too.
    EXPECT_EQ(imageReferenceCount(*images.begin()), 6);
    EXPECT_EQ(imageFromStore(*images.begin())->pixels().pixel(1, 1), 0xFF445566u);
}

// The data record sits in the supplementary entry and no picture names it, so the image must leave
// the table once reading ends, whether the document is whole or cut short.
TEST_F(PictureRecordsTest, TheSupplementaryEntrysPicturesAreHeldOnlyWhileTheDocumentIsRead) {
    setDocumentFileServices({.beginDocumentPictures = beginDocumentPictures,
                             .releaseDocumentPictures = releaseDocumentPictures,
                             .readPictureData = readPictureData});
    const std::string bytes =
        testing::documentHeader(1, 0, 2) +
        testing::supplementaryEntry(pictureData(3, 2, pngOf(3, 2, 0xFF336699))) +
        testing::pageEntry() + chunk(901, "");
    VqdErrTag code = 0;
    ASSERT_NE(opened(bytes, &code), nullptr);
    EXPECT_EQ(code, 0);
    // No picture refers to it: the read's reference was the only one.
    EXPECT_EQ(imageFromStore(1), nullptr);
    EXPECT_EQ(documentPictureCount(), 0);
    // The outcome of reading half the bytes isn't checked, just that no image is left behind.
    opened(bytes.substr(0, bytes.size() / 2), &code);
    EXPECT_EQ(imageFromStore(1), nullptr);
    // A seed for the document reader's fuzz target.
    if (const char* seeds = std::getenv("TRELLION_DOCUMENT_SEEDS"); seeds != nullptr) {
        std::ofstream(std::string(seeds) + "/pictures.vqd", std::ios::binary) << bytes;
    }
}

}  // namespace
}  // namespace trellion
