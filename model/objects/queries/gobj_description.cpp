/*
 * Builds the text that describes an object by expanding caret placeholders in a template from the
 * string groups. gobjDescription takes the template index from the object's constraint, refined by
 * parent count and kind details; gobjDescriptionText expands that template, with gobjTemplateField
 * giving the text of a placeholder. Names, nouns and numbers come from the installed
 * DescriptionSource, or from an empty one. Before expansion the objects a template names are
 * collected and passed to the source together, so appendNamedByField has to keep step with
 * gobjTemplateField. The reason for an undefined object is a template too, so expansion can nest.
 */
#include "model/objects/queries/gobj_description.h"

#include <cstdio>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "core/text/text_utilities.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/objects/queries/description_sources.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {
// Counts UTF-16 units of the template before expansion; the expanded text may be longer.
constexpr std::size_t kTemplateLimit = 256;
constexpr int kListLimit = 6;
constexpr std::int32_t kOneUndefinedParent = 2;
constexpr std::int32_t kSomeUndefinedParents = 3;
constexpr std::int32_t kPlottedPointReasonCode = 21;
constexpr int kDataValueQ = 10;
constexpr int kListCommaItem = 20;
constexpr int kListEllipsisItem = 31;
constexpr int kArrowTextItem = 51;
constexpr int kPairWordItem = 14;

// An empty source: descriptions still expand, with empty names.
class EmptySource final : public DescriptionSource {};

// Returned by reference so that setDescriptionSource can assign through the call.
DescriptionSource*& installedSource() {
    static DescriptionSource* source = nullptr;
    return source;
}

// Falls back to the empty source, so the code here calls it without a null test.
// descriptionSource, in contrast, answers null when nothing is installed.
DescriptionSource& source() {
    static EmptySource empty;
    DescriptionSource* installed = installedSource();
    return installed ? *installed : empty;
}

int parentCount(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count;
}

std::vector<const GObj*> parentsOf(const GObj* obj) {
    std::vector<const GObj*> parents;
    for (GObj* parent : listPointers<GObj>(obj->parents)) {
        parents.push_back(parent);
    }
    return parents;
}

// Widens byte by byte, which is right for ASCII only; integerText passes nothing but digits and a
// sign.
std::u16string asciiText(const char* text) {
    std::u16string out;
    for (const char* at = text; *at; ++at) {
        out.push_back(static_cast<char16_t>(*at));
    }
    return out;
}

std::u16string integerText(long value) {
    // The longest 64-bit value takes 20 characters with its sign, so the terminator fits as well.
    char buffer[24];
    std::snprintf(buffer, sizeof buffer, "%li", value);
    return asciiText(buffer);
}

// `modifier` is the letter of the noun form after a "|", or 0 for form 0.
std::u16string nameOf(const GObj* obj, bool withNoun, char16_t modifier = 0) {
    // Callers pass parent lookups straight in, so a null object has to read as an empty name.
    if (!obj) {
        return {};
    }
    // Modifier "b" gives form 1 and "c" form 2, while 0 and "a" both give form 0. The form has no
    // effect on a bare label.
    const int form = modifier != 0 ? modifier - u'a' : 0;
    return withNoun ? source().labelWithNoun(obj, form) : source().label(obj);
}

// Names joined by ", ", at most six, then "…".
std::u16string cappedNames(const std::vector<std::u16string>& names) {
    std::u16string out;
    // The separator goes in before the limit is tested, so eight names give six names, a separator
    // and the ellipsis. Exactly six names get no ellipsis, because i never reaches 6.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            out += groupStringView(kToolMenuAndTemplateGroup, kListCommaItem);
        }
        if (i == kListLimit) {
            out += groupStringView(kToolMenuAndTemplateGroup, kListEllipsisItem);
            break;
        }
        out += names[i];
    }
    return out;
}

// The reading of a distance or an angle carries the sketch's unit name.
std::u16string unitName(DescriptionValueKind kind) {
    const Sketch* sketch = currentSketch();
    // Without a current sketch distances read as pixels and angles as radians. With one, any angle
    // unit other than radians gets the degree sign.
    const SketchPreferences* prefs = sketch ? &sketch->prefs : nullptr;
    if (kind == DescriptionValueKind::Distance) {
        switch (prefs ? prefs->lengthUnit : kPixels) {
            case kCentimetres:
                return u" cm";
            case kInches:
                return u" in.";
            default:
                return u" pixels";
        }
    }
    if (kind == DescriptionValueKind::Angle) {
        return prefs && prefs->angleUnit != kRadians ? u"\u00b0" : u" radians";
    }
    return {};
}

std::u16string valueText(double value, DescriptionValueKind kind) {
    return source().number(value, kind) + unitName(kind);
}

GenusId commonGenusOf(const std::vector<const GObj*>& objects) {
    // The starting value is also the answer for an empty list.
    GenusId common = genus::No;
    for (const GObj* obj : objects) {
        common = commonGenus(common, obj->genus);
    }
    return common;
}

// Gives nothing for a defined object or inside a custom tool's sketch. A single undefined parent
// becomes the subject of the reason template; when several parents are undefined, or none is, the
// object itself is the subject.
std::u16string reasonText(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    if (obj->defined || (sketch && isCustomToolSketch(*sketch))) {
        return {};
    }
    std::int32_t reason = 0;
    int count = 0;
    GObj* parent = nullptr;
    if (!undefinedParentInfo(obj, &reason, &count, &parent)) {
        return {};
    }
    // "^A" in a reason names the undefined parent.
    return gobjDescriptionText(kReasonGroup, reason, parent ? parent : obj);
}

// The special cases come before the general 84 + type, and their order matters: a type 0 button
// with one parent gives 100 when its fade flag is set and 97 when it is not. A type 2 button with
// two parents matches no special case and gives 86.
std::int32_t buttonIndex(const GObj* obj, int parents) {
    const std::int32_t type = source().detail(obj, DescriptionDetail::ButtonType);
    if (type == 3 && parents >= 3) {
        return 94;
    }
    if (type == 2 && parents == 1) {
        return 96;
    }
    if ((type == 0 || type == 1) && source().detail(obj, DescriptionDetail::ButtonFades)) {
        return parents == 1 ? 100 : 95;
    }
    if (type == 0 && parents == 1) {
        return 97;
    }
    // The type is 1 at this point, so this asks for exactly one parent, like the cases around it.
    if (type == 1 && parents == type) {
        return 98;
    }
    if (type == 7 && parents == 1) {
        return 99;
    }
    return 84 + type;
}

// Serves the constraints whose description number is 156, where the kind decides and not the
// parents. Kinds not listed, and buttons of a type other than 5 or 6, give 0.
std::int32_t freeObjectIndex(const GObj* obj) {
    switch (obj->kind) {
        case kind::Text:
            return 126;
        case kind::Button: {
            const std::int32_t type = source().detail(obj, DescriptionDetail::ButtonType);
            return type == 5 ? 89 : type == 6 ? 90 : 0;
        }
        case kind::Expression:
            return genusIsA(obj->genus, genus::Function) ? 127 : 128;
        case kind::Picture:
            return genusIsA(obj->genus, genus::Drawing) ? 124 : 118;
        default:
            return 0;
    }
}
}  // namespace

// Only the pointer is stored, so the source must stay alive for as long as it is installed. Null
// brings the empty source back into use.
void setDescriptionSource(DescriptionSource* installed) {
    installedSource() = installed;
}

DescriptionSource* descriptionSource() {
    return installedSource();
}

// The numbers 152 to 161 in a constraint record are markers that select a template by parent count
// or kind detail; other numbers are template indexes already. Results such as 158 and 159 coincide
// with markers but are final, as they do not pass through the switch again. The detailed flag
// matters only for markers 157 and 158.
std::int32_t gobjDescriptionIndex(const GObj* obj, bool detailed) {
    const Constraint* record = constraintRecord(obj->constraint);
    if (!record) {
        return kNoDescription;
    }
    const std::int32_t index = record->description;
    const int parents = parentCount(obj);
    switch (index) {
        case 152:
            return parents == 3 ? 57 : 56;
        case 153: {
            if (parents == 4 || parents == 3) {
                return parents == 4 ? 53 : 52;
            }
            // With neither three nor four parents the first parent decides: an arc gives 109,
            // anything else, a missing parent included, gives 111.
            const GObj* first = listPointer<GObj>(obj->parents, 0);
            return first && first->kind == kind::Arc ? 109 : 111;
        }
        case 154:
            return parents == 4 ? 51 : parents == 3 ? 50 : 110;
        case 155:
            return buttonIndex(obj, parents);
        case 156:
            return freeObjectIndex(obj);
        case 157:
            return detailed && !source().detail(obj, DescriptionDetail::HasOwnText) ? 158 : 58;
        case 158:
            return detailed && source().detail(obj, DescriptionDetail::PlotType) < 6 ? 159 : 79;
        case 159:
            // Adds 2 for a parametric depth and 1 unless there is exactly one pre-image, so the
            // results run from 14 to 17. A parametric map with three pre-images gets 14 + 2 + 1 =
            // 17.
            return 14 + (obj->constraint == constraint::IterateMapByParametricDepth ? 2 : 0) +
                   (source().detail(obj, DescriptionDetail::PreImageCount) == 1 ? 0 : 1);
        case 160:
            if (parents == 2) {
                return 101;
            }
            return source().detail(obj, DescriptionDetail::ColourisingDigitFirst) ? 102 : 103;
        case 161:
            // The constraint number itself is the offset, so renumbering the constraints that
            // carry marker 161 would select other templates. A drawing lies six items further on.
            return 17 + obj->constraint + (genusIsA(obj->genus, genus::Drawing) ? 6 : 0);
        default:
            return index;
    }
}

// Looks for the reason among the parents first and in the object's own constraint only when all of
// them are defined. The three outputs are written unconditionally, so none may be null. The parent
// is handed out only when it is the single undefined one, while the count is right in every case.
// False means that the object is defined or that no reason is known for it.
bool undefinedParentInfo(const GObj* obj, std::int32_t* reason, int* count, GObj** parent) {
    *reason = 0;
    *count = 0;
    *parent = nullptr;
    if (obj->defined) {
        return false;
    }
    // After the loop the last undefined parent is held, which identifies the culprit only if the
    // count is 1; otherwise it is cleared again.
    for (GObj* at : listPointers<GObj>(obj->parents)) {
        if (!at->defined) {
            ++*count;
            *parent = at;
        }
    }
    if (*count == 1) {
        *reason = kOneUndefinedParent;
        return true;
    }
    *parent = nullptr;
    if (*count > 1) {
        *reason = kSomeUndefinedParents;
        return true;
    }
    const Constraint* record = constraintRecord(obj->constraint);
    *reason = record ? record->undefinedDescription : 0;
    // This code stands for a reason that only the source can give. Without an installed source the
    // detail is 0, and the function answers false.
    if (*reason == kPlottedPointReasonCode) {
        *reason = source().detail(obj, DescriptionDetail::PlottedPointReason);
    }
    return *reason != 0;
}

// For the name letters, upper case asks for the label with its noun and lower case for the bare
// label. B to H and b to h stand for parents 0 to 6, so "^C" names the second parent. The object
// must not be null, because many cases read its parents directly.
std::u16string gobjTemplateField(char16_t placeholder, char16_t modifier, const GObj* obj) {
    DescriptionSource& names = source();
    const bool upper = placeholder >= u'A' && placeholder <= u'Z';
    switch (placeholder) {
        case u'#':
            return reasonText(obj);
        case u'*':
            return names.phrase(obj, modifier);
        case u'Q':
        case u'0':
        case u'1':
        case u'2':
        case u'3':
        case u'4':
        case u'5':
        case u'6':
        case u'7':
        case u'8':
        case u'9': {
            DescriptionValueKind kind = DescriptionValueKind::Plain;
            const int number = placeholder == u'Q' ? kDataValueQ : placeholder - u'0';
            const double value = names.dataValue(obj, number, &kind);
            return valueText(value, kind);
        }
        case u':':
        case u';':
            return integerText(names.kindDataInteger(obj, placeholder == u':' ? 0 : 1));
        case u'A':
        case u'a':
            return nameOf(obj, upper, modifier);
        case u'B':
        case u'C':
        case u'D':
        case u'E':
        case u'F':
        case u'G':
        case u'H':
            return nameOf(listPointer<GObj>(obj->parents, placeholder - u'B'), true, modifier);
        case u'b':
        case u'c':
        case u'd':
        case u'e':
        case u'f':
        case u'g':
        case u'h':
            return nameOf(listPointer<GObj>(obj->parents, placeholder - u'b'), false);
        case u'I':
        case u'i':
            return names.list(names.imageParents(obj), upper);
        case u'T':
            return u"{...}";
        case u'U':
        case u'u': {
            DescriptionValueKind kind = DescriptionValueKind::Plain;
            const double value = names.kindDataValue(obj, upper ? 1 : 0, &kind);
            return valueText(value, kind);
        }
        case u'V':
        case u'v': {
            std::vector<std::u16string> pairs;
            const std::vector<const GObj*> parents = parentsOf(obj);
            // Parents are read as the pairs (0, 1), (2, 3) and so on. An odd last parent is left
            // out, so five parents give two pairs.
            for (std::size_t i = 0; i + 1 < parents.size(); i += 2) {
                pairs.push_back(nameOf(parents[i], upper) +
                                std::u16string(groupStringView(kButtonLabelGroup, kPairWordItem)) +
                                nameOf(parents[i + 1], upper));
            }
            return cappedNames(pairs);
        }
        case u'W':
        case u'w': {
            std::vector<const GObj*> every;
            const std::vector<const GObj*> parents = parentsOf(obj);
            // Takes the first of each pair, parents 0, 2, 4 and on. Unlike the pairs above, an odd
            // last parent is included.
            for (std::size_t i = 0; i < parents.size(); i += 2) {
                every.push_back(parents[i]);
            }
            return names.list(every, upper);
        }
        case u'X':
            return integerText(listCyclicRunCount(obj->parents));
        case u'Y':
            return names.kindNoun(commonGenusOf(parentsOf(obj)), parentCount(obj) > 1);
        case u'Z':
            return names.calculationText(obj);
        case u'r':
            return std::u16string(groupStringView(kToolMenuAndTemplateGroup, kArrowTextItem));
        case u't': {
            const std::vector<const GObj*> images = names.imageParents(obj);
            return names.kindNoun(commonGenusOf(images), images.size() > 1);
        }
        case u'x':
            return integerText(parentCount(obj));
        case u'y': {
            std::vector<std::u16string> labels;
            for (const GObj* parent : parentsOf(obj)) {
                labels.push_back(nameOf(parent, false));
            }
            return cappedNames(labels);
        }
        case u'z':
            return names.coordinateName(obj);
        default:
            // An unknown letter comes back with its caret, so it stays visible in the finished
            // text.
            return std::u16string(u"^") + placeholder;
    }
}

namespace {
// The objects one placeholder names.
void appendNamedByField(char16_t placeholder, const GObj* obj, std::vector<const GObj*>& named) {
    // The cases mirror the label fields of gobjTemplateField. A new letter there that names
    // objects needs a case here too, or its objects miss the common naming step.
    const std::vector<const GObj*> parents = parentsOf(obj);
    switch (placeholder) {
        case u'A':
        case u'a':
            named.push_back(obj);
            break;
        case u'I':
        case u'i':
            for (const GObj* image : source().imageParents(obj)) {
                named.push_back(image);
            }
            break;
        case u'V':
        case u'v':
        case u'y':
            // The whole list is added, even what cappedNames cuts off after six entries, because
            // gobjTemplateField asks for those labels before the cut.
            named.insert(named.end(), parents.begin(), parents.end());
            break;
        case u'W':
        case u'w':
            for (std::size_t i = 0; i < parents.size(); i += 2) {
                named.push_back(parents[i]);
            }
            break;
        default: {
            const bool upper = placeholder >= u'B' && placeholder <= u'H';
            const bool lower = placeholder >= u'b' && placeholder <= u'h';
            // A letter that names no parent gets an index one past the end, so the test below
            // rejects it together with a parent letter beyond the list.
            const std::size_t at = upper   ? placeholder - u'B'
                                   : lower ? placeholder - u'b'
                                           : parents.size();
            if (at < parents.size()) {
                named.push_back(parents[at]);
            }
            break;
        }
    }
}

// One caret field, computed when its length is asked and copied when written.
struct FieldExpansion {
    const GObj* obj;
    // Holds one field at a time: a measuring call overwrites it, so a field must be copied before
    // the next one is measured.
    std::u16string text;
};

// A null destination means measuring: the field is computed, stored and its length answered. With
// a destination the stored text is copied, at most `length` units of it, without asking the source
// again.
std::size_t expandField(char16_t marker, int variant, void* user, std::size_t length,
                        char16_t* destination) {
    auto* expansion = static_cast<FieldExpansion*>(user);
    if (destination == nullptr) {
        // Variant 0 means no modifier; variant 1 becomes "b", which nameOf turns back into form 1.
        const char16_t modifier = variant == 0 ? 0 : static_cast<char16_t>(u'a' + variant);
        expansion->text = gobjTemplateField(marker, modifier, expansion->obj);
        return expansion->text.size();
    }
    return expansion->text.copy(destination, length);
}
}  // namespace

std::u16string gobjDescriptionText(int group, int index, const GObj* obj) {
    std::u16string_view text = groupStringView(group, index);
    if (text.size() > kTemplateLimit) {
        // The cut comes before the naming step, so an object mentioned only past the limit is not
        // given a name by it.
        text = text.substr(0, kTemplateLimit);
    }
    // Has to run before the measuring pass, which already asks for labels; otherwise unnamed
    // objects could take their names in the order the template reads them.
    nameFieldsTogether(text, obj);
    FieldExpansion expansion{obj, {}};
    // The first pass runs without a buffer and yields the length; the second writes into a string
    // of that size.
    const std::size_t length = expandCaretsByCallback(0, expandField, text.data(), text.size(),
                                                      false, nullptr, &expansion);
    std::u16string out(length, u'\0');
    // The length the second pass reports is the final one, so no padding zeros remain if it writes
    // less than was measured.
    out.resize(expandCaretsByCallback(length, expandField, text.data(), text.size(), false,
                                      out.data(), &expansion));
    return out;
}

void nameObjectsTogether(const std::vector<const GObj*>& objects) {
    std::vector<const GObj*> named;
    for (const GObj* obj : objects) {
        // Parent lists may yield null entries, which nameOf reads as empty names; they are dropped
        // here so that the source receives real objects only.
        if (obj != nullptr) {
            named.push_back(obj);
        }
    }
    source().nameTogether(named);
}

std::vector<const GObj*> objectsNamedByText(std::u16string_view text, const GObj* obj) {
    std::vector<const GObj*> named;
    if (obj == nullptr) {
        return named;
    }
    // Each step moves past the caret and its letter, so "^^A" is the placeholder "^" followed by a
    // plain "A", and a caret at the very end is ignored. An object named by two placeholders
    // appears twice in the result.
    for (std::size_t caret = text.find(u'^');
         caret != std::u16string_view::npos && caret + 1 < text.size();
         caret = text.find(u'^', caret + 2)) {
        appendNamedByField(text[caret + 1], obj, named);
    }
    return named;
}

// Scans the complete template, without the cut to 256 units that gobjDescriptionText makes.
std::vector<const GObj*> objectsNamedByDescription(int group, int index, const GObj* obj) {
    return objectsNamedByText(groupStringView(group, index), obj);
}

void nameFieldsTogether(std::u16string_view text, const GObj* obj) {
    nameObjectsTogether(objectsNamedByText(text, obj));
}

std::u16string gobjDescription(const GObj* obj) {
    // An object whose constraint has no record still goes through the lookup, with kNoDescription
    // as its index.
    return gobjDescriptionText(kDescriptionGroup, gobjDescriptionIndex(obj, false), obj);
}

}  // namespace trellion
