// Splits a text run into sub-runs that alternate between the style's face
// and the symbol face: the characters of the symbol table that the style's
// face has no glyph for come from the symbol face.
//
// The symbol face here is a Unicode face, so a fallback sub-run keeps, beside
// the symbol-font code of each character, the Unicode character of that code
// at the same index of the buffer, where drawing and measuring read it.
#pragma once

#include <QFont>
#include <QString>
#include <cstdint>
#include <vector>

#include "draw/text/font_list.h"

namespace trellion {

struct TextRunSplitter {
    FontEntry* entry = nullptr;
    QFont styleFont;
    QFont fallbackFont;
    std::u16string buffer;            // the text, fallback characters converted
    std::vector<std::uint8_t> codes;  // the symbol-font code at each fallback index, else 0
    const char16_t* text = nullptr;
    int length = 0;
    int runStart = 0;
    int runEnd = 0;
    bool needsFallback = false;
    bool fallbackSelected = false;
};

// `styleFont` is the font of the style, already selected for drawing.
void newTextRunSplitter(TextRunSplitter* splitter, const char16_t* text, int length,
                        const QFont& styleFont, const MfsTextStyle& style);
// Finds the first sub-run.
void startTextRuns(TextRunSplitter* splitter);
// Extends the next sub-run from the end of the last.
void nextTextRun(TextRunSplitter* splitter);
// Switches faces and finds the next sub-run.
void toggleFallbackFont(TextRunSplitter* splitter);

// The current sub-run as drawn and its font.
QString currentSubRun(const TextRunSplitter& splitter);
const QFont& currentSubRunFont(const TextRunSplitter& splitter);

// Splits the run and hands each sub-run with its font to `visit`, which
// answers false to stop; the splitter is left at the last sub-run visited.
template <typename Visit>
void forEachSubRun(TextRunSplitter* splitter, const char16_t* text, int length,
                   const QFont& styleFont, const MfsTextStyle& style, Visit visit) {
    newTextRunSplitter(splitter, text, length, styleFont, style);
    startTextRuns(splitter);
    while (splitter->runStart < splitter->length) {
        if (!visit(currentSubRunFont(*splitter), currentSubRun(*splitter))) {
            return;
        }
        toggleFallbackFont(splitter);
    }
}

}  // namespace trellion
