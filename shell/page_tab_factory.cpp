/*
 * Stores page names as tab texts without ampersands, which a tab bar would take as mnemonics, and
 * makes tab bars through a replaceable factory.
 */
#include "shell/page_tab_factory.h"

#include <QTabBar>
#include <QVariant>

#include "shell/shell_state.h"

namespace trellion {

namespace {

constexpr int kMaskBits = 64;
constexpr QChar kStoredAmpersand = u'_';

}  // namespace

StoredTabText storePageTabText(const QString& name) {
    StoredTabText stored{name, 0};
    for (qsizetype k = 0; k < name.size() && k < kMaskBits; ++k) {
        if (name[k] == u'&') {
            // "A&B&C" becomes "A_B_C" with bits 1 and 3 set, a mask of 10. The mask tells a
            // replaced ampersand from a real underscore.
            stored.text[k] = kStoredAmpersand;
            stored.mask |= std::uint64_t{1} << k;
        }
    }
    return stored;
}

int addPageTab(QTabBar* tabs, const QString& name) {
    const StoredTabText stored = storePageTabText(name);
    const int index = tabs->addTab(stored.text);
    // The mask travels with its tab as the tab's data.
    tabs->setTabData(index, QVariant::fromValue<qulonglong>(stored.mask));
    return index;
}

void setPageTabsFactory(PageTabsFactory factory) {
    shellState().pageTabsFactory = factory;
}

QTabBar* makePageTabs(QWidget* parent) {
    const PageTabsFactory factory = shellState().pageTabsFactory;
    // Without a factory a plain QTabBar is made.
    return factory != nullptr ? factory(parent) : new QTabBar(parent);
}

}  // namespace trellion
