// The Symbol button's menu: the notation bar's 32 symbols as formatted text.
#pragma once

#include <QPoint>
#include <functional>

class QMenu;

namespace trellion {

// Shows the menu at the screen point; the chosen symbol's code, 0 for none.
int runSymbolMenu(QPoint at);
// How the menu runs (replaceable in tests): the chosen action's data, or 0.
void setSymbolMenuRunner(std::function<int(QMenu* menu, QPoint at)> runner);

}  // namespace trellion
