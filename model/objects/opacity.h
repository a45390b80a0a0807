// Object opacity: a float from the object's minimum to 1.
#pragma once

namespace trellion {

struct GObj;

inline constexpr float kLowestOpacity = 0.1f;

// 1.0, or the shaded-interior preference for objects of the ordered layer.
float defaultOpacity(const GObj* obj);
// 0.1, or 0 where the object may become fully transparent.
float minimumOpacity(const GObj* obj);
float gobjOpacity(const GObj* obj);
// Limits the value to 1 and raises it to the minimum; stores it and
// invalidates the object when it differs. Returns whether it changed; a value
// that is not finite is refused (false, nothing changes).
bool setGObjOpacity(GObj* obj, float value);

}  // namespace trellion
