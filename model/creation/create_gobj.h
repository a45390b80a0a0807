// Every object comes into being through createGObj: it may hand back an
// identical existing object instead, and otherwise allocates, links, styles,
// initialises and inserts the new one. destroyGObj is the mirror.
#pragma once

#include <cstdint>

#include "core/memory/list_arena.h"
#include "model/objects/gobj.h"

namespace trellion {

// Outcomes of a creation.
inline constexpr std::int16_t kCreatedNew = 0;
inline constexpr std::int16_t kFoundExisting = 1;
inline constexpr std::int16_t kFoundReversed = 5;
inline constexpr std::int16_t kShownByCreation = 0x2;  // added when the match was hidden

struct GObjCreateRec {
    // The head fields; the kind counts only for constraint 0, the genus only
    // where the constraint's genus column says so.
    const GObjHead* templ = nullptr;
    // Handed to the kind's initialiser, which releases it.
    void* kindArgument = nullptr;
    // The lists pass to the creation, and so does the label's text and tree.
    ListRef parents = 0;
    ListRef constructionData = 0;
    ObjectLabel* label = nullptr;
    bool insert = false;
    bool recordUndo = false;
    std::int16_t* status = nullptr;
    // In: search for an identical object. Out: the match was in reverse order.
    int* reuse = nullptr;
};

// The object, or null with everything it was given freed.
GObj* createGObj(const GObjCreateRec& rec);

// createGObj inserting and without undo.
GObj* newGObjFromTemplate(int* reuse, ObjectLabel* label, std::int16_t* status,
                          const GObjHead& templ, void* kindArgument, ListRef parents, ListRef data);

// Records the undo step of a creation whose outcome is `status`: nothing for
// an object that was there before, unchanged. When the record cannot be
// made, what the creation did is taken back (a new object destroyed, a shown
// one hidden again) and null returned.
GObj* recordGObjCreationUndo(std::int16_t status, GObj* obj, bool inserted);

// The sketch's text style of the object's text category.
void initGObjTextStyle(GObj* obj);

// Releases everything the object holds and frees it; takeOut also takes it
// out of the sketch first.
void destroyGObj(GObj* obj, bool takeOut, bool freeLists);

}  // namespace trellion
