// Small enhanced and Windows metafiles built record by record, one feature
// each, for the metafile reader's table of pictures and its fuzz seeds.
#pragma once

#include <cstdint>
#include <array>
#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace trellion::testing {

using Bytes = std::vector<std::uint8_t>;

// Keeps the low 16 bits and drops the rest, low byte first: 0x1234 gives 34 12. A negative
// coordinate cast to unsigned comes out as its two's complement.
inline void putU16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void putU32(Bytes& b, std::uint32_t v) {
    putU16(b, v & 0xFFFF);
    putU16(b, v >> 16);
}
inline void putI32(Bytes& b, std::int32_t v) { putU32(b, static_cast<std::uint32_t>(v)); }
inline void putF32(Bytes& b, float v) {
    std::uint32_t u = 0;
    std::memcpy(&u, &v, 4);
    putU32(b, u);
}
// Overwrites four bytes already in the buffer, for sizes known only at the end; `at + 3` must lie
// inside it, as nothing is checked here.
inline void setU32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) {
        b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    }
}

// Red is the low byte, so rgb(255, 128, 0) is 0x0080FF. Each part must be 0 to 255, or it spills
// into its neighbour.
inline std::uint32_t rgb(int r, int g, int b) {
    return static_cast<std::uint32_t>(r | (g << 8) | (b << 16));
}

// A packed 24-bit DIB of a w × h colour ramp (bottom-up), header first.
inline Bytes rampDib(int w, int h) {
    // Both w and h must be at least 2, as the ramps divide by w - 1 and h - 1.
    Bytes d;
    putU32(d, 40);
    putI32(d, w);
    putI32(d, h);
    putU16(d, 1);
    putU16(d, 24);
    for (int i = 0; i < 6; ++i) putU32(d, 0);
    // Rows are padded to a multiple of four bytes: 5 pixels take 15 bytes, so the row is 16 and
    // its last byte 0.
    const int row = (w * 3 + 3) / 4 * 4;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < row; ++x) {
            const int px = x / 3;
            const int c = x % 3;
            // Bytes go blue, green, red: blue rises with y, green rises from left to right, and
            // red falls from 255 to 0.
            d.push_back(x >= w * 3 ? 0
                                   : static_cast<std::uint8_t>(c == 0   ? 255 * y / (h - 1)
                                                               : c == 1 ? 255 * px / (w - 1)
                                                                        : 255 - 255 * px / (w - 1)));
        }
    }
    return d;
}

// A bitmap of `bits` per pixel, one byte a pixel value given, `w` wide and
// one row a string of `rows` (bottom row first), with the given colour
// table; a core header (of 12 bytes, table entries of 3) when `core`.
inline Bytes indexedDib(int bits, const std::vector<std::vector<std::uint8_t>>& rows,
                        const std::vector<std::uint32_t>& table, std::uint32_t used,
                        bool core = false) {
    // The first row sets the width; the others must be at least as long, and `rows` must not be
    // empty.
    const int w = static_cast<int>(rows.front().size());
    Bytes d;
    if (core) {
        putU32(d, 12);
        putU16(d, static_cast<std::uint32_t>(w));
        putU16(d, static_cast<std::uint32_t>(rows.size()));
        putU16(d, 1);
        putU16(d, static_cast<std::uint32_t>(bits));
    } else {
        putU32(d, 40);
        putI32(d, w);
        putI32(d, static_cast<std::int32_t>(rows.size()));
        putU16(d, 1);
        putU16(d, static_cast<std::uint32_t>(bits));
        for (int i = 0; i < 4; ++i)
            putU32(d, 0);
        putU32(d, used);
        putU32(d, 0);
    }
    for (const std::uint32_t entry : table) {
        d.push_back(static_cast<std::uint8_t>(entry >> 16));  // blue, green, red
        d.push_back(static_cast<std::uint8_t>(entry >> 8));
        d.push_back(static_cast<std::uint8_t>(entry));
        if (!core)
            d.push_back(0);
    }
    for (const auto& row : rows) {
        Bytes packed((static_cast<std::size_t>(w * bits) + 31) / 32 * 4, 0);
        for (int x = 0; x < w; ++x) {
            const int bit = x * bits;
            // The leftmost pixel takes the highest bits: at 4 bits, x = 2 starts at bit 8, so it
            // goes into byte 1 shifted by 4, and x = 3 into the same byte shifted by 0. Values
            // must fit in `bits`, and `bits` must divide 8.
            packed[static_cast<std::size_t>(bit / 8)] |=
                static_cast<std::uint8_t>(row[static_cast<std::size_t>(x)] << (8 - bits - bit % 8));
        }
        d.insert(d.end(), packed.begin(), packed.end());
    }
    return d;
}

// Records of an enhanced metafile; finish() gives the file.
class EmfBuilder {
  public:
    // bounds in device pixels; the reference device `devW` × `devH` pixels
    // over `mmW` × `mmH` millimetres; the frame in 0.01 mm.
    EmfBuilder(int w, int h, int devW = 960, int devH = 960, int mmW = 254, int mmH = 254)
        : w_(w), h_(h), devW_(devW), devH_(devH), mmW_(mmW), mmH_(mmH) {}

    EmfBuilder& frame(int l, int t, int r, int b) {
        frame_ = {l, t, r, b};
        customFrame_ = true;
        return *this;
    }

    EmfBuilder& record(std::uint32_t type, const Bytes& params) {
        Bytes r;
        putU32(r, type);
        putU32(r, static_cast<std::uint32_t>(8 + params.size()));
        r.insert(r.end(), params.begin(), params.end());
        while (r.size() % 4 != 0) r.push_back(0);
        // The size counts the padding: 3 characters of text make 76 + 6 = 82 bytes, stored as 84.
        setU32(r, 4, static_cast<std::uint32_t>(r.size()));
        body_.insert(body_.end(), r.begin(), r.end());
        ++records_;
        return *this;
    }
    // Objects: pen (style, width, colour), brush (style, colour, hatch).
    EmfBuilder& pen(std::uint32_t slot, std::uint32_t style, int width, std::uint32_t colour) {
        Bytes p;
        putU32(p, slot);
        putU32(p, style);
        putI32(p, width);
        putI32(p, 0);
        putU32(p, colour);
        // The header's handle count must cover the highest slot, and slot 0 is the metafile's own,
        // so the count starts at 1: slot 3 makes it 4.
        handles_ = std::max(handles_, slot + 1);
        return record(38, p);
    }
    EmfBuilder& brush(std::uint32_t slot, std::uint32_t style, std::uint32_t colour,
                      std::uint32_t hatch = 0) {
        Bytes p;
        putU32(p, slot);
        putU32(p, style);
        putU32(p, colour);
        putU32(p, hatch);
        handles_ = std::max(handles_, slot + 1);
        return record(39, p);
    }
    EmfBuilder& font(std::uint32_t slot, int height, int weight, bool italic, const char* face,
                     int escapement = 0) {
        Bytes p;
        putU32(p, slot);
        putI32(p, height);
        putI32(p, 0);
        putI32(p, escapement);
        // Orientation, given the same angle as the escapement so that the letters turn with their
        // line.
        putI32(p, escapement);
        putI32(p, weight);
        p.push_back(italic ? 1 : 0);
        for (int i = 0; i < 7; ++i) p.push_back(0);
        for (int i = 0; i < 32; ++i) {
            // The face name fills 32 two-byte characters, zero padded; one of 31 or fewer keeps
            // its ending zero.
            putU16(p, i < static_cast<int>(std::strlen(face)) ? static_cast<std::uint8_t>(face[i]) : 0);
        }
        handles_ = std::max(handles_, slot + 1);
        return record(82, p);
    }
    EmfBuilder& select(std::uint32_t slot) { return u32(37, slot); }
    EmfBuilder& u32(std::uint32_t type, std::uint32_t v) {
        Bytes p;
        putU32(p, v);
        return record(type, p);
    }
    // A 16-bit poly record (polygon 86, polyline 87, polybezier 85, polybezierto 88).
    EmfBuilder& poly16(std::uint32_t type, std::initializer_list<std::pair<int, int>> pts) {
        Bytes p;
        bounds(p);
        putU32(p, static_cast<std::uint32_t>(pts.size()));
        for (const auto& [x, y] : pts) {
            putU16(p, static_cast<std::uint16_t>(x));
            putU16(p, static_cast<std::uint16_t>(y));
        }
        return record(type, p);
    }
    EmfBuilder& box(std::uint32_t type, int l, int t, int r, int b) {
        Bytes p;
        putI32(p, l);
        putI32(p, t);
        putI32(p, r);
        putI32(p, b);
        return record(type, p);
    }
    EmfBuilder& moveTo(int x, int y) {
        Bytes p;
        putI32(p, x);
        putI32(p, y);
        return record(27, p);
    }
    // The parameters stand in the order of the Windows transform: x becomes m11 * x + m21 * y +
    // dx, and y becomes m12 * x + m22 * y + dy.
    EmfBuilder& worldTransform(float m11, float m12, float m21, float m22, float dx, float dy) {
        Bytes p;
        for (float v : {m11, m12, m21, m22, dx, dy}) putF32(p, v);
        return record(35, p);
    }
    EmfBuilder& text(int x, int y, const std::u16string& s) {
        Bytes p;
        bounds(p);
        putU32(p, 1);  // graphics mode compatible
        putF32(p, 0);
        putF32(p, 0);
        putI32(p, x);
        putI32(p, y);
        putU32(p, static_cast<std::uint32_t>(s.size()));
        // The 8 bytes of type and size plus 68 bytes of fields, up to and including the spacing
        // offset, put the string at 76; a field added here would move it.
        putU32(p, 76);  // string offset from the record's start
        putU32(p, 0);
        for (int i = 0; i < 4; ++i) putI32(p, 0);
        putU32(p, 0);  // no spacing array
        for (char16_t c : s) putU16(p, c);
        return record(84, p);
    }
    // `dib` is the header and colour table (`infoBytes` of them), then the pixels.
    EmfBuilder& stretchDib(int x, int y, int dw, int dh, const Bytes& dib, int sw, int sh,
                           std::uint32_t infoBytes = 40) {
        Bytes p;
        bounds(p);
        putI32(p, x);
        putI32(p, y);
        putI32(p, 0);
        putI32(p, 0);
        putI32(p, sw);
        putI32(p, sh);
        // The fixed part is 8 + 72 = 80 bytes, so the header starts there and the pixels
        // `infoBytes` later: a 16-entry table makes that 40 + 64 = 104, and the pixels start at
        // 184.
        putU32(p, 80);
        putU32(p, infoBytes);
        putU32(p, 80 + infoBytes);
        putU32(p, static_cast<std::uint32_t>(dib.size() - infoBytes));
        putU32(p, 0);           // RGB colours
        putU32(p, 0x00CC0020);  // source copy
        putI32(p, dw);
        putI32(p, dh);
        p.insert(p.end(), dib.begin(), dib.end());
        return record(81, p);
    }

    // Lays out the 108-byte header, the records and the end record. The builder is left unchanged,
    // so more records can be added and the file made again.
    Bytes finish() const {
        Bytes f;
        putU32(f, 1);
        putU32(f, 108);
        putI32(f, 0);
        putI32(f, 0);
        putI32(f, w_ - 1);
        putI32(f, h_ - 1);
        if (customFrame_) {
            for (int v : frame_) putI32(f, v);
        } else {
            putI32(f, 0);
            putI32(f, 0);
            // Pixels to hundredths of a millimetre, edges inclusive: 96 pixels on the default
            // device are 96 * 254 * 100 / 960 = 2540, so the right edge is 2539.
            putI32(f, (w_ * mmW_ * 100) / devW_ - 1);
            putI32(f, (h_ * mmH_ * 100) / devH_ - 1);
        }
        putU32(f, 0x464D4520);
        putU32(f, 0x10000);
        putU32(f, 0);  // bytes, below
        // The header and the end record count too.
        putU32(f, static_cast<std::uint32_t>(records_ + 2));
        putU16(f, handles_);
        putU16(f, 0);
        putU32(f, 0);
        putU32(f, 0);
        putU32(f, 0);
        putI32(f, devW_);
        putI32(f, devH_);
        putI32(f, mmW_);
        putI32(f, mmH_);
        putU32(f, 0);
        putU32(f, 0);
        putU32(f, 0);
        putI32(f, mmW_ * 1000);
        putI32(f, mmH_ * 1000);
        f.insert(f.end(), body_.begin(), body_.end());
        // The end record, with no palette; its size stands again in its last four bytes so that it
        // can be found from the file's end.
        putU32(f, 14);
        putU32(f, 20);
        putU32(f, 0);
        putU32(f, 16);
        putU32(f, 20);
        // Byte 48 is the size field left 0 above; it can be filled only once everything is in.
        setU32(f, 48, static_cast<std::uint32_t>(f.size()));
        return f;
    }

  private:
    // Gives records the whole picture as their bounds rather than the box of what they draw; the
    // edges are inclusive, hence the - 1.
    void bounds(Bytes& p) const {
        putI32(p, 0);
        putI32(p, 0);
        putI32(p, w_ - 1);
        putI32(p, h_ - 1);
    }
    int w_, h_, devW_, devH_, mmW_, mmH_;
    std::array<int, 4> frame_{};
    bool customFrame_ = false;
    Bytes body_;
    std::uint32_t records_ = 0;
    std::uint32_t handles_ = 1;
};

// Records of a Windows metafile, with the placeable header when `inch` is
// not 0 (units per inch; the box in those units).
class WmfBuilder {
  public:
    WmfBuilder(int w, int h, int inch = 1440) : w_(w), h_(h), inch_(inch) {}

    WmfBuilder& record(std::uint16_t function, std::initializer_list<std::int32_t> words,
                       const Bytes& tail = {}) {
        Bytes r;
        // Counted in 16-bit words: two for the size itself and one for the function, then the
        // arguments and the tail. The tail must have an even length, or halving it loses a byte.
        const std::size_t size = 3 + words.size() + tail.size() / 2;
        putU32(r, static_cast<std::uint32_t>(size));
        putU16(r, function);
        for (std::int32_t v : words) putU16(r, static_cast<std::uint16_t>(v));
        r.insert(r.end(), tail.begin(), tail.end());
        body_.insert(body_.end(), r.begin(), r.end());
        most_ = std::max<std::uint32_t>(most_, static_cast<std::uint32_t>(size));
        return *this;
    }
    WmfBuilder& pen(int style, int width, std::uint32_t colour) {
        // The record carries no slot: a player gives each new object the lowest free one, so the
        // first made is 0 and the next 1, which is what select() takes.
        ++objects_;
        return record(0x02FA, {style, width, 0, static_cast<std::int32_t>(colour & 0xFFFF),
                               static_cast<std::int32_t>(colour >> 16)});
    }
    WmfBuilder& brush(int style, std::uint32_t colour, int hatch = 0) {
        ++objects_;
        return record(0x02FC, {style, static_cast<std::int32_t>(colour & 0xFFFF),
                               static_cast<std::int32_t>(colour >> 16), hatch});
    }
    WmfBuilder& font(int height, int weight, bool italic, const char* face) {
        ++objects_;
        Bytes tail;
        tail.push_back(italic ? 1 : 0);
        for (int i = 0; i < 7; ++i) tail.push_back(0);
        for (int i = 0; i < 32; ++i) {
            tail.push_back(i < static_cast<int>(std::strlen(face)) ? static_cast<std::uint8_t>(face[i]) : 0);
        }
        return record(0x02FB, {height, 0, 0, 0, weight}, tail);
    }
    WmfBuilder& select(int slot) { return record(0x012D, {slot}); }
    WmfBuilder& poly(std::uint16_t function, std::initializer_list<std::pair<int, int>> pts) {
        Bytes tail;
        for (const auto& [x, y] : pts) {
            putU16(tail, static_cast<std::uint16_t>(x));
            putU16(tail, static_cast<std::uint16_t>(y));
        }
        return record(function, {static_cast<std::int32_t>(pts.size())}, tail);
    }
    WmfBuilder& textOut(int x, int y, const std::string& s) {
        Bytes tail(s.begin(), s.end());
        // Padded to whole words before the position, while the count keeps the real length: "abc"
        // takes 4 bytes and counts 3.
        if (tail.size() % 2 != 0) tail.push_back(0);
        putU16(tail, static_cast<std::uint16_t>(y));
        putU16(tail, static_cast<std::uint16_t>(x));
        return record(0x0521, {static_cast<std::int32_t>(s.size())}, tail);
    }
    WmfBuilder& stretchDib(int x, int y, int dw, int dh, const Bytes& dib, int sw, int sh) {
        // Arguments run in reverse of the drawing call's order: the raster operation, low word
        // first, then the colour usage, source size and origin, and destination size and origin,
        // with height before width and y before x.
        return record(0x0F43, {0x0020, 0x00CC, 0, sh, sw, 0, 0, dh, dw, y, x}, dib);
    }

    Bytes finish() const {
        Bytes f;
        if (inch_ != 0) {
            putU32(f, 0x9AC6CDD7);
            putU16(f, 0);
            putU16(f, 0);
            putU16(f, 0);
            putU16(f, static_cast<std::uint16_t>(w_));
            putU16(f, static_cast<std::uint16_t>(h_));
            putU16(f, static_cast<std::uint16_t>(inch_));
            putU32(f, 0);
            std::uint16_t sum = 0;
            // The checksum is the XOR of the ten 16-bit words before it, so the header's other
            // fields must all be in by now.
            for (std::size_t i = 0; i < 20; i += 2) {
                sum ^= static_cast<std::uint16_t>(f[i] | (f[i + 1] << 8));
            }
            putU16(f, sum);
        }
        const std::size_t start = f.size();
        putU16(f, 1);
        putU16(f, 9);
        putU16(f, 0x0300);
        putU32(f, 0);  // size in words, below
        putU16(f, static_cast<std::uint16_t>(objects_));
        putU32(f, most_);
        putU16(f, 0);
        Bytes window;
        // Window origin and extent: the picture's own units.
        f.insert(f.end(), body_.begin(), body_.end());
        putU32(f, 3);
        putU16(f, 0);
        // The size leaves out the placeable header, hence `start`: with no records it is (18 + 6)
        // / 2 = 12 words.
        setU32(f, start + 6, static_cast<std::uint32_t>((f.size() - start) / 2));
        return f;
    }

  private:
    int w_, h_, inch_;
    Bytes body_;
    int objects_ = 0;
    // Starts at 3, the length in words of the end record, which finish() writes without going
    // through record().
    std::uint32_t most_ = 3;
};

}  // namespace trellion::testing
