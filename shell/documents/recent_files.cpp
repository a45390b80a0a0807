#include "shell/documents/recent_files.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>
#include <QVariant>
#include <algorithm>

#include <unistd.h>

#include "commands/rows/command_entries.h"
#include "shell/documents/file_names.h"

namespace trellion {

namespace {

const QString kSection = QStringLiteral("Recent File List");
constexpr int kQuitRow = 15;
constexpr int kLongestLabel = 60;

QString key(int index) {
    return kSection + QStringLiteral("/File%1").arg(index + 1);
}

bool samePath(const QString& a, const QString& b) {
    if (a == b) return true;
    const QString canonicalA = QFileInfo(a).canonicalFilePath();
    return !canonicalA.isEmpty() && canonicalA == QFileInfo(b).canonicalFilePath();
}

// A name whose bytes are no UTF-8 is kept as its bytes: the settings file
// holds text as UTF-8 and would make it another name.
QVariant storedValue(const QString& path) {
    const QByteArray native = nativePath(path);
    if (native == path.toUtf8()) return path;
    return native;
}

QString storedPath(const QVariant& value) {
    if (value.typeId() == QMetaType::QByteArray) return pathFromNative(value.toByteArray());
    return value.toString();
}

// The engine's Quit item in the menu, or null when the menu has none.
QAction* quitItem(QMenu* menu) {
    const int entry = findCommandEntry(kQuitRow);
    if (entry < 0) return nullptr;
    const int id = kFirstCommandEntryId + entry;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->menu() == nullptr && action->data().toInt() == id) return action;
    return nullptr;
}

}  // namespace

QMenu* quitItemMenu() {
    const int entry = findCommandEntry(kQuitRow);
    const CommandEntry* record = entry >= 0 ? commandEntryAt(entry) : nullptr;
    if (record == nullptr || record->placement.kind != 0 || record->placement.menu == 0) return nullptr;
    return qobject_cast<QMenu*>(reinterpret_cast<QWidget*>(record->placement.menu));
}

QString recentFileLabel(int index, const QString& path) {
    QString shown = shownName(QDir::toNativeSeparators(path));
    const QString home = QDir::homePath();
    if (!home.isEmpty() && home != u'/' && shown.startsWith(home + u'/')) shown = u'~' + shown.mid(home.size());
    if (shown.size() > kLongestLabel) {
        // The file name stays whole; the folders give way in the middle.
        const QString name = QFileInfo(shown).fileName();
        const qsizetype head = std::max<qsizetype>(kLongestLabel - name.size() - 2, 8);
        if (head < shown.size() - name.size() - 1) shown = shown.left(head) + QStringLiteral("…/") + name;
    }
    if (shown.size() > kLongestLabel) {
        // A name too long by itself gives way in its middle too: the menu
        // must not run off the screen. Its start and its end (the
        // extension) stay, and no character is cut in two.
        qsizetype head = (kLongestLabel - 1) / 2;
        qsizetype tail = kLongestLabel - 1 - head;
        if (shown.at(head - 1).isHighSurrogate())
            --head;
        if (shown.at(shown.size() - tail).isLowSurrogate())
            --tail;
        shown = shown.left(head) + QStringLiteral("…") + shown.right(tail);
    }
    shown.replace(u'&', QStringLiteral("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

RecentFileList::RecentFileList() {
    // Whatever the settings file holds: only absolute paths, each once.
    QSettings settings;
    for (int i = 0; i < kRecentFileCount; ++i) {
        const QString path = storedPath(settings.value(key(i)));
        if (path.isEmpty() || !QFileInfo(path).isAbsolute()) continue;
        const bool known = std::any_of(paths_.begin(), paths_.end(),
                                       [&](const QString& other) { return samePath(other, path); });
        if (!known) paths_.append(QDir::cleanPath(path));
    }
}

RecentFileList::~RecentFileList() {
    showIn(nullptr);
}

void RecentFileList::add(const QString& path) {
    if (path.isEmpty()) return;
    const QString absolute = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
    paths_.removeIf([&](const QString& other) { return samePath(other, absolute); });
    paths_.prepend(absolute);
    while (paths_.size() > kRecentFileCount) paths_.removeLast();
    store();
    refreshMenu();
}

void RecentFileList::remove(const QString& path) {
    if (paths_.removeAll(path) == 0) return;
    store();
    refreshMenu();
}

void RecentFileList::showIn(QMenu* menu) {
    menu_ = menu;
    refreshMenu();
}

QList<QAction*> RecentFileList::items() const {
    QList<QAction*> live;
    for (const QPointer<QAction>& item : items_)
        if (item != nullptr) live.append(item);
    return live;
}

void RecentFileList::store() const {
    QSettings settings;
    for (int i = 0; i < kRecentFileCount; ++i) {
        if (i < paths_.size())
            settings.setValue(key(i), storedValue(paths_[i]));
        else
            settings.remove(key(i));
    }
}

void RecentFileList::choose(const QString& path) {
    // The list changes as the document opens (it moves to the top), so the
    // path is taken by value.
    if (::access(nativePath(path).constData(), F_OK) != 0) {
        remove(path);
        if (reportMissing) reportMissing(path);
        return;
    }
    // A document that cannot be opened any more leaves the list, as a
    // missing one does; the open said why.
    if (open && !open(path)) remove(path);
}

void RecentFileList::refreshMenu() {
    // Later: the list may change from inside an item's own trigger.
    for (const QPointer<QAction>& item : items_) {
        if (item == nullptr) continue;
        if (QWidget* owner = qobject_cast<QWidget*>(item->parent())) owner->removeAction(item);
        item->deleteLater();
    }
    items_.clear();
    if (menu_ == nullptr || paths_.isEmpty()) return;
    // Just above Quit, set off by separators; at the end without a Quit item.
    QAction* before = quitItem(menu_);
    const QList<QAction*> actions = menu_->actions();
    const qsizetype at = before != nullptr ? actions.indexOf(before) : actions.size();
    const auto addSeparator = [&] {
        auto* separator = new QAction(menu_);
        separator->setSeparator(true);
        separator->setProperty(kShellOwnedAction, true);
        menu_->insertAction(before, separator);
        items_.append(separator);
    };
    if (at > 0 && !actions[at - 1]->isSeparator()) addSeparator();
    for (int i = 0; i < paths_.size(); ++i) {
        const QString path = paths_[i];
        auto* item = new QAction(recentFileLabel(i, path), menu_);
        item->setProperty(kShellOwnedAction, true);
        item->setStatusTip(path);
        item->setToolTip(path);
        connect(item, &QAction::triggered, this, [this, path] { choose(path); });
        menu_->insertAction(before, item);
        items_.append(item);
    }
    if (before != nullptr) addSeparator();
}

}  // namespace trellion
