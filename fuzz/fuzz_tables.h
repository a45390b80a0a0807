// What the table fuzz targets share: the table kind installed once, bare
// value parents, and a user table over them.
#pragma once

#include <cstdlib>
#include <vector>

#include "compute/tables/table_kind.h"
#include "core/memory/list_arena.h"
#include "fuzz_engine.h"

inline void startTablesOnce() {
    startEngineTextOnce();
    static const bool installed = [] {
        trellion::installTables();
        return true;
    }();
    (void)installed;
}

inline std::vector<trellion::GObj*> newFuzzValues(int count) {
    std::vector<trellion::GObj*> values;
    for (int i = 0; i < count; ++i) {
        values.push_back(newFuzzObject(trellion::kind::Measure, trellion::constraint::MeasurementLength));
    }
    return values;
}

// A new user table, one column per parent; the kind's free slot releases it
// with freeGObjRecord.
inline trellion::GObj* newFuzzTable(const std::vector<trellion::GObj*>& parents) {
    trellion::GObj* table = newFuzzObject(trellion::kind::Table, trellion::constraint::UserTabulation);
    for (trellion::GObj* parent : parents) {
        trellion::listAppendPointer(&table->parents, parent);
    }
    if (!trellion::initTable(table, nullptr)) {
        std::abort();
    }
    return table;
}

inline void freeFuzzObjects(const std::vector<trellion::GObj*>& objects) {
    for (trellion::GObj* obj : objects) {
        trellion::freeGObjRecord(obj);
    }
}
