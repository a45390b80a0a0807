// A program window whose front document holds one caption, "Words", selected;
// Text Style stands ready as in the program (so text styles can be applied)
// but its dialog is never opened.
#pragma once

#include "commands/command_services.h"
#include "mathtext/captions/caption_creation.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/sketch/current_sketch.h"
#include "model/update/selection.h"
#include "shell/app/vqd_app.h"
#include "shell_test_support.h"

namespace trellion::testing {

class SelectedCaptionTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        commandServices().runTextStyleDialog = [](MfsTextStyle*) { return false; };
        placed = newActiveDocument();
        ASSERT_NE(placed.sketch, nullptr);
        CurrentSketchScope scope(placed.sketch);
        ASSERT_EQ(createCaption(0, 60, 80, true, &caption), 0);
        typeIntoTextEdit(u"Words", 5);
        commitInPlaceEdit();
        deselectAll();
        selectGObj(caption);
        activateFrontSketch();
    }

    PlacedDocument placed;
    GObj* caption = nullptr;
};

}  // namespace trellion::testing
