// A sketch with tables over stand-in measurements whose values a test sets,
// read back row by row as the plain text of their cells.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "../calculation_sketch.h"
#include "compute/tables/table_data.h"
#include "compute/tables/table_kind.h"
#include "compute/tables/table_text.h"
#include "core/memory/list_arena.h"
#include "model/creation/create_gobj.h"

namespace trellion::testing {

class TableSketchTest : public CalculationSketchTest {
  protected:
    // A length shown with two decimals.
    GObj* length(double value) {
        GObj* m = measurement(value);
        measureData(m).precision = 2;
        return m;
    }
    // A new value, as a recompute of the measurement would leave it.
    static void change(GObj* m, double value) {
        measureData(m).value = value;
        ++m->computeCount;
    }
    // Always a new table: the same parents would otherwise find the first.
    static GObj* table(ConstraintId construction, std::initializer_list<GObj*> parents,
                       TableSetup* setup = nullptr) {
        ListRef list = 0;
        for (GObj* parent : parents) {
            listAppendPointer(&list, parent);
        }
        GObjHead head;
        head.constraint = construction;
        head.kind = kind::Table;
        int reuse = 0;
        std::int16_t status = 0;
        GObj* obj = createGObj({.templ = &head,
                                .kindArgument = setup,
                                .parents = list,
                                .insert = true,
                                .status = &status,
                                .reuse = &reuse});
        EXPECT_NE(obj, nullptr);
        if (obj != nullptr) {
            recomputeGObj(obj, nullptr, false);
        }
        return obj;
    }
    static GObj* userTable(std::initializer_list<GObj*> parents) {
        return table(constraint::UserTabulation, parents);
    }
    static void recompute(GObj* obj) { recomputeGObj(obj, nullptr, false); }
    // The plain text of every shown cell of a row ("" for an empty cell).
    static std::vector<std::string> row(const GObj* obj, std::int32_t r) {
        const TableData& data = tableData(obj);
        std::vector<std::string> cells;
        for (std::int32_t c = 1; c < data.columnCount; ++c) {
            cells.push_back(tablePlainText(tableCell(data, r, c).tree));
        }
        return cells;
    }
    static std::int32_t rows(const GObj* obj) { return tableData(obj).rowCount; }
};

}  // namespace trellion::testing
