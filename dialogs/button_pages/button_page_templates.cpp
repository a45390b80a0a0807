/*
 * Builds the six page layouts as tables of controls and hands them out by row. The row lookup
 * builds them together, once, and returns a shared reference; a second lookup names the control of
 * the same row that must fit the sheet. Control ids repeat between layouts (1266 is in three of
 * them), so an id means something only together with its page. The Link and Animate layouts leave
 * gaps for menu buttons, whose places are in the header.
 */
#include "dialogs/button_pages/button_page_templates.h"

#include "dialogs/button_pages/button_page_texts.h"
#include "dialogs/button_pages/property_rows.h"

namespace trellion {

namespace {

using K = ControlKind;

// A negative text item gives an empty text. groupStart marks the first radio button of a set; on
// the Presentation page it separates 1305 and 1306 from 1266 to 1268.
TemplateControl control(int id, ControlKind kind, int textItem, QRect bounds,
                        bool groupStart = false) {
    return {.id = id,
            .kind = kind,
            .text = textItem >= 0 ? buttonPageText(textItem) : QString(),
            .bounds = bounds,
            .groupStart = groupStart};
}

// The group boxes end at 6 + 218 = 224, inside this width of 230.
constexpr QSize kPageSize{230, 170};

// Ids 1266 to 1268 must stay consecutive, because the page connects them in a loop over that
// range.
DialogTemplate hideShowTemplate() {
    return {.caption = buttonPageText(page_text::HideShowCaption),
            .size = kPageSize,
            .controls = {
                control(1721, K::GroupBox, -1, {6, 4, 218, 62}),
                control(1266, K::RadioButton, 1, {14, 14, 200, 12}, true),
                control(1267, K::RadioButton, 2, {14, 30, 200, 12}),
                control(1268, K::RadioButton, 3, {14, 46, 200, 12}),
                control(1129, K::CheckBox, 4, {14, 74, 200, 12}),
                control(1159, K::CheckBox, 5, {14, 90, 200, 12}),
            }};
}

DialogTemplate moveTemplate() {
    return {.caption = buttonPageText(page_text::MoveCaption),
            .size = kPageSize,
            .controls = {
                control(1720, K::GroupBox, -1, {6, 4, 218, 72}),
                control(1131, K::Label, 7, {14, 16, 40, 12}),
                control(1130, K::ComboBox, -1, {58, 14, 90, 14}),
                control(1266, K::RadioButton, 8, {14, 38, 200, 12}, true),
                control(1267, K::RadioButton, 9, {14, 54, 200, 12}),
            }};
}

// The base page class runs this page alone, so no control here may depend on the state of another
// beyond its record.
DialogTemplate scrollTemplate() {
    return {.caption = buttonPageText(page_text::ScrollCaption),
            .size = kPageSize,
            .controls = {
                control(kScrollGroupId, K::GroupBox, 11, {6, 4, 218, 50}),
                control(1145, K::RadioButton, 12, {14, 18, 200, 12}, true),
                control(1146, K::RadioButton, 13, {14, 34, 200, 12}),
            }};
}

// Note 1212 lies across the places of both menu buttons, which cover y 22 to 36 and 42 to 56, so
// the page shows either the note or the buttons. The radio buttons end at 14 + 44 = 58, just
// before the menu buttons at 60.
DialogTemplate linkTemplate() {
    return {.caption = buttonPageText(page_text::LinkCaption),
            .size = kPageSize,
            .controls = {
                control(1722, K::GroupBox, -1, {6, 4, 218, 100}),
                control(1203, K::RadioButton, 15, {14, 24, 44, 12}, true),
                control(1204, K::RadioButton, 16, {14, 80, 44, 12}),
                control(1364, K::Label, 21, {24, 44, 34, 12}),
                control(1212, K::Label, page_text::OnePageOnly, {60, 24, 150, 24}),
                control(1153, K::Edit, -1, {60, 78, 150, 14}),
            }};
}

// Some controls are alternatives on the same spot: label 1337 covers radio buttons 1305 and 1306,
// and the row of 1333, 1253 and 1334 crosses radio button 1266. When one set shows, the other has
// to be hidden.
DialogTemplate presentationTemplate() {
    return {.caption = buttonPageText(page_text::PresentationCaption),
            .size = kPageSize,
            .controls = {
                control(1305, K::RadioButton, 23, {10, 6, 100, 12}, true),
                control(1306, K::RadioButton, 24, {120, 6, 100, 12}),
                control(1337, K::Label, 32, {10, 6, 210, 12}),
                control(1338, K::Label, 25, {10, 24, 100, 10}),
                control(1160, K::CheckBox, 26, {18, 36, 200, 12}),
                control(1159, K::CheckBox, 27, {18, 50, 200, 12}),
                control(1161, K::CheckBox, 28, {18, 64, 200, 12}),
                control(1335, K::GroupBox, -1, {6, 82, 218, 78}),
                control(1266, K::RadioButton, 29, {14, 94, 200, 12}, true),
                control(1267, K::RadioButton, 30, {14, 110, 200, 12}),
                control(1268, K::RadioButton, 31, {14, 126, 80, 12}),
                control(1252, K::NumberEdit, -1, {96, 124, 40, 14}),
                control(1336, K::Label, 34, {140, 126, 60, 12}),
                control(1333, K::Label, 33, {10, 94, 100, 12}),
                control(1253, K::NumberEdit, -1, {112, 92, 40, 14}),
                control(1334, K::Label, 34, {156, 94, 60, 12}),
            }};
}

// Taller than the other pages, since the last group box reaches 120 + 96 = 216. Labels 1314 and
// 1327 share one place, as do 1328, 1331 and 1332, so only one of each set can be read at a time.
// The Direction button fits between x 58 and 174, the Speed button between 58 and 136.
DialogTemplate animateTemplate() {
    return {.caption = buttonPageText(page_text::AnimateCaption),
            .size = {230, 220},
            .controls = {
                control(1308, K::Label, 55, {6, 4, 100, 10}),
                control(1293, K::ListBox, -1, {6, 14, 218, 44}),
                control(1329, K::Label, 37, {10, 66, 48, 12}),
                control(1133, K::CheckBox, 39, {174, 66, 52, 12}),
                control(1320, K::GroupBox, 54, {6, 84, 218, 32}),
                control(1321, K::Label, 38, {14, 98, 44, 12}),
                control(1323, K::NumberEdit, -1, {136, 96, 50, 14}),
                control(1324, K::GroupBox, 42, {6, 120, 218, 96}),
                control(1310, K::RadioButton, 40, {14, 132, 90, 12}, true),
                control(1311, K::RadioButton, 41, {110, 132, 90, 12}),
                control(1312, K::Label, 43, {14, 150, 20, 12}),
                control(1313, K::NumberEdit, -1, {36, 148, 40, 14}),
                control(1314, K::Label, 44, {80, 150, 46, 12}),
                control(1327, K::Label, 45, {80, 150, 46, 12}),
                control(1326, K::Label, 46, {14, 150, 110, 12}),
                control(1315, K::NumberEdit, -1, {128, 148, 40, 14}),
                control(1325, K::Label, 47, {172, 150, 30, 12}),
                control(1316, K::Label, 48, {14, 172, 34, 12}),
                control(1317, K::NumberEdit, -1, {50, 170, 50, 14}),
                control(1318, K::Label, 49, {104, 172, 14, 12}),
                control(1319, K::NumberEdit, -1, {120, 170, 50, 14}),
                control(1309, K::Label, 50, {14, 192, 200, 12}),
                control(1328, K::Label, 51, {10, 124, 210, 20}),
                control(1331, K::Label, 52, {10, 124, 210, 20}),
                control(1332, K::Label, 53, {10, 124, 210, 20}),
            }};
}

}  // namespace

// The first call builds every layout, whichever row it asks for, and fixes the texts for the rest
// of the run, so the string group must be ready by then. The reference stays valid until the
// program ends.
const DialogTemplate& buttonPageTemplate(int row) {
    static const DialogTemplate hideShow = hideShowTemplate();
    static const DialogTemplate move = moveTemplate();
    static const DialogTemplate scroll = scrollTemplate();
    static const DialogTemplate link = linkTemplate();
    static const DialogTemplate presentation = presentationTemplate();
    static const DialogTemplate animate = animateTemplate();
    static const DialogTemplate none;
    switch (row) {
        case property_row::Animate:
            return animate;
        case property_row::HideShow:
            return hideShow;
        case property_row::Move:
            return move;
        case property_row::Scroll:
            return scroll;
        case property_row::Link:
            return link;
        case property_row::Presentation:
            return presentation;
        default:
            return none;
    }
}

// Each id must name a control in the layout of the same row, so a renumbered group box has to be
// changed here too. Other rows give 0, an id no layout uses.
int buttonPageExtentControl(int row) {
    switch (row) {
        case property_row::Animate:
            return 1320;
        case property_row::HideShow:
            return 1721;
        case property_row::Move:
            return 1720;
        case property_row::Scroll:
            return kScrollGroupId;
        case property_row::Link:
            return 1722;
        case property_row::Presentation:
            return 1335;
        default:
            return 0;
    }
}

}  // namespace trellion
