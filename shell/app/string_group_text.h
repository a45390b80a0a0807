// A resource string of a string group as a QString.
#pragma once

#include <QString>

namespace trellion {

QString groupText(int group, int index);

}  // namespace trellion
