/*
 * Writes each notation symbol as markup, parses it into a tree and shows the trees as menu items,
 * then turns the chosen item's command back into a symbol code. A runner set from outside takes
 * the place of the menu's own exec.
 */
#include "dialogs/controls/symbol_menu.h"

#include <QAction>
#include <vector>

#include "dialogs/controls/mfs_menu.h"
#include "mathtext/markup/mfs_markup.h"
#include "mathtext/tree/mfs_tree.h"
#include "shell/bars/text/notation_bar.h"

namespace trellion {

namespace {

// Item commands are 2000 plus the symbol's code.
constexpr int kSymbolItemBase = 2000;

std::function<int(QMenu*, QPoint)>& runner() {
    static std::function<int(QMenu*, QPoint)> run;
    return run;
}

MfsNode* symbolTree(int code) {
    MfsNode* tree = nullptr;
    // The code goes in as uppercase hexadecimal: 960 becomes <!3C0>.
    const QString markup = QString::asprintf("<!%X>", code);
    if (parseMfsMarkup(nullptr, &tree, markup.toStdU16String()) > kMfsParseTolerated) {
        // A failed parse can leave a partly built tree, which is freed here because the caller
        // gets null.
        freeMfsTree(tree);
        return nullptr;
    }
    return tree != nullptr ? normalizeMfsTree(tree, nullptr) : nullptr;
}

}  // namespace

void setSymbolMenuRunner(std::function<int(QMenu* menu, QPoint at)> run) {
    runner() = std::move(run);
}

int runSymbolMenu(QPoint at) {
    std::vector<MfsNode*> trees;
    int command = 0;
    {
        CMfsMenu menu;
        for (int code : kNotationSymbols) {
            MfsNode* tree = symbolTree(code);
            trees.push_back(tree);
            QAction* item = menu.appendMfsItem(tree, kSymbolItemBase + code);
            item->setCheckable(false);
        }
        if (runner()) {
            command = runner()(&menu, at);
        } else if (QAction* chosen = menu.exec(at)) {
            command = chosen->data().toInt();
        }
    }
    // The trees are the builder's, freed once the menu is gone.
    for (MfsNode* tree : trees) freeMfsTree(tree);
    // Command 2960 gives symbol 960; a menu closed without a choice leaves 0, which stays 0.
    return command > kSymbolItemBase ? command - kSymbolItemBase : 0;
}

}  // namespace trellion
