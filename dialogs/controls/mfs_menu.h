// A pop-up menu whose items show formatted text (fractions, subscripts,
// labels), such as the choices of a value in the calculator and the plot
// dialogs. Each item carries its tree; the trees belong to whoever built the
// menu and are freed by it after the menu is dismissed. A style of the menu's
// own measures and draws those items in the menu's colours and font.
#pragma once

#include <QMenu>
#include <QSize>

#include "mathtext/tree/mfs_node.h"

namespace trellion {

// The width of the check-mark column of a menu.
inline constexpr int kMenuCheckWidth = 15;
// The grey of the text of a disabled item.
inline constexpr QRgb kMenuGrayText = qRgb(109, 109, 109);

class CMfsMenu : public QMenu {
  public:
    explicit CMfsMenu(QWidget* parent = nullptr);

    // A checkable item showing the tree (null leaves a plain item).
    QAction* appendMfsItem(MfsNode* tree, int id);
    static MfsNode* treeOf(const QAction* action);
    // The item size of a tree: its ascent and descent plus 6 high, the check
    // column, its width and 4 wide. Lays the tree out when it needs it.
    static QSize measureMfsItem(MfsNode* tree);

  protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

}  // namespace trellion
