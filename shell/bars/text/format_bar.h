// The Text Palette: a tool bar that shows the font, size and colour of the
// selected text (the text being edited, else the selected objects with text)
// and changes them. Each change goes to the engine as a style record in which
// only the changed fields are set; with Shift held it stays on the selection,
// without it the style also becomes the default of that kind of text.
#pragma once

#include <QComboBox>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <functional>

#include "core/styles/mfs_text_style.h"
#include "model/objects/color_ref.h"

namespace trellion {

class CMenuButton;
struct RegisteredCallback;

namespace format_bar_id {
inline constexpr int SizeCombo = 1246;
inline constexpr int FontCombo = 1247;
inline constexpr int ColourMenu = 1248;
inline constexpr int Swatch = 1249;
inline constexpr int ColourMenuCommand = 3248;
inline constexpr int Bold = 32882;
inline constexpr int Underline = 32883;
inline constexpr int Italic = 32884;
inline constexpr int Notation = 33910;
}  // namespace format_bar_id

inline constexpr int kFontComboWidth = 186;
inline constexpr int kFontNameLimit = 32;
inline constexpr int kSizeTextLimit = 4;

// The size field: the last good size, and the size list refilled (after a
// check of the typed size) each time it drops.
class CSizeComboBox : public QComboBox {
  public:
    explicit CSizeComboBox(QWidget* parent);
    // Twentieths of a point; −1 empties the field.
    void showSize(int twentieths);
    int lastGoodSize() const { return lastGood_; }
    void setLastGoodSize(int twentieths) { lastGood_ = twentieths; }
    // The selected item's text, else the field's.
    QString currentSizeText() const;
    void showPopup() override;
    std::function<void(int message)> complain;

  private:
    int lastGood_ = -1;
};

class CFormatBar : public QToolBar {
  public:
    // Hidden at first; `mainWindow` gets the focus back after each change.
    explicit CFormatBar(QWidget* mainWindow);
    ~CFormatBar() override;

    // Rebuilds the font list keeping the selected name.
    void refillFontList();
    // Shows the selection's style in the controls and enables them by the flag.
    void refreshControls(bool enabled);
    bool controlsEnabled() const { return enabled_; }

    void applyFontName();
    void applyFontSize();
    // A colour-menu command: 32859 to 32874 the standard colours, any other
    // the colour dialog.
    void applyColourCommand(int command);
    void chooseSwatchColour();

    QComboBox* fontCombo() const { return font_; }
    CSizeComboBox* sizeCombo() const { return size_; }
    QToolButton* swatch() const { return swatch_; }
    CMenuButton* colourMenuButton() const { return colourButton_; }
    QAction* commandAction(int command) const;
    const QString& lastFontName() const { return lastFontName_; }

    // Seams: the message of a rejected size, the colour dialog (false when
    // cancelled), the colour menu (the chosen command, 0 for none), the
    // Symbolic Notation button, and Shift as it is now.
    std::function<void(const QString& text)> showMessage;
    std::function<bool(ColorRef* colour)> chooseColour;
    std::function<int(QPoint at)> trackColourMenu;
    std::function<void()> toggleNotationBar;
    std::function<bool()> shiftHeld;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void applyStyle(const MfsTextStyle& style);
    void applyColour(ColorRef colour);
    void textStyleCommand(int command);
    void returnFocus();
    void selectFontName(const QString& name);
    void closeListener();

    QWidget* mainWindow_;
    QComboBox* font_ = nullptr;
    CSizeComboBox* size_ = nullptr;
    QToolButton* swatch_ = nullptr;
    CMenuButton* colourButton_ = nullptr;
    QString lastFontName_;
    RegisteredCallback* listener_ = nullptr;
    bool enabled_ = false;
    bool refreshing_ = false;
};

// Whether the font entry of a combo item is scalable (it gets the glyph).
bool fontItemScalable(int listIndex);

}  // namespace trellion
