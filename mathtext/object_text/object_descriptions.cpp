/*
 * Turns objects into formatted descriptions and balloon text, with live regions on the names.
 * Balloon text is markup whose placeholders call back into balloonPlaceholder, which can pull in
 * the object's description and its relations. Descriptions are caret templates: parseCaretText
 * cuts them into text runs and codes, and caretCodeMfs turns each code into a node, using plain
 * text where there is no formatted piece. Node builders hand ownership to their caller, and a
 * wrapper that fails frees the node it was given. Regions gather in a list shared along the whole
 * path, which also tells whether an object already has its hidden tag.
 */
#include "mathtext/object_text/object_descriptions.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "core/memory/list_arena.h"
#include "model/transform/transform_compute.h"
#include "model/transform/transform_extra.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/label_text.h"
#include "mathtext/mathtext_state.h"
#include "mathtext/object_text/live_regions.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "mathtext/object_text/object_templates.h"
#include "mathtext/object_text/object_text_services.h"
#include "mathtext/tree/mfs_text_run.h"
#include "mathtext/tree/mfs_tree.h"
#include "mathtext/tree/text_style.h"
#include "model/constraints/constraint.h"
#include "model/constraints/genus.h"
#include "model/objects/queries/description_sources.h"
#include "model/objects/gobj.h"
#include "model/objects/object_kind.h"
#include "model/objects/queries/gobj_description.h"
#include "model/sketch/current_sketch.h"
#include "model/sketch/preferences.h"
#include "model/sketch/sketch.h"

namespace trellion {

namespace {

// The numbers up to kHiddenTagItem are items of the balloon text group. The first three are chosen
// by the number of children: none, one, or more.
constexpr int kNoChildItem = 9;
constexpr int kOneChildItem = 10;
constexpr int kChildrenItem = 11;
constexpr int kBalloonItem = 12;
constexpr int kItItem = 13;
constexpr int kHiddenTagItem = 14;
constexpr int kArrowSymbol = 0xAE;
// Limits the plain text that stands in for a code without a formatted piece.
constexpr std::size_t kFallbackUnits = 512;
constexpr int kBoldField = 2;
constexpr std::int16_t kOn = 2;
// Names shown before a list is cut short, both in a balloon's children and in the plain lists of
// the description source.
constexpr int kChildLimit = 6;
// Below this count children are listed with their nouns: three children read noun and label each,
// four read labels only.
constexpr int kNounedChildren = 4;
constexpr std::size_t kMarkerLabelUnits = 256;

// Takes over the node: it ends up inside the style node or is freed when that cannot be made. Null
// passes through, so the result of a failing builder can be handed in unchecked.
MfsNode* bold(MfsNode* node) {
    if (node == nullptr) {
        return nullptr;
    }
    MfsNode* style = newMfsNode(kMfsStyle, nullptr, 0);
    if (style == nullptr) {
        freeMfsTree(node);
        return nullptr;
    }
    setMfsStyleField(style, kBoldField, kOn);
    adoptMfsChild(style, node);
    return style;
}

// Wraps the node in a region; frees it and answers null when that fails.
MfsNode* linked(MfsNode* node, LiveRegion** regions, std::int32_t type, const GObj* obj,
                bool findCustom = false) {
    // Without a region list the node comes back unwrapped, which is a success; a null result for a
    // non-null node means failure.
    if (node == nullptr || regions == nullptr) {
        return node;
    }
    // The node goes in by address and is returned as it stands after the call, so callers must go
    // on with the result and not with their old pointer.
    if (addLiveRegion(regions, &node, findCustom, type, obj) == nullptr) {
        freeMfsTree(node);
        return nullptr;
    }
    return node;
}

// Carries the state of one hidden tag parse into the callback, which casts the options back to
// this type. The name belongs to this struct until placeholder 1 takes it.
struct HiddenTagOptions : MfsParseOptions {
    MfsNode* name = nullptr;
    LiveRegion** regions = nullptr;
    const GObj* object = nullptr;
};

// Answers the placeholders of the hidden tag text: 1 is the name, 2 the glyph button, and one
// starting with H a nested row that becomes the tag's region.
int hiddenTagPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                         MfsParseOptions* options) {
    auto* tag = static_cast<HiddenTagOptions*>(options);
    *node = nullptr;
    if (count == 1 && name[0] == u'1') {
        *node = tag->name;
        // Clearing the pointer hands the name to the tree, so withHiddenTag cannot free it a
        // second time. A second placeholder 1 finds null and ends in a syntax error.
        tag->name = nullptr;
        return *node != nullptr ? kMfsParseOk : kMfsParseSyntaxError;
    }
    if (count == 1 && name[0] == u'2') {
        *node = newGlyphButtonNode();
        return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
    }
    if (count > 1 && name[0] == u'H') {
        // The placeholder holds a row's tag and body.
        std::u16string row(1, u'<');
        // The name arrives without its angle brackets, so they are put back: "Hx" becomes "<Hx>".
        // The inner parse gets the same options, so placeholders inside the row come back to this
        // function and can still take the name.
        row.append(name, static_cast<std::size_t>(count));
        row.push_back(u'>');
        MfsNode* bracketed = nullptr;
        const int encoding = options->encoding;
        // The rebuilt row is UTF-16 whatever the outer text is. The old encoding is restored
        // before the result is looked at, because the outer parse goes on with the same options.
        options->encoding = kMfsUtf16Encoding;
        const int result = parseMfsMarkup(options, &bracketed, row.data(), row.size());
        options->encoding = encoding;
        if (result > kMfsParseTolerated) {
            return result;
        }
        *node = linked(bracketed, tag->regions, kRegionHiddenTag, tag->object, true);
        // Passes on the inner result and not plain success, so a tolerated irregularity in the row
        // still reaches the outer parse.
        return *node != nullptr ? result : kMfsParseNoMemory;
    }
    return kMfsParseSyntaxError;
}

// The name followed by the hidden tag when the object is hidden and has none yet.
MfsNode* withHiddenTag(MfsNode* name, const CaretContext& context, LiveRegion** regions,
                       const GObj* obj) {
    // The region list is the record of which objects are tagged. An object named twice in one text
    // gets its tag at the first mention only, and without a list no tag is added at all.
    if (name == nullptr || !context.tagHidden || obj->hidden == kShown || regions == nullptr ||
        findLiveRegion(*regions, kRegionHiddenTag, obj) != nullptr) {
        return name;
    }
    const std::u16string_view text = groupStringView(kBalloonTextGroup, kHiddenTagItem);
    HiddenTagOptions options;
    options.placeholder = hiddenTagPlaceholder;
    options.name = name;
    options.regions = regions;
    options.object = obj;
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(&options, &tree, text.data(), text.size()) > kMfsParseTolerated) {
        freeMfsTree(options.name);  // not taken
        return nullptr;
    }
    // Frees the name when the text had no placeholder for it; once placed in the tree, the pointer
    // here is null.
    freeMfsTree(options.name);
    return tree;
}

// A is the object itself and B to H are its parents from index 0, so C is parent 1. Lower case
// picks the same objects; the case only decides whether the noun is shown.
const GObj* namedObject(const GObj* obj, char16_t code) {
    if (code == u'A' || code == u'a') {
        return obj;
    }
    if (code >= u'B' && code <= u'H') {
        return listPointer<GObj>(obj->parents, code - u'B');
    }
    if (code >= u'b' && code <= u'h') {
        return listPointer<GObj>(obj->parents, code - u'b');
    }
    return nullptr;
}

// Builds the formatted name for a code A to H, with its noun for upper case and without for lower
// case. Null sends caretCodeMfs to the plain text.
MfsNode* namePiece(const CaretContext& context, LiveRegion** regions, char16_t code, int form) {
    const GObj* target = namedObject(context.object, code);
    if (target == nullptr) {
        return nullptr;
    }
    const bool upper = code >= u'A' && code <= u'Z';
    // An object is named lazily: until something names it, its label is a
    // counted stand-in ("#7"). The sketch, the Object page and the Script
    // View name it before they show it; so does a description, or it would
    // call the object otherwise than they do.
    refreshLabelToLevel(target, label_origin::Derived);
    MfsNode* name = nullptr;
    // Some labels need a node tree of their own; the others fit in a single text node.
    if (labelNeedsNameTree(target)) {
        name = buildObjectNameMfs(target, nullptr, upper ? form : kNoNounForm, false);
    } else {
        name = newMfsText(upper ? kindAndLabelText(target, form)
                                : std::u16string(objectLabelText(target)));
    }
    if (name == nullptr) {
        return nullptr;
    }
    const bool self = target == context.object;
    // With selfBold off, even the described object is linked like any other. Reasons rely on this,
    // since their context is moved to another object.
    if (!self || !context.selfBold) {
        name = linked(name, regions, kRegionOtherObject, target);
    } else {
        name = bold(name);
        if (context.linkNames) {
            name = linked(name, regions, kRegionDescribedObject, target);
        }
    }
    // The tag is added last, so it stands outside the bold style and the name's own region.
    return withHiddenTag(name, context, regions, target);
}

// The reason why an object is undefined, as a caret text of its own. Defined objects and objects
// in a custom tool's sketch give null.
MfsNode* reasonPiece(const CaretContext& context, LiveRegion** regions) {
    const GObj* obj = context.object;
    const Sketch* sketch = currentSketch();
    if (obj->defined || (sketch != nullptr && isCustomToolSketch(*sketch))) {
        return nullptr;
    }
    std::int32_t reason = 0;
    int count = 0;
    GObj* parent = nullptr;
    if (!undefinedParentInfo(obj, &reason, &count, &parent)) {
        return nullptr;
    }
    // The reason is told about the parent at fault when there is one: code A in the reason text
    // then names that parent. Bold is turned off so that the name becomes a link.
    CaretContext inner = context;
    inner.object = parent != nullptr ? parent : obj;
    inner.selfBold = false;
    return parseCaretText(groupStringView(kNonExistenceReasonGroup, reason), inner, regions);
}

MfsNode* expressionPiece(const GObj* obj) {
    const ObjectTextServices& services = objectTextServices();
    MfsNode* tree = nullptr;
    // The service may not be installed, and a nonzero answer is a failure. Both give null, and the
    // plain text is shown in place of the expression.
    if (services.expressionMfs == nullptr || services.expressionMfs(obj, nullptr, &tree) != 0) {
        return nullptr;
    }
    return tree;
}

bool isNameCode(char16_t code) {
    return (code >= u'A' && code <= u'H') || (code >= u'a' && code <= u'h');
}

// A listed name, marked when its object is hidden (a balloon's lists).
MfsNode* hiddenTaggedNameItem(const GObj* obj, LiveRegion** regions, int form) {
    // Only the last flag, tagHidden, matters here, as withHiddenTag reads no other field of the
    // context.
    const CaretContext tagged{obj, false, false, true};
    return withHiddenTag(caretNameItem(obj, regions, form), tagged, regions, obj);
}

// Null means that the code has no formatted piece, not that the text must fail; caretCodeMfs then
// uses the plain text. Name codes are taken out first, so the switch sees only the remaining
// codes.
MfsNode* formattedPiece(const CaretContext& context, LiveRegion** regions, char16_t code,
                        int form) {
    const GObj* obj = context.object;
    if (isNameCode(code)) {
        return namePiece(context, regions, code, form);
    }
    // Both functions have the same signature, so the choice is made once and holds for all the
    // list codes below.
    const NameItem listed = context.tagHidden ? hiddenTaggedNameItem : caretNameItem;
    switch (code) {
        case u'#':
            return reasonPiece(context, regions);
        case u'I':
            return objectListMfs(obj, 4, listed, regions, kNoNounForm);
        case u'T':
            return objectListMfs(obj, 6, listed, regions, kNoNounForm);
        case u'V':
            return objectListMfs(obj, 3, listed, regions, kNoNounForm);
        case u'v':
            return objectListMfs(obj, 2, listed, regions, kNoNounForm);
        case u'y':
            return objectListMfs(obj, 1, listed, regions, kNoNounForm);
        case u'Z':
            return expressionPiece(obj);
        case u'r':
            return newMfsSymbol(nullptr, kArrowSymbol);
        default:
            return nullptr;
    }
}

// The text layer's answers to the object model's description fields.
class TextDescriptionSource final : public DescriptionSource {
  public:
    // Names as the sketch shows them: a label still the counted stand-in of
    // an object nothing has named yet is named first.
    std::u16string label(const GObj* obj) override {
        refreshLabelToLevel(obj, label_origin::Derived);
        return std::u16string(objectLabelText(obj));
    }
    std::u16string labelWithNoun(const GObj* obj, int form) override {
        refreshLabelToLevel(obj, label_origin::Derived);
        return kindAndLabelText(obj, form);
    }
    void nameTogether(const std::vector<const GObj*>& objects) override {
        // The qualified name is needed: inside the class, the plain name finds this member, which
        // would call itself without end.
        trellion::nameTogether(objects);
    }
    std::u16string phrase(const GObj*, char16_t modifier) override {
        // The modifier letter is the form counted from a, so b gives form 1; no modifier gives
        // form 0. The object plays no part.
        return thisObjectPhrase(modifier != 0 ? modifier - u'a' : 0);
    }
    std::u16string kindNoun(std::int32_t genus, bool plural) override {
        return kindNounText(genus, plural, kNounTitle);
    }
    std::u16string list(const std::vector<const GObj*>& objects, bool withNouns) override {
        std::u16string out;
        if (withNouns && !objects.empty()) {
            // The noun is shared by the whole list: the genus common to all the objects is folded
            // up one by one, and the noun is plural from two objects on.
            GenusId common = genus::No;
            for (const GObj* obj : objects) {
                common = commonGenus(common, obj->genus);
            }
            out = kindNounText(common, objects.size() > 1, kNounTitle) + u" ";
        }
        // The objects are named as a group before the loop reads the first label.
        nameTogether(objects);
        for (std::size_t i = 0; i < objects.size(); ++i) {
            if (i > 0) {
                out += groupStringView(kToolMenuAndTemplateGroup, 20);
            }
            // The separator has already been added when the limit is reached. Seven objects read
            // as six labels, each followed by the separator, and then the closing words.
            if (i == static_cast<std::size_t>(kChildLimit)) {
                out += groupStringView(kToolMenuAndTemplateGroup, 31);
                break;
            }
            refreshLabelToLevel(objects[i], label_origin::Derived);
            out += objectLabelText(objects[i]);
        }
        return out;
    }
    // The constants a transformation keeps: 1 to 3 a fixed distance as
    // entered, 4 a fixed angle as entered, 5 and Q that angle in radians,
    // 8 a fixed ratio as a percentage, 0, 6, 7 and 9 the stored words.
    double dataValue(const GObj* obj, int number, DescriptionValueKind* kind) override {
        *kind = DescriptionValueKind::Plain;
        // An object without a transformation row answers 0 as a plain number.
        const TransformRow* row = imageTransformRow(obj);
        if (row == nullptr) return 0;
        const TransformExtraLayout layout = transformExtraLayout(*row);
        const ListRef extra = obj->constructionData;
        switch (number) {
            case 1:
            case 2:
            case 3: {
                // Number 2 takes the second distance if the transformation has one and the first
                // otherwise; 1 and 3 take the first. The kind is set only once a distance is
                // found, so a missing one stays a plain 0.
                const int block = number == 2 && layout.distance[1] >= 0 ? layout.distance[1] : layout.distance[0];
                if (block < 0) return 0;
                *kind = DescriptionValueKind::Distance;
                return transformExtraValue(extra, block + 1);
            }
            case 4:
                if (layout.angle < 0) return 0;
                *kind = DescriptionValueKind::Angle;
                return transformExtraValue(extra, layout.angle + 2);
            case 5:
            case 10:  // Q
                // The two words at the angle's position hold its negated sine and its cosine.
                // Stored as -1 and 0 they give atan2(1, 0), which is π/2.
                return layout.angle < 0 ? 0
                                        : std::atan2(-transformExtraValue(extra, layout.angle),
                                                     transformExtraValue(extra, layout.angle + 1));
            case 8:
                // The stored ratio becomes a percentage: 0.5 answers 50.
                return layout.factor < 0 ? 0 : transformExtraValue(extra, layout.factor) * 100;
            default:
                return transformExtraValue(extra, number);
        }
    }
    std::u16string number(double value, DescriptionValueKind kind) override {
        // The kind chooses which precision setting is used; the text holds the number alone,
        // without a unit.
        const int precision = kind == DescriptionValueKind::Distance ? valuePrecisionSetting(1, 0)
                              : kind == DescriptionValueKind::Angle  ? valuePrecisionSetting(0, 1)
                                                                     : valuePrecisionSetting(0, 0);
        char16_t buffer[64];
        // printValueNumber writes no promise of a terminator into this string: its returned count
        // sets the length. Both arguments are evaluated before the constructor reads the buffer,
        // so the digits are there by then.
        return std::u16string(buffer, printValueNumber(buffer, 64, value, precision));
    }
    std::int32_t detail(const GObj* obj, DescriptionDetail which) override {
        // Each of these services may be missing, and a missing one answers 0 like a detail not
        // handled here.
        const auto reason = objectTextServices().plottedPointReason;
        if (which == DescriptionDetail::PlottedPointReason && reason != nullptr) {
            return reason(obj);
        }
        const ObjectTextServices& text = objectTextServices();
        if (which == DescriptionDetail::ButtonType && text.buttonType != nullptr) {
            return text.buttonType(obj);
        }
        if (which == DescriptionDetail::ButtonFades && text.buttonFades != nullptr) {
            return text.buttonFades(obj) ? 1 : 0;
        }
        return 0;
    }
    // The computed kinds' other data (values, details) stays at the base's
    // empty answers until those kinds answer it.
};

// State of one balloon parse. The callback gets it back from the parse options, and childItem gets
// it through the list builder's untyped data pointer.
struct BalloonOptions : MfsParseOptions {
    const GObj* object = nullptr;
    LiveRegion** regions = nullptr;
    bool sayIt = false;
    bool linkNames = false;
    bool tagHidden = false;
};

MfsNode* childItem(int i, void* data) {
    const auto* balloon = static_cast<const BalloonOptions*>(data);
    int count = 0;
    listCount(balloon->object->children, &count);
    const GObj* child = listPointer<GObj>(balloon->object->children, i);
    // A hidden child (a custom tool's helper, say) is marked hidden in a
    // balloon, as a hidden object its description names is.
    return hiddenTaggedNameItem(child, balloon->regions,
                                count < kNounedChildren ? kNounTitle : kNoNounForm);
}

// Answers the placeholders of balloon texts: 0 is the description, 1 the relations, A the object's
// name, B the list of its children and C their number.
int balloonPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode*,
                       MfsParseOptions* options) {
    auto* balloon = static_cast<BalloonOptions*>(options);
    const GObj* obj = balloon->object;
    *node = nullptr;
    if (count < 1) {
        return kMfsParseSyntaxError;
    }
    int children = 0;
    listCount(obj->children, &children);
    switch (name[0]) {
        case u'0':
            *node =
                buildDescriptionMfs(obj, balloon->regions, balloon->linkNames, balloon->tagHidden);
            break;
        // The relations follow in the same balloon, so the object is called by the "it" item there
        // and not named again.
        case u'1':
            *node = describeRelations(obj, balloon->regions, true);
            break;
        case u'A': {
            const std::u16string_view it = groupStringView(kBalloonTextGroup, kItItem);
            if (balloon->sayIt && !it.empty()) {
                *node = newMfsText(it);
                break;
            }
            // The noun form is read only from a name of exactly three units: A, the separator and
            // a letter, where b means form 1. Anything else uses form 0.
            const int form =
                count == 3 && name[1] == mathTextState().nounSeparator ? name[2] - u'a' : 0;
            MfsNode* named = bold(buildObjectNameMfs(obj, nullptr, form, false));
            *node = balloon->regions != nullptr
                        ? linked(named, balloon->regions, kRegionDescribedObject, obj)
                        : named;
            break;
        }
        case u'B':
            *node = buildListMfs(childItem, children, kChildLimit, true, balloon);
            break;
        case u'C': {
            char digits[16];
            std::snprintf(digits, sizeof digits, "%i", children);
            *node = newMfsText(std::u16string(digits, digits + std::strlen(digits)));
            break;
        }
        default:
            return kMfsParseSyntaxError;
    }
    // A null from any of the builders is reported as no memory, also when the cause was an object
    // without description text.
    return *node != nullptr ? kMfsParseOk : kMfsParseNoMemory;
}

// Sets the callback itself, so callers fill in only the data fields. A tolerated parse result
// still gives a tree.
MfsNode* parseBalloon(int item, BalloonOptions* options) {
    options->placeholder = balloonPlaceholder;
    const std::u16string_view text = groupStringView(kBalloonTextGroup, item);
    MfsNode* tree = nullptr;
    if (parseMfsMarkup(options, &tree, text.data(), text.size()) > kMfsParseTolerated) {
        return nullptr;
    }
    return tree;
}

std::u16string widen(const char* text) {
    std::u16string out;
    for (const char* at = text; *at != 0; ++at) {
        // Each byte becomes one unit. The step through unsigned char keeps bytes above 0x7F from
        // being sign-extended: 0xE9 becomes 0x00E9 and not 0xFFE9.
        out.push_back(static_cast<char16_t>(static_cast<unsigned char>(*at)));
    }
    return out;
}

// The type says how value and extra are read: 0 an integer, 1 a text group and item, 2 a genus and
// its plural flag, 3 an object with its noun, 4 an object's label, 5 a byte string, 6 a UTF-16
// string. Pointers travel as integers in value, and null ones give empty text. The form matters
// for types 2 and 3 only.
std::u16string markerText(const CaretArg& arg, int form) {
    switch (arg.type) {
        case 0: {
            char digits[24];
            std::snprintf(digits, sizeof digits, "%i", static_cast<int>(arg.value));
            return widen(digits);
        }
        case 1:
            return std::u16string(
                groupStringView(static_cast<int>(arg.value), static_cast<int>(arg.extra)));
        case 2:
            return kindNounText(static_cast<std::int32_t>(arg.value), arg.extra != 0, form);
        case 3: {
            const auto* obj = reinterpret_cast<const GObj*>(arg.value);
            return obj != nullptr ? kindAndLabelText(obj, form) : std::u16string();
        }
        case 4: {
            const auto* obj = reinterpret_cast<const GObj*>(arg.value);
            return obj != nullptr
                       ? std::u16string(objectLabelText(obj).substr(0, kMarkerLabelUnits))
                       : std::u16string();
        }
        case 5:
            return arg.value != 0 ? widen(reinterpret_cast<const char*>(arg.value))
                                  : std::u16string();
        case 6:
            return arg.value != 0 ? std::u16string(reinterpret_cast<const char16_t*>(arg.value))
                                  : std::u16string();
        default:
            return {};
    }
}

}  // namespace

std::u16string caretPlainText(const GObj* obj, char16_t code, int form) {
    // The form goes back to its template letter, so form 2 is sent as c. Form 0 is sent as no
    // modifier, which phrase reads as form 0 again.
    const char16_t modifier = form > 0 ? static_cast<char16_t>(u'a' + form) : 0;
    return gobjTemplateField(code, modifier, obj);
}

// Null means failure here and makes parseCaretText drop the whole row, so a code with nothing to
// say must answer an empty node.
MfsNode* caretCodeMfs(const CaretContext& context, LiveRegion** regions, char16_t code, int form) {
    // The plain text is made first because it decides whether the code shows anything; only then
    // is a formatted piece tried.
    const std::u16string plain = caretPlainText(context.object, code, form);
    if (plain.empty()) {
        return newMfsNode(kMfsEmpty, nullptr, 0);
    }
    if (code == u'*') {
        // This phrase is bold and gets its region whatever selfBold and linkNames say, unlike the
        // name codes.
        MfsNode* phrase = bold(newMfsText(plain));
        phrase = linked(phrase, regions, kRegionDescribedObject, context.object);
        return withHiddenTag(phrase, context, regions, context.object);
    }
    MfsNode* piece = formattedPiece(context, regions, code, form);
    if (piece != nullptr) {
        return piece;
    }
    MfsNode* fallback = newMfsText(std::u16string_view(plain).substr(0, kFallbackUnits));
    // A name that fell back to plain text still looks like a name: bold for the described object
    // when selfBold is on, otherwise a link to the object it names.
    if (fallback != nullptr && isNameCode(code)) {
        const GObj* target = namedObject(context.object, code);
        if (target == context.object && context.selfBold) {
            fallback = bold(fallback);
        } else if (target != nullptr) {
            fallback = linked(fallback, regions, kRegionOtherObject, target);
        }
    }
    return fallback;
}

// Works in two passes: the first finds the objects that the template names, the second builds the
// row. On failure the row is freed with the pieces it has adopted, while regions already added
// stay in the caller's list for the caller to free.
MfsNode* parseCaretText(std::u16string_view text, const CaretContext& context,
                        LiveRegion** regions) {
    MfsNode* row = newMfsNode(kMfsRow, nullptr, 0);
    if (row == nullptr) {
        return nullptr;
    }
    std::vector<const GObj*> named;
    for (std::size_t caret = text.find(u'^');
         caret != std::u16string_view::npos && caret + 1 < text.size();
         caret = text.find(u'^', caret + 2)) {
        if (isNameCode(text[caret + 1])) {
            named.push_back(namedObject(context.object, text[caret + 1]));
        }
    }
    // Naming comes before the first piece is built, so that the objects get their names as a group
    // and not one at a time as their codes come up.
    nameTogether(named);
    const char16_t separator = mathTextState().nounSeparator;
    std::size_t i = 0;
    while (i < text.size()) {
        // With no caret left the search result is clamped to the end, so the tail becomes one text
        // run. "x^C" gives the run "x" and then the code C, which is parent 1.
        const std::size_t caret = std::min(text.find(u'^', i), text.size());
        if (caret > i) {
            if (newMfsText(row, text.data() + i, static_cast<std::int32_t>(caret - i)) == nullptr) {
                freeMfsTree(row);
                return nullptr;
            }
        }
        if (caret + 1 >= text.size()) {
            // A final caret has no code: it stays as text.
            if (caret < text.size() && newMfsText(row, u"^", 1) == nullptr) {
                freeMfsTree(row);
                return nullptr;
            }
            break;
        }
        const char16_t code = text[caret + 1];
        int form = 0;
        i = caret + 2;
        // A form needs both the separator and a letter after it. A separator at the very end is
        // left as text.
        if (i + 1 < text.size() && text[i] == separator) {
            form = text[i + 1] - u'a';
            i += 2;
        }
        MfsNode* piece = caretCodeMfs(context, regions, code, form);
        if (piece == nullptr) {
            freeMfsTree(row);
            return nullptr;
        }
        adoptMfsChild(row, piece);
    }
    return row;
}

MfsNode* buildDescriptionMfs(const GObj* obj, LiveRegion** regions, bool linkNames,
                             bool tagHidden) {
    const std::int32_t index = gobjDescriptionIndex(obj, false);
    const std::u16string_view text = groupStringView(kObjectDescriptionGroup, index);
    // Regions are gathered in a list of their own, so a failed parse can drop them without
    // touching the caller's. The list is used even when the caller wants no regions, because
    // hidden tags are added only where there is one.
    LiveRegion* collected = nullptr;
    CaretContext context{obj, true, linkNames, tagHidden};
    MfsNode* tree = text.empty() ? nullptr : parseCaretText(text, context, &collected);
    if (tree == nullptr) {
        freeLiveRegions(&collected);
        return nullptr;
    }
    if (regions != nullptr) {
        // Walks to the last next pointer, or to the head of an empty list, so the new regions
        // follow the caller's in text order.
        LiveRegion** end = regions;
        while (*end != nullptr) {
            end = &(*end)->next;
        }
        *end = collected;
    } else {
        freeLiveRegions(&collected);
    }
    return tree;
}

// Tells what depends on the object. The object's own name is not linked differently here, but
// hidden children are marked by childItem in any case.
MfsNode* describeRelations(const GObj* obj, LiveRegion** regions, bool sayIt) {
    int children = 0;
    listCount(obj->children, &children);
    BalloonOptions options;
    options.object = obj;
    options.regions = regions;
    options.sayIt = sayIt;
    return parseBalloon(children == 0   ? kNoChildItem
                        : children == 1 ? kOneChildItem
                                        : kChildrenItem,
                        &options);
}

// The whole balloon. sayIt stays off, so the object is named in full where the text asks for it.
MfsNode* describeBalloonObject(const GObj* obj, LiveRegion** regions, bool linkNames,
                               bool tagHidden) {
    BalloonOptions options;
    options.object = obj;
    options.regions = regions;
    options.linkNames = linkNames;
    options.tagHidden = tagHidden;
    return parseBalloon(kBalloonItem, &options);
}

// Decides whether an object goes by the name of a calculation and not by its genus; null answers
// false.
bool namedAsCalculation(const GObj* obj) {
    if (obj == nullptr) {
        return false;
    }
    if (obj->constraint == constraint::Calculation) {
        return true;
    }
    // A calculation of numbers alone has no parents and stands free; a
    // parameter stands free too, with a genus of its own.
    return obj->kind == kind::Expression && obj->constraint == constraint::Free &&
           genusIsA(obj->genus, genus::UniMeasure) && !genusIsA(obj->genus, genus::ScalarParameter) &&
           !genusIsA(obj->genus, genus::DistanceParameter) && !genusIsA(obj->genus, genus::AngleParameter);
}

bool namedAsCoordinate(const GObj* obj) {
    if (obj == nullptr) {
        return false;
    }
    switch (obj->constraint) {
        case constraint::MeasurementAbscissa:
        case constraint::MeasurementOrdinate:
        case constraint::MeasurementPolarDistance:
        case constraint::MeasurementPolarDirection:
            return true;
        default:
            return false;
    }
}

// The object must not be null: namedAsCoordinate answers false for null, and the genus would then
// be read through it.
std::int32_t namingGenus(const GObj* obj) {
    return namedAsCoordinate(obj) ? genus::Coordinate : obj->genus;
}

// Makes an argument that markerText understands. Calculations use item 0 or 1 of their own noun
// group, and the genus is then ignored; others get the noun of their genus.
CaretArg nounMarkerArg(std::int32_t genus, bool plural, bool calculations) {
    // The group of nouns of objects named apart from their genus.
    constexpr int kApartNounGroup = 38;
    if (calculations) {
        return {.type = 1, .value = kApartNounGroup, .extra = plural ? 1 : 0};
    }
    return {.type = 2, .value = genus, .extra = plural ? 1 : 0};
}

// Replaces the markers ^A to ^Z by the arguments 0 to 25, each with an optional noun form. The
// capacity counts the terminator, the returned length does not; with capacity 0 not even a
// terminator is written.
std::size_t expandCaretMarkers(char16_t* out, const CaretArg* args, const char16_t* text,
                               int argCount, std::size_t capacity) {
    if (capacity == 0) {
        return 0;
    }
    const char16_t separator = mathTextState().nounSeparator;
    const std::size_t length = std::char_traits<char16_t>::length(text);
    std::size_t n = 0;
    const std::size_t room = capacity - 1;
    for (std::size_t i = 0; i < length;) {
        // Only capitals make a marker, so a caret before anything else is copied as text.
        const bool marker =
            text[i] == u'^' && i + 1 < length && text[i + 1] >= u'A' && text[i + 1] <= u'Z';
        if (!marker) {
            // Text beyond the room is dropped unit by unit, while the scan runs on to the end of
            // the template.
            if (n < room) {
                out[n++] = text[i];
            }
            ++i;
            continue;
        }
        const int index = text[i + 1] - u'A';
        int form = 0;
        i += 2;
        if (i + 1 < length && text[i] == separator) {
            form = text[i + 1] - u'a';
            i += 2;
        }
        // A marker without an argument shows as "<?>".
        const std::u16string replacement =
            index < argCount ? markerText(args[index], form) : std::u16string(u"<?>");
        // The replacement goes in only when the rest of the template still fits.
        if (n + replacement.size() + (length - i) <= room) {
            std::copy(replacement.begin(), replacement.end(), out + n);
            n += replacement.size();
        }
    }
    // There is a place for the terminator, since n stays at or below capacity - 1.
    out[n] = 0;
    return n;
}

void installTextDescriptionSource() {
    // The static object lives as long as the program, so the pointer handed over stays valid after
    // the return, and repeated calls install the same source.
    static TextDescriptionSource source;
    setDescriptionSource(&source);
}

}  // namespace trellion
