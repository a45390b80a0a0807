// Typed characters: a type-ahead buffer matched against the names the row
// may take next (functions, values, π and θ, the variable, unit
// abbreviations, single characters and operators).
#include <algorithm>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_state.h"
#include "compute/expressions/expression_parents.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/object_labels.h"

namespace trellion {

namespace {

// Turns typed characters into row tokens. handleCalcCharInput first lets pendingTail swallow the
// rest of a name already inserted, then appends the character to typeAhead and asks
// collectCandidates which names, units, characters and operators the key states allow. One match
// goes in at once through insertCandidate, several wait in the editor record with a timer, and
// none either completes the name typed before, restarts the buffer or beeps. Space, Tab and a
// choice by index settle a waiting list through the same insertCandidate.
constexpr int kVocabularyGroup = 14;
constexpr int kUnitGroup = 7;
constexpr int kNamesGroup = 3;
constexpr int kCharacterItem = 26;
constexpr int kOperatorItem = 27;
constexpr int kVariableLetterItem = 28;
constexpr int kPiNamesItem = 56;
constexpr int kThetaNamesItem = 57;
constexpr int kFirstUnitAbbreviation = 16;
constexpr int kUnitAbbreviationCount = 6;
constexpr int kCandidateDelayMs = 500;
constexpr char16_t kTab = u'\t';

// Gathers at most kMaxCandidates names that begin with the buffer, compared case for case. The
// first offer of a name wins and later offers are dropped once the list is full, so the order of
// the calls in collectCandidates is the order of precedence.
struct Collector {
    std::u16string_view buffer;
    std::vector<CalcCandidate> found;

    void offer(std::u16string_view name, ExprToken token) {
        if (found.size() >= static_cast<std::size_t>(kMaxCandidates) || name.empty() ||
            name.size() > kCandidateNameCapacity || !name.starts_with(buffer)) {
            return;
        }
        for (const CalcCandidate& c : found) {
            if (c.name == name) {
                return;
            }
        }
        found.push_back(CalcCandidate{std::u16string(name), token});
    }
    // Alternatives separated by '#'.
    void offerAlternatives(std::u16string_view names, ExprToken token) {
        while (!names.empty()) {
            const std::size_t hash = names.find(u'#');
            offer(names.substr(0, hash), token);
            // Without a '#' left, the whole remainder has just been offered and the empty view
            // ends the loop; hash + 1 on npos would wrap to 0 and repeat it for ever.
            names = hash == std::u16string_view::npos ? std::u16string_view{} : names.substr(hash + 1);
        }
    }
};

// The six abbreviations cover two token runs of three: k = 2 gives kTokenPixels + 2, k = 4 gives
// kTokenRadians + 1.
ExprToken unitAbbreviationToken(int k) {
    return static_cast<ExprToken>(k < 3 ? kTokenPixels + k : kTokenRadians + (k - 3));
}

// The index is a position in the character string, and collectCandidates uses the same layout to
// make the token, so the two must change together. Position 11 and those from 13 on fall through
// to the last line.
bool characterAllowed(std::size_t index, const CalcKeyStates& keys) {
    if (index <= 9) {
        return keys.digits;
    }
    if (index == 10) {
        return keys.decimalPoint;
    }
    if (index == 12) {
        return keys.closingParenthesis;
    }
    return keys.names;  // "(", π and e stand where a value may
}

std::vector<CalcCandidate> collectCandidates(std::u16string_view buffer) {
    const CalcEditor& e = calcEditor();
    const CalcKeyStates& keys = e.keys;
    Collector c{buffer, {}};
    if (keys.names) {
        // The sketch's own names first: with four functions starting with
        // "a", a parameter a would otherwise never be offered.
        for (std::size_t i = 0; i < e.references.size(); ++i) {
            GObj* obj = e.references[i];
            const int index = static_cast<int>(i);
            // The token carries the object's position in the reference list, so that list must not
            // be reordered while the row holds such tokens.
            c.offer(getObjectLabel(obj, 1),
                    isFunctionObject(obj) ? callToken(index) : referenceToken(index));
        }
        for (int f = 0; f < kBuiltinFunctionCount; ++f) {
            c.offer(groupStringView(kVocabularyGroup, f), functionToken(f));
        }
        c.offerAlternatives(groupStringView(kNamesGroup, kPiNamesItem), kTokenPi);
        if (e.form == kFormROfTheta) {
            c.offerAlternatives(groupStringView(kNamesGroup, kThetaNamesItem), kTokenVariable);
        }
        if (isFunctionForm(e.form)) {
            const std::u16string_view letters = groupStringView(kVocabularyGroup, kVariableLetterItem);
            // The form itself picks the variable's letter; the size check keeps a form beyond the
            // string from making substr throw.
            if (static_cast<std::size_t>(e.form) < letters.size()) {
                c.offer(letters.substr(static_cast<std::size_t>(e.form), 1), kTokenVariable);
            }
        }
    }
    if (keys.units) {
        for (int k = 0; k < kUnitAbbreviationCount; ++k) {
            c.offer(groupStringView(kUnitGroup, kFirstUnitAbbreviation + k), unitAbbreviationToken(k));
        }
    }
    const std::u16string_view characters = groupStringView(kVocabularyGroup, kCharacterItem);
    for (std::size_t i = 0; i < characters.size(); ++i) {
        if (characterAllowed(i, keys)) {
            // Positions 0 to 12 are their own token values; from 13 on they count up from
            // kTokenPi, so 14 gives kTokenPi + 1.
            c.offer(characters.substr(i, 1), i <= 12 ? static_cast<ExprToken>(i)
                                                     : static_cast<ExprToken>(kTokenPi + (i - 13)));
        }
    }
    const std::u16string_view operators = groupStringView(kVocabularyGroup, kOperatorItem);
    for (std::size_t i = 0; i + 1 < operators.size(); ++i) {
        const ExprToken op = static_cast<ExprToken>(kOpAdd + i);
        // Where a value is expected, a minus sign may still stand though no binary operator can,
        // so it is then the one operator offered.
        if (keys.binaryOperators || (keys.minus && op == kOpSubtract)) {
            c.offer(operators.substr(i, 1), op);
        }
    }
    return c.found;
}

void beep() {
    if (calcEditorServices().beep != nullptr) {
        calcEditorServices().beep();
    }
}

bool opensItsOwnParentheses(ExprToken token) {
    const auto t = static_cast<std::int32_t>(token);
    return (t >= functionToken(0) && t < functionToken(kBuiltinFunctionCount)) ||
           (t >= callToken(0) && t < callToken(0x1000));
}

// `typed` is how many characters of the name the user has entered. For cos inserted after "co",
// the tail becomes "s(", and typing those two adds nothing more. Callers taking a name whole pass
// its full length, leaving just "(" or nothing.
void insertCandidate(const CalcCandidate& candidate, std::size_t typed) {
    std::u16string tail = candidate.name.substr(std::min(typed, candidate.name.size()));
    // A function goes in with its parentheses: the "(" typed after its name
    // is that one, not a second pair inside it.
    if (opensItsOwnParentheses(candidate.token)) {
        tail += u'(';
    }
    insertCalcToken(candidate.token);
    // Set after the insertion, so that nothing insertCalcToken does to the tail can undo it.
    calcEditor().pendingTail = tail;
}

}  // namespace

void clearCalcTypeAhead() {
    CalcEditor& e = calcEditor();
    if (!e.typeAhead.empty() || !e.candidates.empty()) {
        // The preview may be listing the candidates, so it is redrawn only if there was typing to
        // drop.
        e.previewDirty = true;
    }
    e.typeAhead.clear();
    e.candidates.clear();
    e.candidateTimerRunning = false;
    calcEditor().pendingTail.clear();
}

void handleCalcCharInput(char16_t character) {
    CalcEditor& e = calcEditor();
    if (!e.active) {
        return;
    }
    if (character == u' ') {
        takeCalcTypedName();
        return;
    }
    if (character == kTab) {
        if (!e.candidates.empty()) {
            const CalcCandidate first = e.candidates.front();
            insertCandidate(first, first.name.size());
        }
        return;
    }
    // The tail is matched one character at a time; the first that differs discards what is left of
    // it and is handled as fresh typing.
    if (!e.pendingTail.empty() && e.pendingTail.front() == character) {
        e.pendingTail.erase(0, 1);
        return;
    }
    e.pendingTail.clear();
    e.typeAhead.push_back(character);
    std::vector<CalcCandidate> found = collectCandidates(e.typeAhead);
    if (found.empty() && e.typeAhead.size() > 1) {
        // A name typed whole ("a" for a parameter a while abs and arcsin
        // also start so) goes in when the next character goes past it.
        const std::u16string_view typed(e.typeAhead.data(), e.typeAhead.size() - 1);
        // e.candidates still belongs to the buffer without the new character, which is why it is
        // searched for `typed`.
        const auto whole = std::find_if(e.candidates.begin(), e.candidates.end(),
                                        [typed](const CalcCandidate& c) { return c.name == typed; });
        if (whole != e.candidates.end()) {
            const CalcCandidate chosen = *whole;
            insertCandidate(chosen, chosen.name.size());
            // The character is handled again from the start, so a "(" after a function's name
            // meets the new tail. This counts on the insertion having emptied typeAhead; otherwise
            // the character would join the old buffer again.
            handleCalcCharInput(character);
            return;
        }
        e.typeAhead.assign(1, character);
        found = collectCandidates(e.typeAhead);
    }
    if (found.empty()) {
        e.typeAhead.clear();
        e.candidates.clear();
        beep();
        return;
    }
    if (found.size() == 1) {
        const std::size_t typed = e.typeAhead.size();
        insertCandidate(found.front(), typed);
        return;
    }
    // Still ambiguous at the 19th character: the typing is dropped without a beep, and the next
    // character starts a new buffer.
    if (e.typeAhead.size() > static_cast<std::size_t>(kTypeAheadDropLength)) {
        e.typeAhead.clear();
        e.candidates.clear();
        return;
    }
    e.candidates = std::move(found);
    // Each further character restarts the delay, so the list appears only after a pause of 500 ms.
    e.candidateDeadline = deadlineAfter(kCandidateDelayMs);
    e.candidateTimerRunning = true;
    e.previewDirty = true;
}

bool takeCalcTypedName() {
    CalcEditor& e = calcEditor();
    if (!e.active || e.typeAhead.empty()) {
        return false;
    }
    // Needs an exact match, not a prefix: with c and cos waiting, "c" takes the parameter, while
    // "co" takes nothing.
    const auto whole = std::find_if(e.candidates.begin(), e.candidates.end(),
                                    [&e](const CalcCandidate& c) { return c.name == e.typeAhead; });
    if (whole == e.candidates.end()) {
        return false;
    }
    const CalcCandidate chosen = *whole;
    insertCandidate(chosen, chosen.name.size());
    return true;
}

bool chooseCalcCandidate(std::size_t index) {
    CalcEditor& e = calcEditor();
    if (!e.active || index >= e.candidates.size()) {
        return false;
    }
    const CalcCandidate chosen = e.candidates[index];
    insertCandidate(chosen, chosen.name.size());
    return true;
}

// The view looks into the live buffer, so it must not be kept across further input.
std::u16string_view calcTypeAheadBuffer() {
    return calcEditor().typeAhead;
}

std::u16string_view calcPendingTail() {
    return calcEditor().pendingTail;
}

const std::vector<CalcCandidate>& calcCandidates() {
    return calcEditor().candidates;
}

bool calcShowsCandidates() {
    const CalcEditor& e = calcEditor();
    // Must stay the same test as in updateCalcPreview, or the answer would disagree with what the
    // preview displays.
    return e.active && e.candidates.size() > 1 && !e.candidateTimerRunning;
}

}  // namespace trellion
