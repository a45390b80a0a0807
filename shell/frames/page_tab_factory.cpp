#include "shell/frames/page_tab_factory.h"

#include <QTabBar>
#include <QVariant>

#include "shell/frames/page_tabs.h"
#include "shell/app/shell_state.h"

namespace trellion {

namespace {

// Only the first 32 characters are looked at; a later ampersand stays as it is.
constexpr int kMaskedCharacters = 32;
constexpr QChar kStoredAmpersand = u'm';

}  // namespace

StoredTabText storePageTabText(const QString& name) {
    StoredTabText stored{name, 0};
    for (qsizetype k = 0; k < name.size() && k < kMaskedCharacters; ++k) {
        if (name[k] == u'&') {
            stored.text[k] = kStoredAmpersand;
            stored.mask |= std::uint64_t{1} << k;
        }
    }
    return stored;
}

int addPageTab(QTabBar* tabs, const QString& name) {
    // A plain tab bar draws its own texts: the ampersands are doubled instead.
    if (!tabs->property(kOwnerDrawnPageTabs).toBool()) return tabs->addTab(pageTabText(name));
    const StoredTabText stored = storePageTabText(name);
    const int index = tabs->addTab(stored.text);
    tabs->setTabData(index, QVariant::fromValue<qulonglong>(stored.mask));
    return index;
}

void setPageTabsFactory(PageTabsFactory factory) {
    shellState().pageTabsFactory = factory;
}

QTabBar* makePageTabs(QWidget* parent) {
    const PageTabsFactory factory = shellState().pageTabsFactory;
    return factory != nullptr ? factory(parent) : new QTabBar(parent);
}

}  // namespace trellion
