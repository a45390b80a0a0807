// The table of constraint parent roles and the edge type of each role: how a
// parent follows when its child is dragged, in the browser edition's names.
#include <string>

#include "core/result_codes.h"
#include "document/web/web_export.h"
#include "model/constraints/constraint.h"
#include "model/constraints/constraint_name.h"

namespace trellion {

namespace {

// The position in this table is the drag rule's number, so rule 0 gives "dEdge" and rule 7 gives
// "nEdge". A reordering or a new entry must follow the rule values, and the bound in edgeName must
// grow with the table.
constexpr const char* kEdgeNames[] = {"dEdge", "rEdge", "iEdge", "tEdge", "mEdge", "zEdge", "oEdge", "nEdge"};

// A rule outside 0 to 7 takes the name of kDragNeverAsked, so an input of -1 or 8 does not read
// past the table.
const char* edgeName(std::int32_t rule) {
    return rule >= 0 && rule < 8 ? kEdgeNames[rule] : kEdgeNames[kDragNeverAsked];
}

// The open call's result is ignored because opening writes nothing; the first member brings out
// the brace and any write error. The writer keeps only a pointer to the role's text, so the string
// must outlive the close. After an error the object stays open, and the callers write nothing
// more.
VqdErrTag writeRole(JsonWriter& writer, const std::string& role, std::int32_t rule, int index) {
    JsonLevel level;
    jsonContainer(writer, kJsonOpenObject, level, role.c_str());
    VqdErrTag code = jsonMemberString(writer, "edgeType", edgeName(rule));
    if (code == 0) code = jsonMemberInt(writer, "sortIndex", index);
    return code != 0 ? code : jsonContainer(writer, kJsonCloseObject, level);
}

// One constraint's roles; `rules` gives the rule of each parent position.
template <typename RuleOf>
VqdErrTag writeConstraint(JsonWriter& writer, const char* name, const NameList& roles, RuleOf ruleOf) {
    // ruleOf is asked with the role's position from 0, and the same number goes out as sortIndex.
    // Roles are therefore written in list order.
    JsonLevel level;
    jsonContainer(writer, kJsonOpenObject, level, name);
    VqdErrTag code = 0;
    int index = 0;
    for (std::string_view role : roles) {
        if (code == 0) code = writeRole(writer, std::string(role), ruleOf(index), index);
        ++index;
    }
    // A constraint without named roles still gets one entry, "Default" with sortIndex 0. Without
    // it the lazily opened object would leave no trace of the constraint.
    if (code == 0 && index == 0) code = writeRole(writer, "Default", ruleOf(0), 0);
    return code != 0 ? code : jsonContainer(writer, kJsonCloseObject, level);
}

// The export loop passes over these three rows, so they leave no entry of their own.
bool isSecondRowOfName(ConstraintId constraint) {
    return constraint == 13 || constraint == 14 || constraint == 45;
}

}  // namespace

// Success is reported as kResultAppletWritten, not 0; a caller that tests for 0 would take a
// finished schema for a failure.
VqdErrTag exportConstraintEdgeSchema(StreamRef stream) {
    JsonWriter writer;
    writer.stream = stream;
    JsonLevel root;
    jsonContainer(writer, kJsonOpenObject, root);
    VqdErrTag code = 0;
    for (const ConstraintName& row : constraintNames()) {
        if (code != 0) break;
        if (isSecondRowOfName(row.constraint)) continue;
        const Constraint* record = constraintRecord(row.constraint);
        // A constraint without a record answers kDragNeverAsked for whatever position is asked, so
        // its roles are still listed.
        const auto ruleOf = [record](int index) {
            return record != nullptr ? dragRule(*record, 0, index) : static_cast<std::int32_t>(kDragNeverAsked);
        };
        const int roles = row.parentRoles.count();
        // These constraints list their named roles and then one more "Default" role. With two
        // named roles at 0 and 1, the default gets sortIndex 2.
        const bool extraDefault = row.constraint == constraint::GeomLocus || row.constraint == 108 ||
                                  row.constraint == 114 || row.constraint == 115 ||
                                  row.constraint == constraint::IterateMapByParametricDepth;
        if (!extraDefault) {
            code = writeConstraint(writer, row.name, row.parentRoles, ruleOf);
        } else {
            JsonLevel level;
            jsonContainer(writer, kJsonOpenObject, level, row.name);
            int index = 0;
            for (std::string_view role : row.parentRoles) {
                if (code == 0) code = writeRole(writer, std::string(role), ruleOf(index), index);
                ++index;
            }
            // The default normally takes the rule of the first position after the named roles.
            // IterateMapByParametricDepth does not ask its record here and uses kDragValueParent.
            const std::int32_t rule =
                row.constraint == constraint::IterateMapByParametricDepth ? kDragValueParent : ruleOf(roles);
            if (code == 0) code = writeRole(writer, "Default", rule, roles);
            if (code == 0) code = jsonContainer(writer, kJsonCloseObject, level);
        }
        if (code == 0 && row.constraint == constraint::PointOnPath) {
            // This extra entry borrows PointOnPath's role names but not its rules: the first
            // parent gets kDragWithGroup and later ones kDragWithObject.
            code = writeConstraint(writer, "PointOnPolygonEdge", row.parentRoles,
                                   [](int index) { return index == 0 ? kDragWithGroup : kDragWithObject; });
        }
        if (code == 0 && row.constraint == constraint::ActionButton) {
            static constexpr const char* kButtons[] = {
                "ActionButtonToggleHideShow", "ActionButtonHide",     "ActionButtonShow",
                "ActionButtonAnimate",        "ActionButtonMove",     "ActionButtonScroll",
                "ActionButtonLinkPage",       "ActionButtonLinkURL",  "ActionButtonPresentSequentially",
                "ActionButtonPresentSimultaneously"};
            for (const char* name : kButtons) {
                // The button names are written beside the ActionButton row itself, and each of
                // them uses kDragNeverAsked.
                if (code == 0) code = writeConstraint(writer, name, NameList(""), [](int) { return kDragNeverAsked; });
            }
        }
    }
    if (code == 0) code = jsonContainer(writer, kJsonCloseObject, root);
    return code != 0 ? code : kResultAppletWritten;
}

}  // namespace trellion
