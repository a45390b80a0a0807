// The default caption of functions and derivatives: "f(x) = …", "f'(x) ≈ …"
// for a derivative by approximation, "f(x): data" for a function from data.
#pragma once

namespace trellion {

struct GObj;

// The template (string group 3) of the object's default caption.
int functionCaptionItem(const GObj* obj);

// The compute of functions and derivatives: a function has no value of its
// own, so only its default caption is made again (not while it is being made).
void refreshFunctionCaption(GObj* obj, GObj* const* parents);

}  // namespace trellion
