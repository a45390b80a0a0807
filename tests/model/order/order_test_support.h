// A sketch with the geometric kinds, objects made through the real creation
// routines, and an undo list that keeps each record's payload so a test can
// undo and redo it through the object model's own replay.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cmath>
#include <cstddef>
#include <initializer_list>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../construction_support.h"
#include "core/memory/list_arena.h"
#include "model/constraints/constraint.h"
#include "model/creation/new_gobj.h"
#include "model/creation/undo_records.h"
#include "model/kinds/geometric_kinds.h"
#include "model/kinds/kind_data.h"
#include "model/model_services.h"
#include "model/order/undo_dispatch.h"
#include "model/update/propagation.h"
#include "support/replaying_undo.h"

namespace trellion::testing {

class OrderTest : public ConstructionTest {
  protected:
    void SetUp() override {
        ConstructionTest::SetUp();
        installGeometricKinds();
        undo = new ReplayingUndo;
    }
    void TearDown() override {
        undo->releaseAll();
        delete undo;
        ConstructionTest::TearDown();
    }

    // New objects join `all`; a found duplicate is handed back as it is.
    GObj* construct(ConstraintId constraint, std::initializer_list<GObj*> parents) {
        std::int16_t status = 0;
        GObj* obj = ConstructionTest::construct(constraint, parents, &status);
        if (obj && status == 0) {
            all.push_back(obj);
        }
        return obj;
    }
    GObj* point(double x, double y) {
        GObj* p = construct(constraint::Free, {});
        setPointLocation(nullptr, p, true, x, y);
        return p;
    }
    static DPoint at(GObj* p) { return pointData(p).location; }

    int index(const GObj* obj) const {
        auto found = std::find(all.begin(), all.end(), obj);
        return found == all.end() ? -1 : static_cast<int>(found - all.begin());
    }
    // Every object the test made, by its number: in the sketch or not, its
    // construction, parents and sorted children, and a point's place.
    std::string dump(std::size_t count = SIZE_MAX) const {
        std::ostringstream out;
        for (std::size_t i = 0; i < all.size() && i < count; ++i) {
            GObj* obj = all[i];
            out << index(obj) << (isInSketchChain(*obj) ? " in" : " out") << " c"
                << obj->constraint << " g" << obj->genus << " h" << obj->hidden << " d"
                << obj->defined << " p[";
            for (GObj* parent : listPointers<GObj>(obj->parents)) {
                out << index(parent) << ',';
            }
            std::vector<int> children;
            for (GObj* child : listPointers<GObj>(obj->children)) {
                children.push_back(index(child));
            }
            std::sort(children.begin(), children.end());
            out << "] k[";
            for (int child : children) {
                out << child << ',';
            }
            out << ']';
            if (obj->kind == kind::Point && isInSketchChain(*obj)) {
                out << " @" << std::round(at(obj).x * 1e6) / 1e6 << ','
                    << std::round(at(obj).y * 1e6) / 1e6;
            }
            out << '\n';
        }
        return out.str();
    }

    // Parents come first, chain positions are up to date, and nothing in the
    // sketch reaches an object outside it.
    ::testing::AssertionResult chainIsSound() const {
        std::map<const GObj*, int> position;
        int n = 0;
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            position[obj] = n;
            if (obj->chainPosition != n) {
                return ::testing::AssertionFailure() << "object " << index(obj) << " position "
                                                     << obj->chainPosition << " at " << n;
            }
            ++n;
        }
        for (GObj* obj = sketch->firstObject; obj; obj = obj->next) {
            for (GObj* parent : listPointers<GObj>(obj->parents)) {
                auto found = position.find(parent);
                if (found == position.end() || found->second >= position[obj]) {
                    return ::testing::AssertionFailure()
                           << "object " << index(obj) << " before or without parent "
                           << index(parent);
                }
                const int slots = static_cast<int>(std::count(
                    listItems(obj->parents, nullptr),
                    listItems(obj->parents, nullptr) + listPointers<GObj>(obj->parents).size(),
                    listItemOf(parent)));
                const int links = static_cast<int>(std::count(
                    listItems(parent->children, nullptr),
                    listItems(parent->children, nullptr) +
                        listPointers<GObj>(parent->children).size(),
                    listItemOf(obj)));
                if (slots != links) {
                    return ::testing::AssertionFailure()
                           << "child list of " << index(parent) << " lists " << index(obj) << ' '
                           << links << " times for " << slots << " slots";
                }
            }
            for (GObj* child : listPointers<GObj>(obj->children)) {
                if (!position.count(child)) {
                    return ::testing::AssertionFailure()
                           << "object " << index(obj) << " has child " << index(child)
                           << " outside the sketch";
                }
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Undo, redo and undo again of the one record give back the sketch of
    // the start, and every state on the way keeps the construction order.
    // `known` is the number of objects the test had made at the start.
    void expectRoundTrip(const std::string& before, const std::string& after,
                         std::size_t known = SIZE_MAX) {
        ASSERT_EQ(undo->records.size(), 1u);
        EXPECT_EQ(undo->undo(0), 0);
        EXPECT_EQ(dump(known), before);
        EXPECT_TRUE(chainIsSound());
        EXPECT_EQ(undo->redo(0), 0);
        EXPECT_EQ(dump(), after);
        EXPECT_TRUE(chainIsSound());
        EXPECT_EQ(undo->undo(0), 0);
        EXPECT_EQ(dump(known), before);
        EXPECT_TRUE(chainIsSound());
    }

    ReplayingUndo* undo = nullptr;
    std::vector<GObj*> all;
};

}  // namespace trellion::testing
