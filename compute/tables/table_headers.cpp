#include "compute/tables/table_headers.h"

#include "compute/coordinates/coordinate_text.h"
#include "compute/measurements/measurement.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_grid.h"
#include "core/memory/list_arena.h"
#include "mathtext/captions/text_object.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/references/kind_parts.h"
#include "mathtext/tree/mfs_choice.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

GObj* parentAt(const GObj* obj, std::int32_t index) {
    return index >= 0 ? listPointer<GObj>(obj->parents, index) : nullptr;
}

bool isMeasured(const GObj* obj) {
    return genusIsA(obj->genus, genus::UniMeasure) || genusIsA(obj->genus, genus::MultiMeasure);
}

// Down through rows and style nodes that hold a single child.
MfsNode* singleContent(MfsNode* node) {
    while (node != nullptr && (node->kind == kMfsRow || node->kind == kMfsStyle) &&
           node->firstChild != nullptr && node->firstChild->nextSibling == nullptr) {
        node = node->firstChild;
    }
    return node;
}

// The name heading a column. Naming fixes the object's label first, as it
// always has (the label is saved with the object and a value's name may be
// built on it); a value then goes by the name its caption shows (x_A, m AB)
// by its name mode, not by a label (m1) it shows nowhere.
MfsNode* columnName(const GObj* named) {
    MfsNode* label = objectNameMfs(named);
    if (!genusIsA(named->genus, genus::UniMeasure)) {
        return label;
    }
    freeMfsTree(label);
    return valueObjectNameMfs(named, nullptr);
}

}  // namespace

void subscriptByIterationLevel(MfsNode* name) {
    MfsNode* script = singleContent(name);
    if (script == nullptr || script->kind != kMfsSubscript || script->firstChild == nullptr) {
        return;
    }
    MfsNode* index = script->firstChild->nextSibling;
    MfsNode* text = singleContent(index);
    if (text == nullptr || text->kind != kMfsText) {
        return;
    }
    const MfsTextTail* run = mfsTail<MfsTextTail>(text);
    if (run->length != 1 || (run->text[0] != u'0' && run->text[0] != u'1')) {
        return;
    }
    const bool next = run->text[0] == u'1';
    MfsNode* replacement = newMfsText(next ? u"n+1" : u"n");
    if (replacement != nullptr) {
        replaceMfsChild(index, replacement, script);
        freeMfsTree(index);
    }
}

const GObj* tableNamedObject(const GObj* parent) {
    const GObj* named = parent;
    if (genusIsA(named->genus, genus::CompositeText)) {
        const GObj* only = nullptr;
        int found = 0;
        for (const GObj* p : listPointers<GObj>(named->parents)) {
            if (isMeasured(p)) {
                only = p;
                ++found;
            }
        }
        if (found == 1) {
            named = only;
        }
    }
    if (genusIsA(named->genus, genus::MultiMeasure) && !genusIsA(named->genus, genus::Function)) {
        if (const GObj* first = parentAt(named, 0)) {
            named = first;
        }
    }
    return named;
}

MfsNode* tableHeaderName(const GObj* table, std::int32_t column) {
    const bool iterated = isIteratedTable(table);
    if (iterated && column == 1) {
        return mfsTextFromStrings(kIndexHeadingItem, kIndexHeadingGroup);
    }
    const GObj* parent = parentAt(table, column - 1);
    if (parent == nullptr) {
        return nullptr;
    }
    MfsNode* name = columnName(tableNamedObject(parent));
    if (name != nullptr && iterated) {
        subscriptByIterationLevel(name);
    }
    return name;
}

bool fillEmptyTableHeaders(GObj* table) {
    TableData& data = tableData(table);
    bool changed = false;
    for (std::int32_t c = 1; c < data.columnCount; ++c) {
        if (tableCell(data, kHeaderRow, c).tree == nullptr) {
            changed = setTableCellTree(data, kHeaderRow, c, tableHeaderName(table, c)) || changed;
        }
    }
    return changed;
}

MfsNode* tableValueText(const GObj* obj) {
    if (isValueObject(obj)) {
        const MeasureData& measure = measureData(obj);
        const UnitPowers powers = getMeasureUnitPowers(obj);
        return valueNumberPartMfs(measure.value, obj->defined != 0 && measure.valueDefined != 0,
                                  measure.precision, powers.anglePower, powers.distancePower);
    }
    // Coordinates and equations show their text, which is their value; the
    // name before it is the column's header already.
    if (isCoordinateText(obj)) {
        const MfsNode* shown = textData(obj).tree;
        MfsNode* copy = shown != nullptr ? copyMfsTree(shown) : nullptr;
        std::int32_t form = 0;
        const MfsNode* row = copy != nullptr && copy->kind == kMfsChoice ? getMfsChoice(copy, &form) : nullptr;
        if (row != nullptr && row->firstChild != nullptr && row->firstChild->kind == kMfsChoice) {
            setMfsChoice(row->firstChild, 0);
        }
        return copy;
    }
    // Other columns show what a caption would show as the object's value.
    const KindPartOps* ops = objectPartOps(obj);
    if (ops == nullptr || ops->text == nullptr) {
        return nullptr;
    }
    PartOptions options;
    if (ops->options != nullptr) {
        ops->options(obj, kPartNumber, &options);
    }
    MfsNode* text = ops->text(obj, kPartNumber);
    return options.ownTree ? copyMfsTree(text) : text;
}

}  // namespace trellion
