// Puts the Text kind (captions, composite and pegged texts) into the object
// model's tables at engine start-up: its kind row, the computes of its
// constructions, the text-category updaters of texts and values and the
// caption style entry of the model's services.
#pragma once

namespace trellion {

struct GObj;

void installTextKind();

// The computes of CompositeText and Pegged: the references are rebuilt
// unless the object is hidden or rebuilding is put off; a pegged text then
// centres its box on its first parent.
void computeCompositeText(GObj* obj, GObj* const* parents);
void computePeggedText(GObj* obj, GObj* const* parents);

}  // namespace trellion
