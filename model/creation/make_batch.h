// A command's batch of results: made one by one, computed, selected and
// recorded for undo as one step, or not made at all.
#pragma once

#include <cstdint>
#include <string_view>

namespace trellion {

struct GObj;
struct UndoCallbackPart;

// Makes result `index`, storing its creation status; null on failure.
using GObjMaker = GObj* (*)(int index, void* context, std::int16_t* status);
// Takes back what the maker did for result `index`.
using GObjUnmaker = void (*)(int index, void* context, GObj* obj, std::int16_t status);

// The last object made, or null with the sketch as it was. With
// hideFirstParent a shown first parent of each result gets hidden state 4.
// An undo name of kNoUndoName records nothing.
// A callback part, when given, joins the record; when no record takes it,
// its procedure is called with message 0 to free its data. A name text,
// when given, names the record in place of the action ("Construct").
GObj* makeGObjsWithUndo(int count, bool replaceSelection, bool hideFirstParent, GObjMaker maker,
                        GObjUnmaker unmaker, void* context, std::int32_t undoName,
                        const UndoCallbackPart* callback = nullptr, std::u16string_view undoText = {});

// The standard unmaker: a new object is destroyed, one that the duplicate
// search showed is hidden again, any other is left as it was.
void unmakeGObj(int index, void* context, GObj* obj, std::int16_t status);

}  // namespace trellion
