/*
 * Streams captions out to records and back, comparing the results as bytes or as markup. The
 * helper write() runs streamCaptionRecord twice, first to measure and then to fill a buffer of
 * that length, while read() feeds it bytes from write() or from the hand-built record(). Damaged
 * bytes, refused memory and oversized text must end in a result code. The last two tests turn to
 * OldReaderCaptionScope, which alters a caption while the scope lives and depends on a flag in the
 * kind table.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../caption_fixture.h"
#include "core/encodings/text_encoding.h"
#include "core/memory/memory_reserve.h"
#include "core/streams/byte_order.h"
#include "mathtext/captions/caption_old_reader.h"
#include "mathtext/captions/caption_record.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/model_test_support.h"
#include "model/objects/kind_tables/kind_class.h"
#include "model/objects/storage/record_transfer.h"
#include "support/sketch_construction.h"
#include "../../support/refusal_rounds.h"

namespace trellion::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& out, unsigned v) {
    out.push_back(static_cast<std::uint8_t>(v & 0xFF));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void put32(Bytes& out, std::uint32_t v) {
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

// A record as documents hold it: header, origin, text part.
Bytes record(std::string_view text, std::uint32_t size = 0, std::uint32_t tag = 2300) {
    Bytes out;
    // Sixteen bytes of header and origin, then a two-byte length, the text and its zero, rounded
    // up to an even count. A text of 7 characters takes 2 + 7 + 1 = 10, so the record has 26 bytes
    // and is not padded further to a multiple of 4.
    const std::size_t body = 16 + ((2 + text.size() + 1 + 1) & ~std::size_t{1});
    put32(out, tag);
    // A given size changes this field alone and not the bytes that follow, which lets a test make
    // the header disagree with the data. Zero stands for the true size.
    put32(out, size != 0 ? size : static_cast<std::uint32_t>(body));
    put32(out, 4);
    put16(out, 30);
    put16(out, 40);
    put16(out, static_cast<unsigned>(text.size()));
    out.insert(out.end(), text.begin(), text.end());
    out.push_back(0);
    out.resize(body, 0);
    return out;
}

class CaptionRecordTest : public CaptionTest {
  protected:
    // Returns no bytes if measuring ends in an error code. A result below kFirstErrorCode lets the
    // write pass go on, and that pass then sets the result.
    Bytes write(GObj* obj, std::int32_t layout, int encoding, VqdErrTag* result) {
        RecordTransfer measure;
        measure.mode = TransferMode::Measure;
        measure.layoutFormat = layout;
        measure.textEncoding = encoding;
        *result = streamCaptionRecord(measure, obj);
        if (*result >= kFirstErrorCode) {
            return {};
        }
        // The 0xEE filling exposes bytes the write pass skips: padding left alone would not read
        // as zero.
        Bytes out(measure.length, 0xEE);
        RecordTransfer transfer = measure;
        transfer.mode = TransferMode::Write;
        transfer.output = out.data();
        *result = streamCaptionRecord(transfer, obj);
        EXPECT_EQ(transfer.length, out.size());
        return out;
    }
    VqdErrTag read(GObj* obj, const Bytes& bytes, std::int32_t layout, int encoding = 9) {
        auto exact = exactCopy(bytes);
        RecordTransfer transfer;
        transfer.mode = TransferMode::Read;
        transfer.input = exact.get();
        transfer.length = bytes.size();
        transfer.layoutFormat = layout;
        transfer.textEncoding = encoding;
        return streamCaptionRecord(transfer, obj);
    }
    std::string text(const GObj* obj) { return narrow(writeMarkup(textData(obj).tree)); }
};

TEST_F(CaptionRecordTest, WritesHeaderMarkupZeroAndPaddingAndReadsThemBack) {
    // The texts grow by one character at a time, so the number of zeros needed to reach a multiple
    // of 4 varies between them.
    for (std::u16string_view markup : {u"<T2xab>", u"<T3xabc>", u"<T4xabcd>"}) {
        GObj* obj = caption(markup, 30, 40, 150);
        VqdErrTag result = 0;
        const Bytes bytes = write(obj, 5, kUtf8TextEncoding, &result);
        ASSERT_EQ(result, 0);
        const std::string stored = narrow(writeMarkup(textData(obj).tree));
        ASSERT_GE(bytes.size(), 19 + stored.size());
        EXPECT_EQ(loadU32(bytes.data()), 2300u);
        EXPECT_EQ(loadU32(bytes.data() + 4), bytes.size());  // the size counts the padding
        EXPECT_EQ(bytes.size() % 4, 0u);
        EXPECT_EQ(loadU32(bytes.data() + 8), 4u);
        EXPECT_EQ(loadU16(bytes.data() + 12), 30);
        EXPECT_EQ(loadU16(bytes.data() + 14), 40);
        EXPECT_EQ(loadU16(bytes.data() + 16), stored.size());
        EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 18 + stored.size()), stored);
        for (std::size_t i = 18 + stored.size(); i < bytes.size(); ++i) {
            EXPECT_EQ(bytes[i], 0) << i;
        }
        GObj* copy = caption(u"", 0, 0);
        EXPECT_EQ(read(copy, bytes, 5), 0);
        EXPECT_EQ(text(copy), stored);
        EXPECT_EQ(copy->screenBox.left, 30);
        EXPECT_EQ(copy->screenBox.top, 40);
        VqdErrTag again = 0;
        EXPECT_EQ(write(copy, 5, kUtf8TextEncoding, &again), bytes);
    }
}

TEST_F(CaptionRecordTest, SizeWithoutTheFinalPaddingReadsToo) {
    // 16 + even(2 + 8 + 1) = 28 counts no padding; 28 is already a multiple
    // of 4, so take a text whose part ends two bytes short of one.
    const std::string markup = "<VL<T2xab>>";
    // The 11 characters give 16 + 14 = 30 bytes, and 30 is what the size field holds. The buffer
    // is then lengthened to captionRecordEnd without touching that field.
    Bytes bytes = record(markup);
    const std::uint32_t unpadded = static_cast<std::uint32_t>(bytes.size());
    ASSERT_NE(unpadded % 4, 0u);
    bytes.resize(captionRecordEnd(unpadded), 0);
    GObj* obj = caption(u"");
    EXPECT_EQ(read(obj, bytes, 5), 0);
    EXPECT_EQ(text(obj), narrow(writeMarkup(parseOrNull(widen(markup)).get())));
    EXPECT_EQ(captionRecordEnd(unpadded), bytes.size());
}

TEST_F(CaptionRecordTest, VersionTwoHoldsPlainTextOneLinePerLine) {
    GObj* obj = caption(u"");
    EXPECT_EQ(read(obj, record("first\r\nsecond"), 2), 0);
    EXPECT_EQ(textLineCount(obj), 2);
    GObj* plain = caption(u"<T5xhello>");
    VqdErrTag result = 0;
    const Bytes bytes = write(plain, 2, kUtf8TextEncoding, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(std::string(bytes.begin() + 18, bytes.begin() + 23), "hello");
}

TEST_F(CaptionRecordTest, DamagedRecordsGiveTheirCodes) {
    struct Case {
        const char* what;
        Bytes bytes;
        std::int32_t layout;
        VqdErrTag expected;
    };
    Bytes longText = record("<T2xab>");
    longText[16] = 200;  // n reaches past the size
    Bytes shortRecord = record("<T2xab>");
    shortRecord.resize(17);
    // Wrong framing gives 40, markup that does not parse gives 12, and bytes that cannot be turned
    // into characters give 9. The two wrong sizes miss on either side: 400 runs beyond the 26
    // bytes present, and 20 stops before the text ends at 25.
    const Case cases[] = {
        {"empty", {}, 5, 40},
        {"short", shortRecord, 5, 40},
        {"other tag", record("<T2xab>", 0, 2301), 5, 40},
        {"size past the end", record("<T2xab>", 400), 5, 40},
        {"size before the text end", record("<T2xab>", 20), 5, 40},
        {"length past the size", longText, 5, 40},
        {"unclosed markup", record("<T2xab"), 5, 12},
        {"not markup", record("hello"), 5, 12},
        {"bytes without characters", record("<T2x\xff\xfe>"), 5, 9},
    };
    for (const Case& c : cases) {
        GObj* obj = caption(u"<T2xok>");
        EXPECT_EQ(read(obj, c.bytes, c.layout), c.expected) << c.what;
        if (c.expected >= kFirstErrorCode) {
            EXPECT_EQ(text(obj), narrow(writeMarkup(textData(obj).tree))) << c.what;
        }
    }
}

TEST_F(CaptionRecordTest, RefusedMemoryGives100AndLeavesTheText) {
    const Bytes bytes = record("<VL<T2xab><T2xcd>>");
    GObj* obj = caption(u"<T2xok>");
    const std::string before = text(obj);
    bool taken = false;
    // Round n grants the first n heap requests and refuses the rest, so the failure moves one
    // allocation further until the read gets through. The same caption serves all rounds, so a
    // change left by a refused read would show against the text noted before.
    for (int refuseFrom = 0; refuseFrom < testing::kMostRefusalRounds; ++refuseFrom) {
        int requests = 0;
        setHeapRefusalHook([&](std::size_t) { return requests++ >= refuseFrom; });
        const VqdErrTag result = read(obj, bytes, 5);
        // Removed at once, because the hook refers to requests, which ends with the round, and the
        // comparison below may need memory itself.
        setHeapRefusalHook(nullptr);
        if (result == 0) {
            taken = true;
            break;
        }
        EXPECT_EQ(result, kResultOutOfMemory);
        EXPECT_EQ(text(obj), before);
    }
    EXPECT_TRUE(taken) << "the record never got all it needs";
}

TEST_F(CaptionRecordTest, TooLongATextIsRefusedAndCharactersWithoutAFormAreReported) {
    GObj* obj = caption(u"");
    std::u16string run(0x8000, u'a');
    // Run lengths in the markup are hexadecimal, so T8000 covers the 0x8000 characters of run. Two
    // runs make 65536 characters, one more than the 16-bit length field can hold even before the
    // markup around them. No bytes come back, so the refusal happens in the measuring pass.
    std::u16string markup = u"<VL<T8000x" + run + u"><T8000x" + run + u">>";
    setText(obj, markup);
    VqdErrTag result = 0;
    EXPECT_TRUE(write(obj, 5, kUtf8TextEncoding, &result).empty());
    EXPECT_EQ(result, kResultCaptionTooLong);

    setText(obj, u"<T1x\u03b8>");
    write(obj, 2, kFallbackTextEncoding, &result);
    EXPECT_EQ(result, kResultCharactersLost);
}

TEST_F(CaptionRecordTest, OldReadersKeepReferencesToTheKindsTheyKnow) {
    for (KindId kind = 0; kind < kKindCount; ++kind) {
        // Rests on the numeric order of the kinds: one numbered after Table must lack the flag,
        // and Map is the one exception before it.
        const bool known = kind <= kind::Table && kind != kind::Map;
        EXPECT_EQ((kindClass(kind).kindFlags & kKindFlagCaptionParentCheck) != 0, known) << kind;
    }
}

TEST_F(CaptionRecordTest, OldReadersGetAFreeCaptionAndTheParentsComeBack) {
    // As if points were a kind old readers cannot show.
    kindClassForSetup(kind::Point).kindFlags &= ~kKindFlagCaptionParentCheck;
    GObj* point = freePointInSketch(10, 10);
    GObj* obj = caption(u"<T2xab>");
    obj->constraint = constraint::CompositeText;
    obj->genus = genus::CompositeText;
    listAppendPointer(&obj->parents, point);
    listAppendPointer(&point->children, obj);
    // Keeps the list handle itself: the scope must give back the same list, not a new one with
    // equal contents.
    const ListRef parents = obj->parents;
    {
        OldReaderCaptionScope scope(obj, 4);
        EXPECT_EQ(scope.result(), kResultWrittenWithLoss);
        EXPECT_EQ(obj->constraint, constraint::Free);
        EXPECT_EQ(obj->genus, genus::Caption);
        EXPECT_EQ(obj->parents, 0u);
    }
    EXPECT_EQ(obj->constraint, constraint::CompositeText);
    EXPECT_EQ(obj->genus, genus::CompositeText);
    EXPECT_EQ(obj->parents, parents);
    {
        OldReaderCaptionScope newer(obj, 5);
        EXPECT_EQ(newer.result(), 0);
        // With the flag set again, layout 4 keeps the parents too. This also undoes the change
        // made to the kind table at the start of the test.
        kindClassForSetup(kind::Point).kindFlags |= kKindFlagCaptionParentCheck;
        OldReaderCaptionScope knows(obj, 4);
        EXPECT_EQ(knows.result(), 0);
        EXPECT_EQ(obj->parents, parents);
    }
}

}  // namespace
}  // namespace trellion::testing
