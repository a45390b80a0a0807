/*
 * Checks the table in which equal images share a counted slot, and the records that carry pictures
 * in a document: one data record per image, then short references by number. Between
 * beginDocumentPictures and releaseDocumentPictures a list links those numbers to slots, so data
 * records must come before the references to them. During a read the list holds a reference of its
 * own to each image, and a picture that nobody claims disappears at the release. The last test
 * runs this through the document reader.
 */
#include "document/picture_records.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/chunk_record.h"
#include "document/document_file.h"
#include "document_fixture.h"
#include "draw/image_table.h"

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
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // PNG loses nothing, so a pixel read back later can be compared exactly.
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

ImageRecord* imageOf(int w, int h, QRgb colour) {
    return newImageRecordFromData(static_cast<std::uint32_t>(w), static_cast<std::uint32_t>(h),
                                  pngOf(w, h, colour));
}

// The body is the width, the height and then the encoded image. The size is thus given twice, in
// the record and inside the PNG, and the two can disagree.
std::string pictureData(std::uint32_t w, std::uint32_t h, const std::vector<std::uint8_t>& data) {
    return chunk(kPictureDataTag, le32(w) + le32(h) + std::string(data.begin(), data.end()));
}

class PictureRecordsTest : public testing::DocumentTest {
  protected:
    void SetUp() override {
        DocumentTest::SetUp();
        ASSERT_TRUE(newImageTable());
    }
    void TearDown() override {
        // Comes before the table is freed, because the list holds references into it. It also ends
        // a list that a test left open.
        releaseDocumentPictures();
        freeImageTable();
        DocumentTest::TearDown();
    }
};

TEST_F(PictureRecordsTest, EqualImagesShareASlotUnlessUniqueAndFreedSlotsComeBackFirst) {
    const int red = addImageToStore(imageOf(3, 2, 0xFFFF0000), false);
    // An equal image gets the existing slot back and raises its count instead of taking a new one.
    EXPECT_EQ(addImageToStore(imageOf(3, 2, 0xFFFF0000), false), red);
    EXPECT_EQ(imageReferenceCount(red), 2);
    const int unique = addImageToStore(imageOf(3, 2, 0xFFFF0000), true);
    EXPECT_NE(unique, red);
    // Equal to a unique one: a slot of its own too.
    const int blue = addImageToStore(imageOf(3, 2, 0xFF0000FF), false);
    EXPECT_NE(blue, red);
    EXPECT_NE(blue, unique);

    // The unique image had a single reference, so its slot is now empty, and the next new image
    // takes it although its size differs.
    releaseImage(unique);
    EXPECT_EQ(imageFromStore(unique), nullptr);
    EXPECT_EQ(addImageToStore(imageOf(4, 4, 0xFF00FF00), false), unique);
    releaseImage(99);  // out of range: ignored

    // Eight slots, then the ninth distinct image grows the table to sixteen.
    std::vector<int> more;
    // Red, green and blue hold three slots, and these five images, with widths 5 to 9, fill the
    // rest of the eight. Slots count from 1, so the ninth image gets number 9.
    for (int i = 0; i < 5; ++i) {
        more.push_back(addImageToStore(imageOf(5 + i, 1, 0xFF000000), false));
    }
    EXPECT_EQ(imageTableSlotCount(), 8);
    EXPECT_EQ(addImageToStore(imageOf(1, 9, 0xFF000000), false), 9);
    EXPECT_EQ(imageTableSlotCount(), 16);
}

TEST_F(PictureRecordsTest, OneImageIsStoredOnceAndEveryPictureNamesItsNumber) {
    const int index = addImageToStore(imageOf(2, 2, 0xFF123456), false);
    StreamRef ref = 0;
    ASSERT_EQ(newMemoryStream(0, &ref, 1), 0);
    beginDocumentPictures();
    // Three pictures of it: one data record, three references.
    for (int picture = 0; picture < 3; ++picture) {
        // The second and third calls succeed too but add no record, as the image is already in the
        // list.
        EXPECT_EQ(writePictureData(index, ref), 0);
    }
    for (int picture = 0; picture < 3; ++picture) {
        VqdErrTag code = -1;
        EXPECT_TRUE(writePictureRef(index, ref, &code));
        EXPECT_EQ(code, 0);
    }
    VqdErrTag code = 0;
    // No data was written for this index, so there is no number to refer to. The return value
    // tells that apart from a write error, which goes into the code.
    EXPECT_FALSE(writePictureRef(index + 1, ref, &code));
    releaseDocumentPictures();
    // Writing leaves the count as it was before.
    EXPECT_EQ(imageReferenceCount(index), 1);
    const std::string bytes = streamBytes(ref);
    const auto records = recordsOf(bytes);
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].tag, kPictureDataTag);
    for (int i = 1; i < 4; ++i) {
        EXPECT_EQ(records[static_cast<std::size_t>(i)].tag, kPictureRefTag);
        // The number is the image's place among the data records, counted from 0, not its slot in
        // the table.
        EXPECT_EQ(records[static_cast<std::size_t>(i)].body, le16(0));
    }

    // Read into an empty table: the pictures hold three references.
    freeImageTable();
    ASSERT_TRUE(newImageTable());
    beginDocumentPictures();
    ref = streamOver(bytes);
    ASSERT_EQ(readPictureData(ref, {}), 0);
    int held[3] = {};
    for (int& picture : held) {
        ASSERT_EQ(readPictureRef(ref, &picture), 0);
    }
    freeStream(ref);
    releaseDocumentPictures();
    EXPECT_EQ(held[0], held[2]);
    // One reference for each picture; the list has already given up its own.
    EXPECT_EQ(imageReferenceCount(held[0]), 3);
    const ImageRecord* image = imageFromStore(held[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->image.pixel(1, 1), 0xFF123456u);
    for (int picture : held) {
        // Each picture gives back its own reference, and the last one empties the slot.
        releaseImage(picture);
    }
    EXPECT_EQ(imageFromStore(held[0]), nullptr);
}

TEST_F(PictureRecordsTest, DamagedPictureRecordsGive40) {
    const std::vector<std::uint8_t> png = pngOf(3, 2, 0xFF00FF00);
    struct Case {
        const char* what;
        std::string bytes;
        bool reference;
    };
    // The first three damage the data record: no image bytes, bytes that do not decode, and a
    // stated size of 2 by 3 for a PNG of 3 by 2. The last two are read as references, one naming
    // number 0 while the list is empty, the other carrying the wrong tag.
    const Case cases[] = {
        {"data of 8 bytes", chunk(kPictureDataTag, le32(3) + le32(2)), false},
        {"bytes that hold no image", pictureData(3, 2, {1, 2, 3, 4}), false},
        {"an image of another size", pictureData(2, 3, png), false},
        {"a number without data records", chunk(kPictureRefTag, le16(0)), true},
        {"another record", chunk(kPictureDataTag, le16(0)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case with an empty list, so no earlier case can supply the number that a
        // reference names.
        beginDocumentPictures();
        StreamRef ref = streamOver(c.bytes);
        int index = -1;
        EXPECT_EQ(c.reference ? readPictureRef(ref, &index) : readPictureData(ref, {}),
                  kResultDocumentDamaged);
        freeStream(ref);
        // A record that fails must leave nothing in the list.
        EXPECT_EQ(documentPictureCount(), 0);
    }
}

TEST_F(PictureRecordsTest, TheSupplementaryEntrysPicturesAreHeldOnlyWhileTheDocumentIsRead) {
    // The document reader reaches the picture code through these services, so they are set before
    // a document is opened.
    setDocumentFileServices({.beginDocumentPictures = beginDocumentPictures,
                             .releaseDocumentPictures = releaseDocumentPictures,
                             .readPictureData = readPictureData});
    // The picture sits in the supplementary entry, and the page after it holds no reference to it.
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
    // Half of the bytes make the read break off early; the picture must not stay behind in the
    // table then either.
    opened(bytes.substr(0, bytes.size() / 2), &code);
    EXPECT_EQ(imageFromStore(1), nullptr);
    // A seed for the document reader's fuzz target.
    if (const char* seeds = std::getenv("TRELLION_DOCUMENT_SEEDS"); seeds != nullptr) {
        // Writes the whole document, not the shortened one, and only when the environment variable
        // names a folder.
        std::ofstream(std::string(seeds) + "/pictures.vqd", std::ios::binary) << bytes;
    }
}

}  // namespace
}  // namespace trellion
