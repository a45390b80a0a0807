/*
 * Opens an action button's property sheet and carries the result back into the button. The sheet
 * loads the row's records, the page edits them in place, and after the modal loop finish must be
 * called to store or revert them. Requests from the engine arrive through a service hook that is
 * installed and removed here. Finishing and live applying both work in the sketch that was current
 * when the sheet was made.
 */
#include "dialogs/button_pages/button_properties.h"

#include <array>

#include "actions/buttons/button_data.h"
#include "core/string_groups.h"
#include "dialogs/button_pages/animation_page_records.h"
#include "dialogs/button_pages/button_page_records.h"
#include "dialogs/button_pages/button_prop_page.h"
#include "dialogs/button_pages/property_rows.h"
#include "dialogs/dialogs_state.h"
#include "document/document_record.h"
#include "draw/view_redraw.h"
#include "interact/interact_services.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/labels/object_labels.h"
#include "mathtext/object_text/object_descriptions.h"
#include "model/sketch/current_sketch.h"
#include "model/update/invalidate.h"

namespace trellion {

namespace {

constexpr int kTitleItem = 19;
constexpr std::size_t kTitleLimit = 45;
constexpr std::size_t kTitleCapacity = 256;

bool hasOwnPage(int row) {
    // Relies on the row numbers from Animate to Presentation being contiguous.
    return row >= property_row::Animate && row <= property_row::Presentation;
}

std::u16string expandedTitle(std::int32_t argType, GObj* obj) {
    std::array<char16_t, kTitleCapacity> buffer{};
    const CaretArg args[] = {{argType, reinterpret_cast<std::intptr_t>(obj), 0}};
    const std::u16string templ(groupStringView(kToolMenuAndTemplateGroup, kTitleItem));
    const std::size_t length =
        expandCaretMarkers(buffer.data(), args, templ.c_str(), 1, buffer.size());
    return {buffer.data(), length};
}

QString qText(std::u16string_view text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool openFromEngine(GObj* obj, int row) {
    if (!isButton(obj))
        return false;
    return openButtonProperties(obj, row);
}

}  // namespace

// Tries two forms in turn: 45 characters still fit, 46 move on to the next form. The bare label
// comes last and is not measured.
QString propertiesSheetTitle(GObj* obj) {
    constexpr std::int32_t kKindAndLabel = 3;
    constexpr std::int32_t kLabel = 4;
    std::u16string title = expandedTitle(kKindAndLabel, obj);
    if (title.size() > kTitleLimit)
        title = expandedTitle(kLabel, obj);
    if (title.size() > kTitleLimit)
        return qText(getObjectLabel(obj, label_origin::SequenceWanted));
    return qText(title);
}

CButtonPropSheet::CButtonPropSheet(GObj* button, int row)
    : CVQDPropSheet(propertiesSheetTitle(button), false, nullptr,
                    [this](void*) {
                        // Only the Animate row applies its records through this callback. The base
                        // is built before the members read here, so the callback must not run
                        // until they are initialized.
                        if (row_ != property_row::Animate)
                            return 0;
                        CurrentSketchScope scope(sketch_);
                        return applyAnimationRecords(records_.data());
                    }),
      button_(button),
      sketch_(currentSketch()),
      row_(row),
      records_(buttonPageDefaults(row)) {
    // The page gets a raw pointer into records_, so the vector must not be resized while the page
    // is in use.
    runButtonPageRow(page_mode::Load, button_, row_, records_.data());
    if (ButtonPropPage* page = makeButtonPage(row_, records_.data(), button_))
        addPage(page);
}

void CButtonPropSheet::finish(bool commit) {
    CurrentSketchScope scope(sketch_);
    // Invalidated before and after the store, so that both the old and the new appearance are
    // drawn again.
    if (commit)
        invalidateGObj(button_);
    runButtonPageRow(commit ? page_mode::Store : page_mode::Revert, button_, row_, records_.data());
    if (!commit)
        return;
    invalidateGObj(button_);
    // A link or presentation that named itself names its new target.
    const std::int32_t type = buttonData(button_).buttonType;
    const bool namesTarget = type == button_type::LinkToPage ||
                             type == button_type::LinkToAddress ||
                             type == button_type::Presentation;
    // Only a label of Sequence origin is rebuilt: its origin level is changed first, then the
    // lookup asks for a new one. Labels of other origins stay.
    if (namesTarget && button_->label.originLevel == label_origin::Sequence) {
        button_->label.originLevel = label_origin::FromSequence20;
        getObjectLabel(button_, label_origin::Sequence);
    }
    invalidateGObj(button_);
}

bool openButtonProperties(GObj* button, int /*row*/) {
    // Until the sheet holds every page, a button shows its own page only.
    const int row = buttonPropertiesPage(button);
    // No sheet opens, yet the answer is true, so the caller does not take it for a cancel.
    if (!hasOwnPage(row))
        return true;
    CButtonPropSheet sheet(button, row);
    const bool ok = sheet.doModal() == dialog_result::Ok;
    sheet.finish(ok);
    if (ok)
        if (DocumentRecord* document = currentDocument())
            setDocumentModified(document, true);
    // Cancel needs a redraw too, since reverting can undo what was applied live.
    requestViewRedraw(false);
    return ok;
}

void installButtonProperties() {
    interactServices().openProperties = openFromEngine;
}

void removeButtonProperties() {
    // A hook that has been replaced in the meantime is left in place.
    if (interactServices().openProperties == openFromEngine)
        interactServices().openProperties = nullptr;
}

}  // namespace trellion
