/*
 * Fetches page texts by item number as Qt strings and prepares texts for menus.
 */
#include "dialogs/button_pages/button_page_texts.h"

#include "core/text/string_groups.h"

namespace trellion {

namespace {

QString groupText(int group, int item) {
    const std::u16string_view text = groupStringView(group, item);
    // The length is passed because a string view need not end in a null.
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString buttonPageText(int item) {
    return groupText(kButtonPageTextGroup, item);
}

QString propertyPageText(int item) {
    return groupText(kPropertyPageTextGroup, item);
}

QString literalMenuText(QString text) {
    // Qt takes a single "&" as a shortcut mark, so "A&B" becomes "A&&B".
    return text.replace(u'&', QStringLiteral("&&"));
}

}  // namespace trellion
