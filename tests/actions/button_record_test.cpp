// The stored form of a button (record 2310), byte for byte, and what a
// damaged or unusual body reads as.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "actions/buttons/button_address.h"
#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "actions/buttons/button_record.h"
#include "motion_fixture.h"

namespace trellion::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// The old address is freed first because the copy overwrites the pointer that owned it, so the
// helper can be called again on the same button. The fatal assertion returns only from this
// helper; the calling test carries on.
void copyButtonAddressInto(GObj* link, std::u16string_view address) {
    freeButtonAddress(&buttonData(link).linkAddress);
    ASSERT_TRUE(copyButtonAddress(address, &buttonData(link).linkAddress));
}

class ButtonRecordTest : public MotionTest {
  protected:
    // Only a non-fatal check guards the result, so a failed creation is recorded and the null
    // pointer still reaches the caller.
    GObj* button(std::int32_t type) {
        GObj* made = createActionButton(type, 0, 0, nullptr, false);
        EXPECT_NE(made, nullptr);
        return made;
    }
    // Runs the writer twice over the same object: a measuring pass yields the length, then a
    // writing pass fills a buffer of exactly that size. A button that cannot be stored in this
    // format stops after the first pass with empty bytes; otherwise `code` ends up holding the
    // result of the second pass.
    static Bytes written(GObj* obj, std::int32_t format, VqdErrTag* code) {
        RecordTransfer measure;
        measure.mode = TransferMode::Measure;
        measure.layoutFormat = format;
        *code = streamButtonKindData(measure, obj);
        if (*code == kResultNotWritable) {
            return {};
        }
        // The 0xEE filler makes a byte the writer counts but never sets differ from an expected
        // zero.
        Bytes out(measure.length, 0xEE);
        RecordTransfer write = measure;
        write.mode = TransferMode::Write;
        write.output = out.data();
        // The length goes in as the room available and comes back as the bytes written, which the
        // resize below relies on.
        write.length = out.size();
        *code = streamButtonKindData(write, obj);
        out.resize(write.length);
        return out;
    }
    // The mode is left at its default, which has to be the reading one. The transfer borrows the
    // body's memory, so the body must outlive the call.
    static VqdErrTag read(GObj* obj, const Bytes& body, std::int32_t format = 5) {
        RecordTransfer transfer;
        transfer.input = body.data();
        transfer.length = body.size();
        transfer.layoutFormat = format;
        return streamButtonKindData(transfer, obj);
    }
    // The frame is laid out after both coordinates are set, since it is derived from them.
    static void place(GObj* obj, std::int16_t x, std::int16_t y) {
        buttonData(obj).x = x;
        buttonData(obj).y = y;
        layoutButtonFrame(obj);
    }
};

// A little-endian body from 16- and 32-bit fields.
struct BodyBuilder {
    Bytes bytes;
    // Low byte first: 2310 is 0x0906 and goes out as 06 09.
    BodyBuilder& u16(std::uint16_t v) {
        bytes.push_back(static_cast<std::uint8_t>(v));
        bytes.push_back(static_cast<std::uint8_t>(v >> 8));
        return *this;
    }
    // The low half goes first, so 2310 becomes 06 09 00 00.
    BodyBuilder& u32(std::uint32_t v) { return u16(static_cast<std::uint16_t>(v)).u16(static_cast<std::uint16_t>(v >> 16)); }
    BodyBuilder& raw(std::initializer_list<std::uint8_t> more) {
        bytes.insert(bytes.end(), more);
        return *this;
    }
};

// Three 32-bit head fields (12 bytes) and six 16-bit ones (12 bytes) make 24 bytes. `total` counts
// the head too, `fixed` only what follows it up to the address; neither is checked here, so a case
// can pass sizes that contradict the bytes.
Bytes fixedBody(std::uint32_t total, std::uint32_t fixed, std::uint16_t type, std::uint16_t flags) {
    return BodyBuilder{}.u32(2310).u32(total).u32(fixed).u16(type).u16(flags).u16(9).u16(3).u16(40).u16(50).bytes;
}

TEST_F(ButtonRecordTest, WritesTheFixedPartAndTheAddressByteForByte) {
    GObj* hide = button(button_type::Hide);
    // The negative coordinate checks the two's complement form: -2 is stored as 0xFFFE.
    place(hide, 40, -2);
    buttonData(hide).buttonFlags = 5;
    buttonData(hide).buttonParam = 0x1234;
    buttonData(hide).linkId = 7;
    VqdErrTag code = 0;
    EXPECT_EQ(written(hide, 5, &code),
              BodyBuilder{}.u32(2310).u32(24).u32(12).u16(0).u16(5).u16(0x1234).u16(7).u16(40).u16(0xFFFE).bytes);
    EXPECT_EQ(code, 0);

    // The address as a stored string (length, bytes, zero, pad to even),
    // counted up to a multiple of 4: 2 + 9 + 1 = 12 bytes.
    GObj* link = button(button_type::LinkToAddress);
    ASSERT_EQ(buttonData(link).buttonType, button_type::LinkToAddress);
    copyButtonAddressInto(link, u"http://ab");
    place(link, 1, 2);
    EXPECT_EQ(written(link, 5, &code),
              BodyBuilder{}.u32(2310).u32(36).u32(12).u16(6).u16(0).u16(0).u16(0).u16(1).u16(2)
                  .u16(9).raw({'h', 't', 't', 'p', ':', '/', '/', 'a', 'b', 0}).bytes);
    EXPECT_EQ(code, 0);
    // An address of 10 bytes: 2 + 10 + 1 + pad = 14, stored in 16.
    copyButtonAddressInto(link, u"http://abc");
    EXPECT_EQ(written(link, 5, &code).size(), 24u + 16u);
}

TEST_F(ButtonRecordTest, ThePreviousFormatKeepsTheBareFixedPartOfTheFirstSixTypes) {
    const struct {
        std::int32_t type;
        VqdErrTag code;
        std::size_t size;
    } cases[] = {
        {button_type::Hide, 0, 12},        {button_type::LinkToPage, 0, 12},
        {button_type::LinkToAddress, 13, 0}, {button_type::Presentation, 13, 0},
        {button_type::Sound, 13, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        GObj* obj = button(button_type::Hide);
        // Only the type field changes, so the outcome depends on the type alone and not on how
        // such a button is created.
        buttonData(obj).buttonType = c.type;
        VqdErrTag code = 0;
        EXPECT_EQ(written(obj, 4, &code).size(), c.size);
        EXPECT_EQ(code, c.code);
    }
    GObj* obj = button(button_type::Hide);
    // No tag or sizes here, just the six fields in order: type 1, flags 2, parameter 3, link 4, x
    // 5, y 6. The distinct values show a swapped field at once.
    const Bytes bare = BodyBuilder{}.u16(1).u16(2).u16(3).u16(4).u16(5).u16(6).bytes;
    EXPECT_EQ(read(obj, bare, 4), 0);
    EXPECT_EQ(buttonData(obj).buttonType, 1);
    EXPECT_EQ(buttonData(obj).linkId, 4);
    EXPECT_EQ(obj->screenBox.left, 5);
}

TEST_F(ButtonRecordTest, ReadsEveryStorageRuleOfTheBody) {
    // The sizes agree with the bytes, 12 + 16 = 28, so the four extra bytes give the milder code 4
    // and not 40.
    Bytes extraFixed = fixedBody(28, 16, 0, 1);
    extraFixed.insert(extraFixed.end(), {0, 0, 0, 0});
    Bytes trailing = fixedBody(28, 12, 0, 1);
    trailing.insert(trailing.end(), {1, 2, 3, 4});
    Bytes wrongTag = fixedBody(24, 12, 0, 1);
    // Changing the low byte turns the tag 0x0906 into 0x0907.
    wrongTag[0] = 7;
    // The address claims 200 bytes in a record of 36.
    Bytes longAddress = fixedBody(36, 12, 6, 0);
    // The builder works on a copy. Its 2 + 10 bytes bring the body to the declared 36, so only the
    // claimed string length is wrong.
    BodyBuilder tail{longAddress};
    tail.u16(200).raw({'h', 't', 't', 'p', ':', '/', '/', 'x', 0, 0});
    // A stored string without its zero byte within the record.
    Bytes unterminated = fixedBody(32, 12, 6, 0);
    BodyBuilder open{unterminated};
    // 24 + 2 + 6 fills the declared 32 bytes exactly, leaving no room for the terminating zero.
    open.u16(6).raw({'m', 'a', 'i', 'l', 't', 'o'});
    const struct {
        const char* name;
        Bytes body;
        VqdErrTag code;
    } cases[] = {
        {"plain", fixedBody(24, 12, 0, 1), 0},
        {"longer fixed part", extraFixed, 4},
        {"bytes after the fixed part", trailing, 4},
        {"shorter fixed part", fixedBody(24, 8, 0, 1), 40},
        {"fixed part past the end", fixedBody(24, 16, 0, 1), 40},
        {"total past the record", fixedBody(40, 12, 0, 1), 40},
        {"no tag", wrongTag, 40},
        {"short head", Bytes{0x06, 0x09, 0, 0}, 40},
        {"unknown type", fixedBody(24, 12, 10, 0), 12},
        {"address longer than the record", tail.bytes, 40},
        {"address without its zero", open.bytes, 40},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh button for each case keeps a rejected body from influencing the next one.
        GObj* obj = button(button_type::Hide);
        EXPECT_EQ(read(obj, c.body), c.code);
    }
}

TEST_F(ButtonRecordTest, ReadRecordFillsTheButtonAndAnOlderPageIndexBecomesPageZero) {
    GObj* obj = button(button_type::Hide);
    // Stored type 5 reads as a page link, and its flags field of 0xFFFF comes back as 0 while the
    // other fields keep their values.
    ASSERT_EQ(read(obj, fixedBody(24, 12, 5, 0xFFFF)), 0);
    const ButtonKindData& data = buttonData(obj);
    EXPECT_EQ(data.buttonType, button_type::LinkToPage);
    EXPECT_EQ(data.buttonFlags, 0);
    EXPECT_EQ(data.buttonParam, 9);
    EXPECT_EQ(data.linkId, 3);
    EXPECT_EQ(obj->screenBox.left, 40);
    EXPECT_EQ(obj->screenBox.top, 50);

    // A read and written address comes back the same.
    GObj* link = button(button_type::LinkToAddress);
    copyButtonAddressInto(link, u"mailto:x@y.org");
    VqdErrTag code = 0;
    const Bytes stored = written(link, 5, &code);
    // Starting from a Hide button proves that both the type and the address come from the record.
    GObj* again = button(button_type::Hide);
    ASSERT_EQ(read(again, stored), 0);
    EXPECT_EQ(std::u16string(buttonData(again).linkAddress), u"mailto:x@y.org");
    // Writing again also covers the padding: 2 + 14 + 1 = 17 bytes are stored in 20, for a record
    // of 44.
    EXPECT_EQ(written(again, 5, &code), stored);
}

}  // namespace
}  // namespace trellion::testing
