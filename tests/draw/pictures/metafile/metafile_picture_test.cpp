// Metafile pictures: a table of enhanced and Windows metafiles, one
// feature each (the program's own export among them), played into bitmaps
// against references and probed where each feature must show; the size the
// header gives; and damaged or oversized metafiles refused before any
// player sees them.
#include "draw/pictures/metafile/metafile_picture.h"

#include <gtest/gtest.h>

#include <QPainter>

#include <string>
#include <vector>

#include "draw/export/emf_writer.h"
#include "draw/pictures/images/memory_image.h"
#include "../../draw_test_support.h"
#include "../../reference_image.h"
#include "support/metafile_samples.h"

namespace trellion::testing {
namespace {

// A pixel the played picture must show near a colour.
struct Probe {
    int x, y;
    QRgb colour;
};

struct Sample {
    const char* name;
    Bytes bytes;
    std::vector<Probe> probes;
};

Bytes ownExport() {
    // The program's own writer, as a sketch's picture is exported.
    EmfPaintDevice device(QSize(120, 90), 96, QRect(0, 0, 3175, 2381),
                          EmfReference{QSize(1024, 768), QSize(320, 240)});
    {
        QPainter painter(&device);
        painter.setPen(QPen(QColor(0, 0, 200), 3));
        painter.setBrush(QColor(255, 200, 0));
        painter.drawPolygon(QPolygon({QPoint(10, 80), QPoint(60, 10), QPoint(110, 80)}));
        painter.setBrush(QColor(0, 150, 0));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QRect(80, 5, 30, 20));
        QImage ramp(8, 6, QImage::Format_RGB32);
        ramp.fill(QColor(200, 0, 200));
        painter.drawImage(QRect(5, 5, 24, 18), ramp);
    }
    const QByteArray bytes = device.metafile();
    return Bytes(bytes.begin(), bytes.end());
}

std::vector<Sample> samples() {
    std::vector<Sample> table;
    const QRgb yellow = qRgb(255, 200, 0);
    const QRgb white = qRgb(255, 255, 255);
    {
        EmfBuilder e(100, 80);
        e.pen(1, 0, 3, rgb(0, 0, 200)).select(1).brush(2, 0, rgb(255, 200, 0)).select(2);
        e.poly16(86, {{10, 10}, {90, 20}, {50, 70}});
        table.push_back({"emf_polygon", e.finish(), {{50, 30, yellow}, {85, 60, white}}});
    }
    {
        EmfBuilder e(100, 80);
        e.pen(1, 0, 3, rgb(200, 0, 0)).select(1);
        e.poly16(87, {{5, 70}, {30, 10}, {60, 60}, {95, 5}});
        table.push_back({"emf_polyline", e.finish(), {{45, 35, qRgb(200, 0, 0)}, {60, 20, white}}});
    }
    {
        EmfBuilder e(100, 80);
        e.pen(1, 0, 5, rgb(0, 120, 0)).select(1);
        e.poly16(85, {{5, 70}, {30, -20}, {70, 100}, {95, 10}});
        // The curve passes its midpoint (50, 40) and not its control points.
        table.push_back({"emf_bezier", e.finish(), {{50, 40, qRgb(0, 120, 0)}, {30, 5, white}}});
    }
    {
        EmfBuilder e(160, 60);
        e.font(1, -28, 700, true, "DejaVu Serif").select(1).u32(24, rgb(0, 0, 160)).u32(18, 1);
        e.u32(22, 6).text(80, 10, u"Centred");  // centred on x = 80, top on y = 10
        table.push_back({"emf_text", e.finish(), {{5, 30, white}, {155, 30, white}}});
    }
    {
        EmfBuilder e(100, 80);
        e.stretchDib(10, 10, 80, 60, rampDib(8, 6), 8, 6);
        // Bottom-up rows: the first row (blue 0) shows at the bottom.
        table.push_back({"emf_stretch_dib",
                         e.finish(),
                         {{14, 66, qRgb(255, 0, 0)}, {86, 66, qRgb(0, 255, 0)},
                          {14, 14, qRgb(255, 0, 255)}, {86, 14, qRgb(0, 255, 255)}, {5, 5, white}}});
    }
    {
        EmfBuilder e(100, 80);
        e.brush(1, 0, rgb(0, 150, 150)).select(1);
        e.worldTransform(0.7071f, 0.7071f, -0.7071f, 0.7071f, 50, 0);
        e.box(43, 10, 10, 50, 30);
        // The rectangle's centre (30, 20) turns to (35.4, 35.4); its
        // unturned corner area stays white.
        table.push_back({"emf_world_transform", e.finish(),
                         {{50, 35, qRgb(0, 150, 150)}, {58, 12, white}}});
    }
    {
        EmfBuilder e(100, 80);
        e.brush(1, 0, rgb(150, 0, 150)).select(1).record(33, {});  // save the state
        e.box(30, 20, 20, 60, 60);  // clip to a square
        e.box(42, 0, 0, 100, 80);   // the ellipse under it fills the picture
        // Painted after the state before the clip is given back: unclipped.
        e.u32(34, static_cast<std::uint32_t>(-1)).box(43, 0, 70, 10, 80);
        table.push_back({"emf_clip", e.finish(),
                         {{40, 40, qRgb(150, 0, 150)}, {10, 40, white}, {80, 40, white},
                          {5, 75, qRgb(150, 0, 150)}}});
    }
    {
        EmfBuilder e(100, 80);
        e.pen(1, 0, 5, rgb(0, 0, 0)).select(1).brush(2, 0, rgb(200, 0, 0)).select(2);
        e.box(43, 10, 10, 90, 70);
        table.push_back({"emf_pen_brush", e.finish(),
                         {{50, 40, qRgb(200, 0, 0)}, {10, 40, qRgb(0, 0, 0)}, {3, 3, white}}});
    }
    {
        WmfBuilder w(1440, 1080, 1440);
        w.record(0x020B, {0, 0}).record(0x020C, {1080, 1440});
        w.pen(0, 40, rgb(0, 0, 200)).select(0).brush(0, rgb(255, 200, 0)).select(1);
        w.poly(0x0324, {{100, 100}, {1300, 300}, {700, 1000}});
        w.stretchDib(900, 100, 400, 300, rampDib(8, 6), 8, 6);
        // An inch square at 96 dpi: the triangle's inside and the ramp's
        // bottom-left and top-right corners.
        table.push_back({"wmf_placeable", w.finish(),
                         {{40, 20, yellow}, {62, 25, qRgb(255, 0, 0)},
                          {84, 9, qRgb(0, 255, 255)}, {10, 60, white}}});
    }
    {
        // Turned a quarter up about its reference point, its top: the
        // letters stand right of x = 40 and rise from y = 110.
        EmfBuilder e(120, 120);
        e.font(1, -24, 700, false, "DejaVu Sans", 900).select(1).u32(24, rgb(0, 0, 160));
        e.text(40, 110, u"Turned");
        table.push_back({"emf_rotated_text", e.finish(), {{30, 100, white}, {50, 115, white}}});
    }
    {
        // The six hatches: over the default white, then over a yellow band
        // with the background left transparent.
        EmfBuilder e(200, 100);
        e.brush(1, 0, rgb(255, 220, 0)).select(1).box(43, 0, 55, 200, 100);
        for (std::uint32_t h = 0; h < 6; ++h) {
            if (h == 3) e.u32(18, 1);
            e.brush(2 + h, 2, rgb(200, 0, 0), h).select(2 + h);
            e.box(43, 5 + 32 * static_cast<int>(h), 10, 33 + 32 * static_cast<int>(h), 90);
        }
        table.push_back({"emf_hatch", e.finish(), {{2, 5, white}, {2, 80, qRgb(255, 220, 0)}}});
    }
    {
        WmfBuilder w(1440, 1080, 1440);
        w.record(0x020B, {0, 0}).record(0x020C, {1080, 1440});
        for (int h = 0; h < 6; ++h) {
            w.brush(2, rgb(0, 0, 200), h).select(0);
            w.record(0x041B, {900, 220 + 230 * h, 150, 30 + 230 * h});
            w.record(0x01F0, {0});
        }
        table.push_back({"wmf_hatch", w.finish(), {{1, 1, white}}});
    }
    {
        // A square clip over an ellipse that fills the picture, the state
        // before it given back; then a hole cut in a box.
        WmfBuilder w(1440, 1080, 1440);
        w.record(0x020B, {0, 0}).record(0x020C, {1080, 1440});
        w.brush(0, rgb(150, 0, 150)).select(0);
        w.record(0x001E, {}).record(0x0416, {800, 800, 300, 300});
        w.record(0x0418, {1080, 1440, 0, 0});
        w.record(0x0127, {0xFFFF});
        w.record(0x0415, {900, 1300, 600, 1000}).record(0x041B, {1000, 1400, 550, 950});
        table.push_back({"wmf_clip", w.finish(),
                         {{35, 35, qRgb(150, 0, 150)}, {10, 35, white}, {60, 20, white},
                          {77, 50, white}, {66, 64, qRgb(150, 0, 150)}}});
    }
    table.push_back({"own_export", ownExport(),
                     {{60, 60, yellow}, {95, 15, qRgb(0, 150, 0)}, {15, 12, qRgb(200, 0, 200)},
                      {115, 85, white}}});
    return table;
}

bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 40 && std::abs(qGreen(a) - qGreen(b)) <= 40 &&
           std::abs(qBlue(a) - qBlue(b)) <= 40;
}

class MetafilePictureTest : public DrawTest {};

TEST_F(MetafilePictureTest, ATableOfMetafilesPlaysAsItsReferences) {
    for (const Sample& sample : samples()) {
        SCOPED_TRACE(sample.name);
        const std::optional<Metafile> metafile = readMetafile(sample.bytes.data(), sample.bytes.size());
        ASSERT_TRUE(metafile.has_value());
        const std::unique_ptr<MemoryImage> image = memoryImageFromMetafile(*metafile, true, 0);
        ASSERT_NE(image, nullptr);
        const QImage pixels = image->pixels().copy();
        for (const Probe& probe : sample.probes) {
            EXPECT_TRUE(near(pixels.pixel(probe.x, probe.y), probe.colour))
                << probe.x << "," << probe.y << " shows " << std::hex << pixels.pixel(probe.x, probe.y);
        }
        // The bytes stay with the image, to be written back as they came.
        EXPECT_EQ(image->encoded(), sample.bytes);
        expectMatchesReference(pixels, std::string("metafile_") + sample.name);
    }
}

TEST_F(MetafilePictureTest, TextKeepsItsFontItsColourAndItsAlignment) {
    const Sample text = samples()[3];
    const std::optional<Metafile> metafile = readMetafile(text.bytes.data(), text.bytes.size());
    ASSERT_TRUE(metafile.has_value());
    const QImage played = renderEmfToBitmap(160, 60, *metafile);
    ASSERT_FALSE(played.isNull());
    // The ink is dark blue, centred on x = 80 and hangs below y = 10.
    int left = 160, right = -1, top = 60;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 160; ++x) {
            const QRgb p = played.pixel(x, y);
            if (qBlue(p) > 100 && qRed(p) < 80) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
            }
        }
    }
    ASSERT_GE(right, left);
    EXPECT_NEAR((left + right) / 2.0, 80, 4);
    EXPECT_GE(top, 10);
    EXPECT_LE(top, 20);
    EXPECT_GT(right - left, 80) << "a 28-pixel bold face spans more than half the width";
}

const Sample& sampleNamed(const std::vector<Sample>& table, const std::string& name) {
    for (const Sample& sample : table) {
        if (name == sample.name) return sample;
    }
    ADD_FAILURE() << "no sample " << name;
    return table.front();
}

// Hatched brushes fill with lines of their colour and leave the background
// between them (white, or what lies under them when the background is
// transparent), in both kinds of metafile.
TEST_F(MetafilePictureTest, HatchedBrushesFillWithLinesAndLeaveTheBackgroundBetween) {
    const std::vector<Sample> table = samples();
    struct Box {
        const char* sample;
        QRect inside;
        QRgb lines;
        QRgb between;
    };
    std::vector<Box> boxes;
    for (int h = 0; h < 6; ++h) {
        // Enhanced: 32 apart, the last three over the yellow band below 55.
        boxes.push_back({"emf_hatch", QRect(8 + 32 * h, h < 3 ? 12 : 60, 22, h < 3 ? 70 : 25),
                         qRgb(200, 0, 0), h < 3 ? qRgb(255, 255, 255) : qRgb(255, 220, 0)});
        // Windows: 1440 units to the inch at 96 dpi, 230 units apart.
        boxes.push_back({"wmf_hatch", QRect(4 + 15 * h, 13, 8, 44), qRgb(0, 0, 200), qRgb(255, 255, 255)});
    }
    for (const Box& box : boxes) {
        SCOPED_TRACE(box.sample);
        SCOPED_TRACE(box.inside.x());
        const Sample& sample = sampleNamed(table, box.sample);
        const std::optional<Metafile> metafile = readMetafile(sample.bytes.data(), sample.bytes.size());
        ASSERT_TRUE(metafile.has_value());
        int width = 0;
        int height = 0;
        ASSERT_TRUE(scaleEmfHeader(&height, &width, *metafile, 96, true));
        const QImage played = renderEmfToBitmap(width, height, *metafile);
        ASSERT_FALSE(played.isNull());
        int lines = 0;
        int between = 0;
        for (int y = box.inside.top(); y <= box.inside.bottom(); ++y) {
            for (int x = box.inside.left(); x <= box.inside.right(); ++x) {
                lines += near(played.pixel(x, y), box.lines) ? 1 : 0;
                between += near(played.pixel(x, y), box.between) ? 1 : 0;
            }
        }
        const int all = box.inside.width() * box.inside.height();
        EXPECT_GT(lines, all / 12);
        EXPECT_GT(between, all / 3);
    }
}

TEST_F(MetafilePictureTest, TheHeaderSizesThePictureWithTheDisplayReferenceAsNinetySixDpi) {
    struct Case {
        int devW, devH, mmW, mmH;
        std::uint32_t resolution;
        bool keep;
        int width, height;
    };
    // A frame of 2540 × 1270 hundredths of a millimetre: one inch by a half.
    const Case cases[] = {
        {1024, 768, 320, 240, 0, true, 96, 48},     // the display's reference: 96 dpi
        {1024, 768, 320, 240, 200, false, 200, 100},
        {2000, 1000, 254, 127, 0, true, 200, 100},  // 200 dpi measured on the device
        {2000, 1000, 254, 127, 100, false, 100, 50},
    };
    for (const Case& c : cases) {
        EmfBuilder e(10, 10, c.devW, c.devH, c.mmW, c.mmH);
        e.frame(0, 0, 2540, 1270);
        const Bytes bytes = e.finish();
        const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
        ASSERT_TRUE(metafile.has_value());
        int width = 0;
        int height = 0;
        ASSERT_TRUE(scaleEmfHeader(&height, &width, *metafile, c.resolution, c.keep));
        EXPECT_EQ(width, c.width) << c.devW << " " << c.resolution;
        EXPECT_EQ(height, c.height) << c.devW << " " << c.resolution;
    }
    // Recorded on the display (1024 pixels over 320 mm), a drawing of 100
    // by 80 pixels makes a picture of 118 by 94, which it fills.
    EmfBuilder e(100, 80, 1024, 768, 320, 240);
    e.brush(1, 0, rgb(255, 200, 0)).select(1).poly16(86, {{0, 0}, {100, 0}, {100, 80}, {0, 80}});
    const Bytes bytes = e.finish();
    const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
    ASSERT_TRUE(metafile.has_value());
    const std::unique_ptr<MemoryImage> image = memoryImageFromMetafile(*metafile, true, 0);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), 118);
    EXPECT_EQ(image->height(), 94);
    EXPECT_TRUE(near(image->pixels().pixel(114, 90), qRgb(255, 200, 0)));
}

TEST_F(MetafilePictureTest, AMetafileThatDrawsNothingGivesWhiteAndSizesOutOfRangeNothing) {
    // Recorded with no records, and by the program's writer with nothing
    // drawn (its bounds then empty).
    EmfPaintDevice device(QSize(40, 30), 96, QRect(0, 0, 1058, 794),
                          EmfReference{QSize(1024, 768), QSize(320, 240)});
    { QPainter painter(&device); }
    const QByteArray own = device.metafile();
    for (const Bytes& bytes : {EmfBuilder(40, 30).finish(), Bytes(own.begin(), own.end())}) {
        const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
        ASSERT_TRUE(metafile.has_value());
        const QImage played = renderEmfToBitmap(40, 30, *metafile);
        ASSERT_EQ(played.size(), QSize(40, 30));
        for (int y = 0; y < 30; ++y) {
            for (int x = 0; x < 40; ++x) {
                ASSERT_EQ(played.pixel(x, y), qRgb(255, 255, 255)) << x << "," << y;
            }
        }
    }
    const Bytes bytes = EmfBuilder(40, 30).finish();
    const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
    ASSERT_TRUE(metafile.has_value());
    for (const QSize size : {QSize(0, 30), QSize(40, -1), QSize(kMetafileMostSide + 1, 30)}) {
        EXPECT_TRUE(renderEmfToBitmap(size.width(), size.height(), *metafile).isNull())
            << size.width() << "x" << size.height();
    }
}

TEST_F(MetafilePictureTest, DamagedAndOversizedMetafilesAreRefusedBeforeAnyPlayerSeesThem) {
    const Bytes good = EmfBuilder(40, 30).brush(1, 0, rgb(1, 2, 3)).finish();
    ASSERT_TRUE(readMetafile(good.data(), good.size()).has_value());
    std::vector<std::pair<const char*, Bytes>> damaged;
    damaged.emplace_back("cut in a record", Bytes(good.begin(), good.end() - 30));
    damaged.emplace_back("no end record", Bytes(good.begin(), good.end() - 20));
    {
        Bytes b = good;
        setU32(b, 108 + 4, 0x7FFFFFF0);  // the brush record runs past the end
        damaged.emplace_back("record past the end", b);
    }
    {
        Bytes b = good;
        setU32(b, 108 + 4, 6);
        damaged.emplace_back("record shorter than its head", b);
    }
    {
        Bytes b = good;
        setU32(b, 32, 0);  // frame right left of its left
        setU32(b, 24, 100);
        damaged.emplace_back("empty frame", b);
    }
    {
        Bytes dib = rampDib(2, 2);
        setU32(dib, 4, 100000);
        setU32(dib, 8, 100000);
        damaged.emplace_back("a bitmap of ten billion pixels",
                             EmfBuilder(40, 30).stretchDib(0, 0, 40, 30, dib, 2, 2).finish());
    }
    {
        Bytes dib = rampDib(2, 2);
        setU32(dib, 16, 5);  // an embedded PNG
        damaged.emplace_back("a bitmap of another format",
                             EmfBuilder(40, 30).stretchDib(0, 0, 40, 30, dib, 2, 2).finish());
    }
    {
        Bytes dib = rampDib(2, 2);
        setU32(dib, 16, 1);  // run-length rows of 8 bits in a bitmap of 24
        damaged.emplace_back("a run-length bitmap of another depth",
                             EmfBuilder(40, 30).stretchDib(0, 0, 40, 30, dib, 2, 2).finish());
    }
    {
        WmfBuilder w(1440, 1440);
        w.record(0x0324, {1000, 1, 2});  // a polygon of 1000 points in 2 words
        damaged.emplace_back("polygon past its record", w.finish());
    }
    {
        Bytes b = WmfBuilder(1440, 1440).finish();
        b[22 + 2] = 7;  // header size
        damaged.emplace_back("windows header", b);
    }
    damaged.emplace_back("no placeable box and no window extent", WmfBuilder(10, 10, 0).finish());
    {
        Bytes b = WmfBuilder(1440, 1440).finish();
        b[14] = 0;
        b[15] = 0;  // no units per inch
        damaged.emplace_back("placeable box without units", b);
    }
    {
        Bytes dib = rampDib(8, 6);
        setU32(dib, 8, static_cast<std::uint32_t>(-6));  // rows top down
        WmfBuilder w(1440, 1440);
        w.stretchDib(0, 0, 100, 100, dib, 8, 6);
        damaged.emplace_back("a Windows metafile's bitmap stored top down", w.finish());
    }
    damaged.emplace_back("a text record shorter than its fields",
                         EmfBuilder(40, 30).record(84, Bytes(24, 0)).finish());
    {
        EmfBuilder e(40, 30);
        e.poly16(86, {{1, 1}, {20, 1}, {10, 20}});
        Bytes b = e.finish();
        setU32(b, 108 + 24, 1000);  // a thousand points in a record of three
        damaged.emplace_back("a polygon's points past its record", b);
    }
    for (const auto& [name, bytes] : damaged) {
        EXPECT_FALSE(readMetafile(bytes.data(), bytes.size()).has_value()) << name;
    }
    // Nothing of a metafile is read past its end record.
    Bytes trailing = good;
    trailing.insert(trailing.end(), 64, 0xAB);
    const std::optional<Metafile> metafile = readMetafile(trailing.data(), trailing.size());
    ASSERT_TRUE(metafile.has_value());
    EXPECT_EQ(metafile->bytes, good);
}

TEST_F(MetafilePictureTest, ThePlayersSeeNeitherAnnouncedBuffersNorTextByGlyphNumbers) {
    // A header announcing a record of 4 GB plays as the file's own records.
    WmfBuilder w(1440, 1440, 1440);
    w.record(0x020B, {0, 0}).record(0x020C, {1440, 1440}).brush(0, rgb(0, 150, 0)).select(0);
    w.poly(0x0324, {{0, 0}, {1440, 0}, {1440, 1440}, {0, 1440}});
    const Bytes plain = w.finish();
    Bytes announcing = plain;
    setU32(announcing, 22 + 12, 0x7FFFFFFF);
    for (const Bytes& bytes : {plain, announcing}) {
        const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
        ASSERT_TRUE(metafile.has_value());
        const QImage played = renderEmfToBitmap(96, 96, *metafile);
        ASSERT_FALSE(played.isNull());
        EXPECT_TRUE(near(played.pixel(48, 48), qRgb(0, 150, 0)));
        EXPECT_EQ(metafile->bytes, bytes) << "the bytes kept are the bytes read";
    }
    // Text by glyph numbers is left out; text by characters shows.
    for (const bool glyphs : {false, true}) {
        EmfBuilder e(100, 40);
        e.font(1, -30, 700, false, "DejaVu Sans").select(1).text(5, 5, u"MMMM");
        Bytes bytes = e.finish();
        if (glyphs) {
            setU32(bytes, 108 + 104 + 12 + 52, 0x10);  // after the header, the font and its selection
        }
        const std::optional<Metafile> metafile = readMetafile(bytes.data(), bytes.size());
        ASSERT_TRUE(metafile.has_value());
        const QImage played = renderEmfToBitmap(100, 40, *metafile);
        ASSERT_FALSE(played.isNull());
        int ink = 0;
        for (int y = 0; y < 40; ++y) {
            for (int x = 0; x < 100; ++x) {
                ink += qGray(played.pixel(x, y)) < 128;
            }
        }
        EXPECT_EQ(ink > 100, !glyphs) << ink;
    }
}

}  // namespace
}  // namespace trellion::testing
