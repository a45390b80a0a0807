// The Parameter page of the Properties sheet: a parameter's animation
// domain, its change per step and the seconds a step takes, whether it
// changes continuously or in jumps, and the amount of one '+' or '-' key.
// Stored on OK; nothing is applied while the sheet is open.
#pragma once

#include <QString>
#include <vector>

#include "dialogs/framework/control_record.h"
#include "dialogs/framework/vqd_prop_page.h"

namespace trellion {

struct GObj;

// The string group of the Parameter and Iteration pages' own texts.
inline constexpr int kParameterIterationTextGroup = 37;
QString parameterIterationPageText(int item);

namespace parameter_record {
inline constexpr int DomainStart = 0;
inline constexpr int DomainEnd = 1;
inline constexpr int Change = 2;
inline constexpr int Seconds = 3;
inline constexpr int KeyboardStep = 4;
inline constexpr int Mode = 5;  // 0 continuously, 1 discretely
}  // namespace parameter_record

std::vector<ControlRecord> parameterRowDefaults();
void runParameterRow(int mode, GObj* obj, ControlRecord* records);

class PropParameterPage : public VQDPropPage {
  public:
    PropParameterPage(ControlRecord* records, GObj* obj);
    bool exchangeRecords(DataExchange& exchange) override;

  private:
    // "units per" for a continuous change, "units each" for jumps.
    void showChangeUnits(bool discrete);

    ControlRecord* records_;
};

}  // namespace trellion
