#include "compute/calculations/calculation_text.h"

#include <string_view>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_parents.h"
#include "compute/expressions/number_literal.h"
#include "compute/expressions/token_text.h"
#include "core/memory/list_arena.h"
#include "core/text/string_groups.h"
#include "mathtext/labels/label_reading.h"
#include "mathtext/labels/label_text.h"
#include "model/constraints/genus.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr int kDerivativeOfItem = 40;

// How a reference or a call is written.
using ParentWriter = void (*)(std::u16string* text, const GObj* obj, int index, bool call);

void writeTokens(std::u16string* text, const GObj* obj, ParentWriter writeParent) {
    const CalcTokens& row = expressionData(obj).tokens;
    for (int i = 0; i < row.count; ++i) {
        const ExprToken token = row.tokens[i];
        const int c = tokenClass(token);
        if (c == kClassReference || c == kClassCall) {
            writeParent(text, obj, tokenIndex(token), c == kClassCall);
        } else if (token == kTokenVariable) {
            *text += getFunctionVariableNames(row.form).independent;
        } else {
            bool named = false;
            *text += tokenToText(token, true, &named);
        }
    }
}

void writeParentLabel(std::u16string* text, const GObj* obj, int index, bool call) {
    const GObj* parent = listPointer<GObj>(obj->parents, index);
    std::u16string_view name;
    if (parent != nullptr) {
        refreshLabelToLevel(parent, label_origin::Derived);
        name = objectLabelText(parent);
    }
    const bool bracket =
        !call && nameNeedsParentheses(name.data(), static_cast<int>(name.size()));
    *text += bracket ? u"(" : u"";
    *text += name;
    *text += bracket ? u")" : call ? u"(" : u"";
}

void writeParentIndex(std::u16string* text, const GObj*, int index, bool call) {
    *text += u'@';
    for (const char c : std::to_string(index)) {
        *text += static_cast<char16_t>(c);
    }
    if (call) {
        *text += u'(';
    }
}

// "f(x)" for the function, its label given first when it has none.
std::u16string functionWithVariable(const GObj* function) {
    refreshLabelToLevel(function, label_origin::Derived);
    std::u16string text(objectLabelText(function));
    text += u'(';
    text += getFunctionVariableNames(expressionData(function).tokens.form).independent;
    text += u')';
    return text;
}

}  // namespace

std::u16string calculationToPlainText(const GObj* obj) {
    std::u16string text;
    if (isFunctionObject(obj)) {
        text = functionWithVariable(obj);
        const GObj* source = listPointer<GObj>(obj->parents, 0);
        if (genusIsA(obj->genus, genus::ApproxDerivative) && source != nullptr &&
            source->kind == kind::Expression) {
            text += groupStringView(kExpressionVocabularyGroup, kDerivativeOfItem);
            text += functionWithVariable(source);
            return text;
        }
        text += u'=';
    }
    writeTokens(&text, obj, writeParentLabel);
    return text;
}

std::u16string expressionToSourceText(const GObj* obj) {
    std::u16string text;
    writeTokens(&text, obj, writeParentIndex);
    return text;
}

FunctionTextNames getFunctionTextNames(const GObj* obj) {
    refreshLabelToLevel(obj, label_origin::Derived);
    FunctionVariableNames variables = getFunctionVariableNames(expressionData(obj).tokens.form);
    return {std::u16string(objectLabelText(obj)), std::move(variables.dependent),
            std::move(variables.independent)};
}

}  // namespace trellion
