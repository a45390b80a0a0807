/*
 * Turns the calculator's current edit into pop-up menu entries and carries out the one that is
 * chosen. The builders append through MenuBuilder to a single list in the shared editor state, so
 * entries of several menus lie side by side and each key comes from the entry's place in that
 * list. Lookups run over the list from the back. Choosing an entry either inserts a token,
 * creating a parameter first if needed, or changes the notation or form and marks the edit
 * changed. Clearing the list makes earlier keys and entry pointers unusable.
 */
#include "compute/calculator/calc_menus.h"

#include "compute/calculator/calc_commands.h"
#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_state.h"
#include "compute/expressions/token_text.h"
#include "core/text/string_groups.h"
#include "compute/calculator/calc_editor_view.h"
#include "mathtext/labels/object_labels.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kVocabularyGroup = 14;
constexpr int kUnitGroup = 7;
constexpr int kNewParameterItem = 44;
constexpr int kFormTemplateItem = 49;
constexpr int kFunctionNotationItem = 50;
constexpr int kDependentNotationItem = 51;
constexpr int kFirstUnitItem = 4;
constexpr int kFirstMenuKey = 0x8000;

// Puts plain text into quoted markup; an apostrophe inside would end the quote, so f' becomes
// <T'f\''>.
std::u16string textMarkup(std::u16string_view text) {
    std::u16string escaped;
    for (char16_t c : text) {
        if (c == u'\'') {
            escaped += u'\\';
        }
        escaped += c;
    }
    return u"<T'" + escaped + u"'>";
}

// A template whose placeholders <%0>, <%1>, ... take texts.
std::u16string fillTemplate(std::u16string_view pattern,
                            std::initializer_list<std::u16string_view> texts) {
    std::u16string out(pattern);
    int index = 0;
    for (std::u16string_view text : texts) {
        // The number is a single character counted up from '0', so at most ten texts can be
        // addressed.
        const std::u16string placeholder = u"<%" + std::u16string(1, static_cast<char16_t>(u'0' + index)) + u">";
        for (std::size_t at = out.find(placeholder); at != std::u16string::npos;
             at = out.find(placeholder, at)) {
            const std::u16string replacement = textMarkup(text);
            out.replace(at, placeholder.size(), replacement);
            // Continue behind the inserted text, so a text containing the same placeholder isn't
            // expanded again and the loop ends.
            at += replacement.size();
        }
        ++index;
    }
    return out;
}

// Carries the state of one menu being built: `added` counts this menu's entries alone, while the
// editor's list may already hold those of other menus.
struct MenuBuilder {
    CalcEditor& e;
    int added = 0;
    bool separatorDue = false;

    // Returns the stored entry so that the caller can fill in its object, action or argument right
    // after adding it.
    CalcMenuEntry& add(ExprToken token, std::u16string markup) {
        CalcMenuEntry entry;
        // The position in the shared list makes the key unique until the list is cleared: with 5
        // entries present the next key is 0x8005.
        entry.key = kFirstMenuKey + static_cast<int>(e.menuEntries.size());
        entry.token = token;
        entry.markup = std::move(markup);
        // A separator waits for the next entry of the same menu, so none appears at the top or
        // bottom, and an empty group between two others doesn't double it.
        entry.separatorBefore = separatorDue && added > 0;
        separatorDue = false;
        e.menuEntries.push_back(std::move(entry));
        ++added;
        return e.menuEntries.back();
    }
    void endGroup() { separatorDue = true; }
};

void buildValues(MenuBuilder& b) {
    CalcEditor& e = b.e;
    if (isFunctionForm(e.form)) {
        const std::u16string variable = getFunctionVariableNames(e.form).independent;
        // θ is drawn as a symbol.
        b.add(kTokenVariable, e.form == kFormROfTheta ? u"<S" + textMarkup(variable) + u">"
                                                      : textMarkup(variable));
        b.endGroup();
    }
    // The token holds the index in the full reference list, so objects of another kind are skipped
    // without renumbering: a measure at index 2 keeps 2 even if index 0 is a function.
    for (std::size_t i = 0; i < e.references.size(); ++i) {
        GObj* obj = e.references[i];
        if (genusIsA(obj->genus, genus::UniMeasure)) {
            b.add(referenceToken(static_cast<int>(i)), calcReferenceMarkup(obj)).object = obj;
        }
    }
    b.endGroup();
    // The token is 0 because the parameter doesn't exist yet; chooseCalcMenuEntry creates it when
    // the entry is picked.
    b.add(0, textMarkup(groupStringView(kVocabularyGroup, kNewParameterItem))).action =
        CalcMenuAction::NewParameter;
    b.endGroup();
    bool named = false;
    b.add(kTokenPi, u"<S" + textMarkup(tokenToText(kTokenPi, false, &named)) + u">");
    // The menu shows e in italics itself.
    b.add(kTokenE, textMarkup(tokenToText(kTokenE, false, &named)));
}

void buildFunctions(MenuBuilder& b) {
    CalcEditor& e = b.e;
    for (std::size_t i = 0; i < e.references.size(); ++i) {
        GObj* obj = e.references[i];
        if (genusIsA(obj->genus, genus::Function)) {
            b.add(callToken(static_cast<int>(i)), calcReferenceMarkup(obj)).object = obj;
        }
    }
    b.endGroup();
    // The same number selects the function token and its name in the vocabulary group, so both
    // must keep the same order.
    for (int f = 0; f < kBuiltinFunctionCount; ++f) {
        b.add(functionToken(f), textMarkup(groupStringView(kVocabularyGroup, f)));
        if (f == kFnArctan) {
            b.endGroup();
        }
    }
}

// Tokens and unit names advance in step: items 4 to 6 go with the tokens from kTokenPixels on,
// items 7 and 8 with those from kTokenRadians on. A change in either order would mislabel units.
void buildUnits(MenuBuilder& b) {
    for (int k = 0; k < 3; ++k) {
        b.add(static_cast<ExprToken>(kTokenPixels + k),
              textMarkup(groupStringView(kUnitGroup, kFirstUnitItem + k)));
    }
    b.endGroup();
    for (int k = 0; k < 2; ++k) {
        b.add(static_cast<ExprToken>(kTokenRadians + k),
              textMarkup(groupStringView(kUnitGroup, kFirstUnitItem + 3 + k)));
    }
}

void buildNotation(MenuBuilder& b) {
    CalcEditor& e = b.e;
    const FunctionVariableNames names = getFunctionVariableNames(e.form);
    const int items[2] = {kFunctionNotationItem, kDependentNotationItem};
    for (int k = 0; k < 2; ++k) {
        // Both patterns get the same three texts in fixed order: function name, independent and
        // dependent variable. The first entry stands for notation 1, the second for 0.
        CalcMenuEntry& entry =
            b.add(0, fillTemplate(groupStringView(kVocabularyGroup, items[k]),
                                  {e.functionName, names.independent, names.dependent}));
        entry.action = CalcMenuAction::SetNotation;
        entry.argument = k == 0 ? 1 : 0;
        entry.checked = e.notation == entry.argument;
    }
    b.endGroup();
    // Steps through the form values by number, so they must be consecutive from kFormYOfX to
    // kFormThetaOfR.
    for (std::int32_t form = kFormYOfX; form <= kFormThetaOfR; ++form) {
        const FunctionVariableNames formNames = getFunctionVariableNames(form);
        CalcMenuEntry& entry =
            b.add(0, fillTemplate(groupStringView(kVocabularyGroup, kFormTemplateItem),
                                  {formNames.independent, formNames.dependent}));
        entry.action = CalcMenuAction::SetForm;
        entry.argument = form;
        entry.checked = e.form == form;
    }
}

}  // namespace

int buildCalcMenu(CalcMenu menu, int* first) {
    CalcEditor& e = calcEditor();
    if (first != nullptr) {
        *first = static_cast<int>(e.menuEntries.size());
    }
    // A fresh builder per call restarts the count, so the returned number covers this menu only
    // and can be used together with `first`.
    MenuBuilder builder{e};
    switch (menu) {
        case CalcMenu::Values:
            buildValues(builder);
            break;
        case CalcMenu::Functions:
            buildFunctions(builder);
            break;
        case CalcMenu::Units:
            buildUnits(builder);
            break;
        case CalcMenu::Notation:
            buildNotation(builder);
            break;
    }
    return builder.added;
}

int calcMenuEntryCount() {
    return static_cast<int>(calcEditor().menuEntries.size());
}

const CalcMenuEntry* calcMenuEntryAt(int index) {
    const auto& entries = calcEditor().menuEntries;
    if (index < 0 || static_cast<std::size_t>(index) >= entries.size()) {
        return nullptr;
    }
    return &entries[static_cast<std::size_t>(index)];
}

namespace {

// Searches from the back, so when a menu was built twice the entry from the latest build wins. The
// result points into the editor's list and must not be kept past a clear.
template <typename Match>
const CalcMenuEntry* findNewest(Match match) {
    const auto& entries = calcEditor().menuEntries;
    for (auto it = entries.rbegin(); it != entries.rend(); ++it) {
        if (match(*it)) {
            return &*it;
        }
    }
    return nullptr;
}

}  // namespace

const CalcMenuEntry* findCalcMenuEntry(int key) {
    return findNewest([key](const CalcMenuEntry& entry) { return entry.key == key; });
}

const CalcMenuEntry* findCalcMenuEntryForObject(const GObj* obj) {
    return findNewest([obj](const CalcMenuEntry& entry) { return entry.object == obj; });
}

// Requires an object, so entries without one, such as pi or the units, never match.
const CalcMenuEntry* findCalcReferenceEntry(ExprToken token) {
    return findNewest([token](const CalcMenuEntry& entry) {
        return entry.object != nullptr && entry.token == token;
    });
}

std::u16string getCalcMenuEntryText(int key) {
    const CalcMenuEntry* entry = findCalcMenuEntry(key);
    return entry != nullptr ? entry->markup : std::u16string{};
}

// Numbering starts again at the first key, so a key kept from before may later name a different
// entry.
void clearCalcMenuEntries() {
    calcEditor().menuEntries.clear();
}

bool chooseCalcMenuEntry(int key) {
    const CalcMenuEntry* found = findCalcMenuEntry(key);
    if (found == nullptr) {
        return false;
    }
    // A copy keeps the entry usable whatever the actions below do to the menu list.
    const CalcMenuEntry entry = *found;
    CalcEditor& e = calcEditor();
    switch (entry.action) {
        case CalcMenuAction::InsertToken:
            return insertCalcToken(entry.token);
        case CalcMenuAction::NewParameter: {
            const ExprToken token = createCalcParameter();
            // A zero token means no parameter was made; nothing is inserted and the caller gets
            // false.
            return token != 0 && insertCalcToken(token);
        }
        case CalcMenuAction::SetNotation:
            e.notation = entry.argument;
            break;
        case CalcMenuAction::SetForm:
            e.form = entry.argument;
            break;
    }
    // Only notation and form changes arrive here; the inserting actions have already returned with
    // the result of insertCalcToken.
    markCalcChanged();
    recomputeCalcKeyStates();
    return true;
}

}  // namespace trellion
