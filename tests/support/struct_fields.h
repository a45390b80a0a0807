// The tests walk plain tables field by field with the engine's own walker.
#pragma once

#include "core/aggregate_fields.h"

namespace trellion::testing {

using ::trellion::fieldCount;
using ::trellion::fieldName;
using ::trellion::forEachField;

}  // namespace trellion::testing
