/*
 * Copies a group's UTF-16 string into a QString, by its length, not a terminator.
 */
#include "shell/app/string_group_text.h"

#include "core/text/string_groups.h"

namespace trellion {

QString groupText(int group, int index) {
    const std::u16string_view text = groupStringView(group, index);
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace trellion
