// The calculator's pop-up menus as data: the dialog shows the entries and
// hands the chosen entry's token to the editor. Entries stay put until the
// menus are cleared, so the dialog can draw them by key.
#pragma once

#include <cstdint>
#include <string>

#include "compute/expressions/expression_tokens.h"

namespace trellion {

struct GObj;

enum class CalcMenu { Values = 0, Functions = 1, Units = 2, Notation = 3 };

// What choosing an entry does besides inserting its token.
enum class CalcMenuAction {
    InsertToken,
    NewParameter,
    SetNotation,  // argument: the notation
    SetForm,      // argument: the form
};

struct CalcMenuEntry {
    int key = 0;
    ExprToken token = 0;
    // Formatted-text markup of the item.
    std::u16string markup;
    bool separatorBefore = false;
    bool checked = false;
    GObj* object = nullptr;
    CalcMenuAction action = CalcMenuAction::InsertToken;
    std::int32_t argument = 0;
};

// Builds a menu's entries for the edit as it stands; the number of entries
// (the first has index `first` among all entries built so far).
int buildCalcMenu(CalcMenu menu, int* first);
int calcMenuEntryCount();
const CalcMenuEntry* calcMenuEntryAt(int index);
// Lookups, newest first; null when none.
const CalcMenuEntry* findCalcMenuEntry(int key);
const CalcMenuEntry* findCalcMenuEntryForObject(const GObj* obj);
const CalcMenuEntry* findCalcReferenceEntry(ExprToken token);
std::u16string getCalcMenuEntryText(int key);
void clearCalcMenuEntries();

// Carries out a chosen entry: inserts its token, makes a new parameter, or
// changes the function's notation or form. False when nothing changed.
bool chooseCalcMenuEntry(int key);

}  // namespace trellion
