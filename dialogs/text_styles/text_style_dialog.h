// The Text Style dialog, which edits the style of the selected text, and the
// Text Styles dialog, which edits the default style of six kinds of text in
// turn. Both show the fonts, the sizes, three-state Bold, Italic and
// Underline boxes (a mixed field shows indeterminate), the colour and a
// preview of the word "Example". The caller applies the record on OK.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <array>

#include "core/styles/mfs_text_style.h"
#include "dialogs/framework/vqd_dialog.h"
#include "model/objects/color_ref.h"

namespace trellion {

class CMenuButton;

namespace text_style_id {
inline constexpr int Font = 1121;
inline constexpr int Size = 1122;
inline constexpr int Bold = 1123;
inline constexpr int Italic = 1124;
inline constexpr int Underline = 1125;
inline constexpr int ColourMenu = 1248;
inline constexpr int Swatch = 1249;
inline constexpr int Preview = 1266;
inline constexpr int TextType = 1293;
inline constexpr int ThisSketch = 1264;
inline constexpr int NewSketches = 1265;
}  // namespace text_style_id

inline constexpr int kTextTypeCount = 6;
inline constexpr ColorRef kNoColourSwatch = makeColorRef(0, 0, 1);

class CVqdFontDialog : public CVQDDialog {
  public:
    // Edits `style` in place; `title`, when not empty, is the caption.
    CVqdFontDialog(MfsTextStyle* style, const QString& title, QWidget* parent = nullptr);

    QComboBox* fontList() const { return font_; }
    QComboBox* sizeList() const { return size_; }
    QCheckBox* styleBox(int field) const;  // 2 Bold, 3 Italic, 4 Underline
    QPushButton* swatch() const { return swatch_; }
    QWidget* preview() const { return preview_; }
    CMenuButton* colourMenuButton() const { return colourButton_; }
    bool rememberedPosition(bool store, QPoint* point) override;
    // The style the controls edit.
    virtual MfsTextStyle* editedStyle() { return style_; }
    void setColor(ColorRef colour);
    // The colour of a colour-menu command (the dialog for any but the 16).
    void applyColourCommand(int command);
    // The controls into the style; with an exchange a bad size fails it.
    bool readControls(DataExchange* exchange, MfsTextStyle* style);
    void showStyle(const MfsTextStyle& style);

    // Seams: the colour dialog and the colour menu.
    std::function<bool(ColorRef* colour)> chooseColour;
    std::function<int(QPoint at)> trackColourMenu;

  protected:
    CVqdFontDialog(MfsTextStyle* style, const DialogTemplate& dialogTemplate, QWidget* parent);
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;
    QColor swatchColour() const;

  private:
    void wire();
    void fillFontList();
    void fontChosen();
    void boxClicked(int field);
    void sizeTyped(const QString& text);

    MfsTextStyle* style_;
    QString title_;
    QComboBox* font_;
    QComboBox* size_;
    std::array<QCheckBox*, 3> boxes_{};
    QPushButton* swatch_;
    QWidget* preview_;
    CMenuButton* colourButton_ = nullptr;
    QString lastFace_;
    // Bold, Italic and Underline as loaded: a mixed one (0) cycles three ways.
    std::array<std::int16_t, 3> loadedFields_{};
    bool trimming_ = false;
};

// What the Text Styles dialog edits: the six styles and the Apply To mode
// (0 this sketch, 1 new sketches, 2 both) that it shares with its page.
struct TextStylesRequest {
    std::array<MfsTextStyle, kTextTypeCount> styles{};
    int applyMode = 2;
};

class CVqdTextStyleDialog : public CVqdFontDialog {
  public:
    CVqdTextStyleDialog(TextStylesRequest* request, QWidget* owner);

    MfsTextStyle* editedStyle() override { return &request_->styles[static_cast<std::size_t>(type_)]; }
    QListWidget* typeList() const { return list_; }
    QCheckBox* applyBox(int id) const;
    bool rememberedPosition(bool store, QPoint* point) override;
    void selectType(int type);

  private:
    void applyToClicked(QCheckBox* clicked);

    TextStylesRequest* request_;
    QListWidget* list_;
    int type_ = 0;
};

// Runs the Text Styles dialog over the owner (the Preferences text page);
// true on OK, the request then holding the edited styles and mode.
bool runTextStylesDialog(QWidget* owner, TextStylesRequest* request);
// Runs the Text Style dialog on the style; true on OK.
bool runTextStyleDialog(MfsTextStyle* style);

}  // namespace trellion
