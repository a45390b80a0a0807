// Picture objects through the engine: their geometry and computes, hit
// tests and handles, stored records byte for byte, creation from image data,
// replacing the image and dragging a corner, each with its undo.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <numbers>
#include <utility>
#include <vector>

#include "actions/buttons/button_services.h"
#include "actions/pictures/placement/picture_handle_drag.h"
#include "actions/pictures/picture_kind.h"
#include "actions/pictures/picture_part_ops.h"
#include "actions/pictures/picture_storage.h"
#include "commands/rows/command_handlers.h"
#include "commands/edit/color_selection.h"
#include "commands/undo/undo_list.h"
#include "core/records/chunk_record.h"
#include "core/streams/stream.h"
#include "core/text/string_groups.h"
#include "document/records/stream_format_info.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/references/part_menu.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/kinds/kind_data.h"
#include "model/order/merge_command.h"
#include "model/order/point_glide.h"
#include "model/objects/storage/record_transfer.h"
#include "model/sketch/preferences.h"
#include "../motion_fixture.h"
#include "support/metafile_samples.h"
#include "support/picture_building.h"
#include "support/recording_alert_presenter.h"
#include "support/saved_page.h"
#include "support/sketch_construction.h"
#include "mathtext/labels/label_text.h"
#include "model/sketch/sketch.h"

// Qt's headers after the model's, whose names its keyword macros must not meet.
#include "document/clipboard/clipboard_copy.h"
#include "document/clipboard/clipboard_formats.h"

namespace trellion::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Lays each value out as four bytes, lowest first, as the stored records have them. The cast to
// unsigned comes before the shift so that negative values give their two's complement bytes: -100
// becomes 9C FF FF FF.
Bytes le32s(std::initializer_list<std::int32_t> values) {
    Bytes out;
    for (std::int32_t v : values) {
        for (int i = 0; i < 4; ++i) {
            out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(v) >> (8 * i)));
        }
    }
    return out;
}

class PictureKindTest : public MotionTest {
  protected:
    void SetUp() override {
        MotionTest::SetUp();
        beeps = 0;
        // The lambda captures nothing, so the counter it raises is a static member, set back to
        // zero for each test.
        mathTextState().beep = [] { ++beeps; };
    }
    // Runs the stream function twice: once to measure, then into a buffer of just that length. The
    // 0xEE fill makes bytes the second pass skipped stand out in a comparison. A failed measure
    // skips the write and leaves its code for the caller, as the test of format 2 expects.
    static Bytes written(RecordTransfer& measure, int (*stream)(RecordTransfer&, GObj*), GObj* obj,
                         int* code) {
        measure.mode = TransferMode::Measure;
        *code = stream(measure, obj);
        Bytes out(measure.length, 0xEE);
        RecordTransfer write = measure;
        write.mode = TransferMode::Write;
        write.output = out.data();
        write.length = out.size();
        if (*code == 0) {
            *code = stream(write, obj);
        }
        out.resize(write.length);
        return out;
    }
    // Leaves the transfer's mode at its default, which is how the stream function comes to read
    // instead of write. The code it returns is the result under test.
    static int read(int (*stream)(RecordTransfer&, GObj*), GObj* obj, const Bytes& body,
                    std::int32_t format) {
        // An exact copy, so a read one byte too far is caught.
        Bytes exact(body);
        RecordTransfer transfer;
        transfer.input = exact.data();
        transfer.length = exact.size();
        transfer.layoutFormat = format;
        return stream(transfer, obj);
    }
    static PictureKindData& data(GObj* p) { return pictureData(p); }
    int objectCount() const {
        int n = 0;
        for (const GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            ++n;
        }
        return n;
    }
    static Rect16 box(GObj* p) { return p->screenBox; }

    static inline int beeps = 0;
};

TEST_F(PictureKindTest, BoundsAreTheRoundedCornersGrownByFourOrTheBoundsAreUndefined) {
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30, 10.4, 20.5);
    EXPECT_TRUE(p->defined);
    // The corners (10.4, 20.5) and (50.4, 50.5) round to (10, 21) and (50, 51), halves going up.
    // Four more on each side gives 6, 17, 54 and 55.
    EXPECT_EQ(box(p), (Rect16{6, 17, 54, 55}));
    struct Case {
        PicturePlacement placement;
        bool defined;
    };
    // The image is 40 wide, so a shift of 29950 puts the right edge at 29990, within the limit,
    // and 29961 puts it at 30001, one too far. A scale of 0.01 makes the width 0.4, which rounds
    // to nothing.
    const Case cases[] = {
        {translationPlacement(29950, 0), true},
        {translationPlacement(29961, 0), false},   // a corner beyond 30000
        {translationPlacement(0, -30001), false},
        {scalingPlacement(0.01, 1), false},        // a flat rounded box
    };
    for (const Case& c : cases) {
        // The placement is written straight into the kind data, so corners, bounds and the defined
        // flag are stale until updatePictureGeometry works them out. Its return value has to agree
        // with the flag.
        data(p).placement = c.placement;
        EXPECT_EQ(updatePictureGeometry(p), c.defined);
        EXPECT_EQ(p->defined != 0, c.defined);
    }
}

TEST_F(PictureKindTest, ConstraintsPlaceTheImageOnTheirPoints) {
    GObj* a = freePointInSketch(100.4, 50.6);
    GObj* b = freePointInSketch(180, 110);
    GObj* c = freePointInSketch(100.4, 110);
    GObj* hung = pictureInSketch(constraint::PictureHungOnOnePoint, {a});
    GObj* centred = pictureInSketch(constraint::PictureCenteredOnOnePoint, {a});
    GObj* between = pictureInSketch(constraint::PictureBetweenTwoPoints, {a, b});
    GObj* across = pictureInSketch(constraint::PictureAcrossThreePoints, {a, b, c});
    // Hung: top-left on the rounded point, at the display size.
    EXPECT_EQ(data(hung).corners[0], (DPoint{100, 51}));
    EXPECT_EQ(data(hung).corners[2], (DPoint{140, 81}));
    // Unlike the hung picture, the centred one uses the point unrounded: half of 40 by 30 taken
    // from (100.4, 50.6) gives (80.4, 35.6).
    EXPECT_NEAR(data(centred).corners[0].x, 80.4, 1e-9);
    EXPECT_NEAR(data(centred).corners[0].y, 35.6, 1e-9);
    // Between: the rounded rectangle, which becomes the display size.
    EXPECT_EQ(data(between).corners[2], (DPoint{180, 110}));
    // The rounded points are (100, 51) and (180, 110), hence 80 by 59 in place of the 40 by 30 the
    // picture was made with.
    EXPECT_EQ(data(between).displayWidth, 80);
    EXPECT_EQ(data(between).displayHeight, 59);
    // The three points are corners 0, 2 and 3, in that order. Corner 1 follows from them as a + b
    // - c: x is 100.4 + 180 - 100.4 = 180 and y is 50.6 + 110 - 110 = 50.6.
    EXPECT_NEAR(data(across).corners[1].x, 180, 1e-9);
    EXPECT_NEAR(data(across).corners[1].y, 50.6, 1e-9);
    for (GObj* p : {hung, centred, between, across}) {
        EXPECT_TRUE(p->defined) << p->constraint;
        EXPECT_EQ(data(p).attached, 1);
    }
    // Coinciding points leave the rectangle and the parallelogram undefined.
    setPointLocation(nullptr, b, true, 100.4, 110);
    // With b at (100.4, 110) the rectangle has no width, and b lies on c, which flattens the
    // parallelogram. The dependents are recomputed before their flags are read.
    recomputeDependents(b);
    EXPECT_FALSE(between->defined);
    EXPECT_FALSE(across->defined);
}

TEST_F(PictureKindTest, OpaquePixelsAndTheHandlesOfItsConstructionAreHit) {
    // Left half transparent, right half opaque.
    QImage pixels(40, 30, QImage::Format_ARGB32);
    pixels.fill(0x00000000);
    for (int y = 0; y < 30; ++y) {
        for (int x = 20; x < 40; ++x) {
            // Columns 20 to 29 get alpha 0x0F and columns 30 to 39 get 0x10, one on each side of
            // the hit limit. The picture's left edge is at 100, so x 122 falls in column 22 and x
            // 135 in column 35.
            pixels.setPixel(x, y, x < 30 ? 0x0F112233 : 0x10112233);
        }
    }
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30, 100, 100);
    setPictureImage(p, addImageToStore(newImageRecordFromImage(pixels), false));
    EXPECT_FALSE(hitTestPicture({110, 115}, p));
    EXPECT_FALSE(hitTestPicture({122, 115}, p));  // alpha 0x0F is not enough
    EXPECT_TRUE(hitTestPicture({135, 115}, p));

    // Handles only when selected: all four corners of free and centred
    // pictures, the bottom-right one of a hung picture, none otherwise.
    EXPECT_EQ(hitPictureHandle({100, 100}, p), -1);
    GObj* a = freePointInSketch(300, 300);
    GObj* b = freePointInSketch(360, 330);
    struct Case {
        GObj* picture;
        int corners;  // bit i: corner i has a handle
    };
    const Case cases[] = {
        {p, 0xF},
        {pictureInSketch(constraint::PictureCenteredOnOnePoint, {a}), 0xF},
        {pictureInSketch(constraint::PictureHungOnOnePoint, {a}), 0x4},
        {pictureInSketch(constraint::PictureBetweenTwoPoints, {a, b}), 0x0},
    };
    for (const Case& c : cases) {
        // Handles answer only on a selected picture, so each case selects its own picture and
        // nothing else.
        deselectAll();
        selectGObj(c.picture);
        for (int i = 0; i < 4; ++i) {
            const Point16 corner = pictureCornerPoint(c.picture, i);
            const int expected = (c.corners >> i) & 1 ? i : -1;
            // Pressed one pixel to the right of the corner, so a handle has to have some reach and
            // not answer on the exact point alone.
            EXPECT_EQ(hitPictureHandle({static_cast<std::int16_t>(corner.x + 1), corner.y},
                                       c.picture),
                      expected)
                << c.picture->constraint << " corner " << i;
        }
    }
}

TEST_F(PictureKindTest, CaptionsOfferTheIconAndTheNameUnderTheirMenuNames) {
    GObj* picture = pictureInSketch(constraint::Free, {}, 6, 4);
    ASSERT_NE(picture, nullptr);
    const KindPartOps* ops = objectPartOps(picture);
    int count = 0;
    const PartRow* rows = ops->table(picture, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(rows[0].part, kPictureIconForm);
    EXPECT_EQ(groupStringView(rows[0].group, rows[0].item), u"Picture Icon: ");
    EXPECT_EQ(rows[1].part, kPictureNameForm);
    EXPECT_EQ(groupStringView(rows[1].group, rows[1].item), u"Description: ");
    // Form 0 is the icon; every form it does not know is the name.
    for (const auto& [form, canonical] : {std::pair{0, 17}, {17, 17}, {11, 11}, {1, 11}, {10, 11}}) {
        // Canonical forms are what the table's rows carry: 17 for the icon and 11 for the name. So
        // 0 gives 17, while 1 and 10 fall back to 11.
        EXPECT_EQ(ops->canonical(picture, form), canonical) << form;
    }
    // Each row of the table must also build its text tree. The tree belongs to the caller, which
    // frees it here.
    for (int n = 0; n < count; ++n) {
        MfsNode* row = objectPartTextMfs(n, picture);
        EXPECT_NE(row, nullptr) << n;
        freeMfsTree(row);
    }
}

TEST_F(PictureKindTest, KindDataIsSixteenBytesAndDamagedSizesAreRefusedOrRepaired) {
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30);
    // Makes the display width differ from the image width, so the expected bytes show the order of
    // the record: display size first, then image size.
    data(p).displayWidth = 80;
    RecordTransfer format{};
    format.layoutFormat = 5;
    int code = 0;
    EXPECT_EQ(written(format, streamPictureKindData, p, &code), le32s({80, 30, 40, 30}));
    EXPECT_EQ(code, 0);
    format.layoutFormat = 2;
    written(format, streamPictureKindData, p, &code);
    EXPECT_EQ(code, kResultNotWritable);

    struct Case {
        const char* name;
        Bytes body;
        std::int32_t format;
        int code;
        std::int16_t sizes[4];
    };
    // The value 65586 is 65536 + 50, so cut to 16 bits it would pass for a width of 50; it has to
    // be refused before it is narrowed. Format 4 replaces an image size of zero or above 5000 by
    // the display size, while format 5 keeps the zeros. With a display width of 0 there is nothing
    // to copy, and all four sizes end as zero, the height of 80 included.
    const Case cases[] = {
        {"exact", le32s({100, 80, 50, 40}), 5, 0, {100, 80, 50, 40}},
        {"longer", [] { Bytes b = le32s({100, 80, 50, 40}); b.push_back(0); return b; }(), 5,
         kResultReadWithWarning, {100, 80, 50, 40}},
        {"shorter", le32s({100, 80, 50}), 5, kResultDocumentDamaged, {}},
        {"negative", le32s({-100, 80, 50, 40}), 5, kResultDocumentDamaged, {}},
        {"beyond 16 bits", le32s({100, 80, 32768, 40}), 5, kResultDocumentDamaged, {}},
        {"beyond 16 bits, older", le32s({100, 80, 65586, 40}), 4, kResultDocumentDamaged, {}},
        {"no image size, older", le32s({100, 80, 0, 0}), 4, 0, {100, 80, 100, 80}},
        {"image size beyond 5000, older", le32s({100, 80, 5001, 40}), 4, 0, {100, 80, 100, 80}},
        {"nothing to repair from", le32s({0, 80, 0, 0}), 4, 0, {0, 0, 0, 0}},
        {"no image size, current", le32s({100, 80, 0, 0}), 5, 0, {100, 80, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GObj* target = pictureInSketch(constraint::Free, {}, 8, 8);
        EXPECT_EQ(read(streamPictureKindData, target, c.body, c.format), c.code);
        // Sizes are compared only for bodies that were accepted; the refused cases leave their
        // expected sizes empty.
        if (c.code == kResultDocumentDamaged) {
            continue;
        }
        const PictureKindData& d = data(target);
        EXPECT_EQ(d.displayWidth, c.sizes[0]);
        EXPECT_EQ(d.displayHeight, c.sizes[1]);
        EXPECT_EQ(d.imageWidth, c.sizes[2]);
        EXPECT_EQ(d.imageHeight, c.sizes[3]);
    }
}

TEST_F(PictureKindTest, ThePlacementIsFortyEightBytesAndOlderReadersGetTheInnerBox) {
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30, 10, 20);
    RecordTransfer format{};
    format.layoutFormat = 5;
    int code = 0;
    const Bytes placement = written(format, streamPictureGeometry, p, &code);
    ASSERT_EQ(placement.size(), 48u);
    format.layoutFormat = 4;
    const Bytes older = written(format, streamPictureGeometry, p, &code);
    // Format 4 holds four 16-bit numbers, low byte first: left 10, top 20, right 50, bottom 50.
    // This is the box before it is grown by four, so a reader has to grow it again.
    EXPECT_EQ(older, (Bytes{10, 0, 20, 0, 50, 0, 50, 0}));

    GObj* copy = pictureInSketch(constraint::Free, {}, 40, 30);
    EXPECT_EQ(read(streamPictureGeometry, copy, placement, 5), 0);
    EXPECT_EQ(data(copy).placement, data(p).placement);
    // The same rule as for the kind data: a record one byte short is damage, while one byte too
    // many is read with a warning.
    EXPECT_EQ(read(streamPictureGeometry, copy, Bytes(47), 5), kResultDocumentDamaged);
    EXPECT_EQ(read(streamPictureGeometry, copy, Bytes(49), 5), kResultReadWithWarning);
    GObj* fromBox = pictureInSketch(constraint::Free, {}, 40, 30);
    EXPECT_EQ(read(streamPictureGeometry, fromBox, older, 4), 0);
    // The bounds match only if the reader grows the inner box by four again, as the bounds of the
    // picture it came from were.
    EXPECT_EQ(box(fromBox), box(p));
}

// The picture's image record written after its other records, read back
// into another picture.
class PictureImageRecordTest : public PictureKindTest {
  protected:
    // Hands out a memory stream and keeps it in the list that TearDown frees, so tests never free
    // one themselves. A failure is noted with EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    StreamRef stream() {
        StreamRef ref = 0;
        EXPECT_EQ(newMemoryStream(0, &ref, 1), 0);
        streams.push_back(ref);
        return ref;
    }
    void TearDown() override {
        // The streams go first, while what the base fixture set up still stands.
        for (StreamRef ref : streams) {
            freeStream(ref);
        }
        PictureKindTest::TearDown();
    }
    std::vector<StreamRef> streams;
};

TEST_F(PictureImageRecordTest, AnOpenedImageIsWrittenAgainWithTheBytesItCameWith) {
    GObj* p = pictureInSketch(constraint::Free, {}, 6, 4, 0, 0, 0xFF000000);
    QImage pixels(6, 4, QImage::Format_ARGB32);
    pixels.fill(0xFF336699);
    ImageRecord* plain = newImageRecordFromImage(pixels);
    ASSERT_NE(plain, nullptr);
    // Bytes another encoder made: kept as they are, never encoded again.
    std::vector<std::uint8_t> encoded = memoryImageEncodedData(*plain->memoryImage);
    delete plain;
    // A PNG ends in a 12-byte closing chunk, so the new chunk goes in just before it: four bytes
    // of length, four of type, four of data and four of checksum. Any fresh encoding of the pixels
    // would lose this chunk, which is how the comparison below can tell kept bytes from new ones.
    encoded.insert(encoded.end() - 12, {0, 0, 0, 4, 'z', 'z', 'z', 'z', 1, 2, 3, 4, 0, 0, 0, 0});
    ImageRecord* record = newImageRecordFromBytes(encoded);
    ASSERT_NE(record, nullptr) << "a chunk of an unknown kind does not stop a decoder";
    setPictureImage(p, addImageToStore(record, false));

    StreamRef ref = stream();
    KindWriteCall call{.phase = 1, .stream = ref, .entryVersion = 4, .formatVersion = 5};
    ASSERT_EQ(pictureWriteHook(p, call), 0);
    // Writing leaves the stream at its end; reading the record needs it back at the start.
    ASSERT_EQ(streamSeek(ref, 0, 0), 0);
    std::uint32_t length = 0;
    std::uint32_t tag = 0;
    const unsigned char* body = nullptr;
    ASSERT_EQ(streamReadChunk(ref, &length, &tag, &body), 0);
    EXPECT_EQ(tag, 8003u);
    EXPECT_EQ(Bytes(body, body + length), encoded);
    // Read back, the picture shows those pixels.
    ASSERT_EQ(streamSeek(ref, 0, 0), 0);
    // The copy starts out black, so the colour found at the end can only have come from the
    // record.
    GObj* copy = pictureInSketch(constraint::Free, {}, 6, 4, 0, 0, 0xFF000000);
    EXPECT_EQ(readPictureImageRecord(copy, ref, StreamFormatInfo{}), 0);
    EXPECT_EQ(imageFromStore(data(copy).imageIndex)->pixels().pixel(2, 2), 0xFF336699u);
}

TEST_F(PictureImageRecordTest, AStoredSizeThatDisagreesWithTheImageIsDamage) {
    GObj* p = pictureInSketch(constraint::Free, {}, 6, 4);
    StreamRef ref = stream();
    KindWriteCall call{.phase = 1, .stream = ref, .entryVersion = 4, .formatVersion = 5};
    ASSERT_EQ(pictureWriteHook(p, call), 0);
    struct Case {
        std::int16_t width, height;
        int code;
        std::int16_t readWidth;
    };
    // The record holds a 6 by 4 image. A stored size of 6 by 4 agrees, 6 by 5 is damage and leaves
    // the picture without an image, and 0 by 0 means no size is known, so the image's own is
    // taken.
    const Case cases[] = {{6, 4, 0, 6}, {6, 5, kResultDocumentDamaged, 6}, {0, 0, 0, 6}};
    for (const Case& c : cases) {
        GObj* copy = pictureInSketch(constraint::Free, {}, 1, 1);
        // The picture was made with an image of its own. Its reference is given back and the index
        // cleared, so that an index other than 0 after the read means the record supplied the
        // image.
        releaseImage(data(copy).imageIndex);
        data(copy).imageIndex = 0;
        data(copy).imageWidth = c.width;
        data(copy).imageHeight = c.height;
        ASSERT_EQ(streamSeek(ref, 0, 0), 0);
        EXPECT_EQ(readPictureImageRecord(copy, ref, StreamFormatInfo{}), c.code) << c.height;
        EXPECT_EQ(data(copy).imageWidth, c.readWidth);
        EXPECT_EQ(data(copy).imageIndex != 0, c.code == 0);
    }
    // A damaged metafile: passed over with a warning.
    StreamRef metafile = stream();
    const std::uint8_t body[6] = {1, 2, 3, 4, 5, 6};
    ASSERT_EQ(streamWriteChunk(metafile, sizeof body, 8001, body), 0);
    ASSERT_EQ(streamSeek(metafile, 0, 0), 0);
    GObj* copy = pictureInSketch(constraint::Free, {}, 1, 1);
    EXPECT_EQ(readPictureImageRecord(copy, metafile, StreamFormatInfo{}), kResultReadWithWarning);
    // A peeked tag of 0 means nothing is left: the damaged record was read past, not left in the
    // way of what follows.
    EXPECT_EQ(streamPeekChunkTag(metafile), 0u);
}

TEST_F(PictureImageRecordTest, MetafileRecordsShowTheirImageAndAreWrittenBackAsTheyCame) {
    EmfBuilder emf(60, 40);
    emf.brush(1, 0, rgb(255, 200, 0)).select(1).poly16(86, {{10, 5}, {50, 5}, {30, 35}});
    WmfBuilder wmf(60, 40, 96);  // 96 units an inch: one unit a pixel
    wmf.record(0x020B, {0, 0}).record(0x020C, {40, 60}).brush(0, rgb(255, 200, 0)).select(0);
    wmf.poly(0x0324, {{10, 5}, {50, 5}, {30, 35}});
    // The Windows-metafile player names its colours: the nearest named one
    // stands for the yellow.
    struct Case {
        std::uint32_t tag;
        Bytes bytes;
        QRgb shown;
    };
    // Both metafiles draw the same triangle in the same colour, but the expected pixel differs
    // with the player.
    const Case cases[] = {{8000, emf.finish(), 0xFFFFC800}, {8001, wmf.finish(), 0xFFFFD700}};
    // Pictures read without a size take it at the screen's resolution.
    const std::int32_t resolution = globalPreferences().screenResolution;
    // At 96 to the inch the second metafile's 60 by 40 units come out as 60 by 40 pixels. The
    // setting is global, so the old value is put back at the end of the test.
    globalPreferences().screenResolution = 96;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        StreamRef ref = stream();
        ASSERT_EQ(streamWriteChunk(ref, static_cast<std::uint32_t>(c.bytes.size()), c.tag,
                                   c.bytes.data()),
                  0);
        ASSERT_EQ(streamSeek(ref, 0, 0), 0);
        GObj* p = pictureInSketch(constraint::Free, {}, 1, 1);
        // Image and size are both cleared, which leaves the header as the only source for the 60
        // by 40 expected below.
        releaseImage(data(p).imageIndex);
        data(p).imageIndex = 0;
        data(p).imageWidth = data(p).imageHeight = 0;
        ASSERT_EQ(readPictureImageRecord(p, ref, StreamFormatInfo{}), 0);
        // The size the header gives; the triangle's inside shows, and the
        // white round it is keyed out as a stored bitmap's background is.
        EXPECT_EQ(data(p).imageWidth, 60);
        EXPECT_EQ(data(p).imageHeight, 40);
        const ImageRecord* image = imageFromStore(data(p).imageIndex);
        ASSERT_NE(image, nullptr);
        const QImage pixels = image->pixels();
        // The triangle has its corners at (10, 5), (50, 5) and (30, 35), so (30, 12) lies well
        // inside it and (3, 36) outside, near the lower left corner.
        EXPECT_EQ(pixels.pixel(30, 12), c.shown);
        EXPECT_EQ(qAlpha(pixels.pixel(3, 36)), 0);

        // Written back, the record is the one that was read.
        StreamRef out = stream();
        KindWriteCall call{.phase = 1, .stream = out, .entryVersion = 4, .formatVersion = 5};
        ASSERT_EQ(pictureWriteHook(p, call), 0);
        ASSERT_EQ(streamSeek(out, 0, 0), 0);
        std::uint32_t length = 0;
        std::uint32_t tag = 0;
        const unsigned char* body = nullptr;
        ASSERT_EQ(streamReadChunk(out, &length, &tag, &body), 0);
        EXPECT_EQ(tag, c.tag);
        // Playing the metafile must not replace it: the picture keeps the bytes it was read from,
        // and those are what the write hook puts out.
        EXPECT_EQ(Bytes(body, body + length), c.bytes);

        // A stored size is the size it is played at; cut short, or under the
        // other metafile's tag, it is a warning and a picture without image.
        ASSERT_EQ(streamSeek(out, 0, 0), 0);
        GObj* sized = pictureInSketch(constraint::Free, {}, 1, 1);
        data(sized).imageWidth = 120;
        data(sized).imageHeight = 80;
        ASSERT_EQ(readPictureImageRecord(sized, out, StreamFormatInfo{}), 0);
        // At 120 by 80 the image is played at twice its size, so the point (30, 12) tested before
        // is now at (60, 24).
        EXPECT_EQ(imageFromStore(data(sized).imageIndex)->pixels().pixel(60, 24), c.shown);
        // The first damaged record loses its last eight bytes. The second is whole but has its
        // tag's lowest bit flipped, which turns 8000 into 8001 and 8001 into 8000.
        for (const auto& [damagedTag, damaged] :
             {std::pair{c.tag, Bytes(c.bytes.begin(), c.bytes.end() - 8)},
              std::pair{c.tag ^ 1, c.bytes}}) {
            StreamRef bad = stream();
            ASSERT_EQ(streamWriteChunk(bad, static_cast<std::uint32_t>(damaged.size()), damagedTag,
                                       damaged.data()),
                      0);
            ASSERT_EQ(streamSeek(bad, 0, 0), 0);
            GObj* none = pictureInSketch(constraint::Free, {}, 1, 1);
            releaseImage(data(none).imageIndex);
            data(none).imageIndex = 0;
            EXPECT_EQ(readPictureImageRecord(none, bad, StreamFormatInfo{}), kResultReadWithWarning);
            EXPECT_EQ(data(none).imageIndex, 0);
            // As with the damaged metafile above, the record has to be used up, so that a bad
            // picture does not stop the reading of what comes after it.
            EXPECT_EQ(streamPeekChunkTag(bad), 0u);
        }
    }
    globalPreferences().screenResolution = resolution;
}

// Three selected points take the image's top-left, top-right and
// bottom-left corners in the order they were selected, whatever that order;
// the fourth corner is a hidden point that follows them.
TEST_F(PictureKindTest, ThreeSelectedPointsTakeTheCornersInTheOrderSelected) {
    QImage pixels(20, 10, QImage::Format_ARGB32);
    pixels.fill(0xFF00FF00);
    // The source only points at the pixels, so the image has to outlive each call that is given
    // this source.
    const PictureImageSource source{.pixels = &pixels};
    GObj* points[3] = {freePointInSketch(100, 100), freePointInSketch(200, 100),
                       freePointInSketch(100, 150)};
    // All six orders of three points, so the corners cannot be matched to the places of the points
    // by chance.
    const int orders[][3] = {{0, 1, 2}, {0, 2, 1}, {1, 0, 2}, {1, 2, 0}, {2, 0, 1}, {2, 1, 0}};
    for (const auto& order : orders) {
        SCOPED_TRACE(::testing::Message() << order[0] << order[1] << order[2]);
        select({});
        // Selected one at a time, since the order of selection is what decides the corners here.
        for (int i : order) {
            selectGObj(points[i]);
        }
        ASSERT_EQ(newPictureFromImage(false, {0, 0}, source, kPictureOnSelectedPoints), 1);
        GObj* made = sketch->firstSelected;
        ASSERT_NE(made, nullptr);
        ASSERT_EQ(made->constraint, constraint::PictureAcrossThreePoints);
        const auto at = [](GObj* p) { return pointData(p).location; };
        const DPoint* corners = data(made).corners;
        EXPECT_EQ(corners[0], at(points[order[0]]));
        EXPECT_EQ(corners[1], at(points[order[1]]));
        // Corners are numbered round the picture: top-left, top-right, bottom-right, bottom-left.
        // So the third point selected is corner 3, and corner 2 is the one that has to be worked
        // out.
        EXPECT_EQ(corners[3], at(points[order[2]]));
        // The derived point is the second parent, the place the constraint takes corner 2 from.
        GObj* fourth = listPointer<GObj>(made->parents, 1);
        EXPECT_EQ(fourth->hidden, kHiddenByUser);
        EXPECT_EQ(corners[2], at(fourth));
    }
    // The picture follows a dragged corner point and stays a parallelogram.
    GObj* made = sketch->firstSelected;
    setPointLocation(nullptr, points[0], true, 90, 80);
    const DPoint* corners = data(made).corners;
    // In a parallelogram both diagonals have the same middle, so the sums of opposite corners
    // agree. The last order was 2, 1, 0, which makes the moved point corner 3; corner 2 then lands
    // on (200, 100) + (90, 80) - (100, 150) = (190, 30).
    EXPECT_EQ(corners[0].x + corners[2].x, corners[1].x + corners[3].x);
    EXPECT_EQ(corners[0].y + corners[2].y, corners[1].y + corners[3].y);
}

TEST_F(PictureKindTest, NewPicturesTakeTheirConstructionFromTheSelectedPoints) {
    QImage pixels(20, 10, QImage::Format_ARGB32);
    pixels.fill(0xFF00FF00);
    const PictureImageSource source{.pixels = &pixels};
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(200, 150);
    GObj* c = freePointInSketch(100, 150);
    GObj* d = freePointInSketch(50, 50);
    struct Case {
        std::vector<GObj*> selected;
        int mode;
        ConstraintId construction;
        DPoint topLeft;
    };
    // The position is (40, 40) and the image 20 by 10, so centring gives a top-left of (30, 35),
    // while mode 3 puts the top-left on the position itself. Centred on the point (100, 100) it is
    // (90, 95). Four points fit no construction, and the picture comes out free.
    const Case cases[] = {
        {{}, kPictureCentredOnPosition, constraint::Free, {30, 35}},
        {{}, 3, constraint::Free, {40, 40}},
        {{a}, kPictureOnSelectedPoints, constraint::PictureCenteredOnOnePoint, {90, 95}},
        {{a, b}, kPictureOnSelectedPoints, constraint::PictureBetweenTwoPoints, {100, 100}},
        // The first selected takes the top-left corner.
        {{a, b, c}, kPictureOnSelectedPoints, constraint::PictureAcrossThreePoints, {100, 100}},
        {{a, b, c, d}, kPictureOnSelectedPoints, constraint::Free, {}},
    };
    for (const Case& k : cases) {
        select({});
        for (GObj* s : k.selected) {
            selectGObj(s);
        }
        ASSERT_EQ(newPictureFromImage(false, {40, 40}, source, k.mode), 1);
        GObj* made = sketch->firstSelected;
        ASSERT_NE(made, nullptr);
        EXPECT_EQ(made->kind, kind::Picture);
        EXPECT_EQ(made->constraint, k.construction);
        EXPECT_EQ(made->genus, genus::ImportedPicture);
        // The case of four points states no expected corner, so only its construction is checked.
        if (k.selected.size() < 4) {
            EXPECT_EQ(data(made).corners[0], k.topLeft) << k.selected.size();
        }
        EXPECT_EQ(data(made).imageWidth, 20);
    }
    // A drawing with no opaque pixel is never made.
    QImage clear(8, 8, QImage::Format_ARGB32);
    clear.fill(0);
    const PictureImageSource drawing{.pixels = &clear,
                                     .formatCode = genusStoredId(genus::Drawing)};
    // A result of 0 means no picture was made, where 1 is the count for one made.
    EXPECT_EQ(newPictureFromImage(false, {0, 0}, drawing, 3), 0);
    // Undo takes the last picture away again.
    const int before = objectCount();
    EXPECT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objectCount(), before - 1);
}

// Undoing a new picture or freehand drawing gives its label back: the next
// one is labelled as the undone one was, and a redo takes the label again.
TEST_F(PictureKindTest, UndoingANewPictureGivesItsLabelBack) {
    QImage pixels(6, 4, QImage::Format_ARGB32);
    pixels.fill(0xFF336699);
    const PictureImageSource sources[] = {
        {.pixels = &pixels},
        {.pixels = &pixels, .formatCode = genusStoredId(genus::Drawing)},
    };
    // Flattens the three numbers of each label counter into one list, so that the whole labelling
    // state can be compared at once.
    const auto counters = [this] {
        std::vector<std::int32_t> all;
        for (const LabelCounter& c : sketch->labelCounters) {
            all.insert(all.end(), {c.position, c.round, c.numbered});
        }
        return all;
    };
    for (const PictureImageSource& source : sources) {
        SCOPED_TRACE(source.formatCode);
        const auto before = counters();
        ASSERT_EQ(newPictureFromImage(false, {40, 40}, source, 3), 1);
        // Copied now, because the undo below takes the labelled object away.
        const std::u16string label(labelText(sketch->firstSelected->label));
        const auto after = counters();
        ASSERT_NE(after, before) << "a new picture takes a label";
        ASSERT_EQ(replayUndoRecord(1), 0);
        EXPECT_EQ(counters(), before);
        ASSERT_EQ(replayUndoRecord(0), 0);
        EXPECT_EQ(counters(), after);
        // Undone a second time, after the redo, so the new picture has to get the label from
        // counters that went both ways. The last undo of the round leaves the counters as the next
        // source should find them.
        ASSERT_EQ(replayUndoRecord(1), 0);
        ASSERT_EQ(newPictureFromImage(false, {40, 40}, source, 3), 1);
        EXPECT_EQ(labelText(sketch->firstSelected->label), label);
        ASSERT_EQ(replayUndoRecord(1), 0);
    }
}

TEST_F(PictureKindTest, WithTheKeyThePictureBackgroundGoesTransparentInNewAndReplacedImages) {
    const std::uint32_t was = globalPreferences().pictureBackground;
    // The setting has red in its low byte while QImage pixels have it above green and blue, so
    // 0x0000FF matches the pixel 0xFFFF0000. The global value is put back at the end.
    globalPreferences().pictureBackground = 0x0000FF;  // red, in the low byte
    QImage pixels(2, 1, QImage::Format_ARGB32);
    pixels.setPixel(0, 0, 0xFFFF0000);
    pixels.setPixel(1, 0, 0xFF00FF00);
    const PictureImageSource source{.pixels = &pixels};
    const auto alphas = [](const GObj* picture) {
        const ImageRecord* image = imageFromStore(pictureData(picture).imageIndex);
        return std::pair{qAlpha(image->pixels().pixel(0, 0)), qAlpha(image->pixels().pixel(1, 0))};
    };
    // Without the key both pixels keep alpha 255. With it only the red one goes to 0, which shows
    // that the key picks by colour and does not clear the whole image.
    for (const bool key : {false, true}) {
        ASSERT_EQ(newPictureFromImage(key, {40, 40}, source, 3), 1);
        EXPECT_EQ(alphas(sketch->firstSelected), std::pair(key ? 0 : 255, 255)) << key;
    }
    GObj* p = pictureInSketch(constraint::Free, {}, 4, 4, 10, 10);
    ASSERT_EQ(replacePictureImage(true, p, source), 1);
    EXPECT_EQ(alphas(p), std::pair(0, 255));
    globalPreferences().pictureBackground = was;
}

TEST_F(PictureKindTest, ReplacingTheImageIsOneUndoStepAndTheSameImageOnlyBeeps) {
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30, 10, 10, 0xFF0000FF);
    const int first = data(p).imageIndex;
    QImage same(40, 30, QImage::Format_ARGB32);
    same.fill(0xFF0000FF);
    const UndoRecord* current = currentUndoRecord(sketch);
    // The pixels are equal but sit in a different QImage, so sameness is judged by content.
    // Refusing must leave no trace: no undo record, and still one reference to the stored image.
    EXPECT_EQ(replacePictureImage(false, p, {.pixels = &same}), 0);
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(currentUndoRecord(sketch), current);
    EXPECT_EQ(imageReferenceCount(first), 1);

    const std::string before = writtenPage(sketch);
    QImage other(20, 10, QImage::Format_ARGB32);
    other.fill(0xFFFF0000);
    ASSERT_EQ(replacePictureImage(false, p, {.pixels = &other}), 1);
    EXPECT_NE(data(p).imageIndex, first);
    // Replacing resets the display size to the new image's 20 by 10 instead of stretching that
    // image over the old 40 by 30.
    EXPECT_EQ(data(p).displayWidth, 20);
    EXPECT_EQ(data(p).imageWidth, 20);
    deselectAll();
    const std::string after = writtenPage(sketch);
    // Goes undo, redo, undo. Comparing the pointer with &after picks the direction: 0 redoes, 1
    // undoes. Pages are compared with nothing selected, so what a replay selects does not count.
    for (const std::string* expected : {&before, &after, &before}) {
        EXPECT_EQ(replayUndoRecord(expected == &after ? 0 : 1), 0);
        deselectAll();
        EXPECT_EQ(writtenPage(sketch), *expected);
    }
    // Undone, the display size is the old image's own size.
    EXPECT_EQ(data(p).imageIndex, first);
    EXPECT_EQ(data(p).displayWidth, 40);
}

// A colour given to drawings changes their ink, one undo step for all of
// them; other pictures keep their pixels, and a colour they show already
// makes no step.
TEST_F(PictureKindTest, ColouringDrawingsRecoloursTheirInkAsOneUndoStep) {
    // Ink: opaque red, half-transparent green, and clear pixels.
    QImage ink(3, 1, QImage::Format_ARGB32);
    ink.setPixel(0, 0, 0xFFFF0000);
    ink.setPixel(1, 0, 0x8000FF00);
    ink.setPixel(2, 0, 0x00000000);
    const PictureImageSource drawingSource{.pixels = &ink, .formatCode = genusStoredId(genus::Drawing)};
    ASSERT_EQ(newPictureFromImage(false, {40, 40}, drawingSource, 3), 1);
    GObj* first = sketch->firstSelected;
    ASSERT_EQ(newPictureFromImage(false, {80, 40}, drawingSource, 3), 1);
    GObj* second = sketch->firstSelected;
    GObj* photo = pictureInSketch(constraint::Free, {}, 4, 4, 10, 10, 0xFF808080);
    ASSERT_EQ(first->genus, genus::Drawing);
    // Reads the first three pixels of the top row, which for a drawing made here is the whole
    // image.
    const auto pixelsOf = [](const GObj* picture) {
        const QImage image = imageFromStore(pictureData(picture).imageIndex)->pixels();
        return std::vector<QRgb>{image.pixel(0, 0), image.pixel(1, 0), image.pixel(2, 0)};
    };
    const std::vector<QRgb> red = pixelsOf(first);
    const int photoImage = data(photo).imageIndex;
    // Kept because undo has to bring back the object's colour along with the pixels.
    const ColorRef inkColour = first->color;

    select({first, second, photo});
    const UndoRecord* before = currentUndoRecord(sketch);
    colorSelection(0xFF0000, true);  // blue, red in the low byte
    const UndoRecord* step = currentUndoRecord(sketch);
    ASSERT_NE(step, before);
    // Only the colour changes, the alpha stays: 0x8000FF00 becomes 0x800000FF, and the clear pixel
    // stays clear. The ColorRef 0xFF0000 and the pixel 0xFF0000FF are the same blue, written in
    // opposite byte order.
    const std::vector<QRgb> blue = {0xFF0000FF, 0x800000FF, 0x00000000};
    for (GObj* drawing : {first, second}) {
        EXPECT_EQ(pixelsOf(drawing), blue);
        EXPECT_EQ(drawing->color, 0xFF0000u);
    }
    // The photo was selected too. An unchanged index shows that it did not even get a recoloured
    // copy.
    EXPECT_EQ(data(photo).imageIndex, photoImage);

    // The colour they show already: nothing new to undo.
    colorSelection(0xFF0000, true);
    EXPECT_EQ(currentUndoRecord(sketch), step);

    struct Turn {
        int direction;
        std::vector<QRgb> pixels;
        ColorRef colour;
    };
    // One replay has to change both drawings, which proves they share a step. Undo comes first and
    // redo second, so blue is in place again for the part that follows.
    const Turn turns[] = {{1, red, inkColour}, {0, blue, 0xFF0000}};
    for (const Turn& t : turns) {
        ASSERT_EQ(replayUndoRecord(t.direction), 0);
        for (GObj* drawing : {first, second}) {
            EXPECT_EQ(pixelsOf(drawing), t.pixels) << t.direction;
            EXPECT_EQ(drawing->color, t.colour) << t.direction;
        }
    }

    // Colouring a translated image recolours the drawing it shows, and the
    // image follows with the drawing's new pixels and colour.
    GObj* moved = constructInSketch(constraint::TranslateVector,
                                    {first, freePointInSketch(0, 0), freePointInSketch(30, 0)});
    ASSERT_NE(moved, nullptr);
    ASSERT_EQ(moved->kind, kind::Picture);
    select({moved});
    colorSelection(0x00FF00, true);
    const std::vector<QRgb> green = {0xFF00FF00, 0x8000FF00, 0x00000000};
    EXPECT_EQ(pixelsOf(first), green);
    // The translated picture has no pixels of its own: it shows the same stored image as the
    // drawing, so the recoloured one reaches it through the shared index.
    EXPECT_EQ(data(moved).imageIndex, data(first).imageIndex);
    EXPECT_EQ(first->color, 0x00FF00u);
    EXPECT_EQ(moved->color, 0x00FF00u);
    // The other drawing was not selected, nor is the translated image built on it, so it stays
    // blue.
    EXPECT_EQ(pixelsOf(second), blue);
}

// Copying one picture places its own pixels as they lie on the sketch: a DIB
// over white, the PNG with alpha and the genus marker, and no sketch data.
TEST_F(PictureKindTest, ACopiedPictureGoesAsItsOwnPixelsWithItsGenusMarker) {
    QImage pixels(4, 2, QImage::Format_ARGB32);
    pixels.fill(0x00000000);
    pixels.setPixel(0, 0, 0xFFFF0000);
    struct Case {
        std::int32_t formatCode;
        const char* marker;
        QByteArray markerBytes;
    };
    // The marker bytes contain zeros, so each is built with its length of 3; without it QByteArray
    // would stop at the first zero.
    const Case cases[] = {
        {101, kPictureGenusFormatName, QByteArray("\x4e\x00\x00", 3)},
        {genusStoredId(genus::Drawing), kDrawingGenusFormatName, QByteArray("\x62\x00\x00", 3)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.marker);
        ASSERT_EQ(newPictureFromImage(false, {40, 40}, {.pixels = &pixels, .formatCode = c.formatCode}, 3), 1);
        GObj* picture = sketch->firstSelected;
        const std::unique_ptr<QMimeData> data = clipboardCopyData({.pictureObject = picture});
        // The list is compared whole and in order, so an extra format, such as sketch data, would
        // fail here too.
        EXPECT_EQ(data->formats(),
                  (QStringList{kDibMimeType, "application/x-qt-image", kPngImageFormatName, c.marker}));
        EXPECT_EQ(data->data(c.marker), c.markerBytes);
        const QImage dib = QImage::fromData(data->data(kDibMimeType), "BMP");
        ASSERT_EQ(dib.size(), QSize(4, 2));
        EXPECT_EQ(dib.pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(dib.pixel(3, 1), 0xFFFFFFFFu) << "transparent over white";
        const QImage png = QImage::fromData(data->data(kPngImageFormatName), "PNG");
        ASSERT_EQ(png.size(), QSize(4, 2));
        EXPECT_EQ(png.pixel(0, 0), 0xFFFF0000u);
        EXPECT_EQ(qAlpha(png.pixel(3, 1)), 0);
    }
    // Placed at twice its size, the pixels are those the sketch shows.
    GObj* picture = sketch->firstSelected;
    // The rectangle from (10, 10) to (18, 14) is 8 by 4, twice the image's 4 by 2 each way, and
    // the copied PNG has to have that size.
    setPicturePlacementFromRect(10, 10, 18, 14, picture);
    const std::unique_ptr<QMimeData> scaled = clipboardCopyData({.pictureObject = picture});
    EXPECT_EQ(QImage::fromData(scaled->data(kPngImageFormatName), "PNG").size(), QSize(8, 4));
}

TEST_F(PictureKindTest, CropPictureToPolygonHidesTheSourceInOneUndoStepOrAsksFirst) {
    GObj* a = freePointInSketch(100, 100);
    GObj* b = freePointInSketch(160, 120);
    GObj* c = freePointInSketch(130, 40);
    GObj* polygon = constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    GObj* source = pictureInSketch(constraint::Free, {}, 40, 30, 110, 60);
    const CommandHandler crop = commandHandler(handler_slot::CropPicture);
    ASSERT_NE(crop, nullptr);
    // Static, like the callback below, because the hook is a lambda without captures. The list is
    // cleared since statics outlast a test.
    static std::vector<std::pair<const GObj*, int>> blinks;
    blinks.clear();
    static std::function<void()> blinkEnd;
    // Takes the place of the real blinking: it notes what would blink and holds on to the
    // callback, so the test decides when the blink ends.
    buttonServices().blinkObjects = [](GObj* const* objects, int count, int style, bool,
                                       std::function<void()> then) {
        for (int i = 0; i < count; ++i) {
            blinks.emplace_back(objects[i], style);
        }
        blinkEnd = std::move(then);
    };
    select({source, polygon});
    const int before = objectCount();
    ASSERT_EQ(crop(0), 0);
    buttonServices().blinkObjects = nullptr;
    // Only the source blinks; the polygon, though selected, does not.
    EXPECT_EQ(blinks, (std::vector<std::pair<const GObj*, int>>{{source, 4}}));
    // The source stays in sight while it blinks and is hidden when the blink ends.
    EXPECT_EQ(source->hidden, kShown);
    ASSERT_TRUE(blinkEnd);
    // The static is emptied before the callback runs, so nothing the callback holds stays behind
    // in it after the test.
    std::exchange(blinkEnd, nullptr)();
    GObj* cropped = sketch->firstSelected;
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->constraint, constraint::PictureCroppedByInterior);
    EXPECT_TRUE(cropped->defined);
    EXPECT_NE(data(cropped).imageIndex, data(source).imageIndex);
    // The crop keeps the source's pixels where they lay.
    EXPECT_EQ(data(cropped).corners[0].x, 110);
    EXPECT_EQ(source->hidden, kHiddenByUser);
    // A single undo has to do both: take the crop away and show the source again.
    EXPECT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(objectCount(), before);
    EXPECT_EQ(source->hidden, kShown);

    // Apart, the user is asked first (alert 436); Cancel makes nothing.
    RecordingAlertPresenter alerts;
    // At (600, 600) this picture lies far outside the polygon, whose corners reach no further than
    // 160 by 120.
    GObj* far = pictureInSketch(constraint::Free, {}, 20, 20, 600, 600);
    for (const int answer : {kAlertButtonCancel, kAlertButtonOk}) {
        alerts.questionAnswer = answer;
        select({far, polygon});
        const int count = objectCount();
        ASSERT_EQ(crop(0), 0);
        EXPECT_EQ(objectCount(), count + (answer == kAlertButtonOk ? 1 : 0));
    }
    // One question per crop, whichever answer was given.
    ASSERT_EQ(alerts.questions.size(), 2u);
    EXPECT_EQ(alerts.questions[0].title, u"Picture Problem");
    EXPECT_NE(alerts.questions[0].message.find(
                  u"Your selected picture does not currently intersect the selected polygon"),
              std::u16string::npos);
}

TEST_F(PictureKindTest, AFreePictureMergesOntoAPointCentredAndDetachesBesideWhereItWas) {
    GObj* point = freePointInSketch(300, 200);
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30, 100, 100);
    // The two scales differ and the picture is turned, so a merge that fell back to the image's
    // plain size or dropped the angle would be noticed below.
    data(p).placement = centredPlacement({120, 115}, 2.0, 1.0, 0.5, 40, 30);
    updatePictureGeometry(p);
    const PictureKindData was = data(p);
    select({p, point});
    MergeCommandState offered;
    ASSERT_TRUE(mergeCommandState(offered));
    EXPECT_EQ(offered.operation, kMergeOntoPicture);
    EXPECT_EQ(offered.text, 76);
    EXPECT_EQ(offered.kind, 2);
    ASSERT_EQ(mergeCommand(offered.operation), 0);
    // mergeCommand only sets the glide going. Finishing it brings the picture to the point at once
    // and attaches it, so the construction can be checked without running the clock.
    ASSERT_EQ(finishPointGlide(), 0);
    // Centred on the point, with its own scale and angle kept.
    EXPECT_EQ(p->constraint, constraint::PictureCenteredOnOnePoint);
    EXPECT_EQ(data(p).attached, 1);
    const PictureScale scale = pictureScaleOf(p);
    EXPECT_NEAR(scale.sx, 2.0, 1e-9);
    EXPECT_NEAR(scale.radians, 0.5, 1e-9);
    // The middle between opposite corners is the centre of the picture at any scale and angle,
    // while the middle of its first edge would not be.
    const DPoint mid{(data(p).corners[0].x + data(p).corners[2].x) / 2,
                     (data(p).corners[0].y + data(p).corners[2].y) / 2};
    EXPECT_NEAR(mid.x, 300, 1e-9);
    EXPECT_NEAR(mid.y, 200, 1e-9);

    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(p->constraint, constraint::Free);
    EXPECT_EQ(data(p).attached, 0);
    // Undo is allowed to land within one pixel of the old corner here; the glide test below, with
    // an unturned picture, expects the exact place.
    EXPECT_NEAR(data(p).corners[0].x, was.corners[0].x, 1.0);
    EXPECT_NEAR(data(p).corners[0].y, was.corners[0].y, 1.0);
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(p->constraint, constraint::PictureCenteredOnOnePoint);

    // Detached, it keeps its shape a little beside where it was.
    const Rect16 centred = p->screenBox;
    select({p});
    ASSERT_EQ(splitMergeCommand(true), 0);
    EXPECT_EQ(p->constraint, constraint::Free);
    EXPECT_EQ(data(p).attached, 0);
    EXPECT_EQ(p->screenBox.left, centred.left + 10);
    EXPECT_EQ(p->screenBox.top, centred.top + 10);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(p->constraint, constraint::PictureCenteredOnOnePoint);
    EXPECT_EQ(p->screenBox, centred);
}

TEST_F(PictureKindTest, AMenuMergeGlidesThePictureUntilItsCentreIsOnThePoint) {
    GObj* point = freePointInSketch(300, 200);
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 30, 100, 100);
    const PictureKindData was = data(p);
    // Bounds (96, 96)-(144, 134): the centre (120, 115) goes to the point.
    const DPoint way{180, 85};
    select({p, point});
    ASSERT_EQ(mergeCommand(kMergeOntoPicture), 0);
    // The glide takes 25 steps of 20 on a clock the test moves by hand. Step 1 adds (7.2, 3.4), a
    // 25th of the way, and the picture has to stay free through step 24; only the last one
    // attaches it.
    for (int step = 1; step < 25; ++step) {
        gMotionClock += 20;
        runDueTasks();
        ASSERT_EQ(p->constraint, constraint::Free) << step;
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(data(p).corners[i].x, was.corners[i].x + way.x * step / 25, 1e-9) << step;
            EXPECT_NEAR(data(p).corners[i].y, was.corners[i].y + way.y * step / 25, 1e-9) << step;
        }
    }
    gMotionClock += 20;
    runDueTasks();
    EXPECT_FALSE(pointGlideActive());
    ASSERT_EQ(p->constraint, constraint::PictureCenteredOnOnePoint);
    EXPECT_NEAR((data(p).corners[0].x + data(p).corners[2].x) / 2, 300, 1e-9);
    EXPECT_NEAR((data(p).corners[0].y + data(p).corners[2].y) / 2, 200, 1e-9);

    // One step, back to where the glide began.
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(p->constraint, constraint::Free);
    for (int i = 0; i < 4; ++i) {
        // Compared exactly, so undo has to restore the saved corners and not work them back from
        // the end of the glide.
        EXPECT_EQ(data(p).corners[i], was.corners[i]) << i;
    }
    ASSERT_EQ(replayUndoRecord(0), 0);
    EXPECT_EQ(p->constraint, constraint::PictureCenteredOnOnePoint);
}

// A corner drag through the tracker protocol the pointer layer speaks.
class PictureHandleDragTest : public PictureKindTest {
  protected:
    void SetUp() override {
        PictureKindTest::SetUp();
        tool = 0;
        repeats = 0;
        // The hooks capture nothing, so they reach the chosen tool and the count through static
        // members, which are reset for each test.
        setPictureDragHooks({.arrowTransform = [] { return tool; }, .repeatMove = [] { ++repeats; }});
    }
    // Press on the corner, moves, release; false when the press is refused.
    bool drag(GObj* p, int corner, std::initializer_list<Point16> moves, int flags = 0) {
        // The corners have handles only while the picture is selected, so the press would
        // otherwise be refused.
        deselectAll();
        selectGObj(p);
        const Point16 at = pictureCornerPoint(p, corner);
        void* record = nullptr;
        if (!pictureClickTracker(p, at, 0, &record)) {
            return false;
        }
        int shape = 0;
        // The third argument is the phase: 0 hovers, 1 presses, 2 moves and 3 releases. The record
        // made by the click tracker goes through all of them, and the release has to set it to
        // null.
        EXPECT_EQ(followPictureHandle(at, flags, 0, &record, &shape), 1);
        EXPECT_EQ(shape, kPictureHandleHoverPrompt);
        EXPECT_EQ(followPictureHandle(at, flags, 1, &record, &shape), 1);
        EXPECT_EQ(shape, kPictureHandleDragPrompt);
        for (Point16 point : moves) {
            followPictureHandle(point, flags, 2, &record, &shape);
        }
        // Released at the place of the press, not of the last move. The tests expect the picture
        // as the last move left it, so the release must not apply its own position.
        EXPECT_EQ(followPictureHandle(at, flags, 3, &record, &shape), 0);
        EXPECT_EQ(record, nullptr);
        EXPECT_EQ(data(p).handleMask, 0u);
        return true;
    }
    static inline int tool = 0;
    static inline int repeats = 0;
};

TEST_F(PictureHandleDragTest, TheArrowToolsScaleDilateOrTurnAboutTheFixedPoint) {
    struct Case {
        int tool;
        int flags;
        Point16 to;
        DPoint corner2;
    };
    // Corner 0 stays at (100, 100) and corner 2 starts at (140, 140). Moving to (180, 160) gives
    // factors 2 and 1.5; their mean of 1.75 makes 40 into 70, hence (170, 170). When turning, a
    // pointer straight below takes the diagonal from 45° to 90° at its length of 40√2. The pointer
    // at (102, 181) means a turn of about 43.6°, which snaps to 45°.
    const Case cases[] = {
        {0, 0, {180, 160}, {180, 160}},                  // translate: free scaling
        {2, 0, {180, 160}, {170, 170}},                  // dilate: the mean factor
        {1, 0, {100, 180}, {100, 100 + 40 * std::numbers::sqrt2}},   // an eighth of a turn
        {1, 0x01, {102, 181}, {100, 100 + 40 * std::numbers::sqrt2}},  // snapped to 15°
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool * 10 + c.flags);
        GObj* p = pictureInSketch(constraint::Free, {}, 40, 40, 100, 100);
        tool = c.tool;
        ASSERT_TRUE(drag(p, 2, {c.to}, c.flags));
        EXPECT_NEAR(data(p).corners[2].x, c.corner2.x, 1e-6);
        EXPECT_NEAR(data(p).corners[2].y, c.corner2.y, 1e-6);
        EXPECT_EQ(data(p).corners[0], (DPoint{100, 100}));
    }
}

TEST_F(PictureHandleDragTest, EdgesUnderTwelvePixelsAreRefusedAndAHungPictureStaysTwelveSquare) {
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 40, 100, 100);
    // The width would be 11, so the whole move is dropped, the height of 60 along with it. The
    // next drag shows that exactly 12 is still allowed.
    ASSERT_TRUE(drag(p, 2, {{111, 160}}));
    EXPECT_EQ(data(p).corners[2], (DPoint{140, 140}));
    ASSERT_TRUE(drag(p, 2, {{112, 112}}));
    EXPECT_NEAR(data(p).corners[2].x, 112, 1e-9);
    EXPECT_NEAR(data(p).corners[2].y, 112, 1e-9);

    GObj* a = freePointInSketch(300, 300);
    GObj* hung = pictureInSketch(constraint::PictureHungOnOnePoint, {a}, 40, 30);
    // A hung picture has no handle at its top-left corner, so the press itself is refused.
    EXPECT_FALSE(drag(hung, 0, {}));
    // The pointer asks for 1 by 1. Where the free picture ignores such a move, the hung one is
    // held at 12 by 12, which puts its corner at (312, 312).
    ASSERT_TRUE(drag(hung, 2, {{301, 301}}));
    EXPECT_EQ(data(hung).displayWidth, 12);
    EXPECT_EQ(data(hung).displayHeight, 12);
    EXPECT_EQ(data(hung).corners[2], (DPoint{312, 312}));
}

TEST_F(PictureHandleDragTest, ShiftBlendsTowardTheImagesAspectInThreeSteps) {
    GObj* p = pictureInSketch(constraint::Free, {}, 40, 20, 100, 100);
    deselectAll();
    selectGObj(p);
    void* record = nullptr;
    const Point16 corner = pictureCornerPoint(p, 2);
    // Speaks the protocol directly instead of through drag(), because the flags change between
    // moves and the width is read after each one.
    ASSERT_TRUE(pictureClickTracker(p, corner, 0, &record));
    int shape = 0;
    ASSERT_EQ(followPictureHandle(corner, 0, 1, &record, &shape), 1);
    // Stretched to 80 × 80 without Shift, then three steps with it.
    followPictureHandle({180, 180}, 0, 2, &record, &shape);
    std::vector<double> widths;
    for (int step = 0; step < 3; ++step) {
        // The pointer does not move between the calls; the blend goes one step further with each
        // repeated move.
        followPictureHandle({180, 180}, 0x20, 2, &record, &shape);
        widths.push_back(data(p).corners[2].x - 100);
    }
    followPictureHandle({180, 180}, 0, 3, &record, &shape);
    // The 2 : 1 image widens toward its aspect, reached at the third step;
    // each step re-arms the 40 ms task that repeats the move.
    ASSERT_EQ(widths.size(), 3u);
    EXPECT_LT(widths[0], widths[1]);
    EXPECT_LT(widths[1], widths[2]);
    // Read after the release, so the 40 by 20 image's ratio of 2 has to outlast the end of the
    // drag.
    EXPECT_NEAR(widths[2] / (data(p).corners[2].y - 100), 2.0, 1e-6);
}

TEST_F(PictureHandleDragTest, TheDragIsOneResizeStepThatUndoAndRedoExchange) {
    GObj* a = freePointInSketch(300, 300);
    GObj* pictures[] = {pictureInSketch(constraint::Free, {}, 40, 40, 100, 100),
                        pictureInSketch(constraint::PictureCenteredOnOnePoint, {a}, 40, 40),
                        pictureInSketch(constraint::PictureHungOnOnePoint, {a}, 40, 40)};
    for (GObj* p : pictures) {
        SCOPED_TRACE(p->constraint);
        deselectAll();
        // Written with nothing selected, as are the pages compared with it below, since drag()
        // selects the picture.
        const std::string before = writtenPage(sketch);
        const Point16 at = pictureCornerPoint(p, 2);
        // Two moves in one drag, so a version that recorded a step per move would not get back to
        // the first page with a single undo.
        ASSERT_TRUE(drag(p, 2, {{static_cast<std::int16_t>(at.x + 10), at.y},
                                {static_cast<std::int16_t>(at.x + 20), static_cast<std::int16_t>(at.y + 5)}}));
        deselectAll();
        const std::string after = writtenPage(sketch);
        EXPECT_NE(after, before);
        for (const std::string* expected : {&before, &after, &before}) {
            EXPECT_EQ(replayUndoRecord(expected == &after ? 0 : 1), 0);
            deselectAll();
            EXPECT_EQ(writtenPage(sketch), *expected);
        }
        // Leaves the drag applied before the next picture has its turn.
        EXPECT_EQ(replayUndoRecord(0), 0);
    }
}

}  // namespace
}  // namespace trellion::testing
