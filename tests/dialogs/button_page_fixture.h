// The button pages' fixture: the dialog tests' main window over a document
// of three pages, the first one current, and buttons made the way the
// commands make them (without their sheet).
#pragma once

#include <initializer_list>
#include <vector>

#include "actions/buttons/button_data.h"
#include "actions/buttons/button_kind.h"
#include "dialog_fixture.h"
#include "dialogs/button_pages/button_page_records.h"
#include "dialogs/button_pages/property_rows.h"
#include "document/open_document/document_record.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"
#include "support/sketch_construction.h"

namespace trellion::testing {

class ButtonPageTest : public DialogTest {
  protected:
    void SetUp() override {
        DialogTest::SetUp();
        ASSERT_EQ(newDocument(&document, nullptr), 0);
        for (int i = 0; i < 3; ++i) {
            Sketch* page = nullptr;
            ASSERT_EQ(addNewPage(document, &page, nullptr, false), 0);
        }
        first = document->pages[0];
        document->currentPage = first;
        setCurrentSketch(first);
        activateFrontSketch();
    }
    void TearDown() override {
        setCurrentSketch(nullptr);
        dropFrontSketch();
        freeDocument(document);
        DialogTest::TearDown();
    }
    // A button of the type on the targets in the current sketch.
    static GObj* button(std::int32_t type, std::initializer_list<GObj*> targets) {
        ListRef parents = 0;
        for (GObj* target : targets)
            listAppendPointer(&parents, target);
        GObj* made = createActionButton(type, parents, 0, nullptr, false);
        EXPECT_NE(made, nullptr);
        return made;
    }
    static GObj* buttonOn(Sketch* page, std::int32_t type, std::int32_t id) {
        CurrentSketchScope scope(page);
        GObj* made = button(type, {});
        buttonData(made).linkId = id;
        return made;
    }
    // The row's records loaded from the button.
    static std::vector<ControlRecord> loaded(GObj* obj, int row) {
        std::vector<ControlRecord> records = buttonPageDefaults(row);
        runButtonPageRow(page_mode::Load, obj, row, records.data());
        return records;
    }
    static void store(GObj* obj, int row, std::vector<ControlRecord>& records) {
        runButtonPageRow(page_mode::Store, obj, row, records.data());
    }

    DocumentRecord* document = nullptr;
    Sketch* first = nullptr;
};

}  // namespace trellion::testing
