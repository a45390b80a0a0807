// Cut, Copy and Paste through the program's Edit menu and the system
// clipboard: a copied segment pasted three times cascades, pastes into a
// second document, and a cut is one undo step; a copy carries its whole
// document along, which a paste with nothing else opens.
#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QMessageBox>
#include <QColorDialog>
#include <QDir>
#include <QMenu>
#include <QMenuBar>
#include <QMdiArea>
#include <QClipboard>
#include <QFile>
#include <QMimeData>
#include <QTest>
#include <algorithm>
#include <vector>

#include "actions/pictures/images/picture_creation.h"
#include "actions/pictures/picture_data.h"
#include "commands/rows/command_entries.h"
#include "commands/edit/clipboard_state.h"
#include "commands/menus/menu_builder.h"
#include "core/text/string_groups.h"
#include "document/clipboard/clipboard_formats.h"
#include "document/clipboard/script_clip_data.h"
#include "document/open_document/document_record.h"
#include "document/files/embedding_stream.h"
#include "shell/documents/vqd_doc_manager.h"
#include "draw/pictures/images/image_table.h"
#include "model/constraints/genus.h"
#include "model/constraints/constraint.h"
#include "model/coordinates/coord_sys_creation.h"
#include "model/kinds/kind_data.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "shell_test_support.h"
#include "support/picture_building.h"
#include "support/sketch_construction.h"
#include "support/token_rows.h"

namespace trellion {
namespace {

std::vector<GObj*> objectsOf(const Sketch* sketch) {
    std::vector<GObj*> objects;
    for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
        objects.push_back(obj);
    }
    return objects;
}

std::vector<GObj*> selectedOf(const Sketch* sketch) {
    std::vector<GObj*> objects;
    for (GObj* obj = sketch->firstSelected; obj != nullptr; obj = obj->nextSelected) {
        objects.push_back(obj);
    }
    return objects;
}

// The first point of the selection's segment.
DPoint selectedSegmentStart(const Sketch* sketch) {
    for (GObj* obj : selectedOf(sketch)) {
        if (obj->kind == kind::Straight) {
            return straightData(obj).line.p1;
        }
    }
    ADD_FAILURE() << "no segment selected";
    return {};
}

QAction* actionWithId(QMenu* menu, int id) {
    if (menu == nullptr) return nullptr;
    for (QAction* action : menu->actions()) {
        if (action->menu() != nullptr) {
            if (QAction* found = actionWithId(action->menu(), id)) return found;
        } else if (action->data().toInt() == id) {
            return action;
        }
    }
    return nullptr;
}

class EditWindowTest : public testing::ProgramTest {
  protected:
    // The item whose text (before its shortcut) starts with `text`.
    QAction* item(const QString& text) {
        QAction* action = testing::menuItemStartingWith(frame, text);
        EXPECT_NE(action, nullptr) << text.toStdString();
        return action;
    }
    // Chooses the Edit menu's item, which must be enabled.
    void choose(const QString& text) {
        QAction* action = item(text);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled()) << text.toStdString();
        action->trigger();
        QApplication::processEvents();
    }
};

TEST_F(EditWindowTest, CopyPasteThreeTimesIntoTwoDocumentsThenCutAndUndo) {
    const PlacedDocument first = newPlacedDocument();
    ASSERT_NE(first.sketch, nullptr);
    GObj* segment = nullptr;
    {
        CurrentSketchScope scope(first.sketch);
        const Rect16 seen = first.sketch->window;
        GObj* a = testing::freePointInSketch(seen.left + 100, seen.top + 100);
        GObj* b = testing::freePointInSketch(seen.left + 220, seen.top + 160);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        selectGObj(segment);
    }
    EXPECT_FALSE(item("&Paste")->isEnabled());
    choose("&Copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kScriptFormatName));
    EXPECT_TRUE(clipboardState().objects);

    // Each paste selects what it made, 20 further down and right than the
    // last, starting from the copied segment.
    const DPoint original = straightData(segment).line.p1;
    for (int i = 1; i <= 3; ++i) {
        choose("&Paste");
        EXPECT_EQ(objectsOf(first.sketch).size(), 3u + 3u * i);
        const DPoint start = selectedSegmentStart(first.sketch);
        EXPECT_DOUBLE_EQ(start.x - original.x, 20.0 * i);
        EXPECT_DOUBLE_EQ(start.y - original.y, 20.0 * i);
    }

    // A second document takes the same copy.
    const PlacedDocument second = newPlacedDocument();
    ASSERT_NE(second.sketch, nullptr);
    ASSERT_EQ(frontSketch(), second.sketch);
    choose("&Paste");
    EXPECT_EQ(objectsOf(second.sketch).size(), 3u);

    // Back in the first, Cut takes the original segment out; Undo brings it back.
    frame->mdiArea()->setActiveSubWindow(first.window);
    testing::spinEventLoopUntil([&] { return frontSketch() == first.sketch; }, 2000);
    {
        CurrentSketchScope scope(first.sketch);
        deselectAll();
        selectGObj(segment);
    }
    const std::size_t before = objectsOf(first.sketch).size();
    choose("Cu&t");
    EXPECT_EQ(objectsOf(first.sketch).size(), before - 1);
    EXPECT_TRUE(QGuiApplication::clipboard()->mimeData()->hasFormat(kScriptFormatName));
    QAction* undo = item("&Undo Delete Segment");
    ASSERT_NE(undo, nullptr);
    undo->trigger();
    EXPECT_EQ(objectsOf(first.sketch).size(), before);
}

// Axes with a plot on them, taken by a marquee and pasted into a new
// document: the figure lands in the new window's view as it was in the
// first (the axes reach across the whole plane, which is not the figure's
// place), and the pasted points keep their labels hidden as they were.
TEST_F(EditWindowTest, AFigureWithItsAxesPastesIntoANewDocumentInViewWithItsLabelsAsTheyWere) {
    const PlacedDocument first = newPlacedDocument();
    ASSERT_NE(first.sketch, nullptr);
    GObj* origin = nullptr;
    std::vector<GObj*> copied;
    {
        CurrentSketchScope scope(first.sketch);
        GObj* system = newFittedCoordinateSystem(0, nullptr, false, true, nullptr);
        ASSERT_NE(system, nullptr);
        GObj* function = testing::functionInSketch("sin(x)");
        ASSERT_NE(testing::constructInSketch(constraint::FunctionPlot, {function, system}), nullptr);
        // What a marquee over the figure takes: every shown object but the
        // function's own value.
        for (GObj* obj : objectsOf(first.sketch)) {
            if (obj->hidden != kShown || obj == function) continue;
            if (obj->kind == kind::Point && obj->constraint == constraint::Free) origin = obj;
            if (obj->kind == kind::Point) {
                ASSERT_EQ(obj->label.showLabel, 0);
            }
            selectGObj(obj);
            copied.push_back(obj);
        }
    }
    ASSERT_NE(origin, nullptr);
    const Rect16 seen = first.sketch->window;
    const DPoint where = pointData(origin).location;
    ASSERT_TRUE(where.x > seen.left && where.x < seen.right && where.y > seen.top && where.y < seen.bottom);
    choose("&Copy");

    const PlacedDocument second = newPlacedDocument();
    ASSERT_NE(second.sketch, nullptr);
    ASSERT_EQ(frontSketch(), second.sketch);
    // A sketch that labels the points made in it.
    second.sketch->prefs.labelNewPoints = 1;
    choose("&Paste");
    const std::vector<GObj*> pasted = objectsOf(second.sketch);
    ASSERT_GE(pasted.size(), copied.size());
    // The origin lands where it was in the window, so that the figure
    // around it shows whole.
    const auto free = std::find_if(pasted.begin(), pasted.end(), [](const GObj* obj) {
        return obj->kind == kind::Point && obj->constraint == constraint::Free;
    });
    ASSERT_NE(free, pasted.end());
    const Rect16 view = second.sketch->window;
    const DPoint landed = pointData(*free).location;
    EXPECT_DOUBLE_EQ(landed.x - view.left, where.x - seen.left);
    EXPECT_DOUBLE_EQ(landed.y - view.top, where.y - seen.top);
    for (GObj* obj : pasted) {
        if (obj->kind == kind::Point) {
            EXPECT_EQ(obj->label.showLabel, 0) << "constraint " << obj->constraint;
        }
    }
}

// Other… runs the colour picker on the main window; the colour menu's items
// colour the selection at once.
TEST_F(EditWindowTest, TheColourPickerAndTheColourItemsColourTheSelection) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.sketch, nullptr);
    GObj* point = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        point = testing::freePointInSketch(placed.sketch->window.left + 50, placed.sketch->window.top + 50);
        selectGObj(point);
    }
    QAction* other = item("&Other…");
    ASSERT_NE(other, nullptr);
    ASSERT_TRUE(other->isEnabled());
    testing::closeWhen(
        frame, [] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()) != nullptr; },
        [] {
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                dialog->setCurrentColor(QColor(10, 20, 30));
                dialog->accept();
            }
        });
    other->trigger();
    EXPECT_EQ(point->color, 0x001E140Au);

    flushCommandStates();
    QAction* colorItem = nullptr;
    for (QAction* top : frame->menuBar()->actions()) {
        if (colorItem == nullptr) colorItem = actionWithId(top->menu(), kFirstColorItemId + 2);
    }
    ASSERT_NE(colorItem, nullptr);
    ASSERT_TRUE(colorItem->isEnabled());
    colorItem->trigger();
    EXPECT_EQ(point->color, standardMenuColor(2));
}

// The picture a copy places for other programs holds the selection and
// nothing else, to its edges: the caption's text, every side of the triangle
// whole, the picture's pixels, and not the points left unselected.
TEST_F(EditWindowTest, TheCopiedPictureIsExactlyTheSelection) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.sketch, nullptr);
    // Room for all of it in the visible area, which the picture is cut to.
    frame->resize(1400, 1000);
    placed.window->resize(900, 700);
    testing::spinEventLoopUntil([&] { return placed.sketch->window.bottom - placed.sketch->window.top >= 300; });
    const Rect16 seen = placed.sketch->window;
    ASSERT_GE(seen.bottom - seen.top, 300);
    const int left = seen.left + 40;
    const int top = seen.top + 30;
    GObj* inside = nullptr;
    {
        CurrentSketchScope scope(placed.sketch);
        GObj* a = testing::freePointInSketch(left, top + 80);
        GObj* b = testing::freePointInSketch(left + 120, top + 80);
        GObj* c = testing::freePointInSketch(left + 60, top);
        std::vector<GObj*> chosen = {testing::constructInSketch(constraint::Segment, {a, b}),
                                     testing::constructInSketch(constraint::Segment, {b, c}),
                                     testing::constructInSketch(constraint::Segment, {c, a})};
        inside = testing::freePointInSketch(left + 60, top + 55);
        chosen.push_back(testing::pictureInSketch(constraint::Free, {}, 20, 14, left + 85, top + 8, 0xFF00AA00));
        GObj* caption = nullptr;
        ASSERT_EQ(createCaption(0, static_cast<std::int16_t>(left), static_cast<std::int16_t>(top), true, &caption), 0);
        typeIntoTextEdit(u"Side", 4);
        commitInPlaceEdit();
        chosen.push_back(caption);
        deselectAll();
        for (GObj* obj : chosen) selectGObj(obj);
    }
    choose("&Copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasImage());
    ASSERT_TRUE(data->hasFormat(kMetafileMimeType));
    const QImage image = qvariant_cast<QImage>(data->imageData()).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(image.isNull());
    image.save(QDir::current().filePath(QStringLiteral("copied_selection.png")), "PNG");
    // The ink's box: it reaches within 3 pixels of every edge and touches none.
    QRect ink;
    int green = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (qGray(p) < 200) ink |= QRect(x, y, 1, 1);
            green += qGreen(p) > 140 && qRed(p) < 60 && qBlue(p) < 60;
        }
    }
    ASSERT_FALSE(ink.isEmpty());
    EXPECT_GE(ink.left(), 1);
    EXPECT_GE(ink.top(), 1);
    EXPECT_LE(ink.right(), image.width() - 2);
    EXPECT_LE(ink.bottom(), image.height() - 2);
    EXPECT_LE(ink.left(), 3);
    EXPECT_LE(ink.top(), 3);
    EXPECT_GE(ink.right(), image.width() - 4);
    EXPECT_GE(ink.bottom(), image.height() - 4);
    // The triangle is 120 by 80; the caption starts at its top-left corner.
    EXPECT_NEAR(image.width(), 120, 10);
    EXPECT_NEAR(image.height(), 80, 10);
    EXPECT_GT(green, 16 * 10);
    // The caption's text at the top-left.
    int text = 0;
    for (int y = ink.top(); y < ink.top() + 14; ++y)
        for (int x = ink.left() + 4; x < ink.left() + 28; ++x) text += qGray(image.pixel(x, y)) < 160;
    EXPECT_GT(text, 10) << "the caption is in the picture";
    // The unselected point inside the triangle is not.
    const QPoint at = ink.topLeft() + QPoint(60, 55);
    for (int dy = -3; dy <= 3; ++dy)
        for (int dx = -3; dx <= 3; ++dx)
            EXPECT_GT(qGray(image.pixel(at + QPoint(dx, dy))), 220) << "an unselected point at " << dx << ", " << dy;
    EXPECT_EQ(inside->hidden, kShown);
}

// A copied drawing goes as its own pixels with its genus and no sketch
// data, and pastes back as a drawing of the same pixels.
TEST_F(EditWindowTest, ACopiedDrawingPastesBackAsADrawing) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.sketch, nullptr);
    QImage ink(5, 3, QImage::Format_ARGB32);
    ink.fill(0x00000000);
    ink.setPixel(1, 1, 0xFF0000FF);
    ink.setPixel(4, 2, 0x800000FF);
    {
        CurrentSketchScope scope(placed.sketch);
        const Rect16& seen = placed.sketch->window;
        const PictureImageSource source{.pixels = &ink, .formatCode = genusStoredId(genus::Drawing)};
        ASSERT_EQ(newPictureFromImage(false, {static_cast<std::int16_t>(seen.left + 60),
                                              static_cast<std::int16_t>(seen.top + 40)},
                                      source, 3),
                  1);
    }
    choose("&Copy");
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    EXPECT_TRUE(data->hasFormat(kPngImageFormatName));
    EXPECT_TRUE(data->hasFormat(kDrawingGenusFormatName));
    EXPECT_FALSE(data->hasFormat(kScriptFormatName));

    {
        CurrentSketchScope scope(placed.sketch);
        deselectAll();
    }
    flushCommandStates();
    choose("&Paste Drawing");
    const std::vector<GObj*> objects = objectsOf(placed.sketch);
    ASSERT_EQ(objects.size(), 2u);
    GObj* pasted = objects.back();
    EXPECT_EQ(pasted->genus, genus::Drawing);
    const ImageRecord* image = imageFromStore(pictureData(pasted).imageIndex);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixels(), ink);
}

// A copy of one segment carries the whole document as its file holds it,
// for file managers as a file too, and leaves the document as modified as it
// was. In another document, a clipboard holding only that document (its
// bytes, or its file as a file manager copies it) pastes by opening it: the
// whole page comes, not only the segment.
TEST_F(EditWindowTest, ACopyCarriesTheWholeDocumentWhichAPasteOpens) {
    const PlacedDocument first = newPlacedDocument();
    ASSERT_NE(first.sketch, nullptr);
    {
        CurrentSketchScope scope(first.sketch);
        const Rect16 seen = first.sketch->window;
        GObj* a = testing::freePointInSketch(seen.left + 100, seen.top + 100);
        GObj* b = testing::freePointInSketch(seen.left + 220, seen.top + 160);
        GObj* c = testing::freePointInSketch(seen.left + 150, seen.top + 220);
        testing::constructInSketch(constraint::Segment, {a, b});
        GObj* bc = testing::constructInSketch(constraint::Segment, {b, c});
        selectGObj(bc);
    }
    DocumentRecord* record = first.sketch->document;
    ASSERT_NE(record, nullptr);
    record->modified = 1;
    choose("&Copy");
    EXPECT_EQ(record->modified, 1);
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(data, nullptr);
    ASSERT_TRUE(data->hasFormat(kDocumentMimeType));
    const QByteArray bytes = data->data(kDocumentMimeType);
    EXPECT_TRUE(bytes.startsWith("VQD4"));
    ASSERT_EQ(data->urls().size(), 1);
    const QString file = data->urls().front().toLocalFile();
    EXPECT_TRUE(file.endsWith(QStringLiteral(".vqd")));
    QFile written(file);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), bytes);
    EXPECT_EQ(data->data(QStringLiteral("x-special/gnome-copied-files")),
              QByteArray("copy\n") + data->urls().front().toEncoded());

    const PlacedDocument second = newPlacedDocument();
    ASSERT_NE(second.sketch, nullptr);
    struct Case {
        const char* what;
        bool withBytes;
    };
    for (const Case& k : {Case{"the bytes", true}, Case{"the file", false}}) {
        SCOPED_TRACE(k.what);
        auto only = std::make_unique<QMimeData>();
        if (k.withBytes) {
            only->setData(kDocumentMimeType, bytes);
        } else {
            only->setUrls({QUrl::fromLocalFile(file)});
        }
        QGuiApplication::clipboard()->setMimeData(only.release());
        QApplication::processEvents();
        EXPECT_TRUE(clipboardState().document);
        const std::size_t before = app->documents()->documents().size();
        choose("&Paste");
        ASSERT_EQ(app->documents()->documents().size(), before + 1);
        DocumentRecord* opened = app->documents()->documents().back()->record();
        ASSERT_NE(opened, nullptr);
        ASSERT_EQ(opened->pages.size(), 1u);
        EXPECT_EQ(objectsOf(opened->pages.front()).size(), 5u);
        EXPECT_TRUE(objectsOf(second.sketch).empty());
    }
}

// The PNG bytes of a picture of `width` by `height` pixels; with `announced`
// set, a one-pixel picture whose header claims that size (only the header is
// read to refuse it).
QByteArray pngBytes(int width, int height, bool announced) {
    QImage image(announced ? 1 : width, announced ? 1 : height, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    if (!announced) return bytes;
    const auto put = [&bytes](int at, quint32 value) {
        for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    put(16, static_cast<quint32>(width));
    put(20, static_cast<quint32>(height));
    // The header chunk's check sum covers its type and its data.
    quint32 crc = 0xFFFFFFFFu;
    for (int i = 12; i < 29; ++i) {
        crc ^= static_cast<quint8>(bytes[i]);
        for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put(29, ~crc);
    return bytes;
}

// A picture on the clipboard with more pixels than a picture may have is not
// passed over in silence: the paste says why nothing came, and the document
// is as it was.
TEST_F(EditWindowTest, APictureTooLargeToPasteIsSaidToBe) {
    const PlacedDocument placed = newPlacedDocument();
    ASSERT_NE(placed.sketch, nullptr);
    placed.window->document()->setModified(true);
    struct Case {
        const char* what;
        QByteArray png;
        bool pasted;
    } cases[] = {
        {"a picture that fits", pngBytes(40, 30, false), true},
        {"a picture of 20000 by 20000 pixels", pngBytes(20000, 20000, true), false},
        {"a picture the image reader will not decode", pngBytes(9000, 9000, true), false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        auto data = std::make_unique<QMimeData>();
        // As another program's picture arrives: PNG bytes, and the mark of an
        // image that the platform converts.
        data->setData(QStringLiteral("image/png"), k.png);
        data->setData(QStringLiteral("application/x-qt-image"), k.png);
        QGuiApplication::clipboard()->setMimeData(data.release());
        QApplication::processEvents();
        const std::size_t before = objectsOf(placed.sketch).size();
        QString said;
        if (!k.pasted) testing::answerMessageBox(QMessageBox::Ok, &said);
        choose("&Paste");
        EXPECT_EQ(objectsOf(placed.sketch).size(), before + (k.pasted ? 1 : 0));
        if (!k.pasted) {
            EXPECT_EQ(said, QString::fromStdU16String(std::u16string(groupStringView(kAlertTextGroup, 206))));
        }
        EXPECT_TRUE(placed.window->document()->isModified());
    }
}

}  // namespace
}  // namespace trellion
