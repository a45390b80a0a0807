// A dialog cancelled on a saved document leaves it as it was: Properties
// and Iterate name the objects they show, and an object that had never shown
// its name takes one when they open; Cancel takes those names back, so that
// the document stays unmarked and a save writes the bytes it wrote before.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QString>

#include "../dialogs_program_test.h"
#include "dialogs/iterate/iterate_dialog.h"
#include "dialogs/properties/prop_dlg.h"
#include "document/open_document/document_record.h"
#include "fuzz/saved_document_bytes.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/constraint.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "model/update/selection.h"
#include "shell/documents/vqd_app_doc.h"
#include "shell/frames/child_frame.h"
#include "shell_test_support.h"
#include "support/sketch_construction.h"

namespace trellion {
namespace {

class CancelledNamesWindowTest : public testing::DialogsProgramTest {
  protected:
    // A segment between two points and its midpoint, none of them ever
    // named, the segment selected; then saved.
    void SetUp() override {
        ProgramTest::SetUp();
        const PlacedDocument placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        sketch = placed.sketch;
        document = sketch->document;
        CurrentSketchScope scope(sketch);
        GObj* a = testing::freePointInSketch(100, 100);
        GObj* b = testing::freePointInSketch(300, 160);
        segment = testing::constructInSketch(constraint::Segment, {a, b});
        testing::constructInSketch(constraint::Midpoint, {segment});
        for (GObj* obj = sketch->firstObject; obj != nullptr; obj = obj->next) {
            ASSERT_LT(obj->label.originLevel, label_origin::Sequence)
                << "an object named before the dialog";
        }
        saved = command_sequences::markSaved(document);
        ASSERT_FALSE(isDocumentModified(document));
    }
    void select(GObj* obj) {
        CurrentSketchScope scope(sketch);
        deselectAll();
        selectGObj(obj);
    }
    void expectAsSaved() {
        EXPECT_FALSE(isDocumentModified(document));
        EXPECT_FALSE(placedWindow()->document()->isModified());
        CurrentSketchScope scope(sketch);
        EXPECT_EQ(command_sequences::bytesLessViewState(document, saved.view), saved.bytes)
            << "a save after Cancel writes other bytes than before the dialog";
    }

    Sketch* sketch = nullptr;
    DocumentRecord* document = nullptr;
    GObj* segment = nullptr;
    command_sequences::SavedDocument saved;
};

TEST_F(CancelledNamesWindowTest, PropertiesCancelledTakesBackTheNamesItGave) {
    select(segment);
    bool named = false;
    actOn<CPropDlg>(testing::menuItemStartingWith(frame, QStringLiteral("Pr&operties")),
                    [&](CPropDlg* sheet) {
                        CurrentSketchScope scope(sketch);
                        named = segment->label.originLevel >= label_origin::Derived;
                        sheet->reject();
                    });
    EXPECT_TRUE(named) << "the sheet shows the segment by a name";
    expectAsSaved();
}

TEST_F(CancelledNamesWindowTest, IterateCancelledTakesBackTheNamesItGave) {
    select(sketch->firstObject);
    actOn<CIterateDlg>(testing::menuItemStartingWith(frame, QStringLiteral("&Iterate")),
                       [](CIterateDlg* dialog) { dialog->reject(); });
    expectAsSaved();
}

}  // namespace
}  // namespace trellion
