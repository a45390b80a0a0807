// What each reference picture must show, kept in tests/reference_pictures.txt
// beside the pictures: one line per picture, its path below tests/ and then
// what a reader checks in it. Texts in double quotes on a line are read from
// the window by the test that compares the picture, where it can read them.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace trellion::testing {

// The line of `picture` (a path below tests/) without the path, or none.
std::optional<QString> referenceClaim(const QString& picture);

// The texts a claim quotes, in order.
QStringList claimedTexts(const QString& claim);

}  // namespace trellion::testing
