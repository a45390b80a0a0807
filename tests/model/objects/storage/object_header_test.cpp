/*
 * Checks the header record of an object, which transferObjectHeader both reads and writes. The
 * helpers run it in a transfer for a chosen format and give back a result code, and the tests look
 * at single bytes by their offset. The record takes 12 bytes in format 1, 16 in formats 2 to 4 and
 * 28 in formats 5 and 6; fields that a record does not reach take defaults. Round trips, odd
 * lengths, unknown ids and values too new for an older format are covered.
 */
#include "model/objects/storage/object_header.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <vector>

#include "../../model_test_support.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/storage/record_transfer.h"

namespace trellion {
namespace {

using testing::SketchTest;

using Bytes = std::vector<std::uint8_t>;

// The caller owns head, so its fields can be examined after a warning or a skipped object as well
// as after 0.
int readRecord(const Bytes& bytes, GObjHead& head, std::int32_t format = 5) {
    return testing::readRecordWith(bytes, format, [&](RecordTransfer& transfer) {
        return transferObjectHeader(transfer, head);
    });
}

int writeRecord(GObjHead& head, std::int32_t format, Bytes& out) {
    return testing::writeRecordWith(format, out, [&](RecordTransfer& transfer) {
        return transferObjectHeader(transfer, head);
    });
}

// A 28-byte record with the given ids.
Bytes headerRecord(std::uint16_t constraintId, std::uint16_t kindId, std::uint16_t genusId) {
    // The zero fill also covers the hidden word at offset 2, which some tests overwrite with odd
    // values.
    Bytes b(28, 0);
    storeU16(&b[0], constraintId);
    storeU16(&b[6], kindId);
    storeU16(&b[8], genusId);
    // Line width 2 sits in the lowest four bits, pattern 1 in the next four and point size 2 above
    // them.
    storeU16(&b[10], 0x0212);
    // The colour's lowest byte comes first, so these three read as 0x00332211.
    b[12] = 0x11;
    b[13] = 0x22;
    b[14] = 0x33;
    // Opacity is stored as a fraction of 65535, so this reads as just under one half.
    storeU16(&b[16], 32767);
    // Layer order here and frame flags at 24 take four bytes each, so the record must reach 24 and
    // 28 bytes for them to be read.
    storeU32(&b[20], 42);
    storeU32(&b[24], 1);
    return b;
}

// Point size, opacity, layer order and frame flags differ from the defaults of a short record, so
// a field lost on the way shows up.
GObjHead styledCircle() {
    GObjHead head;
    head.constraint = constraint::CircleFromTwoPoints;
    head.kind = kind::Circle;
    head.genus = genus::Circle;
    head.hidden = kHiddenByUser;
    head.traced = 1;
    head.lineWidth = kMediumLine;
    head.linePattern = kSolidLine;
    head.pointSize = kLargePoint;
    head.color = 0x00abcdef;
    head.opacity = 0.5f;
    head.layerOrder = -5;
    head.frameFlags = kFramePerimeter;
    return head;
}

using ObjectHeaderTest = SketchTest;

TEST_F(ObjectHeaderTest, RoundTripsInEveryFormat) {
    // Holds the size and four fields that depend on the format. Colour depends on it too and is
    // worked out at its own check.
    struct Case {
        std::int32_t format;
        std::size_t size;
        std::int32_t pointSize;
        float opacity;
        std::int32_t layerOrder;
        std::int32_t frameFlags;
    };
    const Case cases[] = {
        {1, 12, kSmallPoint, 1.0f, kLayerOrderUnset, 0},
        {3, 16, kSmallPoint, 1.0f, kLayerOrderUnset, 0},
        {5, 28, kLargePoint, 32767 / 65535.0f, -5, kFramePerimeter},
    };
    // A 12-byte record has no room for a colour, so in format 1 the circle takes this preference.
    // It differs from the written colour so that the two sources can be told apart.
    sketch->prefs.componentColors[2] = 0x000000ff;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        GObjHead written = styledCircle();
        Bytes bytes;
        ASSERT_EQ(writeRecord(written, c.format, bytes), 0);
        ASSERT_EQ(bytes.size(), c.size);
        // Below format 5 the word is an index, and a medium solid line gives 2. Format 5 packs
        // width 2, pattern 2 and point size 3 as 0x0322. The index carries no point size, which is
        // why older formats give back a small point.
        EXPECT_EQ(loadU16(&bytes[10]), c.format < 5 ? 2 : 0x0322);
        GObjHead read;
        ASSERT_EQ(readRecord(bytes, read, c.format), 0);
        EXPECT_EQ(read.constraint, constraint::CircleFromTwoPoints);
        EXPECT_EQ(read.kind, kind::Circle);
        EXPECT_EQ(read.genus, genus::Circle);
        EXPECT_EQ(read.hidden, kHiddenByUser);
        EXPECT_EQ(read.traced, 1);
        EXPECT_EQ(read.lineWidth, kMediumLine);
        EXPECT_EQ(read.linePattern, kSolidLine);
        EXPECT_EQ(read.pointSize, c.pointSize);
        EXPECT_EQ(read.color, c.format == 1 ? GObjColor{0x000000ff} : GObjColor{0x00abcdef});
        // 0.5 times 65535 is 32767.5 and is stored as 32767, so format 5 gives back slightly less
        // than was written.
        EXPECT_FLOAT_EQ(read.opacity, c.opacity);
        EXPECT_EQ(read.layerOrder, c.layerOrder);
        EXPECT_EQ(read.frameFlags, c.frameFlags);
    }
}

TEST_F(ObjectHeaderTest, ReadsOnlyTheFieldsTheRecordHolds) {
    const Bytes full = headerRecord(
        static_cast<std::uint16_t>(constraintStoredId(constraint::CircleFromTwoPoints)),
        kind::Circle, static_cast<std::uint16_t>(genusStoredId(genus::Circle)));
    sketch->prefs.componentColors[2] = 0x00010203;
    // The format stays at 5, so the length alone decides what is read. A field counts only when
    // all its bytes are there: at length 17 opacity lacks its second byte and stays 1.0.
    for (std::size_t length = 12; length <= 28; ++length) {
        SCOPED_TRACE(length);
        GObjHead head;
        const Bytes record(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(length));
        EXPECT_EQ(readRecord(record, head), 0);
        EXPECT_EQ(head.color, length >= 15 ? GObjColor{0x00332211} : GObjColor{0x00010203});
        EXPECT_FLOAT_EQ(head.opacity, length >= 18 ? 32767 / 65535.0f : 1.0f);
        EXPECT_EQ(head.layerOrder, length >= 24 ? 42 : kLayerOrderUnset);
        EXPECT_EQ(head.frameFlags, length >= 28 ? 1 : 0);
    }
}

TEST_F(ObjectHeaderTest, LengthsAndOddValuesGiveTheirCodes) {
    const auto pointGenus = static_cast<std::uint16_t>(genusStoredId(genus::Point));
    GObjHead head;
    // Twelve bytes are the least a header can have; anything shorter is damage, not a record with
    // defaults.
    EXPECT_EQ(readRecord(Bytes(11, 0), head), kResultDocumentDamaged);
    EXPECT_EQ(readRecord(Bytes{}, head), kResultDocumentDamaged);

    Bytes longer = headerRecord(0, kind::Point, pointGenus);
    storeU16(&longer[16], 65535);
    EXPECT_EQ(readRecord(longer, head), 0);
    EXPECT_FLOAT_EQ(head.opacity, 1.0f);
    // Four bytes too many bring a warning, but the known fields are still read.
    longer.resize(32, 0);
    EXPECT_EQ(readRecord(longer, head), kResultReadWithWarning);
    EXPECT_FLOAT_EQ(head.opacity, 1.0f);

    Bytes hidden = headerRecord(0, kind::Point, pointGenus);
    // An unknown hidden state is read as hidden by the user, with a warning; 7 further down goes
    // the same way.
    storeU16(&hidden[2], 9);
    EXPECT_EQ(readRecord(hidden, head), kResultReadWithWarning);
    EXPECT_EQ(head.hidden, kHiddenByUser);

    Bytes badStyle = headerRecord(0, kind::Point, pointGenus);
    // Width 3, pattern 4, size 1: pattern 4 is out of range and becomes solid. The reads before
    // left pattern 1 in head, so solid must come from this one.
    storeU16(&badStyle[10], 0x0143);
    EXPECT_EQ(readRecord(badStyle, head), kResultReadWithWarning);
    EXPECT_EQ(head.linePattern, kSolidLine);

    // Bit 12 set over fields in range: the fields are kept, the word is odd.
    Bytes topBit = headerRecord(0, kind::Point, pointGenus);
    storeU16(&topBit[10], 0x1212);
    EXPECT_EQ(readRecord(topBit, head), kResultReadWithWarning);
    EXPECT_EQ(head.lineWidth, 2);
    EXPECT_EQ(head.linePattern, 1);
    EXPECT_EQ(head.pointSize, 2);

    storeU16(&hidden[2], 7);
    EXPECT_EQ(readRecord(hidden, head), kResultReadWithWarning);
    EXPECT_EQ(head.hidden, kHiddenByUser);
}

TEST_F(ObjectHeaderTest, StoredIdsAreCheckedBeforeAnyTableIsRead) {
    const auto midpointId = static_cast<std::uint16_t>(constraintStoredId(constraint::Midpoint));
    const auto pointGenus = static_cast<std::uint16_t>(genusStoredId(genus::Point));
    struct Case {
        std::uint16_t constraintId, kindId, genusId;
        int result;
        std::int32_t genus;
    };
    // Genus 0xffff and 101 are unknown and give way to the constraint's own genus. An unknown
    // constraint (0xffff, 128) or kind (20, 0xffff) skips the object, though a known genus is
    // still filled in. In the last row the constraint is unknown too, so there is nothing to fall
    // back on and kNoGenus remains.
    const Case cases[] = {
        {midpointId, kind::Point, 0xffff, 0, genus::Midpoint},  // no genus: the constraint's
        {midpointId, kind::Point, 101, 0, genus::Midpoint},
        {0xffff, kind::Point, pointGenus, kHeaderObjectSkipped, genus::Point},
        {128, kind::Point, pointGenus, kHeaderObjectSkipped, genus::Point},
        {midpointId, 20, pointGenus, kHeaderObjectSkipped, genus::Point},
        {midpointId, 0xffff, pointGenus, kHeaderObjectSkipped, genus::Point},
        {0xffff, kind::Point, 0xffff, kHeaderObjectSkipped, kNoGenus},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.constraintId << " " << c.kindId << " " << c.genusId);
        GObjHead head;
        EXPECT_EQ(readRecord(headerRecord(c.constraintId, c.kindId, c.genusId), head), c.result);
        EXPECT_EQ(head.genus, c.genus);
    }
}

// The first constraint whose stored id lies above `limit`.
ConstraintId constraintStoredAbove(std::int32_t limit) {
    // Goes by model id, not stored id, so the match need not be the nearest above limit. The table
    // below needs the match above 74 to be one that format 3 still accepts.
    for (ConstraintId c = 0; c < kConstraintCount; ++c) {
        if (constraintStoredId(c) > limit) {
            return c;
        }
    }
    return kUnknownConstraint;
}

// The first genus stored above `limit`, other than the two older formats
// write in another form.
GenusId genusStoredAbove(std::int32_t limit) {
    for (GenusId g = 0; g < kGenusCount; ++g) {
        const std::int32_t stored = genusStoredId(g);
        // Older formats rewrite 92 as 63 and 98 as 78 instead of refusing them. If 92 came back
        // for limit 84, the format 3 row that expects kResultNotWritable would get 0.
        if (stored > limit && stored != 92 && stored != 98 && stored < kGenusStoredIdLimit) {
            return g;
        }
    }
    return kNoGenus;
}

TEST_F(ObjectHeaderTest, OlderFormatsRefuseWhatTheyCannotHold) {
    struct Case {
        std::int32_t format;
        ConstraintId constraint;
        KindId kind;
        GenusId genus;
        int result;
        // The id expected at offset 8. In refused rows it is a filler 0 and is not compared.
        std::int32_t storedGenus;
    };
    // Some rows show a limit from both sides: a constraint above 74 is refused in format 1 and
    // accepted in 3, and one above 92 is refused in 3 as well. Drawing turns from 98 into 78 with
    // a reported loss, while 92 turns into 63 with result 0.
    const Case cases[] = {
        {1, constraintStoredAbove(74), kind::Point, genus::Point, kResultNotWritable, 0},
        {3, constraintStoredAbove(74), kind::Point, genus::Point, 0, genusStoredId(genus::Point)},
        {3, constraintStoredAbove(92), kind::Point, genus::Point, kResultNotWritable, 0},
        {1, constraint::Free, kind::Table, genus::Table, kResultNotWritable, 0},
        {3, constraint::Free, kind::Table, genus::Table, 0, genusStoredId(genus::Table)},
        {3, constraint::Free, kind::AngleMarker, genus::AngleMarker, kResultNotWritable, 0},
        {3, constraint::Free, kind::Picture, genus::Drawing, kResultWrittenWithLoss, 78},
        {5, constraint::Free, kind::Picture, genus::Drawing, 0, 98},
        {1, constraint::Free, kind::Point, genusStoredAbove(63), kResultNotWritable, 0},
        {3, constraint::Free, kind::Point, genusStoredAbove(63), 0, genusStoredId(genusStoredAbove(63))},
        {3, constraint::Free, kind::Point, genusStoredAbove(84), kResultNotWritable, 0},
        {1, constraint::Free, kind::Point, genusFromStoredId(92), 0, 63},
        {3, constraint::Free, kind::Point, genusFromStoredId(92), 0, 63},
        {1, constraint::Free, kind::Arc, genus::SimpleArc, kResultNotWritable, 0},
        {4, constraint::Free, kind::Arc, genus::SimpleArc, 0, genusStoredId(genus::SimpleArc)},
        {5, kUnknownConstraint, kind::Point, genus::Point, kResultNotWritable, 0},
        {5, constraint::Free, kUnknownKind, genus::Point, kResultNotWritable, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.format << " " << c.constraint << " " << c.kind);
        GObjHead head;
        head.constraint = c.constraint;
        head.kind = c.kind;
        head.genus = c.genus;
        Bytes bytes;
        EXPECT_EQ(writeRecord(head, c.format, bytes), c.result);
        if (c.result != kResultNotWritable) {
            EXPECT_EQ(loadU16(&bytes[8]), c.storedGenus);
        }
    }
    GObjHead hidden = styledCircle();
    // An unknown hidden state is replaced on writing as on reading, but the result reports a loss
    // instead of a warning.
    hidden.hidden = 9;
    Bytes bytes;
    EXPECT_EQ(writeRecord(hidden, 1, bytes), kResultWrittenWithLoss);
    EXPECT_EQ(loadU16(&bytes[2]), kHiddenByUser);
}

TEST_F(ObjectHeaderTest, MeasuringGivesTheFormatsSize) {
    GObjHead head;
    // One transfer serves all formats, so each call must set length afresh: after 12 for format 1
    // it has to be 16 for format 2, not 28.
    RecordTransfer transfer;
    transfer.mode = TransferMode::Measure;
    // The first element names std::pair and so fixes the list's type; the bare braces after it are
    // converted to that type.
    for (auto [format, size] : {std::pair{1, 12u}, {2, 16u}, {4, 16u}, {5, 28u}, {6, 28u}}) {
        transfer.layoutFormat = format;
        EXPECT_EQ(transferObjectHeader(transfer, head), 0);
        EXPECT_EQ(transfer.length, size);
    }
}

}  // namespace
}  // namespace trellion
