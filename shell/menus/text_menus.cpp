/*
 * Brings the text style items and the Font menu into step with the selection's text style, and
 * passes a chosen menu id to the runner for its range. A refresh reads the style once, within the
 * front sketch's scope, and uses that one copy for both menus. Without a front sketch or a style
 * the items are still written, as disabled and unchecked.
 */
#include "shell/menus/text_menus.h"

#include <QGuiApplication>

#include "commands/menus/font_menu_items.h"
#include "commands/menus/menu_bar_host.h"
#include "commands/menus/menu_builder.h"
#include "draw/text/font_menu.h"
#include "mathtext/editor/in_place_edit.h"
#include "model/sketch/current_sketch.h"
#include "shell/menus/text_style_commands.h"

namespace trellion {

namespace {

constexpr int kLastFontCommand = 33900;

}  // namespace

void refreshTextMenus(MenuBarHost& host, bool stylesApplicable) {
    MfsTextStyle style{};
    bool has = false;
    if (Sketch* front = frontSketch()) {
        CurrentSketchScope scope(front);
        has = getSelectionTextStyle(&style);
    }
    // Zero means there is no built Text menu; the Font menu below is still brought up to date.
    if (const std::uintptr_t text = builtTextMenu(); text != 0) {
        const int count = host.itemCount(text);
        for (int i = 0; i < count; ++i) {
            const MenuItem item = host.itemAt(text, i);
            if (item.kind != MenuItemKind::Command || item.id < text_style_command::First ||
                item.id > text_style_command::Last)
                continue;
            const TextStyleCommandState state = textStyleCommandState(item.id, has ? &style : nullptr);
            host.setItemState(text, static_cast<std::uint16_t>(i), state.enabled, state.checked);
        }
    }
    enableFontMenu(stylesApplicable);
    // A style alone is not enough: while styles cannot be applied, the mark gets null as well.
    markFontMenu(stylesApplicable && has ? &style : nullptr);
}

void prepareTextMenu(std::uintptr_t menu) {
    if (menu != 0 && menu == fontMenu()) rebuildFontMenuRecents();
}

bool routeTextMenuCommand(int id) {
    const bool text = id >= text_style_command::First && id <= text_style_command::Last;
    const bool font = id >= kFirstFontCommand && id <= kLastFontCommand;
    if (!text && !font) return false;
    // With Shift the change stays on the selection, as on the Text Palette.
    const bool shift = (QGuiApplication::queryKeyboardModifiers() & Qt::ShiftModifier) != 0;
    if (text)
        runTextStyleCommand(id, shift);
    else
        runFontMenuCommand(id, shift);
    return true;
}

}  // namespace trellion
