// Drives the calculator's expression editor with arbitrary input: typed and
// pasted characters, editing keys, raw tokens (as a pasted or stored row
// could hold), pointer presses and drags, menus, the preview and the layout;
// the row is committed at the end and must compile or be refused cleanly.
// The first byte picks the form; then each step is an opcode and its bytes.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "compute/calculator/calc_editor.h"
#include "compute/calculator/calc_editor_view.h"
#include "compute/calculator/calc_menus.h"
#include "compute/expressions/expression_compiler.h"
#include "fuzz_engine.h"

using namespace trellion;

namespace {

constexpr std::size_t kMostSteps = 4096;

std::uint16_t take16(FuzzInput& input) {
    const std::uint16_t low = input.take();
    return static_cast<std::uint16_t>(low | (input.take() << 8));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > kLargestFuzzInput) {
        return 0;
    }
    startEngineTextOnce();
    FuzzInput input(data, size);
    CalcEditStart start;
    start.row.form = input.take() % 5;
    if (!beginCalcEdit(start)) {
        return 0;
    }
    setCalcTextArea({0, 0, 120, 60});
    for (std::size_t step = 0; step < kMostSteps && input.size() > 0; ++step) {
        switch (input.take() % 8) {
            case 0:
                handleCalcCharInput(static_cast<char16_t>(take16(input)));
                break;
            case 1: {
                const std::uint8_t key = input.take();
                handleCalcEditKey(key % 14, (key & 0x80) != 0);
                break;
            }
            case 2:
                insertCalcToken(take16(input));
                break;
            case 3: {
                const int x = input.take();
                const int y = input.take();
                trackCalcSelection(x - 8, y - 8, (x & 1) != 0, take16(input));
                break;
            }
            case 4:
                moveCalcPointer(input.take(), input.take());
                releaseCalcPointer();
                break;
            case 5: {
                int first = 0;
                const int count = buildCalcMenu(static_cast<CalcMenu>(input.take() % 4), &first);
                const CalcMenuEntry* entry = count > 0 ? calcMenuEntryAt(first + input.take() % count)
                                                       : nullptr;
                if (entry != nullptr) {
                    chooseCalcMenuEntry(entry->key);
                }
                break;
            }
            case 6:
                updateCalcPreview();
                break;
            default:
                layoutCalcExpression();
                blinkCalcCaret(take16(input));
                break;
        }
        (void)getCalcStatusBlock();
    }
    CalcTokens row;
    if (endCalcEdit(true, &row, nullptr)) {
        compileExpression(-1, &row, nullptr, nullptr, nullptr, nullptr);
        freeWithReserve(row.tokens);
    }
    return 0;
}
