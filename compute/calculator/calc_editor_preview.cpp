// The live preview under the expression line: the value of the row (open
// parentheses closed) once it is a whole expression, or a function's
// left-hand side, or the type-ahead's candidates.
#include <algorithm>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_state.h"
#include "compute/expressions/expression_compiler.h"
#include "compute/expressions/expression_evaluator.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/number_literal.h"
#include "compute/expressions/token_text.h"
#include "core/text/string_groups.h"
#include "mathtext/object_text/number_format.h"
#include "mathtext/object_text/object_names.h"
#include "model/geometry/display_units.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kVocabularyGroup = 14;
constexpr int kUndefinedItem = 30;
constexpr int kEqualsItem = 31;
constexpr int kMaxAppendedClosings = 10;

// Compiles the row, appending closing parentheses (at most 10) while the
// only fault is an unclosed opening. The code numbers the values it uses in
// the order it uses them: *used gets them in that order, the parents the
// code is evaluated with.
int compileClosing(std::vector<ExprToken>& row, CalcCode* code, std::vector<GObj*>* used) {
    const CalcEditor& e = calcEditor();
    ParentArrayOwner owner(e.references.data(), static_cast<int>(e.references.size()));
    int appended = 0;
    for (;;) {
        std::vector<ExprToken> copy = row;
        CalcTokens tokens{e.form, static_cast<std::int32_t>(copy.size()), copy.data()};
        const int status = compileExpression(-1, &tokens, &owner, nullptr, nullptr, nullptr);
        if (status != kUnclosedOpening || appended >= kMaxAppendedClosings) {
            if (status == kCompiled && code != nullptr) {
                ReferenceList references;
                tokens = CalcTokens{e.form, static_cast<std::int32_t>(copy.size()), copy.data()};
                const int full = compileExpression(-1, &tokens, &owner, code, &references, nullptr);
                used->clear();
                for (int n = 0; full == kCompiled && n < references.count; ++n) {
                    const auto at = static_cast<std::size_t>(references.parents[n]);
                    used->push_back(at < e.references.size() ? e.references[at] : nullptr);
                }
                freeReferenceList(&references);
                return full;
            }
            return status;
        }
        row.push_back(kTokenCloseParen);
        ++appended;
    }
}

std::u16string unitText(const CalcCode& code) {
    std::u16string text;
    bool named = false;
    const DisplayUnits& units = displayUnits();
    if (code.unitConflict != 0) {
        return text;
    }
    if (code.distancePower != 0) {
        text += tokenToText(static_cast<ExprToken>(kTokenPixels + units.lengthUnit), false, &named);
        if (code.distancePower == 2) {
            text += u'²';
        } else if (code.distancePower == 3) {
            text += u'³';
        }
    } else if (code.anglePower == 1) {
        text += tokenToText(static_cast<ExprToken>(kTokenRadians + units.angleUnit), false, &named);
    }
    return text;
}

// The value as the finished caption shows it: with the precision the edited
// value keeps, or the one a new value of these units takes, and as a
// fraction of π where the caption would be one; so a value zero by a
// theorem but for rounding reads zero in both.
std::u16string captionNumber(const CalcCode& code, double value) {
    const bool conflict = code.unitConflict != 0;
    const int precision =
        calcEditor().keptPrecision.value_or(conflict ? valuePrecisionSetting(0, 0)
                                                     : valuePrecisionSetting(code.distancePower, code.anglePower));
    const bool allowPi =
        displayUnits().angleUnit == 0 && !conflict && code.anglePower == 1 && code.distancePower == 0;
    return valueDisplayText(value, precision, allowPi);
}

std::u16string valueText(const CalcCode& code, const std::vector<GObj*>& used) {
    if (std::find(used.begin(), used.end(), nullptr) != used.end()) {
        return std::u16string(groupStringView(kVocabularyGroup, kUndefinedItem));
    }
    ParentArrayOwner owner(used.data(), static_cast<int>(used.size()));
    double value = 0;
    if (evaluateExpression(code, owner, nullptr, &value) == 0) {
        return std::u16string(groupStringView(kVocabularyGroup, kUndefinedItem));
    }
    return std::u16string(groupStringView(kVocabularyGroup, kEqualsItem)) + captionNumber(code, value) +
           unitText(code);
}

std::u16string functionLeftSide() {
    const CalcEditor& e = calcEditor();
    const FunctionVariableNames names = getFunctionVariableNames(e.form);
    std::u16string text;
    if (e.notation == 1) {
        text = e.functionName + u"(" + names.independent + u")";
    } else {
        text = names.dependent;
    }
    return text + u" =";
}

}  // namespace

void updateCalcPreview() {
    CalcEditor& e = calcEditor();
    if (!e.active) {
        return;
    }
    e.previewDirty = false;
    e.preview = CalcPreview{};
    // Several candidates show in place of the value once their timer ran out.
    if (e.candidates.size() > 1 && !e.candidateTimerRunning) {
        for (const CalcCandidate& candidate : e.candidates) {
            if (!e.preview.text.empty()) {
                e.preview.text += u"   ";
            }
            e.preview.text += candidate.name;
        }
        e.preview.shown = true;
        return;
    }
    if (isFunctionForm(e.form)) {
        e.preview.text = functionLeftSide();
        e.preview.shown = true;
        return;
    }
    // Only the row as written is evaluated, its open parentheses closed: the
    // value of a shorter row (a dangling operator dropped) would be that of
    // another expression than the one on the line.
    std::vector<ExprToken> row = calcRowTokens();
    CalcCode code;
    std::vector<GObj*> used;
    if (compileClosing(row, &code, &used) == kCompiled && !isNumberLiteralCode(e.form, code)) {
        e.preview.text = valueText(code, used);
        e.preview.previewRow = row;
        e.preview.shown = true;
    }
    freeExpressionCode(&code);
    std::int64_t sum = 0;
    for (GObj* obj : e.references) {
        sum += obj->computeCount;
    }
    e.previewComputeSum = sum;
}

const CalcPreview& calcPreview() {
    return calcEditor().preview;
}

}  // namespace trellion
