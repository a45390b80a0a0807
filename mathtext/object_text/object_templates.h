// Texts about objects are markup templates whose placeholders callbacks fill
// from the object at hand: names, units, coordinate letters, construction
// steps and value displays. Each callback reads its object from the options
// record it is handed (a record derived from MfsParseOptions) and answers a
// reader result: 0, 1, 2 out of memory, 3 unknown code, wrong length or
// missing object. A result above 1 ends the parse and the caller gets no tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_node.h"

namespace trellion {

struct GObj;

struct ObjectTemplateOptions : MfsParseOptions {
    const GObj* object = nullptr;
};

// The empty placeholder gives the object's label as formatted text; any
// other text goes to expandObjectTemplate.
int objectPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                      MfsParseOptions* options);
// The object codes: R and I markup, @n lists, TA the fixed angle, d names,
// +d expressions, Ld and L|xd names with nouns, Nd function notation, Xd and
// Yd axis variables, dd and rd domain and range letters.
int expandObjectTemplate(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                         MfsParseOptions* options);

// Parses a template for the object with the callback; a result above 1 frees
// what was built and gives null. `encoding` as the options'. The tree is
// normalised when `normalize` is set.
MfsNode* parseTemplateFor(const GObj* obj, MfsPlaceholderCallback callback, const void* text,
                          std::size_t length, int encoding, bool normalize = false);
// parseTemplateFor with objectPlaceholder on byte text.
MfsNode* objectTemplateMfs(const GObj* obj, const char* byteTemplate);

// The unit text of a value with these powers of the angle and length units,
// normalised and appended to the parent (when given); null when memory runs
// out or the template fails.
MfsNode* unitsMfs(int anglePower, int lengthPower, MfsNode* parent);

// Coordinate letters: 0 x, 1 y, 2 θ, 3 r; with italic set under an italic style.
MfsNode* coordinateLetterMfs(int index, bool italic);

// Construction steps (string group 13): "#" the step number, "&" the
// object's name (bold, or quoted when its label asks), "$" the pending name,
// "*" the hidden note, "=" the "Let" opening, "^c" and "^c|x" the plain text
// of a caret code; anything else an object code.
struct StepTemplateOptions : ObjectTemplateOptions {
    std::int32_t stepNumber = 0;
    MfsNode* pending = nullptr;
};
int stepPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                    MfsParseOptions* options);
// The construction-step text of the object: item `index` of group 13, parsed
// with the nesting counter at 1 (inline notation).
MfsNode* constructionStepMfs(const GObj* obj, int index, std::int32_t stepNumber);

// The displayed text of a value object: its name, or for a function its
// equation (string group 14 items 41 to 43).
MfsNode* valueDisplayTemplateMfs(const GObj* obj);

// Placeholders "A", "B", ... take pre-built nodes from slots (clearing them).
struct SlotTemplateOptions : MfsParseOptions {
    MfsNode** slots = nullptr;
    int slotCount = 0;
};
int slotPlaceholder(MfsNode** node, const char16_t* name, int count, MfsNode* parent,
                    MfsParseOptions* options);
// Parses the byte template with one slot ("A"); null on any result but 0.
// The slot's node is freed when the template did not take it.
MfsNode* fillTemplateSlots(MfsNode* slot, const char* byteTemplate);

// String (group, item) as markup without callbacks; a tree only for result 0.
MfsNode* loadMfsFromStrings(int item, int group);
// String (group, item) as one text run.
MfsNode* mfsTextFromStrings(int item, int group);

// Wraps the node in an italic style node when the sketch's math-italic
// preference is on; the node itself otherwise, null when memory runs out.
MfsNode* italicizeMfs(MfsNode* node);

// The name template of an object (0 to 13) and whether it carries the
// object's own sign (a bar, an arrow, a circle sign), which stands in for the
// kind noun.
int nameTemplateIndex(const GObj* obj, bool* ownSign);
const char* nameTemplate(int index);
// Whether the object's name is more than its label as plain text: its label
// is derived or better, or its name template adds something (a sign, a
// function's notation).
bool labelNeedsNameTree(const GObj* obj);

}  // namespace trellion
