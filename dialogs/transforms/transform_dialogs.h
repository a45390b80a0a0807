// The Translate (template 140), Rotate (141) and Dilate (142) dialogs. Each
// value is fixed (typed) or marked (taken from objects marked in the sketch,
// also by clicking them while the dialog is open). Every edit and every
// click previews the images at once; the dialogs share one remembered place.
#pragma once

#include <QWidget>
#include <vector>

#include "commands/transform/transform_command.h"
#include "dialogs/framework/vqd_dialog.h"

namespace trellion {

struct Sketch;

namespace transform_dialog_id {
// Rotate
inline constexpr int FixedAngle = 1030;
inline constexpr int MarkedAngle = 1031;
inline constexpr int AngleEdit = 1032;
inline constexpr int AngleUnit = 1033;
inline constexpr int AngleDescription = 1034;
inline constexpr int CentreDescription = 1035;
// Dilate
inline constexpr int FixedRatio = 1036;
inline constexpr int MarkedRatio = 1037;
inline constexpr int Numerator = 1038;
inline constexpr int RatioDescription = 1039;
inline constexpr int Denominator = 1042;
inline constexpr int FractionBar = 1283;
// Translate
inline constexpr int Polar = 1016;
inline constexpr int Rectangular = 1017;
inline constexpr int MarkedVector = 1018;
inline constexpr int FirstEdit = 1019;
inline constexpr int FirstDescription = 1023;
inline constexpr int HeadDescription = 1028;
inline constexpr int TailDescription = 1029;
inline constexpr int SecondEdit = 1030;
inline constexpr int SecondDescription = 1031;
inline constexpr int PolarAngleEdit = 1032;
inline constexpr int PolarAngleDescription = 1033;
inline constexpr int FirstFixed = 1041;
inline constexpr int FirstMarked = 1042;
inline constexpr int SecondFixed = 1043;
inline constexpr int SecondMarked = 1044;
inline constexpr int FirstUnit = 1045;
inline constexpr int SecondUnit = 1046;
inline constexpr int PolarAngleUnit = 1047;
inline constexpr int PolarAngleFixed = 1048;
inline constexpr int PolarAngleMarked = 1049;
inline constexpr int VerticalGroup = 1050;
inline constexpr int AtGroup = 1051;
inline constexpr int FromGroup = 1053;
inline constexpr int ToGroup = 1054;
inline constexpr int HorizontalGroup = 1055;
inline constexpr int ByGroup = 1056;
}  // namespace transform_dialog_id

// Which Translate controls show for a vector type and the fixed/marked state.
struct TranslateControlRow {
    int control;
    int types;  // 1 polar, 2 rectangular, 4 marked
    int states;
    int flags;  // bit 0: hide when the state does not match; bit 1: enable anyway
};
const std::vector<TranslateControlRow>& translateControlTable();
// The state bits of the three marked choices.
int translateControlState(bool firstMarked, bool angleMarked, bool secondMarked);
struct ControlLook {
    bool shown;
    bool enabled;
};
ControlLook translateControlLook(const TranslateControlRow& row, int vectorType, int state);

class CTransformDlg : public CVQDDialog {
  public:
    CTransformDlg(int kind, TransformOptions& options, int helpTopic, QWidget* parent = nullptr);
    ~CTransformDlg() override;

    int kind() const { return kind_; }
    TransformOptions& options() const { return options_; }
    void refreshControls() override;
    bool rememberedPosition(bool store, QPoint* point) override;

  protected:
    bool doDataExchange(DataExchange& exchange) override;
    void showEvent(QShowEvent* event) override;

  private:
    void loadRotate();
    void loadDilate();
    void loadTranslate();
    bool saveRotateOrDilate(DataExchange& exchange);
    bool saveTranslate(DataExchange& exchange);
    void showDescription(int id, int type);
    void beginPicking();
    bool trackPick(QPointF point);
    ApplyCallback commitPick(QPointF point);

    int kind_;
    TransformOptions& options_;
    Sketch* sketch_;
};

// The transform dialogs the engine runs.
class QtTransformDialogs final : public TransformDialogs {
  public:
    int runTransform(int kind, TransformOptions& options, int helpTopic) override;
};

}  // namespace trellion
