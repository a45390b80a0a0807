// Older documents opened with File > Open in the program's window: each comes
// as a one-page copy with the "Imported Document" notice and its objects
// drawn, and File > Save asks for a name and writes the current format.
#include <algorithm>
#include <string>
#include <vector>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "actions/buttons/button_data.h"
#include "core/tasks/task_list.h"
#include "document/open_document/document_record.h"
#include "model/objects/object_kind.h"
#include "document/legacy/legacy_bytes.h"
#include "mathtext/labels/label_text.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/gobj_queries.h"
#include "model/sketch/sketch.h"
#include "shell/frames/child_frame.h"
#include "shell/frames/main_frame.h"
#include "shell/app/desktop/shell_alert_presenter.h"
#include "shell/view/sketch_view.h"
#include "shell/view/view_mapping.h"
#include "shell/app/vqd_app.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/documents/vqd_doc_manager.h"
#include "../shell_test_support.h"
#include "support/image_compare.h"

namespace trellion {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Pixels of the view in exactly this colour (red in the low byte).
int pixelsOfColour(QWidget* viewport, std::uint32_t colour) {
    const QImage shot = viewport->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QRgb wanted = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            if (shot.pixel(x, y) == wanted)
                ++n;
    return n;
}

// Answers the next file dialog with `path`, typed into its name field as a
// user types it. Choosing the file (QFileDialog::selectFile) would not do:
// it leaves a name field that has the focus as it is, so once the dialog had
// become the active window a Save would keep the name the dialog offered,
// and whether it had was a matter of timing.
void typeIntoNextFileDialog(const QString& path) {
    auto* watch = new QTimer(qApp);
    QObject::connect(watch, &QTimer::timeout, [watch, path] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        auto* name = dialog != nullptr ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (name == nullptr) return;
        watch->stop();
        watch->deleteLater();
        name->setText(path);
        QMetaObject::invokeMethod(dialog, "accept");
    });
    watch->start(10);
    // A dialog that never comes leaves no watch behind for later tests.
    QTimer::singleShot(60000, watch, &QObject::deleteLater);
}

class LegacyOpenWindowTest : public testing::ProgramTest {
  protected:
    void beforeStart(CVQDApp& program) override {
        program.setProgramAlertBox([this](const AlertBox& box) {
            titles << box.title;
            return kAlertButtonOk;
        });
    }
    QStringList titles;
};

TEST_F(LegacyOpenWindowTest, FileOpenMakesAnImportedCopyThatSavesInTheCurrentFormat) {
    const QString fixtures =
        qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/tests/document/legacy/";
    struct Case {
        const char* file;
        int objects;
        int colourIndex;  // of the first point, in the old colour table
    };
    // le_coords.vqd: a coordinate system, its axes, measurements and a table.
    const Case cases[] = {{"le_sketch.vqd", 5, 5}, {"be_sketch.vqd", 5, 13}, {"le_coords.vqd", 17, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        titles.clear();
        const QString file = dir.filePath(c.file);
        QFile::remove(file);
        ASSERT_TRUE(QFile::copy(fixtures + c.file, file));
        const std::size_t before = app->documents()->documents().size();
        typeIntoNextFileDialog(file);
        QAction* open = testing::menuItemStartingWith(frame, "&Open");
        ASSERT_NE(open, nullptr);
        open->trigger();
        // Waits for what the dialog's answer brings, however long a busy machine takes.
        testing::spinEventLoopUntil([&] { return app->documents()->documents().size() > before; }, 60000);
        ASSERT_EQ(app->documents()->documents().size(), before + 1);
        EXPECT_EQ(titles, QStringList{"Imported Document"});

        CChildFrame* window = placedWindow();
        ASSERT_NE(window, nullptr);
        CVQDAppDoc* document = window->document();
        EXPECT_TRUE(document->opensAsCopy());
        // Nothing changed yet: the copy is not marked as changed.
        EXPECT_FALSE(document->isModified());
        EXPECT_EQ(document->lastCode(), 1);
        ASSERT_EQ(document->record()->pages.size(), 1u);
        int objects = 0;
        for (GObj* obj = document->sketch()->firstObject; obj != nullptr; obj = obj->next)
            ++objects;
        EXPECT_EQ(objects, c.objects);
        QApplication::processEvents();
        EXPECT_GT(pixelsOfColour(window->view()->viewport(), legacyColor(c.colourIndex)), 0);
        // The figure opens whole at its top-left: nothing of it lies beyond
        // the view's left or top edge (lines and rays reach every edge).
        for (GObj* obj = document->sketch()->firstObject; obj != nullptr; obj = obj->next) {
            if (obj->hidden != kShown || obj->kind == kind::Straight || obj->kind == kind::Axis ||
                obj->kind == kind::CoordSys)
                continue;
            const Rect16& box = gobjBoundsBox(obj);
            const QPoint corner = sketchPointToViewPoint(window->view()->mapping(), {box.left, box.top});
            EXPECT_GE(corner.x(), 0) << obj->constraint;
            EXPECT_GE(corner.y(), 0) << obj->constraint;
        }

        // A copy has no name of its own: Save asks for one and writes the
        // current format, never the old one.
        const QString saved = dir.filePath(QString(c.file) + ".saved.vqd");
        typeIntoNextFileDialog(saved);
        QAction* save = testing::menuItemStartingWith(frame, "&Save");
        ASSERT_NE(save, nullptr);
        save->trigger();
        testing::spinEventLoopUntil([&] { return QFile::exists(saved); }, 60000);
        EXPECT_EQ(document->saveFormat(), kSaveDocument);
        EXPECT_TRUE(bytesOf(saved).startsWith("VQD4"));
        EXPECT_EQ(document->pathName(), saved);
        EXPECT_EQ(titles, QStringList{"Imported Document"});
    }
}

// An older document's buttons come where it put them, each on its own: an
// old animation button's presentation where the button was, the buttons it
// presses in a column under it.
TEST_F(LegacyOpenWindowTest, AnOlderDocumentsButtonsKeepTheirPlacesAndTheCopyIsUnchanged) {
    const QString file = dir.filePath("le_buttons.vqd");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/tests/document/legacy/le_buttons.vqd", file));
    const std::size_t before = app->documents()->documents().size();
    testing::answerFileDialog(file);
    QAction* open = testing::menuItemStartingWith(frame, "&Open");
    ASSERT_NE(open, nullptr);
    open->trigger();
    testing::spinEventLoopUntil([&] { return app->documents()->documents().size() > before; });
    CChildFrame* window = placedWindow();
    ASSERT_NE(window, nullptr);
    CVQDAppDoc* document = window->document();
    ASSERT_TRUE(document->opensAsCopy());
    // The view has drawn and the engine has run its idle steps.
    window->view()->viewport()->repaint();
    for (int i = 0; i < 5; ++i) QApplication::processEvents();
    std::vector<GObj*> buttons;
    for (GObj* obj = document->sketch()->firstObject; obj != nullptr; obj = obj->next)
        if (obj->kind == kind::Button) buttons.push_back(obj);
    ASSERT_GE(buttons.size(), 2u);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        const Rect16& box = buttons[i]->screenBox;
        EXPECT_EQ(box.left, buttonData(buttons[i]).x) << i;
        EXPECT_EQ(box.top, buttonData(buttons[i]).y) << i;
        for (std::size_t j = i + 1; j < buttons.size(); ++j) {
            const Rect16& other = buttons[j]->screenBox;
            const bool overlap = box.left < other.right && other.left < box.right && box.top < other.bottom &&
                                 other.top < box.bottom;
            EXPECT_FALSE(overlap) << "buttons " << i << " and " << j << " lie on one another";
        }
    }
    // Opened, drawn and idle, the copy counts as unchanged until the user
    // changes it; then it does.
    EXPECT_FALSE(document->isModified());
    QTest::keyClick(window->view()->viewport(), Qt::Key_A, Qt::ControlModifier);
    QAction* hide = testing::menuItemStartingWith(frame, "&Hide ");
    ASSERT_NE(hide, nullptr);
    ASSERT_TRUE(hide->isEnabled()) << hide->text().toStdString();
    hide->trigger();
    // The objects fade out before they are hidden.
    for (int i = 0; i < 100 && !document->isModified(); ++i) {
        clock.advance(40);
        runDueTasks();
        QApplication::processEvents();
    }
    EXPECT_TRUE(document->isModified());
}


// A button as the user meets it: its label's text, and its face as the view
// draws it (the face is laid out for the text it shows).
struct ButtonFace {
    std::u16string label;
    QImage face;
};

std::vector<ButtonFace> buttonFaces(CChildFrame* window) {
    window->view()->viewport()->repaint();
    const QImage shot = window->view()->viewport()->grab().toImage().convertToFormat(QImage::Format_ARGB32);
    const double ratio = shot.devicePixelRatio();
    std::vector<ButtonFace> faces;
    for (GObj* obj = window->document()->sketch()->firstObject; obj != nullptr; obj = obj->next) {
        if (obj->kind != kind::Button) continue;
        const Rect16& box = obj->screenBox;
        const QPoint corner = sketchPointToViewPoint(window->view()->mapping(), {box.left, box.top});
        const QRect device(QPointF(corner * ratio).toPoint(),
                           QSizeF((box.right - box.left) * ratio, (box.bottom - box.top) * ratio).toSize());
        faces.push_back({std::u16string(labelText(obj->label)), shot.copy(device)});
    }
    return faces;
}

// A copy of an older document saved through the window and opened again
// shows every button as it was when the copy was opened: the same label, on
// the same face.
TEST_F(LegacyOpenWindowTest, ButtonLabelsOutliveSaveAndReopen) {
    const QString file = dir.filePath("le_buttons.vqd");
    ASSERT_TRUE(QFile::copy(qEnvironmentVariable("TRELLION_SOURCE_DIR") + "/tests/document/legacy/le_buttons.vqd", file));
    const auto openThroughMenu = [&](const QString& path) -> CChildFrame* {
        const std::size_t before = app->documents()->documents().size();
        typeIntoNextFileDialog(path);
        QAction* open = testing::menuItemStartingWith(frame, "&Open");
        if (open == nullptr) return nullptr;
        open->trigger();
        testing::spinEventLoopUntil([&] { return app->documents()->documents().size() > before; }, 60000);
        CChildFrame* window = placedWindow();
        if (window == nullptr) return nullptr;
        // Drawn and idle, as a user first sees it.
        window->view()->viewport()->repaint();
        for (int i = 0; i < 5; ++i) QApplication::processEvents();
        return window;
    };
    CChildFrame* window = openThroughMenu(file);
    ASSERT_NE(window, nullptr);
    const std::vector<ButtonFace> opened = buttonFaces(window);
    std::vector<std::u16string> labels;
    for (const ButtonFace& b : opened) labels.push_back(b.label);
    // The buttons the old document names itself keep those names; the
    // buttons the conversion adds (one per animated point) name themselves.
    EXPECT_EQ(labels, (std::vector<std::u16string>{u"Animate", u"Animate", u"Go", u"Show A", u"C to D"}));

    const QString saved = dir.filePath("buttons copy.vqd");
    typeIntoNextFileDialog(saved);
    QAction* save = testing::menuItemStartingWith(frame, "&Save");
    ASSERT_NE(save, nullptr);
    save->trigger();
    testing::spinEventLoopUntil([&] { return QFile::exists(saved) && !window->document()->isModified(); }, 60000);
    ASSERT_EQ(window->document()->pathName(), saved);
    QAction* close = testing::menuItemStartingWith(frame, "&Close");
    ASSERT_NE(close, nullptr);
    const std::size_t open = app->documents()->documents().size();
    close->trigger();
    testing::spinEventLoopUntil([&] { return app->documents()->documents().size() < open; }, 60000);

    CChildFrame* again = openThroughMenu(saved);
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->document()->pathName(), saved);
    const std::vector<ButtonFace> reopened = buttonFaces(again);
    ASSERT_EQ(reopened.size(), opened.size());
    for (std::size_t i = 0; i < opened.size(); ++i) {
        SCOPED_TRACE(QString::fromStdU16String(opened[i].label).toStdString());
        EXPECT_EQ(reopened[i].label, opened[i].label);
        ASSERT_EQ(reopened[i].face.size(), opened[i].face.size()) << "a face laid out for another text";
        EXPECT_EQ(testing::differingPixels(reopened[i].face, opened[i].face, 8), 0);
    }
}

}  // namespace
}  // namespace trellion
