/*
 * Shows formatted trees in a menu by passing a tree pointer from the menu to its style.
 * appendMfsItem stores the pointer as a property of the action, initStyleOption puts the action
 * into the style option, and MfsMenuStyle gets the tree back through treeOf to size or paint the
 * item. Items without a tree take the ordinary QMenu path. Measuring and painting share the layout
 * kept in the tree, and neither repeats it once the tree is marked kMfsMeasured.
 */
#include "dialogs/controls/mfs_menu.h"

#include <QAction>
#include <QApplication>
#include <QFontInfo>
#include <QPainter>
#include <QPainterPath>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <memory>

#include "core/styles/font_lookup.h"
#include "dialogs/controls/image_port.h"
#include "draw/port/draw_port.h"
#include "draw/port/drawing_pass/drawing_state.h"
#include "draw/port/immediate_mode/device_context.h"
#include "mathtext/layout/mfs_layout.h"
#include "model/update/draw_port_interface.h"

namespace trellion {

namespace {

constexpr int kItemExtraHeight = 6;
constexpr int kItemExtraWidth = 4;
constexpr int kCheckLeft = 2;
constexpr int kCheckTop = 4;
constexpr int kTextGap = 3;
constexpr int kBaselineDrop = 1;
constexpr char kTreeProperty[] = "mfsTree";

QFont menuFont() {
    return QApplication::font("QMenu");
}

// The menu text style: the menu font's face and pixel height, everything
// off, in the colour given.
DrawContext menuContext(DrawPort* port, QColor colour) {
    const QFont font = menuFont();
    DrawContext context;
    context.port = port;
    // Colour components are stored one above their value, so black's 0 becomes 1 and white's 255
    // becomes 256, which no longer fits a byte. QFontInfo gives a pixel height even for a font set
    // in points.
    context.style = MfsTextStyle{
        static_cast<std::int16_t>(findFontByFace(font.family().toStdU16String()) + 1),
        static_cast<std::int16_t>(QFontInfo(font).pixelSize()),
        1, 1, 1, 1, 1,
        static_cast<std::int16_t>(colour.red() + 1),
        static_cast<std::int16_t>(colour.green() + 1),
        static_cast<std::int16_t>(colour.blue() + 1),
        0};
    context.opacity = 1.0f;
    return context;
}

// Measuring has no painter to work with, so a one-pixel image supplies the port that the layout
// needs. A tree already marked kMfsMeasured keeps its sizes.
void layOutIfNeeded(MfsNode* tree) {
    if (tree->dirty == kMfsMeasured) {
        return;
    }
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    ImagePort port(&scratch);
    layoutMfsTree(menuContext(port.port(), Qt::black), tree);
}

// The mark of a checked item in the text colour, inside the check column.
void drawCheckMark(QPainter& painter, QPoint at, QColor colour) {
    // With the column 15 wide this is 15 - 1 - 2 = 12, so the stroke runs from (1.8, 6) through
    // (4.8, 9) to (10.2, 2.4), counted from the given point.
    const int size = kMenuCheckWidth - 1 - kCheckLeft;
    QPainterPath mark;
    mark.moveTo(at.x() + size * 0.15, at.y() + size * 0.5);
    mark.lineTo(at.x() + size * 0.4, at.y() + size * 0.75);
    mark.lineTo(at.x() + size * 0.85, at.y() + size * 0.2);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(colour, 2));
    painter.drawPath(mark);
    painter.restore();
}

const QAction* actionOf(const QStyleOption* option) {
    // The style object may be another kind of QObject, such as a widget; the cast then gives null
    // and the item counts as plain.
    return option != nullptr ? qobject_cast<const QAction*>(option->styleObject) : nullptr;
}

class MfsMenuStyle : public QProxyStyle {
  public:
    using QProxyStyle::QProxyStyle;

    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget) const override {
        if (type == CT_MenuItem) {
            if (MfsNode* tree = CMfsMenu::treeOf(actionOf(option))) {
                return CMfsMenu::measureMfsItem(tree);
            }
        }
        return QProxyStyle::sizeFromContents(type, option, size, widget);
    }

    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        MfsNode* tree = element == CE_MenuItem ? CMfsMenu::treeOf(actionOf(option)) : nullptr;
        if (item == nullptr || tree == nullptr) {
            QProxyStyle::drawControl(element, option, painter, widget);
            return;
        }
        const bool selected = (item->state & State_Selected) != 0;
        const bool greyed = (item->state & State_Enabled) == 0;
        const QPalette& palette = item->palette;
        QColor text = selected ? palette.color(QPalette::HighlightedText)
                               : palette.color(QPalette::Active, QPalette::WindowText);
        // Grey replaces the highlighted text colour too, while a disabled item that is selected
        // keeps the highlight background.
        if (greyed) {
            text = QColor(kMenuGrayText);
        }
        const QRect rect = item->rect;
        painter->fillRect(rect, selected ? palette.color(QPalette::Highlight)
                                         : palette.color(QPalette::Window));
        if (item->checked) {
            drawCheckMark(*painter, rect.topLeft() + QPoint(kCheckLeft, kCheckTop), text);
        }
        // At the screen's resolution: drawn at 1 and scaled, the text blurs.
        const double ratio =
            painter->device() != nullptr ? painter->device()->devicePixelRatioF() : 1.0;
        QImage image = screenImage(rect.size(), ratio, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        {
            // The port has a scope of its own so that it is gone before finishScreenImage and
            // drawImage use the pixels.
            ImagePort port(&image, ratio);
            DrawContext context = menuContext(port.port(), text);
            if (tree->dirty != kMfsMeasured) {
                layoutMfsTree(context, tree);
            }
            // The origin counts from the item's own image, not from the menu. Text starts at 15 +
            // 3 = 18, and an ascent of 12 puts the baseline at 13, leaving one row free above.
            context.originX = static_cast<std::int16_t>(kMenuCheckWidth + kTextGap);
            context.originY = static_cast<std::int16_t>(tree->ascent + kBaselineDrop);
            drawMfsTree(context, tree, nullptr);
        }
        finishScreenImage(&image, ratio);
        painter->drawImage(rect.topLeft(), image);
    }
};

}  // namespace

CMfsMenu::CMfsMenu(QWidget* parent) : QMenu(parent) {
    auto* style = new MfsMenuStyle();
    // setStyle does not take ownership, so the menu is made the parent and deletes the style with
    // itself.
    style->setParent(this);
    setStyle(style);
}

QAction* CMfsMenu::appendMfsItem(MfsNode* tree, int id) {
    QAction* action = addAction(QString());
    action->setData(id);
    action->setCheckable(true);
    if (tree != nullptr) {
        // Only the pointer is stored, so the tree must stay alive as long as the item can be
        // measured or painted.
        action->setProperty(kTreeProperty, QVariant::fromValue(static_cast<void*>(tree)));
    }
    return action;
}

MfsNode* CMfsMenu::treeOf(const QAction* action) {
    if (action == nullptr) {
        return nullptr;
    }
    return static_cast<MfsNode*>(action->property(kTreeProperty).value<void*>());
}

QSize CMfsMenu::measureMfsItem(MfsNode* tree) {
    layOutIfNeeded(tree);
    // A tree 40 wide with ascent 12 and descent 4 gives 15 + 40 + 4 = 59 by 12 + 4 + 6 = 22. The
    // extras have to cover the text gap and baseline drop that drawControl adds.
    return {kMenuCheckWidth + tree->width + kItemExtraWidth,
            tree->ascent + tree->descent + kItemExtraHeight};
}

void CMfsMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (treeOf(action) != nullptr) {
        // This is how the style learns which action it is handling. The const_cast only suits the
        // field's type, as actionOf reads the action back as const.
        option->styleObject = const_cast<QAction*>(action);
    }
}

}  // namespace trellion
