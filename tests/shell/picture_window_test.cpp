// Pictures through the program's window: pictures of every construction
// draw, save and open again as they were; a selected picture's corner handle
// takes the pointer with the hover prompt, a drag with the arrow tools
// resizes or turns it (Shift blends a resize toward the image's aspect in
// three steps 40 ms apart, or snaps a turn to 15°), and Crop Picture to
// Polygon is offered for a picture and a polygon and undone as one step;
// Define Function from Drawing makes the picture's top edge a function.
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <numbers>
#include <sstream>
#include <string>

#include "actions/pictures/placement/picture_handle_drag.h"
#include "commands/rows/command_handlers.h"
#include "commands/edit/blink_objects.h"
#include "compute/calculations/expression_object.h"
#include "core/memory/list_arena.h"
#include "model/constraints/genus.h"
#include "model/kinds/axes/axis_data.h"
#include "commands/undo/undo_list.h"
#include "core/tasks/task_list.h"
#include "draw/pictures/images/image_table.h"
#include "interact/toolbox/current_tool.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "interact/interact_state.h"
#include "interact/pointer/pointer_tracking.h"
#include "model/objects/hidden_state.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "model/kinds/kind_data.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/view/sketch_view.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/bars/toolbox/vqd_tool_bar.h"
#include "shell_test_support.h"
#include "support/metafile_samples.h"
#include "support/picture_building.h"
#include "support/run_tool.h"
#include "support/recording_alert_presenter.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class PictureWindowTest : public testing::ProgramTest {
  protected:
    bool keepsStartupSketch() const override { return true; }
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.window, nullptr);
        window = placed.window;
        view = placed.view;
        sketch = placed.sketch;
        CurrentSketchScope scope(sketch);
        picture = testing::pictureInSketch(constraint::Free, {}, 80, 40, sketch->window.left + 100,
                                           sketch->window.top + 100);
        ASSERT_NE(picture, nullptr);
        selectGObj(picture);
    }
    QPoint viewPoint(DPoint p) const {
        return QPoint(static_cast<int>(std::lround(p.x)) - sketch->window.left,
                      static_cast<int>(std::lround(p.y)) - sketch->window.top);
    }
    QPoint corner(int i) const { return viewPoint(pictureData(picture).corners[i]); }
    // Comes to rest on the point from just beside it, so the move is news.
    // The moves go straight to the view: a button-less QTest move only warps
    // the cursor, and under X the move it causes may come after the rest.
    void rest(QPoint at) {
        for (const QPoint& step : {at + QPoint(3, 3), at}) {
            moveHeld(step, Qt::NoModifier, Qt::NoButton);
            beat(0);
        }
    }
    // A move with the buttons held (the left one unless told) and the keys down
    // (QTest moves carry none).
    void moveHeld(QPoint to, Qt::KeyboardModifiers keys, Qt::MouseButtons held = Qt::LeftButton) {
        QWidget* target = view->viewport();
        QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(target->mapToGlobal(to)),
                         Qt::NoButton, held, keys);
        QApplication::sendEvent(target, &move);
        QApplication::processEvents();
    }
    void beat(int ms = 40) {
        clock.advance(ms);
        runDueTasks();
        QApplication::processEvents();
    }
    // Press on the corner, one move to `to` with the keys, release.
    void dragCorner(int i, QPoint to, Qt::KeyboardModifiers keys = Qt::NoModifier, int beats = 1) {
        const QPoint from = corner(i);
        rest(from);
        ASSERT_EQ(pointerShape(), kPictureHandleHoverPrompt);
        QTest::mousePress(view->viewport(), Qt::LeftButton, keys, from);
        const QString prompt("Drag to resize the picture");
        testing::spinEventLoopUntil([&] { return frame->statusText() == prompt; }, 1000);
        EXPECT_EQ(frame->statusText(), prompt);
        moveHeld(to, keys);
        for (int b = 0; b < beats; ++b) {
            beat();
        }
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, keys, to);
        QApplication::processEvents();
        beat();
    }
    DPoint cornerAt(int i) const { return pictureData(picture).corners[i]; }

    CChildFrame* window = nullptr;
    CVQDView* view = nullptr;
    Sketch* sketch = nullptr;
    GObj* picture = nullptr;
};

TEST_F(PictureWindowTest, TheArrowToolsResizeOrTurnAPictureByItsCorner) {
    const DPoint topLeft = cornerAt(0);
    dragCorner(2, corner(2) + QPoint(40, 20));
    EXPECT_NEAR(cornerAt(2).x - topLeft.x, 120, 1);
    EXPECT_NEAR(cornerAt(2).y - topLeft.y, 60, 1);
    EXPECT_EQ(cornerAt(0), topLeft);

    // An edge under 12 pixels is refused: the picture stays as it was.
    const DPoint before = cornerAt(2);
    dragCorner(2, viewPoint({topLeft.x + 5, topLeft.y + 50}));
    EXPECT_EQ(cornerAt(2), before);

    ASSERT_TRUE(chooseTool(tool::RotateArrow));
    const DPoint at = cornerAt(2);
    // A turn with Shift lands the top edge on a multiple of 15°.
    dragCorner(2, viewPoint({at.x - 30, at.y + 20}), Qt::ShiftModifier);
    const DPoint top{cornerAt(1).x - cornerAt(0).x, cornerAt(1).y - cornerAt(0).y};
    const double angle = std::atan2(top.y, top.x) / (std::numbers::pi / 12);
    EXPECT_NEAR(angle, std::round(angle), 1e-6);
    EXPECT_NE(std::round(angle), 0);
    ASSERT_TRUE(chooseTool(tool::TranslateArrow));

    // Each drag was one step.
    CurrentSketchScope scope(sketch);
    ASSERT_EQ(replayUndoRecord(1), 0);
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(cornerAt(0), topLeft);
    EXPECT_NEAR(cornerAt(2).x - topLeft.x, 80, 1e-9);
}

TEST_F(PictureWindowTest, ShiftBlendsTowardTheImagesAspectInThreeStepsWhileThePointerRests) {
    const DPoint topLeft = cornerAt(0);
    // A 2 : 1 image stretched square, then held with Shift.
    const QPoint to = viewPoint({topLeft.x + 120, topLeft.y + 120});
    dragCorner(2, to, Qt::NoModifier);
    rest(corner(2));
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, corner(2));
    moveHeld(corner(2) + QPoint(1, 0), Qt::ShiftModifier);
    std::vector<double> ratios;
    for (int step = 0; step < 4; ++step) {
        beat(40);
        ratios.push_back((cornerAt(2).x - topLeft.x) / (cornerAt(2).y - topLeft.y));
    }
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, corner(2));
    QApplication::processEvents();
    EXPECT_NEAR(ratios.back(), 2.0, 1e-6);
    EXPECT_LT(ratios.front(), ratios.back());
}

// The Split/Merge item names what it merges: a free picture goes to a point,
// a point to a segment, a point split from its path names the path.
TEST_F(PictureWindowTest, TheMergeItemNamesThePictureAndThePoint) {
    GObj* point = nullptr;
    GObj* segment = nullptr;
    GObj* onPath = nullptr;
    {
        CurrentSketchScope scope(sketch);
        point = testing::freePointInSketch(sketch->window.left + 300, sketch->window.top + 250);
        GObj* a = testing::freePointInSketch(sketch->window.left + 320, sketch->window.top + 320);
        GObj* b = testing::freePointInSketch(sketch->window.left + 480, sketch->window.top + 320);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        onPath = testing::constructInSketch(constraint::PointOnPath, {segment});
    }
    struct Case {
        std::vector<GObj*> selection;
        const char* text;
    };
    const Case cases[] = {
        {{picture, point}, "&Merge Picture to Point"},
        {{point, segment}, "&Merge Point to Segment"},
        {{onPath}, "&Split Point on Path from Segment"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        {
            CurrentSketchScope scope(sketch);
            deselectAll();
            for (GObj* obj : c.selection) selectGObj(obj);
        }
        QAction* item = menuBarItem(QString::fromUtf8(c.text));
        ASSERT_NE(item, nullptr);
        EXPECT_TRUE(item->isEnabled());
    }
}

TEST_F(PictureWindowTest, CropPictureToPolygonIsOfferedAndUndoneAsOneStep) {
    CurrentSketchScope scope(sketch);
    const Rect16 box = picture->screenBox;
    GObj* a = testing::freePointInSketch(box.left + 10, box.top + 10);
    GObj* b = testing::freePointInSketch(box.left + 60, box.top + 20);
    GObj* c = testing::freePointInSketch(box.left + 30, box.top + 40);
    GObj* polygon = testing::constructInSketch(constraint::PolygonFromPoints, {a, b, c});
    deselectAll();
    selectGObj(picture);
    selectGObj(polygon);
    QAction* crop = nullptr;
    for (const char* text : {"Crop Picture to Triangle", "Crop Picture to Polygon"}) {
        crop = crop != nullptr ? crop : menuBarItem(text);
    }
    ASSERT_NE(crop, nullptr);
    EXPECT_TRUE(crop->isEnabled());
    crop->trigger();
    QApplication::processEvents();
    GObj* cropped = sketch->firstSelected;
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->constraint, constraint::PictureCroppedByInterior);
    // The source blinks out (1 s) before it is hidden.
    EXPECT_TRUE(blinkRunning());
    EXPECT_EQ(picture->hidden, kShown);
    for (int i = 0; i < 100 && blinkRunning(); ++i) {
        beat();
    }
    EXPECT_FALSE(blinkRunning());
    EXPECT_EQ(picture->hidden, kHiddenByUser);
    QAction* undo = testing::menuItemStartingWith(frame, QStringLiteral("&Undo"));
    ASSERT_NE(undo, nullptr);
    EXPECT_EQ(undo->text().section(u'\t', 0, 0), QStringLiteral("&Undo Construct Picture"));
    ASSERT_EQ(replayUndoRecord(1), 0);
    EXPECT_EQ(picture->hidden, kShown);
}

// Each picture of the sketch in chain order: construction, corners, image
// size and the image's middle pixel.
std::string describePictures(Sketch* sketch) {
    CurrentSketchScope scope(sketch);
    std::ostringstream out;
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
        if (o->kind != kind::Picture)
            continue;
        const PictureKindData& data = pictureData(o);
        out << o->constraint << (o->defined ? " defined" : " undefined") << " hidden " << o->hidden;
        for (const DPoint& c : data.corners)
            out << " (" << std::lround(c.x) << ", " << std::lround(c.y) << ")";
        out << " " << data.imageWidth << "x" << data.imageHeight;
        if (const ImageRecord* image = imageFromStore(data.imageIndex)) {
            out << " " << std::hex << image->pixels().pixel(data.imageWidth / 2, data.imageHeight / 2)
                << std::dec;
        }
        out << "\n";
    }
    return out.str();
}

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::uint32_t le32At(const QByteArray& bytes, qsizetype at) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i) {
        v = (v << 8) | static_cast<std::uint8_t>(bytes[at + i]);
    }
    return v;
}

// Saving the page as a picture writes its metafile and leaves the document
// unsaved; a page with nothing shown gives alert 22 and writes nothing.
TEST_F(PictureWindowTest, SavingAsAPictureWritesTheMetafileOrAlerts) {
    testing::RecordingAlertPresenter alerts;
    CVQDAppDoc* document = window->document();
    const QString emf = dir.filePath("page.emf");
    document->setSaveFormat(kSavePicture);
    ASSERT_TRUE(document->doSave(emf, false));
    EXPECT_TRUE(alerts.alerts.empty());
    const QByteArray bytes = fileBytes(emf);
    ASSERT_GE(bytes.size(), 108);
    EXPECT_EQ(le32At(bytes, 0), 1u);
    EXPECT_EQ(le32At(bytes, 40), 0x464D4520u);
    EXPECT_EQ(le32At(bytes, 48), static_cast<std::uint32_t>(bytes.size()));
    // The last record is the end-of-file record of 20 bytes.
    EXPECT_EQ(le32At(bytes, bytes.size() - 20), 14u);
    EXPECT_TRUE(document->pathName().isEmpty());

    {
        CurrentSketchScope scope(sketch);
        setGObjHidden(picture, kHiddenByUser, false);
    }
    const QString none = dir.filePath("none.emf");
    document->setSaveFormat(kSavePicture);
    EXPECT_FALSE(document->doSave(none, false));
    ASSERT_EQ(alerts.alerts.size(), 1u);
    EXPECT_EQ(alerts.alerts[0].message,
              u"Changes cannot be saved to that document because the document or destination is locked. "
              u"Please unlock it, or choose Save As to save changes to a different location.");
    EXPECT_FALSE(QFile::exists(none));
}

// The page saved as a metafile carries its text as text: a record that
// writes the caption's characters, which a reader of metafiles turns back
// into text.
TEST_F(PictureWindowTest, TheSavedMetafileWritesTheCaptionAsText) {
    {
        CurrentSketchScope scope(sketch);
        GObj* caption = nullptr;
        ASSERT_EQ(createCaption(0, static_cast<std::int16_t>(sketch->window.left + 60),
                                static_cast<std::int16_t>(sketch->window.top + 40), true, &caption),
                  0);
        typeIntoTextEdit(u"Angles of a triangle", 20);
        commitInPlaceEdit();
        deselectAll();
    }
    CVQDAppDoc* document = window->document();
    const QString emf = dir.filePath("text.emf");
    document->setSaveFormat(kSavePicture);
    ASSERT_TRUE(document->doSave(emf, false));
    const QByteArray bytes = fileBytes(emf);
    ASSERT_GE(bytes.size(), 108);
    std::u16string written;
    int textRecords = 0;
    for (qsizetype at = 0; at + 8 <= bytes.size();) {
        const std::uint32_t type = le32At(bytes, at);
        const std::uint32_t size = le32At(bytes, at + 4);
        ASSERT_GE(size, 8u);
        ASSERT_LE(at + size, bytes.size());
        constexpr std::uint32_t kExtTextOutW = 84;
        if (type == kExtTextOutW) {
            ++textRecords;
            const std::uint32_t chars = le32At(bytes, at + 44);
            const std::uint32_t offset = le32At(bytes, at + 48);
            ASSERT_LE(offset + 2 * chars, size);
            for (std::uint32_t i = 0; i < chars; ++i) {
                const auto lo = static_cast<std::uint8_t>(bytes[at + offset + 2 * i]);
                const auto hi = static_cast<std::uint8_t>(bytes[at + offset + 2 * i + 1]);
                written.push_back(static_cast<char16_t>(lo | (hi << 8)));
            }
        }
        at += size;
    }
    EXPECT_GT(textRecords, 0);
    EXPECT_NE(written.find(u"triangle"), std::u16string::npos);
    // An independent reader finds the words.
    const QString converter = QStandardPaths::findExecutable("emf2svg-conv");
    ASSERT_FALSE(converter.isEmpty());
    const QString svg = dir.filePath("text.svg");
    ASSERT_EQ(testing::runTool({converter.toStdString(), "-i", emf.toStdString(), "-o", svg.toStdString()}).exitCode, 0);
    EXPECT_TRUE(QString::fromUtf8(fileBytes(svg)).contains("triangle"));
}

// Pictures of every construction in the window draw where they lie, and
// what is saved opens as the same pictures, drawn again; saved again, the
// bytes stay the same.
TEST_F(PictureWindowTest, PicturesOfEveryConstructionDrawSaveAndOpenAsTheyWere) {
    const int left = sketch->window.left;
    const int top = sketch->window.top;
    struct Probe {
        DPoint at;  // in the sketch
        QRgb colour;
    };
    std::vector<Probe> probes;
    {
        CurrentSketchScope scope(sketch);
        const auto point = [&](int x, int y) {
            return testing::freePointInSketch(left + x, top + y);
        };
        const auto shown = [&](ConstraintId construction, std::initializer_list<GObj*> parents,
                               QRgb colour, DPoint probe) {
            GObj* made = testing::pictureInSketch(construction, parents, 50, 30, 0, 0, colour);
            ASSERT_NE(made, nullptr) << construction;
            ASSERT_TRUE(made->defined) << construction;
            probes.push_back({{left + probe.x, top + probe.y}, colour});
        };
        shown(constraint::PictureHungOnOnePoint, {point(250, 40)}, 0xFFCC3300, {275, 55});
        // The centre holds the point itself.
        shown(constraint::PictureCenteredOnOnePoint, {point(420, 60)}, 0xFF00AA44, {432, 66});
        shown(constraint::PictureBetweenTwoPoints, {point(40, 250), point(120, 310)}, 0xFF8800CC,
              {80, 280});
        shown(constraint::PictureAcrossThreePoints,
              {point(200, 250), point(300, 320), point(200, 320)}, 0xFFAAAA00, {250, 285});
        // The free picture (100, 100, 80 by 40) cropped to a triangle and
        // hidden: only the triangle shows.
        GObj* polygon = testing::constructInSketch(
            constraint::PolygonFromPoints, {point(110, 105), point(170, 105), point(110, 135)});
        GObj* cropped =
            testing::pictureInSketch(constraint::PictureCroppedByInterior, {picture, polygon});
        ASSERT_NE(cropped, nullptr);
        ASSERT_TRUE(cropped->defined);
        setGObjHidden(picture, kHiddenByUser, false);
        probes.push_back({{left + 125.0, top + 112.0}, 0xFF336699});
        probes.push_back({{left + 170.0, top + 132.0}, 0xFFFFFFFF});
    }
    const auto expectDrawn = [&](CVQDView* shownIn, const Sketch* on, const char* when) {
        shownIn->viewport()->repaint();
        const QImage shot =
            shownIn->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        for (const Probe& probe : probes) {
            const QPoint at(int(probe.at.x) - on->window.left, int(probe.at.y) - on->window.top);
            EXPECT_EQ(shot.pixel(at), probe.colour)
                << when << " at " << probe.at.x << ", " << probe.at.y;
        }
    };
    expectDrawn(view, sketch, "made");
    const std::string made = describePictures(sketch);

    const QString saved = dir.filePath("pictures.vqd");
    ASSERT_TRUE(window->document()->doSave(saved, true));
    window->close();
    QApplication::processEvents();
    CVQDAppDoc* reopened = app->openDocumentFile(saved);
    ASSERT_NE(reopened, nullptr);
    CChildFrame* again = placedWindow();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(describePictures(reopened->sketch()), made);
    expectDrawn(again->view(), reopened->sketch(), "opened");

    // A new page names its fonts only once read, so the bytes settle from
    // the second save on.
    const QString copy = dir.filePath("copy.vqd");
    ASSERT_TRUE(reopened->doSave(copy, true));
    again->close();
    QApplication::processEvents();
    CVQDAppDoc* third = app->openDocumentFile(copy);
    ASSERT_NE(third, nullptr);
    ASSERT_NE(placedWindow(), nullptr);
    EXPECT_EQ(describePictures(third->sketch()), made);
    const QString last = dir.filePath("last.vqd");
    ASSERT_TRUE(third->doSave(last, false));
    EXPECT_EQ(fileBytes(last), fileBytes(copy));
}

// Three points clicked top-left, top-right and bottom-left, then Paste
// Picture: the image lies the right way up with those corners on those
// points, and opens so again.
TEST_F(PictureWindowTest, APicturePastedOnThreeClickedPointsLiesTheRightWayUp) {
    QImage image(40, 20, QImage::Format_ARGB32);
    image.fill(qRgb(220, 0, 0));
    for (int y = 10; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            image.setPixel(x, y, qRgb(0, 0, 220));
        }
    }
    QGuiApplication::clipboard()->setImage(image);
    const auto selectedCount = [&] {
        int count = 0;
        for (GObj* s = sketch->firstSelected; s != nullptr; s = s->nextSelected) {
            ++count;
        }
        return count;
    };
    const DPoint clicked[3] = {{200, 200}, {330, 200}, {200, 290}};
    int before = 0;
    {
        CurrentSketchScope scope(sketch);
        for (const DPoint& at : clicked) {
            testing::freePointInSketch(sketch->window.left + at.x, sketch->window.top + at.y);
        }
        deselectAll();
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            ++before;
        }
    }
    view->invalidateAll();
    view->viewport()->repaint();
    QApplication::processEvents();
    QTest::mouseClick(app->toolbox()->buttonOfSlot(1), Qt::LeftButton);
    for (int i = 0; i < 3; ++i) {
        const QPoint at(int(clicked[i].x), int(clicked[i].y));
        const Qt::KeyboardModifiers keys = i == 0 ? Qt::NoModifier : Qt::ShiftModifier;
        rest(at);
        QTest::mousePress(view->viewport(), Qt::LeftButton, keys, at);
        beat();
        QTest::mouseRelease(view->viewport(), Qt::LeftButton, keys, at);
        beat();
        EXPECT_EQ(selectedCount(), i + 1) << "after the click at " << at.x() << ", " << at.y();
    }
    ASSERT_EQ(selectedCount(), 3);
    QAction* paste = testing::menuItemStartingWith(frame, "&Paste");
    ASSERT_NE(paste, nullptr);
    ASSERT_EQ(paste->text().remove(QLatin1Char('&')).section(QLatin1Char('\t'), 0, 0),
              QStringLiteral("Paste Picture"));
    ASSERT_TRUE(paste->isEnabled());
    paste->trigger();
    QApplication::processEvents();
    const auto pasted = [&]() -> GObj* {
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            if (o->kind == kind::Picture && o->constraint == constraint::PictureAcrossThreePoints) {
                return o;
            }
        }
        return nullptr;
    };
    const auto liesOnTheClicks = [&](const char* when) {
        SCOPED_TRACE(when);
        GObj* made = pasted();
        ASSERT_NE(made, nullptr);
        ASSERT_TRUE(made->defined);
        const PictureKindData& data = pictureData(made);
        // Top-left, top-right and bottom-left on the clicks in turn.
        for (const auto& [corner, click] : {std::pair{0, 0}, {1, 1}, {3, 2}}) {
            EXPECT_NEAR(data.corners[corner].x, sketch->window.left + clicked[click].x, 1e-9);
            EXPECT_NEAR(data.corners[corner].y, sketch->window.top + clicked[click].y, 1e-9);
        }
        view->viewport()->repaint();
        const QImage shot = view->viewport()->grab().toImage();
        EXPECT_EQ(shot.pixel(265, 215), qRgb(220, 0, 0));
        EXPECT_EQ(shot.pixel(265, 275), qRgb(0, 0, 220));
    };
    liesOnTheClicks("pasted");
    // One step makes it, and one undoes it.
    {
        CurrentSketchScope scope(sketch);
        ASSERT_EQ(replayUndoRecord(1), 0);
        int after = 0;
        for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
            ++after;
        }
        EXPECT_EQ(after, before);
        ASSERT_EQ(replayUndoRecord(0), 0);
    }
    liesOnTheClicks("redone");

    const QString saved = dir.filePath("clicked.vqd");
    ASSERT_TRUE(window->document()->doSave(saved, true));
    window->close();
    QApplication::processEvents();
    CVQDAppDoc* reopened = app->openDocumentFile(saved);
    ASSERT_NE(reopened, nullptr);
    window = placedWindow();
    ASSERT_NE(window, nullptr);
    view = window->view();
    sketch = reopened->sketch();
    liesOnTheClicks("opened");
}

// The first picture of the sketch hung between two points.
GObj* pictureBetweenPoints(Sketch* sketch) {
    for (GObj* o = sketch->firstObject; o != nullptr; o = o->next) {
        if (o->kind == kind::Picture && o->constraint == constraint::PictureBetweenTwoPoints) {
            return o;
        }
    }
    return nullptr;
}

// A picture whose image is a metafile opens showing it, follows its points
// when one is dragged, and saves and opens again with the metafile's bytes
// as they came.
TEST_F(PictureWindowTest, AMetafilePictureOpensFollowsItsDraggedPointAndSavesItsBytes) {
    testing::EmfBuilder emf(60, 40);
    emf.brush(1, 0, testing::rgb(255, 200, 0)).select(1);
    emf.poly16(86, {{0, 0}, {60, 0}, {60, 40}, {0, 40}});
    emf.brush(2, 0, testing::rgb(0, 0, 200)).select(2).box(43, 40, 4, 56, 16);
    const testing::Bytes metafile = emf.finish();
    {
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(sketch->window.left + 300, sketch->window.top + 220);
        GObj* b = testing::freePointInSketch(sketch->window.left + 420, sketch->window.top + 300);
        GObj* hung = testing::pictureInSketch(constraint::PictureBetweenTwoPoints, {a, b}, 60, 40);
        ASSERT_NE(hung, nullptr);
        ImageRecord* record = newImageRecordFromBytes(metafile);
        ASSERT_NE(record, nullptr);
        setPictureImage(hung, addImageToStore(record, false));
        deselectAll();
    }
    // Saved and opened, the picture shows the metafile: yellow, with a blue
    // box in its top right.
    const auto reopen = [&](const QString& path) {
        ASSERT_TRUE(window->document()->doSave(path, true));
        window->close();
        QApplication::processEvents();
        CVQDAppDoc* opened = app->openDocumentFile(path);
        ASSERT_NE(opened, nullptr);
        window = placedWindow();
        ASSERT_NE(window, nullptr);
        view = window->view();
        sketch = opened->sketch();
    };
    const auto shows = [&](GObj* hung) {
        const PictureKindData& data = pictureData(hung);
        const ImageRecord* image = imageFromStore(data.imageIndex);
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->memoryImage->encoded(), metafile);
        view->viewport()->repaint();
        const QImage shot = view->viewport()->grab().toImage();
        // The picture spans corner 0 to corner 2; the box lies at 4/5 of
        // its width and a quarter of its height.
        const DPoint c0 = data.corners[0];
        const DPoint c2 = data.corners[2];
        const auto at = [&](double fx, double fy) {
            return viewPoint({c0.x + fx * (c2.x - c0.x), c0.y + fy * (c2.y - c0.y)});
        };
        EXPECT_EQ(shot.pixel(at(0.3, 0.6)), qRgb(255, 200, 0));
        EXPECT_EQ(shot.pixel(at(0.8, 0.25)), qRgb(0, 0, 200));
    };
    reopen(dir.filePath("metafile.vqd"));
    GObj* hung = pictureBetweenPoints(sketch);
    ASSERT_NE(hung, nullptr);
    shows(hung);

    // Its second point dragged 40 right and 30 down: the picture follows.
    GObj* b = nullptr;
    {
        CurrentSketchScope scope(sketch);
        b = listPointer<GObj>(hung->parents, 1);
    }
    ASSERT_NE(b, nullptr);
    const DPoint start = pointData(b).location;
    const QPoint from = viewPoint(start);
    rest(from);
    QTest::mousePress(view->viewport(), Qt::LeftButton, Qt::NoModifier, from);
    moveHeld(from + QPoint(20, 15), Qt::NoModifier);
    beat();
    moveHeld(from + QPoint(40, 30), Qt::NoModifier);
    beat();
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, Qt::NoModifier, from + QPoint(40, 30));
    beat();
    EXPECT_DOUBLE_EQ(pointData(b).location.x, start.x + 40);
    EXPECT_DOUBLE_EQ(pointData(b).location.y, start.y + 30);
    const std::string dragged = describePictures(sketch);
    shows(hung);

    reopen(dir.filePath("dragged.vqd"));
    EXPECT_EQ(describePictures(sketch), dragged);
    hung = pictureBetweenPoints(sketch);
    ASSERT_NE(hung, nullptr);
    shows(hung);
}

TEST_F(PictureWindowTest, DefineFunctionFromDrawingAsksFirstAboutAPlainRectangle) {
    // The picture is one opaque colour: its top edge is its border.
    QString text;
    testing::answerMessageBox(QMessageBox::Cancel, &text);
    QAction* define = testing::menuItemStartingWith(frame, "Define Function from");
    ASSERT_NE(define, nullptr);
    ASSERT_TRUE(define->isEnabled());
    define->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(text.contains(QString::fromUtf8(
        "This picture’s border is a solid rectangle, so its height is the same as its top "
        "edge. For a more interesting height function, use a non-rectangular picture.")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("Do you want to continue defining a function from this picture?"));
    EXPECT_EQ(sketch->firstSelected, picture);

    testing::answerMessageBox(QMessageBox::Ok, &text);
    define = testing::menuItemStartingWith(frame, "Define Function from");
    ASSERT_NE(define, nullptr);
    define->trigger();
    QApplication::processEvents();
    CurrentSketchScope scope(sketch);
    GObj* function = sketch->firstSelected;
    ASSERT_NE(function, nullptr);
    EXPECT_EQ(function->constraint, constraint::PictureFunction_C);
    EXPECT_EQ(function->genus, genus::DataFunction);
    ASSERT_TRUE(function->defined);
    GObj* system = listPointer<GObj>(function->parents, 1);
    ASSERT_NE(system, nullptr);
    EXPECT_EQ(system->kind, kind::CoordSys);
    // Its value anywhere over the picture is the picture's top edge in the
    // system's units.
    const CoordSysData& units = coordSysData(system);
    const double left = sketch->window.left + 100;
    const double top = sketch->window.top + 100;
    const DataFunction* data = expressionData(function).data;
    ASSERT_NE(data, nullptr);
    double value = 0;
    ASSERT_TRUE(data->valueAt((left + 40 - units.origin.x) / units.xUnit, &value));
    EXPECT_NEAR(value, -(top + 0.5 - units.origin.y) / units.yUnit, 1e-9);
    ASSERT_EQ(replayUndoRecord(1), 0);
    for (GObj* object = sketch->firstObject; object != nullptr; object = object->next) {
        EXPECT_NE(object->constraint, constraint::PictureFunction_C);
    }
}

}  // namespace
}  // namespace trellion
