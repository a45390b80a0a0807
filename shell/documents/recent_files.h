// The File menu's list of recently opened documents: four entries, the
// newest first, kept in the settings (section "Recent File List", keys File1
// to File4) so that the list comes back at the next start. Its items stand
// just above the Quit item; they belong to the shell, so the engine's menu
// positions do not count them (QtMenuHost skips them).
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

class QAction;
class QMenu;

namespace trellion {

inline constexpr int kRecentFileCount = 4;

// Marks a menu action that the shell owns among the engine's items.
inline constexpr char kShellOwnedAction[] = "shellOwnedAction";

// The text of entry `index` (from 0): "&1 " and the path, the home folder
// shown as "~", long paths shortened in the middle, ampersands doubled.
QString recentFileLabel(int index, const QString& path);

// The menu that holds the engine's Quit item (the File menu), or null.
QMenu* quitItemMenu();

class RecentFileList : public QObject {
  public:
    // Reads the list from the settings.
    RecentFileList();
    ~RecentFileList() override;

    // The document at the path became known under its name (opened, or
    // saved under a new one): it moves to the top.
    void add(const QString& path);
    void remove(const QString& path);
    const QStringList& paths() const { return paths_; }

    // The items go into the menu that holds the engine's Quit item, just
    // above it; null takes them out.
    void showIn(QMenu* menu);
    // What the list put in the menu: its items and separators.
    QList<QAction*> items() const;

    // Opens a chosen document; false when the open failed (it reported why).
    std::function<bool(const QString& path)> open;
    // Tells the user that a chosen document is no longer there.
    std::function<void(const QString& path)> reportMissing;

  private:
    void choose(const QString& path);
    void store() const;
    void refreshMenu();

    QStringList paths_;
    QPointer<QMenu> menu_;
    // Guarded: the menu may be rebuilt, and its actions go with it.
    QList<QPointer<QAction>> items_;
};

}  // namespace trellion
