/*
 * Builds formatted trees from markup templates whose "<%...>" placeholders are filled by
 * callbacks. Each entry point puts the object, step or slots into an options struct, and the
 * parser hands that struct back to the callback, which casts it to the type it expects. Object
 * placeholders can ask for a name, which buildObjectNameMfs makes by parsing a name template
 * chosen here, so parses run inside one another. Construction steps add their own codes and pass
 * the rest on to the object codes. Callbacks answer a parse result, and a syntax error or lack of
 * memory makes the enclosing template fail.
 */
#include "mathtext/object_text/object_templates.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_descriptions.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The unit items are the first of a run, to which the unit setting is added, and the variable
// items the first of four, to which the function form 0 to 3 is added. The strings have to stay in
// that order.
constexpr int kLongLengthUnitItem = 10;
constexpr int kLongAngleUnitItem = 13;
constexpr int kShortLengthUnitItem = 16;
constexpr int kShortAngleUnitItem = 19;
constexpr int kIndependentVariableItem = 32;
constexpr int kDependentVariableItem = 36;
constexpr int kFunctionDisplayItem = 41;
constexpr int kNamedFunctionDisplayItem = 42;
constexpr int kDataFunctionDisplayItem = 43;
constexpr int kLetItem = 151;
constexpr int kHiddenNoteItem = 157;
constexpr int kBoldNameItem = 172;
constexpr int kQuotedNameItem = 173;
constexpr int kFixedAngleWords = 8;
constexpr int kItalicOn = 2;
constexpr int kMaxParentDigit = 9;
constexpr std::size_t kStringTemplateLimit = 255;

// nameTemplateIndex returns positions in this table, so entries cannot be moved without changing
// it. Entries 8 to 13 are the equations of function plots.
constexpr const char* kNameTemplates[] = {
    "<%>",
    "<SO5<%>>",
    "<SO4<%>>",
    "<SO2<%>>",
    "<SO3<%>>",
    "<H<!D0><%>>",
    "<H<!100><%>>",
    "<H<!102><%>>",
    "<H<%'X2'><T' = '><%'1'><(<%'Y2'>>>",
    "<H<%[I<T'x'>]><T' = '><%'1'><(<%[I<T'y'>]>>>",
    "<H<%'Y2'><T' = '><%'1'><(<%'X2'>>>",
    "<H<%[I<T'y'>]><T' = '><%'1'><(<%[I<T'x'>]>>>",
    "<H<%[I<T'r'>]><T' = '><%'1'><(<%[I<!71>]>>>",
    "<H<%[I<!71>]><T' = '><%'1'><(<%[I<T'r'>]>>>",
};
constexpr int kNameTemplateCount = sizeof kNameTemplates / sizeof kNameTemplates[0];

// Indexed by coordinateLetterMfs and through kFormLetters: 0 is x, 1 is y, 3 is r.
constexpr const char* kCoordinateLetterTemplates[] = {"<T1xx>", "<T1xy>", "<!71>", "<T1xr>"};
// Domain and range letters of a function form f: entries 2f and 2f + 1.
constexpr int kFormLetters[] = {0, 1, 1, 0, 2, 3, 3, 2};

// The cast is unchecked, so a parse that uses these callbacks has to be started with
// ObjectTemplateOptions or a type derived from it.
const GObj* objectOf(MfsParseOptions* options) {
    return static_cast<ObjectTemplateOptions*>(options)->object;
}

int parentCountOf(const GObj* obj) {
    int count = 0;
    listCount(obj->parents, &count);
    return count;
}

// Object d of a code: 0 the object itself, 1 to 9 its parents.
const GObj* objectByDigit(const GObj* obj, char16_t digit) {
    // One digit is all a code has, so parents past the ninth cannot be named this way.
    if (digit < u'0' || digit > u'0' + kMaxParentDigit) {
        return nullptr;
    }
    const int d = digit - u'0';
    if (d == 0) {
        return obj;
    }
    // A parent the object does not have gives null, which the callers turn into a syntax error.
    if (d > parentCountOf(obj)) {
        return nullptr;
    }
    return listPointer<GObj>(obj->parents, d - 1);
}

// A null tree counts as lack of memory, whatever made the builder fail.
int resultOf(MfsNode* node) {
    return node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

const SketchPreferences* prefsInForce() {
    return sketchPrefs();
}

// The result is added to the first item of a run of unit strings. Without preferences the unit is
// degrees.
int angleUnit() {
    const SketchPreferences* prefs = prefsInForce();
    return prefs != nullptr ? prefs->angleUnit : kDegrees;
}

int lengthUnit() {
    const SketchPreferences* prefs = prefsInForce();
    return prefs != nullptr ? prefs->lengthUnit : kCentimetres;
}

// The markup after a code letter, parsed with the same options.
// The placeholder's text reaches the callback as UTF-16, whatever the
// template's encoding.
int parseRest(MfsNode** node, const char16_t* text, int count, MfsParseOptions* options) {
    const int encoding = options->encoding;
    options->encoding = kMfsUtf16Encoding;
    const int result = parseMfsMarkup(options, node, text, static_cast<std::size_t>(count));
    // Put back before the result is looked at, because the outer parse goes on with the same
    // options after this placeholder.
    options->encoding = encoding;
    if (result > kMfsParseTolerated) {
        return result;
    }
    *node = normalizeMfsTree(*node, nullptr);
    return result;
}

std::int32_t constructionWord(const GObj* obj, int index) {
    return static_cast<std::int32_t>(listItem(obj->constructionData, index));
}

// The fixed angle kept among the construction constants, with its unit text.
int fixedAngleMfs(const GObj* obj, MfsNode** node) {
    int count = 0;
    listCount(obj->constructionData, &count);
    // The words read below are 4 to 6, but the list has to hold all 8 before it is taken as the
    // constants of a fixed angle.
    if (count < kFixedAngleWords) {
        return kMfsParseSyntaxError;
    }
    // Word 5 is the high half of the double and word 4 the low half: 90 is kept as 0x40568000 and
    // 0. Both pass through an unsigned type, since a negative low word would otherwise spread its
    // sign over the high half.
    const std::uint64_t bits =
        (static_cast<std::uint64_t>(static_cast<std::uint32_t>(constructionWord(obj, 5))) << 32) |
        static_cast<std::uint32_t>(constructionWord(obj, 4));
    double value = 0;
    std::memcpy(&value, &bits, sizeof value);
    // The unit is the one stored with the angle, not the one in the preferences, so the number and
    // its unit text stay together. A unit outside 0 to 2 gives the number with no unit text.
    const int unit = constructionWord(obj, 6);
    const SketchPreferences* prefs = prefsInForce();
    MfsNode* row = newValueMfs(value, prefs != nullptr ? prefs->precision[1] : 2, false);
    if (row == nullptr) {
        return kMfsParseNoMemory;
    }
    const std::u16string_view unitText =
        unit >= 0 && unit <= 2 ? groupStringView(kValueAndUnitGroup, kLongAngleUnitItem + unit)
                               : std::u16string_view();
    if (newMfsText(row, unitText.data(), static_cast<std::int32_t>(unitText.size())) == nullptr) {
        freeMfsTree(row);
        return kMfsParseNoMemory;
    }
    *node = row;
    return kMfsParseOk;
}

// A given index counts only when it lies below the sketch's number of tool givens: with three
// givens, 0 to 2 qualify. With no current sketch nothing does.
bool isToolGiven(const GObj* obj) {
    const Sketch* sketch = currentSketch();
    return sketch != nullptr && givenIndexOf(*obj) != kNotAGiven && givenIndexOf(*obj) >= 0 &&
           givenIndexOf(*obj) < sketch->toolGivenCount;
}

// X and Y: the variable of the horizontal or vertical axis.
int axisVariableMfs(const GObj* obj, bool vertical, MfsNode** node) {
    // A tool given is answered with the letter x or y before its constraint is looked at, so it
    // need not be a CoordSys with axes.
    if (isToolGiven(obj)) {
        *node = coordinateLetterMfs(vertical ? 1 : 0, true);
        return resultOf(*node);
    }
    if (obj->constraint != constraint::CoordSys || objectTextServices().axisHorizontal == nullptr) {
        return kMfsParseSyntaxError;
    }
    const GObj* axis = listPointer<GObj>(obj->parents, 0);
    if (axis == nullptr) {
        return kMfsParseSyntaxError;
    }
    const std::int32_t horizontal = objectTextServices().axisHorizontal(axis);
    if (horizontal < 0) {
        return kMfsParseSyntaxError;
    }
    // The first parent may be either axis. If it is horizontal and the vertical one is wanted, or
    // the other way round, the second parent is the right one.
    if ((horizontal != 0) == vertical) {
        axis = listPointer<GObj>(obj->parents, 1);
        if (axis == nullptr) {
            return kMfsParseSyntaxError;
        }
    }
    *node = buildObjectNameMfs(axis, nullptr, kNoNounForm, false);
    return resultOf(*node);
}

// d and r: a function's domain and range letters.
int functionLetterMfs(const GObj* obj, bool range, MfsNode** node) {
    const ObjectTextServices& services = objectTextServices();
    // Forms 0 and 1 use x and y in opposite order: form 0 has domain x and range y. Forms 2 and 3
    // do the same with the other two letters.
    if (genusIsA(obj->genus, genus::Function) && services.expressionForm != nullptr) {
        const std::int32_t form = services.expressionForm(obj);
        if (form < 0 || form > 3) {
            return kMfsParseSyntaxError;
        }
        *node = coordinateLetterMfs(kFormLetters[2 * form + (range ? 1 : 0)], true);
        return resultOf(*node);
    }
    if (genusIsA(obj->genus, genus::FunctionPlot) && services.plotForm != nullptr) {
        const std::int32_t form = services.plotForm(obj);
        // A plot in a coordinate system shows the variables of its axes instead of fixed letters;
        // the system is its second parent.
        if (obj->constraint == constraint::FunctionPlot && (form == 0 || form == 1)) {
            const GObj* system = listPointer<GObj>(obj->parents, 1);
            if (system == nullptr) {
                return kMfsParseSyntaxError;
            }
            // For form 0 the domain is the horizontal axis and the range the vertical one; form 1
            // swaps them. With form 1 and `range` false both sides are false, so the vertical axis
            // is asked for.
            return axisVariableMfs(system, (form == 0) == range, node);
        }
        // Forms past the letter table read as form 0.
        const int row = form >= 0 && form <= 3 ? form : 0;
        *node = coordinateLetterMfs(kFormLetters[2 * row + (range ? 1 : 0)], true);
        return resultOf(*node);
    }
    return kMfsParseSyntaxError;
}

// N: function notation.
int functionNotationMfs(const GObj* obj, MfsNode** node) {
    const ObjectTextServices& services = objectTextServices();
    if (obj->kind != kind::Expression || services.expressionForm == nullptr) {
        return kMfsParseSyntaxError;
    }
    const std::int32_t form = services.expressionForm(obj);
    // A plain calculation has no variable, so its label stands alone without parentheses.
    if (form == kPlainCalculationForm) {
        *node = objectLabelMfs(obj);
        return resultOf(*node);
    }
    if (form < 0 || form > 3) {
        return kMfsParseSyntaxError;
    }
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return kMfsParseNoMemory;
    }
    bool made = false;
    // A function with a name of its own reads as its label with the variable in parentheses. Any
    // other shows the letter of the dependent variable.
    if (services.hasOwnName != nullptr && services.hasOwnName(obj)) {
        MfsNode* label = objectLabelMfs(obj);
        // Each piece is made only if the one before it exists, so a letter means that all three
        // do. Nothing is adopted until then, which is why the other branch can free label and
        // parentheses separately.
        MfsNode* parens = label != nullptr ? newMfsNode(kMfsParens, nullptr, 0) : nullptr;
        MfsNode* letter = parens != nullptr
                              ? italicizeMfs(newMfsText(groupStringView(
                                    kExpressionVocabularyGroup, kIndependentVariableItem + form)))
                              : nullptr;
        if (letter != nullptr) {
            adoptMfsChild(row, label);
            adoptMfsChild(parens, letter);
            adoptMfsChild(row, parens);
            made = true;
        } else {
            freeMfsTree(label);
            freeMfsTree(parens);
        }
    } else {
        std::u16string text(
            groupStringView(kExpressionVocabularyGroup, kDependentVariableItem + form));
        const std::int32_t steps =
            services.derivativeSteps != nullptr ? services.derivativeSteps(obj) : 0;
        // One prime for each derivative step: two steps give the letter and two primes. A negative
        // count adds none.
        text.append(static_cast<std::size_t>(steps > 0 ? steps : 0), u'\'');
        MfsNode* letter = italicizeMfs(newMfsText(text));
        if (letter != nullptr) {
            adoptMfsChild(row, letter);
            made = true;
        }
    }
    if (!made) {
        freeMfsTree(row);
        return kMfsParseNoMemory;
    }
    *node = row;
    return kMfsParseOk;
}

int expressionCodeMfs(const GObj* obj, MfsNode** node) {
    const ObjectTextServices& services = objectTextServices();
    int result = kMfsParseSyntaxError;
    if (services.expressionMfs != nullptr) {
        std::u16string variable;
        const std::int32_t form =
            services.expressionForm != nullptr ? services.expressionForm(obj) : kNoForm;
        if (form >= 0 && form <= 3) {
            variable = groupStringView(kExpressionVocabularyGroup, kIndependentVariableItem + form);
        }
        // The service receives null, not an empty string, when the form has no variable.
        // `variable` has to outlive the call because only its pointer is passed.
        result = services.expressionMfs(obj, variable.empty() ? nullptr : variable.c_str(), node);
    }
    // An expression that cannot be written shows "Err" and lets the rest of the template stand.
    // Other failures are passed on.
    if (result == kMfsParseSyntaxError) {
        *node = newMfsText(u"Err");
        return resultOf(*node);
    }
    return result;
}

int unitText(MfsNode** node, std::u16string_view text, int power) {
    MfsNode* base = newMfsText(text);
    // Power 1 is written without an exponent. Any other power is, with its sign: -2 gives the unit
    // with "-2" above it.
    if (base == nullptr || power == 1) {
        *node = base;
        return resultOf(base);
    }
    char digits[16];
    std::snprintf(digits, sizeof digits, "%i", power);
    const std::u16string exponentText(digits, digits + std::strlen(digits));
    MfsNode* script = newMfsNode(kMfsSuperscript, nullptr, 0);
    MfsNode* exponent = newMfsText(exponentText);
    if (script == nullptr || exponent == nullptr) {
        freeMfsTree(base);
        freeMfsTree(script);
        freeMfsTree(exponent);
        return kMfsParseNoMemory;
    }
    // The base has to be adopted before the exponent, since the superscript tells its children
    // apart by order.
    adoptMfsChild(script, base);
    adoptMfsChild(script, exponent);
    *node = script;
    return kMfsParseOk;
}

// Carries the two powers through the parser to unitPlaceholder, which sees only the letter of its
// code.
struct UnitTemplateOptions : MfsParseOptions {
    int anglePower = 0;
    int lengthPower = 0;
};

int unitPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                    MfsParseOptions* options) {
    const auto* units = static_cast<UnitTemplateOptions*>(options);
    if (count != 1) {
        return kMfsParseSyntaxError;
    }
    // Capital letters take the long unit names and small ones the short names; both use the unit
    // set in the preferences.
    switch (name[0]) {
        case u'A':
            return unitText(node,
                            groupStringView(kValueAndUnitGroup, kLongAngleUnitItem + angleUnit()),
                            units->anglePower);
        case u'a':
            return unitText(node,
                            groupStringView(kValueAndUnitGroup, kShortAngleUnitItem + angleUnit()),
                            units->anglePower);
        case u'L':
            return unitText(node,
                            groupStringView(kValueAndUnitGroup, kLongLengthUnitItem + lengthUnit()),
                            units->lengthPower);
        case u'l':
            return unitText(
                node, groupStringView(kValueAndUnitGroup, kShortLengthUnitItem + lengthUnit()),
                units->lengthPower);
        default:
            return kMfsParseSyntaxError;
    }
}

MfsNode* parseByteTemplate(MfsParseOptions* options, const char* text) {
    options->encoding = kMfsDefault8BitEncoding;
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(options, &tree, text, std::strlen(text)) > kMfsParseTolerated) {
        return nullptr;
    }
    return tree;
}

// The step's name: bold, or quoted and coloured when the label asks for it.
int stepNameMfs(StepTemplateOptions* step, const char16_t* text, int count, MfsNode** node) {
    // The name is parsed first and parked in `pending`; then the wrapper string is parsed, and its
    // "$" code picks the name up. A name still parked from an earlier code is freed first.
    freeMfsTree(step->pending);
    step->pending = nullptr;
    ObjectTemplateOptions nameOptions;
    nameOptions.placeholder = objectPlaceholder;
    nameOptions.object = step->object;
    int result = kMfsParseOk;
    // A bare "&" stands for the object's own name. Text after the "&" is itself markup and is
    // parsed for the same object.
    if (count == 0) {
        nameOptions.encoding = kMfsDefault8BitEncoding;
        result = parseMfsMarkup(&nameOptions, &step->pending, "<%0>", 4);
    } else {
        result =
            parseMfsMarkup(&nameOptions, &step->pending, text, static_cast<std::size_t>(count));
    }
    if (result > kMfsParseTolerated) {
        return result;
    }
    const GObj* obj = step->object;
    // Both are needed for the quoted wrapper: an origin level above 2 and the quoted flag.
    const int item =
        obj->label.originLevel > 2 && obj->label.nameQuoted != 0 ? kQuotedNameItem : kBoldNameItem;
    const std::u16string_view wrapper = groupStringView(kConstructionCaptionGroup, item);
    const int encoding = step->encoding;
    step->encoding = kMfsUtf16Encoding;
    result = parseMfsMarkup(step, node, wrapper.data(), wrapper.size());
    step->encoding = encoding;
    // Does nothing when "$" took the name; otherwise the wrapper did not use it and it is still
    // owned here.
    freeMfsTree(step->pending);
    step->pending = nullptr;
    return result;
}

}  // namespace

int objectPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                      MfsParseOptions* options) {
    *node = nullptr;
    const GObj* obj = objectOf(options);
    if (obj == nullptr) {
        return kMfsParseSyntaxError;
    }
    // An empty placeholder gives the bare label and must not go through buildObjectNameMfs: the
    // name templates contain "<%>" themselves, and expanding one would start the same template
    // again without end. "<%0>" is the code for the full name.
    if (count == 0) {
        *node = objectNameMfs(obj);
        return resultOf(*node);
    }
    return expandObjectTemplate(node, name, count, parent, options);
}

// The order of the tests matters, because the meaning of the later units depends on the first. In
// "@3" the digit is a list type, so that code has to be settled before the second unit is read as
// an object.
int expandObjectTemplate(MfsNode** node, const char16_t* name, int count, MfsNode*,
                         MfsParseOptions* options) {
    *node = nullptr;
    const GObj* obj = objectOf(options);
    if (obj == nullptr || count < 1) {
        return kMfsParseSyntaxError;
    }
    const char16_t code = name[0];
    // These two codes are followed by markup, not by a digit, hence the length test. Shorter ones
    // fall through and end as syntax errors.
    if ((code == u'R' || code == u'I') && count > 3) {
        const int result = parseRest(node, name + 1, count - 1, options);
        if (result <= kMfsParseTolerated && code == u'I') {
            MfsNode* italic = italicizeMfs(*node);
            if (italic == nullptr) {
                freeMfsTree(*node);
                *node = nullptr;
                return kMfsParseNoMemory;
            }
            *node = italic;
        }
        return result;
    }
    // A single unit has to be a digit and gives the name without a noun.
    if (count == 1) {
        const GObj* named = objectByDigit(obj, code);
        if (named == nullptr) {
            return kMfsParseSyntaxError;
        }
        *node = buildObjectNameMfs(named, nullptr, kNoNounForm, false);
        return resultOf(*node);
    }
    if (code == u'L' && (count == 2 || (count == 4 && name[1] == mathTextState().nounSeparator))) {
        const GObj* named = objectByDigit(obj, name[count - 1]);
        if (named == nullptr) {
            return kMfsParseSyntaxError;
        }
        // "L2" names the second parent with its title noun. In the four-unit code, with '|' as
        // separator, "L|b2" asks for form 1, the noun with its article. The object's digit is last
        // in both.
        const int form = count == 4 ? name[2] - u'a' : 0;
        *node = buildObjectNameMfs(named, nullptr, form, false);
        return resultOf(*node);
    }
    if (count != 2) {
        return kMfsParseSyntaxError;
    }
    if (code == u'T') {
        return name[1] == u'A' ? fixedAngleMfs(obj, node) : kMfsParseSyntaxError;
    }
    // Lists of related objects by type, 1 to 7. Their names are built as nested ones and without
    // live regions.
    if (code == u'@') {
        if (name[1] < u'1' || name[1] > u'7') {
            return kMfsParseSyntaxError;
        }
        *node = objectListMfs(obj, name[1] - u'0', nameItemPlainNested, nullptr);
        return resultOf(*node);
    }
    const GObj* target = objectByDigit(obj, name[1]);
    if (target == nullptr) {
        return kMfsParseSyntaxError;
    }
    switch (code) {
        case u'+':
            return expressionCodeMfs(target, node);
        case u'N':
            return functionNotationMfs(target, node);
        case u'X':
        case u'Y':
            return axisVariableMfs(target, code == u'Y', node);
        case u'd':
        case u'r':
            return functionLetterMfs(target, code == u'r', node);
        default:
            return kMfsParseSyntaxError;
    }
}

namespace {

// The objects a template's placeholders name by digit: "<%1>", and in the
// long form "<%4x-123>" (its length, "x", then the code) the codes L1, M1,
// -123 (the separators between names look at each) and 12.
template <typename Unit>
std::vector<const GObj*> templateNamedObjects(const GObj* obj, const Unit* text,
                                              std::size_t length) {
    std::vector<const GObj*> named;
    const auto take = [&](std::u16string_view code) {
        // A single unit, or a run after '-', is tried digit by digit: "-12" names parents 1 and 2,
        // and the '-' itself finds nothing. Digit 0 is skipped because it is the object being
        // described, not one of its parents.
        if (code.size() == 1 || (!code.empty() && code[0] == u'-')) {
            for (const char16_t digit : code) {
                if (const GObj* found = digit != u'0' ? objectByDigit(obj, digit) : nullptr) {
                    named.push_back(found);
                }
            }
        } else if (code.size() > 1 && (code[0] == u'L' || code[0] == u'M' || code[0] == u'm' ||
                                       (code[0] >= u'0' && code[0] <= u'9'))) {
            if (const GObj* found =
                    code.back() != u'0' ? objectByDigit(obj, code.back()) : nullptr) {
                named.push_back(found);
            }
        }
    };
    // A scan of the raw template ahead of the real parse. It only decides the order of naming, so
    // a code it does not recognise, such as a quoted one, is left out here and still expanded
    // later.
    for (std::size_t i = 0; i + 2 < length; ++i) {
        if (text[i] != '<' || text[i + 1] != '%') {
            continue;
        }
        std::size_t at = i + 2;
        std::size_t count = 0;
        // The length stops growing once it reaches 100, which bounds it however many digits the
        // text has.
        while (at < length && text[at] >= '0' && text[at] <= '9' && count < 100) {
            count = count * 10 + static_cast<std::size_t>(text[at] - '0');
            ++at;
        }
        std::u16string code;
        // The long form needs at least one digit before the "x". For "<%4x-123>" the count is 4,
        // and the four units after the "x" are copied, fewer if the text ends first.
        if (at < length && text[at] == 'x' && at > i + 2) {
            for (std::size_t k = at + 1; k < length && k <= at + count; ++k) {
                code.push_back(static_cast<char16_t>(text[k]));
            }
        } else if (i + 3 < length && text[i + 3] == '>') {
            code.push_back(static_cast<char16_t>(text[i + 2]));
        }
        take(code);
    }
    return named;
}

}  // namespace

MfsNode* parseTemplateFor(const GObj* obj, MfsPlaceholderCallback callback, const void* text,
                          std::size_t length, int encoding, bool normalize) {
    // Names the template gives for the first time go in the order the
    // objects were made, not the order the template reads them in.
    if (obj != nullptr && text != nullptr) {
        // This has to come before the parse, which asks for labels as it meets the placeholders.
        // Bytes are read as unsigned so that those above 127 do not turn negative.
        nameTogether(
            encoding == kMfsUtf16Encoding
                ? templateNamedObjects(obj, static_cast<const char16_t*>(text), length)
                : templateNamedObjects(obj, static_cast<const unsigned char*>(text), length));
    }
    ObjectTemplateOptions options;
    options.placeholder = callback;
    options.encoding = encoding;
    options.object = obj;
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(&options, &tree, text, length) > kMfsParseTolerated) {
        return nullptr;
    }
    return normalize ? normalizeMfsTree(tree, nullptr) : tree;
}

MfsNode* objectTemplateMfs(const GObj* obj, const char* byteTemplate) {
    return parseTemplateFor(obj, objectPlaceholder, byteTemplate, std::strlen(byteTemplate),
                            kMfsDefault8BitEncoding);
}

// Writes the units of a value with these powers, both 0 giving the template "<0>". The tree goes
// to the parent when one is given and is returned as well.
MfsNode* unitsMfs(int anglePower, int lengthPower, MfsNode* parent) {
    const char* text = "<0>";
    int a = anglePower;
    int b = lengthPower;
    if (b != 0 && a != 0) {
        text = "<H<T' '><%l><!d7><%a>>";
        // When exactly one power is negative, its unit moves to the second place of the fraction
        // and loses its sign. Angle power 1 with length power -2 gives the angle unit over the
        // length unit with exponent 2. Two negative powers stay a product with negative exponents.
        if (b < 0 && a >= 0) {
            text = "<H<T' '><S+2</<%a><%l>>>>";
            b = -b;
        } else if (b > 0 && a < 0) {
            text = "<H<T' '><S+2</<%l><%a>>>>";
            a = -a;
        }
    } else if (b != 0) {
        // A plain length has its unit written long; other length powers use the short unit with an
        // exponent.
        text = b == 1 ? "<%L>" : "<H<T' '><%l>>";
    } else if (a != 0) {
        // Power 1 has two shapes: the long unit name for radians and a fixed symbol for other
        // angle units. Other powers use the short unit.
        text = a == 1 && angleUnit() != kRadians ? "<!b0>" : a == 1 ? "<%A>" : "<H<T' '><%a>>";
    }
    UnitTemplateOptions options;
    options.placeholder = unitPlaceholder;
    options.anglePower = a;
    options.lengthPower = b;
    MfsNode* tree = parseByteTemplate(&options, text);
    if (tree == nullptr) {
        return nullptr;
    }
    tree = normalizeMfsTree(tree, nullptr);
    if (parent != nullptr) {
        adoptMfsChild(parent, tree);
    }
    return tree;
}

// `italic` is followed whatever the preference for italic mathematics says, unlike in
// italicizeMfs. An index outside 0 to 3 gives null.
MfsNode* coordinateLetterMfs(int index, bool italic) {
    if (index < 0 || index > 3) {
        return nullptr;
    }
    MfsParseOptions options;
    MfsNode* letter = parseByteTemplate(&options, kCoordinateLetterTemplates[index]);
    if (letter == nullptr || !italic) {
        return letter;
    }
    MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
    if (style == nullptr) {
        freeMfsTree(letter);
        return nullptr;
    }
    setMfsStyleField(style, 3, kItalicOn);
    adoptMfsChild(style, letter);
    return style;
}

// Handles the codes that only a construction step has and leaves all others to objectPlaceholder.
// The cast relies on constructionStepMfs having started the parse with StepTemplateOptions.
int stepPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                    MfsParseOptions* options) {
    *node = nullptr;
    auto* step = static_cast<StepTemplateOptions*>(options);
    const GObj* obj = step->object;
    if (obj == nullptr) {
        return kMfsParseSyntaxError;
    }
    const char16_t code = count > 0 ? name[0] : 0;
    if (code == u'#' && count == 1) {
        char text[24] = "";
        // Step 3 gives "3. "; number 0 means an unnumbered step and gives empty text.
        if (step->stepNumber != 0) {
            std::snprintf(text, sizeof text, "%i. ", step->stepNumber);
        }
        *node = newMfsText(std::u16string(text, text + std::strlen(text)));
        return resultOf(*node);
    }
    if (code == u'&') {
        return stepNameMfs(step, name + 1, count - 1, node);
    }
    // Hands over the name that stepNameMfs parked. The field is cleared because the tree owns the
    // name from here on, so a second "$" in the same wrapper is a syntax error.
    if (code == u'$' && count == 1) {
        if (step->pending == nullptr) {
            return kMfsParseSyntaxError;
        }
        *node = step->pending;
        step->pending = nullptr;
        return kMfsParseOk;
    }
    // A shown object still needs a node, so it gets an empty one; a null would count as lack of
    // memory.
    if (code == u'*' && count == 1) {
        *node = obj->hidden != kShown
                    ? mfsTextFromStrings(kHiddenNoteItem, kConstructionCaptionGroup)
                    : newMfsNode(kMfsEmpty, nullptr, 0);
        return resultOf(*node);
    }
    // The string is parsed with the step's own options, so it may contain step codes itself. The
    // encoding is put back afterwards for the outer text.
    if (code == u'=' && count == 1) {
        const std::u16string_view let = groupStringView(kConstructionCaptionGroup, kLetItem);
        const int encoding = step->encoding;
        step->encoding = kMfsUtf16Encoding;
        const int result = parseMfsMarkup(step, node, let.data(), let.size());
        step->encoding = encoding;
        return result;
    }
    if (code == u'^' && (count == 2 || (count == 4 && name[2] == mathTextState().nounSeparator))) {
        // "^A" asks for form 0 and, with '|' as separator, "^A|b" for form 1. The separator is the
        // third unit here, whereas in the "L" code it is the second.
        const int form = count == 4 ? name[3] - u'a' : 0;
        *node = newMfsText(caretPlainText(obj, name[1], form));
        return resultOf(*node);
    }
    return objectPlaceholder(node, name, count, parent, options);
}

MfsNode* constructionStepMfs(const GObj* obj, int index, std::int32_t stepNumber) {
    const std::u16string_view text = groupStringView(kConstructionCaptionGroup, index);
    StepTemplateOptions options;
    options.placeholder = stepPlaceholder;
    options.object = obj;
    options.stepNumber = stepNumber;
    std::int32_t& nesting = mathTextState().nestingCounter;
    // While the step is parsed, the counter tells nameItemNested that its names are nested. It is
    // set back to 0 afterwards, not to its former value, so this must not be called while another
    // name relies on the counter.
    nesting = 1;
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(&options, &tree, text.data(), text.size());
    nesting = 0;
    // Something is left here only if stepNameMfs gave up while parsing the name.
    freeMfsTree(options.pending);
    return result > kMfsParseTolerated ? nullptr : tree;
}

MfsNode* valueDisplayTemplateMfs(const GObj* obj) {
    if (genusIsA(obj->genus, genus::UniMeasure)) {
        return objectTemplateMfs(obj, "<%0>");
    }
    int item = kFunctionDisplayItem;
    // A data function keeps its own display string even if it has a name, because the genus is
    // tested first.
    if (genusIsA(obj->genus, genus::DataFunction)) {
        item = kDataFunctionDisplayItem;
    } else if (objectTextServices().hasOwnName != nullptr && objectTextServices().hasOwnName(obj)) {
        item = kNamedFunctionDisplayItem;
    }
    const std::u16string_view text = groupStringView(kExpressionVocabularyGroup, item);
    return parseTemplateFor(obj, objectPlaceholder, text.data(), text.size(), kMfsUtf16Encoding);
}

// Each slot can be used once: its tree moves into the result and the slot is cleared, so a second
// "A" gives an empty node. Slots are lettered from 'A', and with one slot "B" is a syntax error.
int slotPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                    MfsParseOptions* options) {
    *node = nullptr;
    auto* slots = static_cast<SlotTemplateOptions*>(options);
    if (count != 1 || name[0] < u'A' || name[0] - u'A' >= slots->slotCount) {
        return kMfsParseSyntaxError;
    }
    MfsNode*& slot = slots->slots[name[0] - u'A'];
    *node = slot != nullptr ? slot : newMfsNode(kMfsEmpty, nullptr, 0);
    slot = nullptr;
    return resultOf(*node);
}

// Takes over `slot` in every case. The callback clears this function's own copy when it uses the
// tree, so the free after the parse touches only a slot the template did not use.
MfsNode* fillTemplateSlots(MfsNode* slot, const char* byteTemplate) {
    SlotTemplateOptions options;
    options.placeholder = slotPlaceholder;
    options.slots = &slot;
    options.slotCount = 1;
    options.encoding = kMfsDefault8BitEncoding;
    MfsNode* tree = nullptr;
    const int result = parseMfsMarkup(&options, &tree, byteTemplate, std::strlen(byteTemplate));
    freeMfsTree(slot);
    // Stricter than parseTemplateFor: even a tolerated parse result fails here.
    if (result != kMfsParseOk) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

// Parsed without options, so no callback can fill placeholders: this is for fixed markup only. The
// text is cut to 255 units first, and a tolerated result counts as failure.
MfsNode* loadMfsFromStrings(int item, int group) {
    std::u16string_view text = groupStringView(group, item);
    if (text.size() > kStringTemplateLimit) {
        text = text.substr(0, kStringTemplateLimit);
    }
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(nullptr, &tree, text.data(), text.size()) != kMfsParseOk) {
        freeMfsTree(tree);
        return nullptr;
    }
    return tree;
}

MfsNode* mfsTextFromStrings(int item, int group) {
    return newMfsText(groupStringView(group, item));
}

// Null passes through, so it can be put directly around newMfsText. The node comes back unchanged
// when the preference is off or there are no preferences, so callers have to go on with the result
// and not with their old pointer.
MfsNode* italicizeMfs(MfsNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    const SketchPreferences* prefs = prefsInForce();
    if (prefs == nullptr || prefs->mathItalicization == 0) {
        return node;
    }
    MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
    if (style == nullptr) {
        freeMfsTree(node);
        return nullptr;
    }
    setMfsStyleField(style, 3, kItalicOn);
    // A node already in a tree is wrapped in its place; a loose one simply becomes the child of
    // the style.
    if (node->parent != nullptr) {
        wrapMfsNode(node, style);
    } else {
        adoptMfsChild(style, node);
    }
    return style;
}

// Chooses the name template by kind, genus and the origin level of the label, so the label has to
// be up to date first. `ownSign` tells buildObjectNameMfs that the sign already shows the kind and
// a title noun is not needed.
int nameTemplateIndex(const GObj* obj, bool* ownSign) {
    *ownSign = false;
    const std::int32_t origin = obj->label.originLevel;
    const bool derived = origin == 2;
    switch (obj->kind) {
        case kind::Arc:
        case kind::ArcInterior:
            *ownSign = derived;
            return derived ? 1 : 0;
        case kind::Straight:
            // Only a derived label goes under the sign of a line, segment or ray; any other stands
            // bare.
            if (!derived) {
                return 0;
            }
            *ownSign = true;
            return genusIsA(obj->genus, genus::Line)      ? 2
                   : genusIsA(obj->genus, genus::Segment) ? 3
                   : genusIsA(obj->genus, genus::Ray)     ? 4
                                                          : 0;
        case kind::AngleMarker: {
            const std::u16string_view label = objectLabelText(obj);
            const char16_t first = label.empty() ? 0 : label[0];
            // A label that begins with a small Latin letter, a character of the Greek block or the
            // angle sign itself needs no sign before it. At origin level 4 "ABC" gets the sign and
            // a Greek letter does not; below level 4 both do. An empty label counts as needing
            // one.
            const bool signed_ =
                !((first >= u'a' && first <= u'z') || (first >= u'\u0380' && first <= u'\u03ff') ||
                  first == u'\u2220');
            if (origin < 4 || signed_) {
                *ownSign = true;
                return 5;
            }
            return 0;
        }
        case kind::Circle:
        case kind::CircleInterior:
            *ownSign = derived;
            return derived ? 6 : 0;
        case kind::Polygon:
            if (derived && genusIsA(obj->genus, genus::Triangle)) {
                *ownSign = true;
                return 7;
            }
            return 0;
        default:
            break;
    }
    // At this level a plot is named by its equation. `ownSign` stays false, so a title noun still
    // goes before it.
    if (origin == 4 && genusIsA(obj->genus, genus::FunctionPlot) &&
        objectTextServices().plotForm != nullptr) {
        const bool given = isToolGiven(obj);
        switch (objectTextServices().plotForm(obj)) {
            case 0:
                // Templates 8 and 10 take their variables from the axes of the second parent. Tool
                // givens use 9 and 11, which have the letters x and y written into them.
                return given ? 11 : 10;
            case 1:
                return given ? 9 : 8;
            case 2:
                return 12;
            case 3:
                return 13;
            default:
                return 11;
        }
    }
    return 0;
}

// The label text alone is enough only when the origin level is at most 1 and the template is the
// bare "<%>".
bool labelNeedsNameTree(const GObj* obj) {
    bool ownSign = false;
    return obj->label.originLevel > 1 || nameTemplateIndex(obj, &ownSign) != 0;
}

const char* nameTemplate(int index) {
    // An index outside the table falls back to the bare label.
    return index >= 0 && index < kNameTemplateCount ? kNameTemplates[index] : kNameTemplates[0];
}

}  // namespace trellion
