// What a copy places, in order, under each export preference, and the genus
// markers a picture on the clipboard carries.
#include <QImage>
#include <QMimeData>
#include <optional>

#include "../picture_export_fixture.h"
#include "document/clipboard/clipboard_copy.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/script_clip_data.h"

namespace trellion::testing {
namespace {

// Checks which formats clipboardCopyData offers and in what order, and which picture kind
// clipboardPictureKind reads back from genus markers. The export preferences are global, so a test
// sets them before it asks for the data, and the fixture puts them back afterwards. The constant
// is the name under which Qt lists an image held in a QMimeData.
constexpr char kQtImage[] = "application/x-qt-image";

class ClipboardCopyTest : public PictureSketchTest {
  protected:
    // Scale 1 with the metafile included is what later tests expect to find, so both preferences
    // are restored even if a case failed halfway.
    void TearDown() override {
        globalPreferences().bitmapScale = 1;
        globalPreferences().bitmapOnlyExport = 0;
        PictureSketchTest::TearDown();
    }
    // The bounds are 200 by 200, the size that the bitmap cases multiply by their scale.
    ClipboardCopy objectsCopy() const {
        return {.bounds = {100, 50, 300, 250},
                .renderPictures = true,
                .pictureObject = nullptr,
                .scriptBlock = writeScriptClipData({100, 50, 300, 250}, std::vector<std::uint8_t>{1, 2, 3, 4}),
                .text = std::nullopt};
    }
};

TEST_F(ClipboardCopyTest, FormatsComeInReadingOrderUnderEachPreference) {
    drawSomething();
    struct Case {
        int bitmapScale;
        int bitmapOnly;
        QStringList formats;
        QSize bitmap;
    };
    // Scale 2 doubles 200 to 400. Scale 0, or one over the cap, drops the bitmap and the Qt image
    // together but keeps the metafile. The script comes last in each case.
    const Case cases[] = {
        {1, 0, {kMetafileMimeType, kDibMimeType, kQtImage, kScriptFormatName}, QSize(200, 200)},
        {1, 1, {kDibMimeType, kQtImage, kScriptFormatName}, QSize(200, 200)},
        {0, 0, {kMetafileMimeType, kScriptFormatName}, QSize()},
        {2, 0, {kMetafileMimeType, kDibMimeType, kQtImage, kScriptFormatName}, QSize(400, 400)},
        {16, 0, {kMetafileMimeType, kScriptFormatName}, QSize()},  // over the scale's cap
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.bitmapScale * 10 + c.bitmapOnly);
        globalPreferences().bitmapScale = c.bitmapScale;
        globalPreferences().bitmapOnlyExport = c.bitmapOnly;
        const std::unique_ptr<QMimeData> data = clipboardCopyData(objectsCopy());
        EXPECT_EQ(data->formats(), c.formats);
        // A default QSize is invalid, which marks the cases that have no bitmap to decode.
        if (c.bitmap.isValid()) {
            const QImage bmp = QImage::fromData(data->data(kDibMimeType), "BMP");
            EXPECT_EQ(bmp.size(), c.bitmap);
        }
        // Four bytes of length, eight of bounds and the four stream bytes.
        EXPECT_EQ(data->data(kScriptFormatName).size(), 4 + 8 + 4);
    }
}

// Nothing to draw but the sketch data: the script alone.
TEST_F(ClipboardCopyTest, WithoutPicturesOnlyTheScriptGoes) {
    ClipboardCopy copy = objectsCopy();
    copy.renderPictures = false;
    EXPECT_EQ(clipboardCopyData(copy)->formats(), QStringList{kScriptFormatName});
}

// With both markers present the drawing wins over the imported picture. Genus 55 places nothing,
// so no kind is found.
TEST_F(ClipboardCopyTest, GenusMarkersNameThePictureKind) {
    struct Case {
        std::vector<std::uint16_t> markers;
        std::optional<std::uint16_t> kind;
    };
    const Case cases[] = {
        {{}, std::nullopt},
        {{kImportedPictureGenusFileId}, kImportedPictureGenusFileId},
        {{kDrawingGenusFileId}, kDrawingGenusFileId},
        {{kImportedPictureGenusFileId, kDrawingGenusFileId}, kDrawingGenusFileId},
        {{55}, std::nullopt},  // no picture genus: no marker
    };
    for (const Case& c : cases) {
        QMimeData data;
        for (std::uint16_t marker : c.markers) {
            placePictureGenusMarker(data, marker);
        }
        EXPECT_EQ(clipboardPictureKind(data), c.kind);
    }
    QMimeData drawing;
    placePictureGenusMarker(drawing, kDrawingGenusFileId);
    // The length is given because the value contains zero bytes, at which a plain C string would
    // end.
    EXPECT_EQ(drawing.data(kDrawingGenusFormatName), QByteArray("\x62\x00\x00", 3));
}

}  // namespace
}  // namespace trellion::testing
