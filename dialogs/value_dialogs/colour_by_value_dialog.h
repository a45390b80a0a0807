// The two "Parametric Color" dialogs: colour by one value (template 199,
// spectrum or grayscale, with a ramp beside each repeat choice) or by three
// (template 200, red-green-blue or hue-saturation-value). They edit four
// settings and never touch the sketch: the colouring command applies them
// after OK.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <array>

#include "dialogs/framework/control_record.h"
#include "dialogs/framework/vqd_dialog.h"

namespace trellion {

class SmartEdit;

namespace colour_dialog_id {
inline constexpr int Colour = 1168;  // then 1169 grayscale, or hue-saturation-value
inline constexpr int From = 1154;
inline constexpr int To = 1170;
inline constexpr int DontRepeat = 1171;  // then 1172 one way, 1173 both ways
inline constexpr int RampBothWays = 1216;
inline constexpr int RampOneWay = 1217;
inline constexpr int RampDontRepeat = 1218;
inline constexpr int ShowObjects = 1223;
inline constexpr int ShowObject = 1224;
}  // namespace colour_dialog_id

// 0 colour mode, 1 repeat mode, 2 start, 3 end.
using ColorizeOptions = std::array<ControlRecord, 4>;
// The defaults: colour, repeat both ways, from 0 to 1.
ColorizeOptions defaultColorizeOptions();

// A ramp of w × h pixels: the domain 0 to 1 between two black marks and 0.9
// of its length beyond each side, in the colours of the repeat mode (0, 1, 2).
QImage colorRampImage(int width, int height, int repeatMode, bool grayscale);

class ColorRampButton : public QAbstractButton {
  public:
    ColorRampButton(int repeatMode, QWidget* parent);
    void setGrayscale(bool grayscale);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    int repeatMode_;
    bool grayscale_ = false;
};

class ColorizeDialog : public CVQDDialog {
  public:
    // One value, or three.
    ColorizeDialog(ColorizeOptions& options, bool threeValues, QWidget* parent = nullptr);

    bool threeValues() const { return threeValues_; }
    SmartEdit* fromEdit() const { return from_; }
    SmartEdit* toEdit() const { return to_; }
    ColorRampButton* ramp(int repeatMode) const;
    void refreshControls() override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void initDialog() override;

  private:
    // Saves what can be read, quietly, so that half-typed numbers raise nothing.
    void saveAsTheUserGoes();
    void copyEndText(bool start);

    ColorizeOptions& options_;
    bool threeValues_;
    SmartEdit* from_;
    SmartEdit* to_;
};

// Runs the dialog modally over the main window; true for OK with the options
// read. The colouring command reaches it through the seam it offers.
bool runColorizeDialog(ColorizeOptions& options, bool threeValues);

}  // namespace trellion
