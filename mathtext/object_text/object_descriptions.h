// Sentences about objects from resource texts with caret codes ("^A is the
// midpoint of ^B."): as plain text through the object model's description
// fields, and as formatted text for Information balloons, where names are
// bold or linked (live regions), lists and expressions are formatted, and a
// hidden object can carry a "Hidden" tag with a button. Also the simpler
// marker language that fills argument lists into tool and script texts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;
struct LiveRegion;

// The plain text of caret code `code` with noun form `form` for the object.
std::u16string caretPlainText(const GObj* obj, char16_t code, int form);

struct CaretContext {
    const GObj* object = nullptr;
    bool selfBold = true;
    bool linkNames = false;
    bool tagHidden = false;
};

// A row of text runs and the formatted pieces of the codes; null when a
// piece cannot be made.
MfsNode* parseCaretText(std::u16string_view text, const CaretContext& context,
                        LiveRegion** regions);
// The formatted piece of one code (an empty slot when its text is empty).
MfsNode* caretCodeMfs(const CaretContext& context, LiveRegion** regions, char16_t code, int form);

// The object's description sentence; null on failure, when the regions
// collected for it are freed.
MfsNode* buildDescriptionMfs(const GObj* obj, LiveRegion** regions, bool linkNames, bool tagHidden);
// The sentence on the object's children; `sayIt` names the object "It".
MfsNode* describeRelations(const GObj* obj, LiveRegion** regions, bool sayIt);
// The description followed by the relations.
MfsNode* describeBalloonObject(const GObj* obj, LiveRegion** regions, bool linkNames,
                               bool tagHidden);

// The marker language: "^A" to "^Z" name argument letter - 'A', optionally
// followed by "|" and a noun form letter.
struct CaretArg {
    std::int32_t type;  // 0 integer, 1 string (group, item), 2 noun, 3 noun and label,
                        // 4 label, 5 byte string, 6 wide string
    std::intptr_t value;
    std::intptr_t extra;
};
// Whether the object is named as a calculation where a noun names it (a
// menu item, a prompt, the selection summary): its genus follows the unit of
// its value and would call it a distance or a scalar measurement.
bool namedAsCalculation(const GObj* obj);
// Whether the object is named as a coordinate (an x or y, a distance or
// direction of a point): its genus is that of a scalar or an angle
// measurement, which would call it one.
bool namedAsCoordinate(const GObj* obj);
// The genus whose noun names the object: a coordinate's is Coordinate.
std::int32_t namingGenus(const GObj* obj);
// The argument that names objects of the genus, one or several, by their
// noun; `calculations` when every one is named as a calculation.
CaretArg nounMarkerArg(std::int32_t genus, bool plural, bool calculations);
// Copies the template into the buffer with each marker replaced; a
// replacement goes in only when it and the rest still fit. Always
// terminated within the capacity (when it is above 0); answers the length.
std::size_t expandCaretMarkers(char16_t* out, const CaretArg* args, const char16_t* text,
                               int argCount, std::size_t capacity);

// Installs the description source through which the object model asks for
// labels, nouns, phrases and numbers.
void installTextDescriptionSource();

}  // namespace trellion
