// A compiled expression in the applet's spelling: postfix, one blank after
// each token. Constants are looked up in the code's constant table by the
// low twelve bits of their opcode.
#include <array>
#include <cmath>
#include <string>

#include "compute/calculations/expression_object.h"
#include "compute/expressions/expression_tokens.h"
#include "document/applet/construction_line.h"
#include "model/objects/gobj.h"

namespace trellion {

namespace {

constexpr std::array<std::string_view, 6> kOperators{"+", "-", "*", "/", "^", "!"};
constexpr std::array<std::string_view, 13> kFunctions{"@sin_", "@cos_", "@tan_", "@asin", "@acos",
                                                       "@atan", "@abs_", "@sqrt", "@ln__", "@log_",
                                                       "@sgn_", "@rond", "@trnc"};

// Parents and functions are letters from "A"; beyond "~" an index has no
// letter (and could otherwise spell a quote), so it writes nothing.
constexpr int kLastLetter = 0x7E - 0x41;

// The token's text, empty for an opcode the applet does not know.
std::string tokenText(const CalcCode& code, std::int32_t form, ExprToken op) {
    const int index = tokenIndex(op);
    switch (tokenClass(op)) {
        case kClassOperator:
            return index < static_cast<int>(kOperators.size()) ? std::string(kOperators[index]) : std::string();
        case kClassFunction:
            return index < static_cast<int>(kFunctions.size()) ? std::string(kFunctions[index]) : std::string();
        case kClassConstant:
        case kClassAngleConstant:
        case kClassDistanceConstant: {
            if (op == kClassConstant && form != kFormPlainCalculation) return "x";
            if (code.constants == nullptr || index >= code.constCount) return {};
            const double value = code.constants[index];
            std::string text = appletRealText(std::fabs(value));
            if (value < 0) text += " !";
            return text;
        }
        case kClassReference: return index <= kLastLetter ? std::string(1, static_cast<char>('A' + index)) : std::string();
        case kClassCall:
            return index <= kLastLetter ? std::string("@f") + static_cast<char>('A' + index) : std::string();
        default: return {};
    }
}

}  // namespace

std::string appletExpressionTokens(const GObj* obj) {
    if (obj->kind != kind::Expression) return {};
    const ExpressionData& data = expressionData(obj);
    const CalcCode& code = data.code;
    std::string out;
    for (std::int32_t i = 0; i < code.opCount && code.ops != nullptr; ++i) {
        std::string token = tokenText(code, data.tokens.form, code.ops[i]);
        if (token.empty()) continue;
        out += token;
        out += ' ';
    }
    return out;
}

}  // namespace trellion
