// Images dragged onto the program's sketch view: files and internet
// shortcuts to them become pictures at the drop point, or replace the image
// of the picture under it; Alt keeps an image's pixel size, Shift drops
// without the colour key, and each drop is one undo step. The clipboard's
// picture is read by the same intake.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QUrl>

#include <vector>

#include "actions/actions_state.h"
#include "actions/pictures/picture_data.h"
#include "commands/undo/undo_list.h"
#include "commands/undo/undo_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/clipboard/picture_intake.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "draw/pictures/images/image_table.h"
#include "../shell_test_support.h"
#include "support/metafile_samples.h"
#include "support/picture_building.h"

namespace trellion {
namespace {

// 96 dpi in the dots per metre that QImage takes: 96 / 0.0254 = 3779.5, rounded up.
constexpr int kDotsPerMetreAt96 = 3780;
// 300 / 0.0254 = 11811.02. With the screen at 96 dpi, an image of this density comes out at 96/300
// of its pixel size.
constexpr int kDotsPerMetreAt300 = 11811;

// Gives every test a fresh document and sends drag events straight to its viewport, so no real
// mouse drag is needed. Tests compare the sketch's picture list and undo records from before and
// after a drop.
class ViewDropsTest : public testing::ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newPlacedDocument();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use view and
        // sketch without checking them.
        ASSERT_NE(placed.window, nullptr);
        view = placed.view;
        sketch = placed.sketch;
        // The expected sizes below are worked out for 96 dpi, so the preference is set here and
        // not left to the machine's screen.
        globalPreferences().screenResolution = 96;
    }

    // A PNG file of one colour in the test's folder; its path.
    QString imageFile(const QString& name, int width, int height,
                      int dotsPerMetre = kDotsPerMetreAt96, QRgb colour = 0xFF336699) {
        QImage image(width, height, QImage::Format_ARGB32);
        image.fill(colour);
        // The density is saved in the PNG, which is how it reaches the code that reads the dropped
        // file.
        image.setDotsPerMeterX(dotsPerMetre);
        image.setDotsPerMeterY(dotsPerMetre);
        const QString path = dir.filePath(name);
        // EXPECT and not ASSERT, because ASSERT can only be used in functions that return void.
        EXPECT_TRUE(image.save(path, "PNG"));
        return path;
    }
    // Writes the bytes unchanged, so it serves for binary files too. The file is closed, and so
    // flushed, when `file` goes out of scope, before a drop can read it.
    QString textFile(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // Keeps the order of the paths, which the tests rely on when they match pictures to files. A
    // string with "://" in it is used as a URL as it stands; others become file URLs.
    static std::unique_ptr<QMimeData> filesData(const QStringList& paths) {
        auto data = std::make_unique<QMimeData>();
        QList<QUrl> urls;
        for (const QString& path : paths) {
            urls.append(path.contains(QStringLiteral("://")) ? QUrl(path)
                                                             : QUrl::fromLocalFile(path));
        }
        data->setUrls(urls);
        return data;
    }

    struct DropResult {
        // Both stay false when the enter event is refused, so a refused drop also reads as not
        // dropped.
        bool entered = false;
        bool dropped = false;
    };
    // Enter, move and drop at the view point, with the keys held.
    DropResult drop(const QMimeData& data, QPoint at, Qt::KeyboardModifiers keys = Qt::NoModifier) {
        QWidget* target = view->viewport();
        DropResult result;
        // The events only point to `data`, which must outlive this call. sendEvent delivers at
        // once, so the accepted flag can be read on return.
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &enter);
        result.entered = enter.isAccepted();
        // Qt sends no move or drop to a widget that refused the enter, so the sequence ends here
        // as it would in a real drag.
        if (!result.entered) {
            return result;
        }
        QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &move);
        QDropEvent dropped(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, keys);
        QApplication::sendEvent(target, &dropped);
        result.dropped = dropped.isAccepted();
        // Lets work queued by the drop run before the caller looks at the sketch.
        QApplication::processEvents();
        return result;
    }

    // Follows the sketch's object list in order. Tests count on new pictures coming last: they
    // find them from index `before` on, or with back().
    std::vector<GObj*> pictures() const {
        std::vector<GObj*> found;
        for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
            if (object->kind == kind::Picture) {
                found.push_back(object);
            }
        }
        return found;
    }
    static QSize imageSize(GObj* picture) {
        return QSize(pictureData(picture).imageWidth, pictureData(picture).imageHeight);
    }
    // A deep copy, so the result doesn't depend on the store afterwards. A null image means the
    // index has no record.
    static QImage imageOf(GObj* picture) {
        const ImageRecord* record = imageFromStore(pictureData(picture).imageIndex);
        return record != nullptr ? record->pixels().copy() : QImage();
    }
    // Shifts a view point by the window's corner, with no scaling, so it holds only while one view
    // pixel is one sketch unit. The sum must fit in 16 bits.
    Point16 sketchPoint(QPoint at) const {
        return Point16{static_cast<std::int16_t>(sketch->window.left + at.x()),
                       static_cast<std::int16_t>(sketch->window.top + at.y())};
    }
    // Whether everything pushed since `before` is one undo step.
    bool oneStepSince(UndoRecord* before) const {
        // No push leaves `now` equal to `before`; two pushes put another record between them. Both
        // give false. `before` must be read just ahead of the action under test.
        UndoRecord* now = currentUndoRecord(sketch);
        return now != before && olderUndoRecord(now) == before;
    }

    // Plain pointers into the document made in SetUp; the fixture doesn't delete them.
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
};

TEST_F(ViewDropsTest, FilesOnEmptySpaceBecomePicturesAtTheDropPointAsOneStep) {
    const QPoint at(200, 150);
    const Point16 centre = sketchPoint(at);
    struct Case {
        const char* what;
        QStringList names;
        Qt::KeyboardModifiers keys;
        // One size for each file, in drop order. The 600 x 300 photo at 300 dpi becomes 600 * 96 /
        // 300 = 192 by 96, but stays 600 x 300 with Alt.
        std::vector<QSize> sizes;
    };
    const QString photo = imageFile(QStringLiteral("photo.png"), 600, 300, kDotsPerMetreAt300);
    const QString small = imageFile(QStringLiteral("small.png"), 40, 20);
    const Case cases[] = {
        {"a PNG file", {small}, Qt::NoModifier, {{40, 20}}},
        {"300 dpi at 96", {photo}, Qt::NoModifier, {{192, 96}}},
        {"300 dpi with Alt", {photo}, Qt::AltModifier, {{600, 300}}},
        {"two files", {small, photo}, Qt::NoModifier, {{40, 20}, {192, 96}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentSketchScope scope(sketch);
        const std::size_t before = pictures().size();
        UndoRecord* history = currentUndoRecord(sketch);
        const auto data = filesData(c.names);
        const DropResult result = drop(*data, at, c.keys);
        EXPECT_TRUE(result.entered);
        EXPECT_TRUE(result.dropped);
        const std::vector<GObj*> all = pictures();
        ASSERT_EQ(all.size(), before + c.sizes.size());
        for (std::size_t i = 0; i < c.sizes.size(); ++i) {
            EXPECT_EQ(imageSize(all[before + i]), c.sizes[i]) << i;
        }
        // The first is centred on the drop point.
        const PictureKindData& first = pictureData(all[before]);
        // corners[0] plus half the size gives the centre: a 40 x 20 image has its corner 20 left
        // of and 10 above the drop point. The tolerance of 1 leaves room for rounding.
        EXPECT_NEAR(first.corners[0].x + c.sizes[0].width() / 2.0, centre.x, 1.0);
        EXPECT_NEAR(first.corners[0].y + c.sizes[0].height() / 2.0, centre.y, 1.0);
        EXPECT_TRUE(oneStepSince(history));
        // Undoing also clears the drop point for the next case, which would otherwise land on this
        // picture and replace its image.
        ASSERT_EQ(replayUndoRecord(1), 0);
        EXPECT_EQ(pictures().size(), before) << "one undo takes the whole drop back";
    }
}

TEST_F(ViewDropsTest, TwoFilesOnAPictureReplaceItsImageAndMakeOneMore) {
    const QPoint at(200, 150);
    const Point16 centre = sketchPoint(at);
    CurrentSketchScope scope(sketch);
    // The 80 x 60 picture starts 40 left and 30 above, so the drop point is its middle.
    GObj* picture =
        testing::pictureInSketch(constraint::Free, {}, 80, 60, centre.x - 40, centre.y - 30);
    ASSERT_NE(picture, nullptr);
    // Read after the picture is made, so that only the drop counts as the step.
    UndoRecord* history = currentUndoRecord(sketch);
    const auto data = filesData({imageFile(QStringLiteral("first.png"), 30, 10),
                                 imageFile(QStringLiteral("second.png"), 50, 20)});
    const DropResult result = drop(*data, at);
    EXPECT_TRUE(result.dropped);
    const std::vector<GObj*> all = pictures();
    ASSERT_EQ(all.size(), 2u);
    // The same object must survive: the first file changes its image, and only the second adds an
    // object.
    EXPECT_EQ(all[0], picture);
    EXPECT_EQ(imageSize(picture), QSize(30, 10));
    EXPECT_EQ(imageSize(all[1]), QSize(50, 20));
    EXPECT_TRUE(oneStepSince(history));
}

TEST_F(ViewDropsTest, TheColourKeyAppliesUnlessShiftIsHeld) {
    globalPreferences().pictureBackground = 0x00FFFFFF;  // white, the key
    QImage image(2, 1, QImage::Format_ARGB32);
    // FC, FB and FA all have 11111 as their top five bits, the same as FF, so the pixel matches
    // white without being equal to it.
    image.setPixel(0, 0, 0xFFFCFBFA);  // white within the key's 5 bits
    image.setPixel(1, 0, 0xFFFF0000);
    const QString path = dir.filePath(QStringLiteral("keyed.png"));
    ASSERT_TRUE(image.save(path, "PNG"));
    const auto data = filesData({path});
    struct Case {
        Qt::KeyboardModifiers keys;
        int alpha;
    };
    for (const Case& c : {Case{Qt::NoModifier, 0}, Case{Qt::ShiftModifier, 255}}) {
        CurrentSketchScope scope(sketch);
        ASSERT_TRUE(drop(*data, QPoint(100, 100), c.keys).dropped);
        // The second drop lands where the first picture lies. back() gives the right picture
        // whether that drop replaced an image or added one.
        const QImage dropped = imageOf(pictures().back());
        EXPECT_EQ(qAlpha(dropped.pixel(0, 0)), c.alpha) << int(c.keys);
        // Red differs from the key in green and blue, so it must stay opaque with or without
        // Shift.
        EXPECT_EQ(dropped.pixel(1, 0), 0xFFFF0000u);
    }
}

TEST_F(ViewDropsTest, ShortcutsToImagesDropAndOtherItemsAreRefused) {
    const QString photo = imageFile(QStringLiteral("photo.png"), 24, 12);
    const QByteArray prefix("[InternetShortcut]\r\nURL=");
    struct Case {
        const char* what;
        QString path;
        bool entered;
    };
    const Case cases[] = {
        {"a shortcut to an image",
         textFile(QStringLiteral("photo.png.url"),
                  prefix + QUrl::fromLocalFile(photo).toEncoded() + "\r\nIconIndex=0\r\n"),
         true},
        {"a shortcut to a text",
         textFile(QStringLiteral("notes.txt.url"), prefix + "file:///tmp/notes.txt\r\n"), false},
        {"a text file", textFile(QStringLiteral("notes.txt"), "words"), false},
        {"a web address", QStringLiteral("http://example.com/photo.png"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CurrentSketchScope scope(sketch);
        // The accepted case leaves its picture at the drop point. Another accepted case would need
        // a different point, since a drop on a picture replaces its image and the count wouldn't
        // grow.
        const std::size_t before = pictures().size();
        const auto data = filesData({c.path});
        const DropResult result = drop(*data, QPoint(120, 90));
        EXPECT_EQ(result.entered, c.entered);
        EXPECT_EQ(result.dropped, c.entered);
        ASSERT_EQ(pictures().size(), before + (c.entered ? 1 : 0));
        if (c.entered) {
            // The size of the linked image, which shows that the shortcut was followed to its
            // target.
            EXPECT_EQ(imageSize(pictures().back()), QSize(24, 12));
        }
    }
}

// A dropped metafile file and metafiles on the clipboard become pictures
// of the size their header gives, keeping their bytes.
TEST_F(ViewDropsTest, MetafilesDroppedOrPastedBecomePicturesWithTheirBytes) {
    testing::EmfBuilder emf(60, 40);
    emf.brush(1, 0, testing::rgb(255, 200, 0)).select(1);
    // The polygon covers the whole 60 x 40 area, so any inner pixel shows the brush colour.
    emf.poly16(86, {{0, 0}, {60, 0}, {60, 40}, {0, 40}});
    const testing::Bytes enhanced = emf.finish();
    testing::WmfBuilder wmf(60, 40, 96);
    wmf.record(0x020B, {0, 0}).record(0x020C, {40, 60}).brush(0, testing::rgb(255, 200, 0)).select(0);
    wmf.poly(0x0324, {{0, 0}, {60, 0}, {60, 40}, {0, 40}});
    const testing::Bytes windows = wmf.finish();
    const auto bytesOf = [](const testing::Bytes& b) {
        return QByteArray(reinterpret_cast<const char*>(b.data()), static_cast<qsizetype>(b.size()));
    };

    const QString file = textFile("picture.emf", bytesOf(enhanced));
    const std::unique_ptr<QMimeData> data = filesData({file});
    EXPECT_EQ(droppableItemCount(data.get()), 1);
    const DropResult result = drop(*data, QPoint(200, 150));
    EXPECT_TRUE(result.dropped);
    const std::vector<GObj*> made = pictures();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(imageSize(made[0]), QSize(60, 40));
    const ImageRecord* record = imageFromStore(pictureData(made[0]).imageIndex);
    ASSERT_NE(record, nullptr);
    // The stored image must give back the file's exact bytes, not a new encoding of them.
    EXPECT_EQ(record->memoryImage->encoded(), enhanced);
    // The middle of the filled polygon: rgb(255, 200, 0) with full alpha, 200 being C8.
    EXPECT_EQ(imageOf(made[0]).pixel(30, 20), 0xFFFFC800u);

    for (const auto& [type, bytes] : {std::pair{"image/x-emf", enhanced}, std::pair{"image/x-wmf", windows}}) {
        SCOPED_TRACE(type);
        // The clipboard takes ownership in setMimeData, so this is never deleted here.
        auto* pasted = new QMimeData;
        pasted->setData(QString::fromLatin1(type), bytesOf(bytes));
        QGuiApplication::clipboard()->setMimeData(pasted);
        PastedPicture picture;
        // With a null image the picture is read from the clipboard; the result is 1 when one was
        // found and 0 when not.
        ASSERT_EQ(pasteFromOleClipboard(nullptr, &picture), 1);
        EXPECT_EQ(QSize(picture.width, picture.height), QSize(60, 40));
        EXPECT_EQ(picture.image->encoded(), bytes);
    }
    // A damaged one gives nothing.
    auto* damaged = new QMimeData;
    // The type is still right but the data stops after 100 bytes, so the refusal has to come from
    // reading the content.
    damaged->setData(QStringLiteral("image/x-emf"), bytesOf(enhanced).left(100));
    QGuiApplication::clipboard()->setMimeData(damaged);
    PastedPicture none;
    EXPECT_EQ(pasteFromOleClipboard(nullptr, &none), 0);
    // The clipboard is shared by the whole program, so it is emptied to keep the damaged data from
    // later tests.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
}

TEST_F(ViewDropsTest, TheClipboardsPictureIsPastedWithItsGenus) {
    struct Case {
        const char* what;
        // Null puts no marker on the clipboard; the picture then counts as imported, just as with
        // the picture marker.
        const char* marker;
        std::int32_t genus;
    };
    const Case cases[] = {
        {"a drawing", kDrawingGenusMimeType, kDrawingPictureGenus},
        {"a picture", kPictureGenusMimeType, kImportedPictureGenus},
        {"no marker", nullptr, kImportedPictureGenus},
    };
    QImage image(6, 4, QImage::Format_ARGB32);
    // Half transparent, and ARGB32 isn't premultiplied, so the colour can be compared exactly. A
    // paste that lost the alpha would fail.
    image.fill(0x80102030);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto* data = new QMimeData;
        data->setImageData(image);
        if (c.marker != nullptr) {
            // The length is given because the bytes contain zeros: without it QByteArray would
            // stop at the first and keep one byte.
            data->setData(QString::fromLatin1(c.marker), QByteArray("\x62\0\0", 3));
        }
        QGuiApplication::clipboard()->setMimeData(data);
        PastedPicture pasted;
        ASSERT_EQ(pasteFromOleClipboard(nullptr, &pasted), 1);
        EXPECT_EQ(pasted.genus, c.genus);
        EXPECT_EQ(QSize(pasted.width, pasted.height), QSize(6, 4));
        EXPECT_EQ(pasted.pixels.pixel(5, 3), 0x80102030u);
    }
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    PastedPicture none;
    EXPECT_EQ(pasteFromOleClipboard(nullptr, &none), 0);
    EXPECT_EQ(none.genus, kImportedPictureGenus);
    // An image handed over is taken as it is.
    PastedPicture given;
    // The clipboard is empty at this point, so the 3 x 2 picture can only come from the argument.
    ASSERT_EQ(pasteFromOleClipboard(newMemoryImage(3, 2), &given), 1);
    EXPECT_EQ(QSize(given.width, given.height), QSize(3, 2));
}

}  // namespace
}  // namespace trellion
